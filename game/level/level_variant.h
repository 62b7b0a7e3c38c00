// LevelVariant: a level's second way to play, offered on the campaign map once the level is
// won: its name, its rule in one line for the start card, and what the rule changes. Played
// when the run's PlayChoice asks for it (see play_choice.h); then it changes the level as it wakes,
// before anything starts, and a win keeps the variant's own star (one, under "variant:LEVEL")
// in place of the level's record.
//
// What a variant may change, each left as the level has it when not given:
//   waves       the waves in place of the level's (more enemies, other kinds, other arcs)
//   coins       the starting coins (-1: the level's)
//   keepHealth  the keep's health (0: the level's)
//   enemySpeed  every enemy walks this many times its kind's speed (1: as it is)
//   killPay     every kill pays this many times its kind's coins, rounded (1: as it is)
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/level/wave.h"

namespace gk {

class LevelVariant : public Component {
  GK_COMPONENT(LevelVariant)

  static constexpr std::size_t kMaxName = 24;   // characters: it sits on the map's button
  static constexpr std::size_t kMaxRule = 120;  // one line of the start card
  static constexpr float kMaxSpeed = 4;
  static constexpr float kMaxPay = 4;

  std::string name;         // "Double trouble"
  std::string rule;         // "Every wave comes twice over."
  std::vector<Wave> waves;  // in place of the level's; empty keeps them
  int coins = -1;           // starting coins; -1 keeps the level's
  float keepHealth = 0;     // the keep's health; 0 keeps the level's
  float enemySpeed = 1;     // the enemies' walking speed, times their kind's
  float killPay = 1;        // the coins a kill pays, times its kind's

  void Reflect(FieldVisitor& v) override;
  // Refuses a variant without a name or rule, one that changes nothing, and values out of
  // range (waves as the enemy factory checks its own).
  [[nodiscard]] std::string CheckLoaded() const override;
  // Applies the rule when the play is of this level's variant.
  void Awake() override;

  // The scene's variant when the play is of it; nullptr in plain play (or with none).
  [[nodiscard]] static LevelVariant* PlayedIn(Scene& scene);
  // The variant of the scene, played or not; nullptr when it has none.
  [[nodiscard]] static LevelVariant* Of(Scene& scene);
  // True when the scene has a variant and the run's PlayChoice asks for it: what PlayedIn will
  // say once the scene is awake (a scene just loaded, not yet awake, is asked this way).
  [[nodiscard]] static bool AskedFor(Scene& scene);
  [[nodiscard]] bool played() const { return played_; }

  // Keeps the variant star for a win (and, when it is new, adds it to the star wallet); the
  // victory card's line about it.
  std::string RecordWin();

 private:
  // Changes the level's spawner, controller and keep as the rule says.
  void Apply();

  bool played_ = false;  // the rule was applied: this play is of the variant
};

}  // namespace gk
