// LevelEvents: what happened in a level, for whoever watches a run (the headless runner's
// event lines, tests). A watcher sets one in the Context; the level's components report to it
// when it is there and cost nothing when it is not.
#pragma once

#include <functional>
#include <glm/vec3.hpp>
#include <string>

namespace gk {

class Context;
class Enemy;
class GameObject;

struct LevelEvents {
  std::function<void(int wave, int of)> onWave;  // wave counted from 1
  std::function<void(const GameObject& copy, const std::string& templateName, glm::vec3 at)>
      onSpawn;
  std::function<void(const Enemy& enemy, int coins)> onDeath;
  std::function<void(const Enemy& enemy, float damage, float towerHealth)> onArrival;
  std::function<void(int coinsAfter, int change)> onCoins;
  std::function<void()> onPause;
  std::function<void()> onResume;
  std::function<void(int stars, float healthPercent)> onVictory;
  std::function<void()> onDefeat;
  std::function<void(int speed)> onSpeed;  // the game speed set: 1, 2 or 4
  // An enemy's blow landed on the tower `tower`, stunning it for `seconds`.
  std::function<void(const Enemy& enemy, const GameObject& tower, float seconds)> onStrike;
  // A placement or upgrade taken back before the first enemy came: the tower's lowest cell,
  // the coins paid back, and the template standing there now ("" when the cells are free).
  std::function<void(int x, int y, int refund, const std::string& now)> onUndo;

  // The watcher of `context`'s run, or nullptr.
  static LevelEvents* Of(Context& context);
};

}  // namespace gk
