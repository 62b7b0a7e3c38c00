// LevelStarsUI: the star display over a level's button on the campaign map. It holds three
// pictures, of a one-, two- and three-star rating, and shows the one that matches.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace gk {

class LevelStarsUI : public Component {
  GK_COMPONENT(LevelStarsUI)

  static constexpr int kPictures = 3;

  std::vector<Ref<GameObject>> starUI;  // the one-, two- and three-star pictures, in order

  void Reflect(FieldVisitor& v) override;
  [[nodiscard]] std::string CheckLoaded() const override;

  // 0 hides every picture, 1 to 3 shows that rating's picture alone; any other amount leaves
  // the pictures as they are.
  void UpdateStarUI(int amount);
};

}  // namespace gk
