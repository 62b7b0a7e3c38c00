// EnemyCard: a small card that follows one enemy and says what it is: its kind, health now
// and at most, speed, armour, evasion, damage to the keep, coins, its effects with the time
// they have left, and what counters it. A click or tap on an enemy pins the card to it (a
// click elsewhere lets it go); resting the mouse on an enemy shows it for as long as it rests.
// The card stands above the enemy, or below its feet where the HUD's cards along the top would
// cover it, and always within the screen between those cards and the tower buttons; where it
// would lie over the keep's health bar it steps aside, above, below or beside the bar.
#pragma once

#include <glm/vec2.hpp>
#include <optional>
#include <span>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/enemies/enemy.h"

namespace gk {

class EnemyCard : public Component {
  GK_COMPONENT(EnemyCard)

  Ref<RectTransform> card;    // the card (on a world-anchored canvas); hidden when no enemy
  Ref<Text> title;            // "Shieldbearer"
  Ref<Text> facts;            // the figures, one line each
  float hoverSeconds = 0.4f;  // how long the mouse rests on an enemy before its card shows
  float pickRadius = 40;      // screen pixels around an enemy's middle that pick it
  float topBand = 140;        // canvas units the HUD's cards take along the top of the screen
  float bottomBand = 90;      // and its tower buttons along the foot

  void Reflect(FieldVisitor& v) override;
  void Update() override;

  // The card's lines for an enemy as it stands now.
  [[nodiscard]] static std::string Facts(const Enemy& enemy);
  // The enemy the card describes, or nullptr.
  [[nodiscard]] const Enemy* shown() const { return shown_.get(); }
  // Pins the card to an enemy (nullptr lets it go), as a click on it does.
  void Pin(Enemy* enemy);

  // Where a card of `size` and `pivot` (canvas units) stands from the screen point over the
  // enemy's head (`head`, pixels), as its anchoredPosition: `preferred` (above) where that leaves
  // it below the top band, else hung below the enemy's `feet`; then kept within the screen's
  // edges and clear of both bands, the top one first on a screen too short for the card.
  [[nodiscard]] static glm::vec2 Offset(glm::vec2 head, glm::vec2 feet, glm::vec2 screen,
                                        float scale, glm::vec2 size, glm::vec2 pivot,
                                        glm::vec2 preferred, float topBand, float bottomBand);
  // The card's rectangle (pixels) moved the least way off every rectangle of `clear`: above,
  // below, left or right of one, `gap` apart, within `room`; where no such place is free of
  // them all, the one covering least.
  [[nodiscard]] static Rect StepAside(const Rect& card, std::span<const Rect> clear,
                                      const Rect& room, float gap);

 private:
  // The live enemy whose middle is nearest the screen point within pickRadius, or nullptr.
  [[nodiscard]] Enemy* EnemyAt(glm::vec2 screen);
  void Show(Enemy* enemy);

  Ref<Enemy> pinned_;   // clicked or tapped
  Ref<Enemy> hovered_;  // under the mouse
  double hoverSince_ = 0;
  Ref<Enemy> shown_;
  std::optional<glm::vec2> preferred_;  // the card's own offset above the enemy, from its template
};

}  // namespace gk
