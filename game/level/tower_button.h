// TowerButton: one of the HUD's four tower buttons. Pressing it asks the placement tool to
// start dragging a tower of its kind (the HUD's template for that kind); letting go of the
// pointer, wherever it is by then, drops the tower.
#pragma once

#include <glm/vec4.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace gk {

class TowerButton : public Selectable {
  GK_COMPONENT(TowerButton)

  std::string kind = "archer";  // archer, wizard, mortar or sorcerer

  void Reflect(FieldVisitor& v) override;
  [[nodiscard]] std::string CheckLoaded() const override;
  void Update() override;
  void OnPointerDown(glm::vec2 position) override;
  // A hidden button (the game paused) never sees the release it waits for: it forgets the press.
  void OnDisable() override;

  // The press and the release, as the pointer makes them (the headless player calls them
  // directly). A press on a button that is not interactable does nothing.
  void Press();
  void Release();
  [[nodiscard]] bool dragging() const { return dragging_; }

  // Lights the button up when the coins pay for its tower, else dims it (its icon and words
  // too) and makes it not interactable.
  void SetAffordable(bool affordable);
  [[nodiscard]] bool affordable() const { return affordable_; }

  // The HUD's template for a tower kind, or an empty one.
  [[nodiscard]] static Prefab TemplateOf(const std::string& kind);
  [[nodiscard]] static bool IsKind(const std::string& kind);

 private:
  bool dragging_ = false;  // pressed, not yet released
  bool affordable_ = true;
  std::vector<std::pair<Ref<Graphic>, glm::vec4>> lit_;  // the children's own colours
};

}  // namespace gk
