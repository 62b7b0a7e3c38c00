// Enemy: start-up, route walking, damage, death and arrival.
#include "game/enemies/enemy.h"

namespace gk {

void Enemy::Reflect(FieldVisitor& v) {
  GK_FIELD(v, deathCost);
  GK_FIELD(v, damage);
  GK_FIELD(v, velocity);
  GK_FIELD(v, rotateSpeed);
  GK_FIELD(v, health);
  GK_FIELD(v, agility);
  GK_FIELD(v, MDef);
  GK_FIELD(v, PDef);
  GK_FIELD(v, damageEffect);
  GK_FIELD(v, deathEffect);
  GK_FIELD(v, enemyPanel);
  GK_FIELD(v, offset);
  GK_FIELD(v, damagePoint);
}

void Enemy::Start() {}
void Enemy::FixedUpdate() {}
void Enemy::OnDestroy() {}
void Enemy::SetVelocity(float value) { velocity = value > 0 ? value : 0; }
void Enemy::SetAgility(float value) { agility = value > 0 ? value : 0; }
void Enemy::SetMDef(float value) { MDef = value > 0 ? value : 0; }
void Enemy::SetPDef(float value) { PDef = value > 0 ? value : 0; }
BuffPanel* Enemy::GetBuffPanel() const { return nullptr; }
void Enemy::UpdatePath() {}
void Enemy::CreateEnemyPanel() {}
void Enemy::TakeDamage(float, float) {}
void Enemy::TakeDamage(float) {}
void Enemy::Death() {}
void Enemy::TowerDamage(float) {}
void Enemy::Reached() {}
void Enemy::ThrowBuff(const Prefab&) {}
void Enemy::RemoveBuff(const Buff&) {}
void Enemy::PathMovement() {}

}  // namespace gk
