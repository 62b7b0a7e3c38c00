// Bot: a built-in player for headless runs. It looks at what a player sees (the coins, the
// field with its blocked cells and building rectangle, the main tower, the towers standing and
// the prices their buttons and edit panel show) and answers with the same actions a script
// holds, which the run carries out through the HUD and the placement tool's pointer.
#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/autoplay/level_script.h"

namespace gk {

class Scene;

// Whether a tower on cells (x, y)..(x+1, y+1) would cover the keep at `keep`, which the obstacle
// map does not mark: a cell counts when its centre lies within a cell and a quarter of it.
[[nodiscard]] bool OnKeep(const glm::vec3& keep, int x, int y);

class Bot {
 public:
  virtual ~Bot() = default;
  // The next action for `frame` (counted from the level's start), or nothing for now.
  [[nodiscard]] virtual std::optional<ScriptAction> Next(Scene& scene, int frame) = 0;
  // The player presses the start card's Play itself (LevelRun::SetPlayerPressesPlay); else
  // the run presses it at once.
  [[nodiscard]] virtual bool PressesPlay() const { return false; }

  // The player of that name, or nullptr with `error` saying which names there are.
  [[nodiscard]] static std::unique_ptr<Bot> Make(const std::string& name, std::string& error);
  // The names Make knows, for help texts.
  [[nodiscard]] static std::string Names();
};

// "greedy": builds a ring of towers as close to the main tower as the game lets it, in a fixed
// order of cells, spreading the kinds (archers first, then wizard, mortar and sorcerer), and
// then buys the cheapest upgrade the coins cover before any further tower (upgrades pay more
// than new towers once the first ones stand).
class GreedyBot final : public Bot {
 public:
  static constexpr int kThinkEvery = 15;  // frames between two looks at the field
  static constexpr int kFirstTowers = 4;  // towers built before any upgrade is bought

  [[nodiscard]] std::optional<ScriptAction> Next(Scene& scene, int frame) override;

 private:
  // The footprint's lowest cell of the first open spot in the bot's order, if any: spots
  // nearest the main tower first, and first those with a free lane all round them.
  [[nodiscard]] std::optional<std::pair<int, int>> Spot(Scene& scene) const;
  // The kind of the next tower to build: archers early, then the kinds in turn.
  [[nodiscard]] std::string NextKind() const;

  int built_ = 0;                             // towers the bot saw standing after its drops
  std::optional<std::pair<int, int>> asked_;  // the spot of the latest drop, until checked
  std::set<std::pair<int, int>> refused_;     // spots the game refused; not tried again
};

// "paced": plays from a person's seat and at a person's pace. It presses Play once it has read
// the start card (2 s), then acts no sooner than 3 s into the level and at most once every
// 2 s. It looks at what a player sees: the coins, and the roads the enemies will take (the
// routes from the arc of the spawn circle they come from to the keep, as the route display
// shows them). It builds beside those roads where a tower's range covers most of them (where
// many routes run together, near the keep, counts most), spreads the kinds, and upgrades once
// a few towers stand. It drops towers and clicks them only where its screen shows them, clear
// of the HUD: a spot off the screen it first pans to, as a player would, and acts once the
// view has come to rest.
class PacedBot : public Bot {
 public:
  // `kinds`: the tower kinds it builds, in turn; empty for its own mix of all four.
  explicit PacedBot(std::vector<std::string> kinds = {}) : kinds_(std::move(kinds)) {}

  static constexpr int kFirstAction = 180;  // frames before the first action: 3 s
  static constexpr int kActionEvery = 120;  // frames between two actions: 2 s
  static constexpr int kFirstTowers = 5;    // towers built before any upgrade is bought
  static constexpr int kRouteEvery = 10;    // degrees of the spawn arc between two routes
  static constexpr int kPlayAt = 120;       // frame it presses Play at: 2 s to read the card

  [[nodiscard]] std::optional<ScriptAction> Next(Scene& scene, int frame) override;
  [[nodiscard]] bool PressesPlay() const override { return true; }

  // Does the screen show the cell's centre, clear of the HUD? With no battle camera, every
  // cell counts as shown.
  [[nodiscard]] static bool Shows(Scene& scene, int x, int y);

 protected:
  // The footprint's lowest cell of the open spot whose range of `range` covers the most of the
  // enemies' roads, if any.
  [[nodiscard]] virtual std::optional<std::pair<int, int>> Spot(Scene& scene, float range) const;
  // Spots the game refused or the screen cannot show; not tried again.
  [[nodiscard]] bool Refused(int x, int y) const { return refused_.count({x, y}) != 0; }

 private:
  [[nodiscard]] std::string NextKind() const;

  std::vector<std::string> kinds_;  // the kinds built in turn; empty: the mix

  int last_ = 0;                                  // frame of the latest action; 0 before the first
  int built_ = 0;                                 // towers the bot saw standing after its drops
  int upgrades_ = 0;                              // upgrades asked for
  bool played_ = false;                           // Play pressed
  std::optional<std::pair<int, int>> pannedFor_;  // the spot the latest pan was to show
  // Shows the spot's cells now, or pans the camera to them and says no.
  [[nodiscard]] bool InView(Scene& scene, int x, int y, int cells);
  std::optional<std::pair<int, int>> asked_;  // the spot of the latest drop, until checked
  std::set<std::pair<int, int>> refused_;     // spots the game refused; not tried again
};

}  // namespace gk
