// VariantOffer: the campaign map's offer of a level's variant. While the selected level has
// been won and its file has a variant, the offer's button hangs under that level's captions,
// shows "Variant: <name>" and plays the level with the variant's rule. A level whose variant star has been won shows that star
// beside its own stars. Variant stars pay into the shop's wallet (see LevelVariant) but open
// no level: the map's locks count the level stars alone.
#pragma once

#include <map>
#include <string>

#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "game/campaign/levels_controller.h"

namespace gk {

class VariantOffer : public Component {
  GK_COMPONENT(VariantOffer)

  Ref<LevelsController> levels;  // the map's levels and their selection
  Ref<GameObject> offer;         // the offer's button; shown while there is an offer
  Ref<Text> caption;             // on it: "Variant: Double trouble"
  Prefab starMark;               // put on a level's button once its variant star is won

  void Reflect(FieldVisitor& v) override;
  [[nodiscard]] std::string CheckLoaded() const override;
  void Start() override;
  // Follows the selection.
  void Update() override;

  // Loads the selected level to play its variant; nothing while none is offered.
  void Play();
  // The name of the variant the selected level offers; "" when it offers none (not won yet,
  // locked, or its file has no variant).
  [[nodiscard]] const std::string& offered() const { return offered_; }

 private:
  // The name of the variant in `levelId`'s file, read once; "" when it has none.
  [[nodiscard]] const std::string& VariantNameOf(const std::string& levelId);
  void ShowOffer();
  void MarkVariantStars();

  std::map<std::string, std::string> names_;  // level id -> its variant's name, as read
  std::string shownFor_ = "\n";               // the selection the offer shows (none yet)
  std::string offered_;                       // see offered()
};

}  // namespace gk
