// EnemyFactory: the wave routines and the spawn circle.
#include "game/level/enemy_factory.h"

#include <cmath>
#include <glm/trigonometric.hpp>

#include "engine/core/scene.h"
#include "game/battlefield/path_finder.h"
#include "game/enemies/enemy.h"
#include "game/level/level_events.h"
#include "game/level/ui_controller.h"

namespace gk {

void EnemyFactory::Reflect(FieldVisitor& v) {
  GK_FIELD(v, target);
  GK_FIELD(v, respDistance);
  GK_FIELD(v, waveCounter);
  GK_FIELD(v, waves);
}

std::string EnemyFactory::CheckLoaded() const {
  if (!(respDistance >= 0)) return "field \"respDistance\": expected 0 or more";
  if (waves.empty()) return "field \"waves\": a level needs at least one wave";
  for (std::size_t w = 0; w < waves.size(); ++w) {
    const Wave& wave = waves[w];
    const std::string at = "waves[" + std::to_string(w) + "]";
    if (!(wave.relaxPeriod >= 0))
      return "field \"" + at + ".relaxPeriod\": expected 0 or more seconds";
    for (std::size_t g = 0; g < wave.enemyList.size(); ++g) {
      const EnemyWave& group = wave.enemyList[g];
      const std::string field = "field \"" + at + ".enemyList[" + std::to_string(g) + "]";
      if (!(group.timeBetween >= 0)) return field + ".timeBetween\": expected 0 or more seconds";
      if (!group.enemy) return field + ".enemy\": expected an enemy template";
      const GameObject& root = *group.enemy.root;
      if (!root.GetComponent<Enemy>() || !root.GetComponent<PathFinder>()) {
        return field + ".enemy\": template \"" + group.enemy.name +
               "\" needs an Enemy and a PathFinder on its root";
      }
    }
  }
  return {};
}

void EnemyFactory::Awake() { current = this; }

void EnemyFactory::StartGenerate() {
  if (waveCounter < 0 || waveCounter >= static_cast<int>(waves.size())) return;
  StartRoutine(waves[static_cast<std::size_t>(waveCounter)].StartWave());
  ShowWave();
}

void EnemyFactory::NextWave() {
  if (waveCounter >= static_cast<int>(waves.size()) - 1) return;
  ++waveCounter;
  ShowWave();
  StartRoutine(waves[static_cast<std::size_t>(waveCounter)].StartWave());
}

void EnemyFactory::ShowWave() {
  const int total = static_cast<int>(waves.size());
  if (UIController::current) UIController::current->SetWaveText(waveCounter, total);
  if (auto* events = LevelEvents::Of(context()); events && events->onWave) {
    events->onWave(waveCounter + 1, total);
  }
}

GameObject* EnemyFactory::Generate(const Prefab& enemy, const glm::vec3& position) {
  if (!enemy) return nullptr;
  GameObject* copy = Instantiate(enemy, position, transform().rotation(), &transform());
  if (auto* events = LevelEvents::Of(context()); events && events->onSpawn) {
    events->onSpawn(*copy, enemy.name, position);
  }
  return copy;
}

glm::vec3 EnemyFactory::RandomPosition() {
  const int degrees = context().random().Range(0, 360);
  const glm::vec3 c = target ? target->transform().position() : transform().position();
  const float theta = glm::radians(static_cast<float>(degrees));
  return {c.x + respDistance * std::cos(theta), c.y, c.z + respDistance * std::sin(theta)};
}

Routine Wave::StartWave() {
  while (!enemyList.empty()) {
    co_await WaitSeconds(enemyList.front().timeBetween);
    EnemyFactory* factory = EnemyFactory::current.get();
    if (!factory) co_return;
    factory->Generate(enemyList.front().enemy, factory->RandomPosition());
    EnemyWave& group = enemyList.front();
    group.amount -= 1;
    if (group.amount < 1) enemyList.erase(enemyList.begin());
  }
  workedOut = true;
  co_await WaitSeconds(relaxPeriod);
  if (EnemyFactory* factory = EnemyFactory::current.get()) factory->NextWave();
}

}  // namespace gk
