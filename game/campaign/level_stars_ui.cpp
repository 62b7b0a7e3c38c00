// LevelStarsUI: which of the three rating pictures shows.
#include "game/campaign/level_stars_ui.h"

#include <string>

#include "engine/core/game_object.h"

namespace gk {

// Checks that a loaded list holds exactly three pictures, then shows a rating by switching each
// picture on or off by its place in that list.
void LevelStarsUI::Reflect(FieldVisitor& v) { GK_FIELD(v, starUI); }

std::string LevelStarsUI::CheckLoaded() const {
  if (starUI.size() != kPictures) {
    return "field \"starUI\": expected 3 pictures (one, two and three stars), got " +
           std::to_string(starUI.size());
  }
  return {};
}

void LevelStarsUI::UpdateStarUI(int amount) {
  if (amount < 0 || amount > kPictures) return;
  for (std::size_t i = 0; i < starUI.size() && i < kPictures; ++i) {
    if (GameObject* picture = starUI[i].get()) {
      // Index 0 is one star, so amount 2 turns on index 1 alone, and amount 0 matches no index.
      picture->SetActive(static_cast<int>(i) + 1 == amount);
    }
  }
}

}  // namespace gk
