// EnemyFactory: the level's wave spawner. Runs the waves one after another; each spawns its
// groups one enemy at a time at a random point of a circle around the main tower.
#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/level/wave.h"

namespace gk {

class EnemyFactory : public Component {
  GK_COMPONENT(EnemyFactory)

  // The level's instance, published when the component is created.
  static Ref<EnemyFactory> current;

  Ref<GameObject> target;   // the main tower's object: spawn-circle centre, every enemy's goal
  float respDistance = 10;  // radius of the spawn circle
  int waveCounter = 0;      // index of the wave that runs now (or ran last)
  std::vector<Wave> waves;  // in play order; at least one

  void Reflect(FieldVisitor& v) override;
  // Refuses a level without waves, negative delays and groups without an enemy template.
  [[nodiscard]] std::string CheckLoaded() const override;
  void Awake() override;

  // Runs the wave at `waveCounter` and shows its number.
  void StartGenerate();
  // Moves on to the next wave, if there is one.
  void NextWave();
  // Spawns a copy of `enemy` at `position` under the factory's object.
  GameObject* Generate(const Prefab& enemy, const glm::vec3& position);
  // A random point of the spawn circle: a whole number of degrees in [0, 360).
  [[nodiscard]] glm::vec3 RandomPosition();

 private:
  // Shows the running wave's number on the HUD and reports it.
  void ShowWave();
};

inline Ref<EnemyFactory> EnemyFactory::current;

}  // namespace gk
