// EnemyFactory: the wave routines and the spawn circle.
#include "game/level/enemy_factory.h"

namespace gk {

void EnemyFactory::Reflect(FieldVisitor& v) {
  GK_FIELD(v, target);
  GK_FIELD(v, respDistance);
  GK_FIELD(v, waveCounter);
  GK_FIELD(v, waves);
}

void EnemyFactory::Awake() { current = this; }
void EnemyFactory::StartGenerate() {}
void EnemyFactory::NextWave() {}
GameObject* EnemyFactory::Generate(const Prefab&, const glm::vec3&) { return nullptr; }
glm::vec3 EnemyFactory::RandomPosition() { return {}; }

Routine Wave::StartWave() { co_return; }

}  // namespace gk
