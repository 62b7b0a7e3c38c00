// Enemy: start-up, route walking, damage, death and arrival. An enemy leaves play once: the
// first death or arrival pays, checks for victory and damages the main tower; anything that
// reaches it later in the same step (a second projectile, a poison tick) finds it gone.
#include "game/enemies/enemy.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/animator.h"
#include "engine/render/particle_system.h"
#include "game/battlefield/main_tower.h"
#include "game/battlefield/node.h"
#include "game/battlefield/path_finder.h"
#include "game/enemies/buff.h"
#include "game/level/enemy_factory.h"
#include "game/level/game_manager.h"
#include "game/level/kind_mark.h"
#include "game/level/level_events.h"
#include "game/level/ui_controller.h"
#include "game/towers/tower.h"

namespace gk {

namespace {
constexpr float kArrivalDistance = 0.1f;  // closer than this to a route point counts as there
constexpr float kTurnEpsilon = 0.00001f;  // a shorter direction does not turn the enemy
const glm::vec3 kHitEffectLift{0, 0.5f, 0};
const glm::vec3 kDeathEffectLift{0, 1, 0};

// Plays a spawned effect copy; the copy removes itself when it has finished.
void Play(GameObject* effect) {
  if (auto* particles = effect->GetComponent<ParticleSystem>()) particles->Play();
}
}  // namespace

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
  GK_FIELD(v, spawnEffect);
  GK_FIELD(v, enemyPanel);
  GK_FIELD(v, offset);
  GK_FIELD(v, damagePoint);
  GK_FIELD(v, description);
  GK_FIELD(v, counterHint);
  GK_FIELD(v, counteredBy);
  GK_FIELD(v, markShape);
  GK_FIELD(v, markColor);
  GK_FIELD(v, markColorBlind);
  GK_FIELD(v, flier);
  GK_FIELD(v, flightHeight);
  GK_FIELD(v, strikeRange);
  GK_FIELD(v, strikeTime);
  GK_FIELD(v, stunTime);
  GK_FIELD(v, strikeCooldown);
  GK_FIELD(v, strikeSound);
  GK_FIELD(v, stunMark);
}

const std::string& Enemy::Kind() const { return gameObject()->name(); }

std::string Enemy::CheckLoaded() const {
  // One that stands still never arrives, so its wave could never end.
  if (!(velocity > 0) || !std::isfinite(velocity)) {
    return "field \"velocity\": expected a walking speed above 0, got " + std::to_string(velocity);
  }
  // A death that took coins would drive the purse below 0.
  if (deathCost < 0) {
    return "field \"deathCost\": expected 0 or more coins, got " + std::to_string(deathCost);
  }
  if (flier && !(flightHeight >= 0 && flightHeight <= 100)) {
    return "field \"flightHeight\": expected 0 to 100 units above the ground, got " +
           std::to_string(flightHeight);
  }
  const std::pair<const char*, float> strike[] = {{"strikeRange", strikeRange},
                                                  {"strikeTime", strikeTime},
                                                  {"stunTime", stunTime},
                                                  {"strikeCooldown", strikeCooldown}};
  for (const auto& [field, amount] : strike) {
    if (!(amount >= 0) || !std::isfinite(amount)) {
      return std::string("field \"") + field + "\": expected 0 or more, got " +
             std::to_string(amount);
    }
  }
  // A misspelt shape would give the kind a made-up mark that nobody chose.
  if (!markShape.empty() && std::find(std::begin(kKindMarkShapes), std::end(kKindMarkShapes),
                                      markShape) == std::end(kKindMarkShapes)) {
    std::string known;
    for (const std::string_view shape : kKindMarkShapes)
      known += (known.empty() ? "" : ", ") + std::string(shape);
    return "field \"markShape\": expected one of " + known + ", got \"" + markShape + "\"";
  }
  return {};
}

void Enemy::Start() {
  startHealth = health;
  if (UIController::current) panelParent = UIController::current->enemyPanelParent;
  if (EnemyFactory::current) target = EnemyFactory::current->target;
  path = GetComponent<PathFinder>();
  if (flier) transform().SetPosition(transform().position() + glm::vec3(0, flightHeight, 0));
  if (GameManager::current) {
    GameManager::current->AddEnemy(this);
    registered_ = true;
  }
  position = transform().position();
  if (spawnEffect) Play(Instantiate(spawnEffect, position, glm::quat(1, 0, 0, 0)));
  UpdatePath();
  CreateEnemyPanel();
  if (panel_) HPBar = panel_->GetHPBar();
}

void Enemy::OnDestroy() {
  // Removed some other way than by dying or arriving: leave the list, and while the level
  // plays on, ask for the victory as any leaving enemy does, or a level whose last enemy went
  // this way would never end.
  if (registered_ && !gone_ && GameManager::current) {
    gone_ = true;
    GameManager* gm = GameManager::current.get();
    gm->RemoveEnemy(this);
    if (!scene().ending() && &gm->scene() == &scene()) gm->VictoryCheck();
  }
  registered_ = false;
}

void Enemy::SetVelocity(float value) { velocity = value > 0 ? value : 0; }
void Enemy::SetAgility(float value) { agility = value > 0 ? value : 0; }
void Enemy::SetMDef(float value) { MDef = value > 0 ? value : 0; }
void Enemy::SetPDef(float value) { PDef = value > 0 ? value : 0; }

BuffPanel* Enemy::GetBuffPanel() const { return buffPanel.get(); }

void Enemy::UpdatePath() {
  curPointId = 1;
  if (flier || !path || !target) return;  // a flier's line does not change with the maze
  selfPos = Node(transform().position());
  targetPos = Node(target->transform().position());
  path->FindPath(selfPos, targetPos);
  pathList = path->path;
}

void Enemy::CreateEnemyPanel() {
  if (!enemyPanel) return;
  Transform* parent = panelParent ? &panelParent->transform() : nullptr;
  GameObject* copy = Instantiate(enemyPanel, position + offset, glm::quat(1, 0, 0, 0), parent);
  panel_ = copy->GetComponent<EnemyPanel>();
  if (!panel_) return;
  HPBar = panel_->GetHPBar();
  buffPanel = panel_->GetBuffPanel();
  if (HPBar) HPBar->SetInitialValue(health);
}

void Enemy::FixedUpdate() {
  if (gone_) return;
  position = transform().position();
  // A hurt enemy's health panel goes with it; where nothing draws, nobody sees it go.
  if (isDamaged && panel_ && context().drawn()) panel_->transform().SetPosition(position + offset);
  if (flier) {
    FlyStraight();
  } else if (!Strike()) {
    PathMovement();
  }
}

bool Enemy::Strike() {
  if (!(strikeRange > 0)) return false;
  const float now = time().time();
  if (swinging_) {
    if (now < swingEnd_) return true;
    // The blow lands; a tower sold or upgraded meanwhile is missed.
    swinging_ = false;
    nextStrike_ = now + strikeCooldown;
    GameObject* struck = strikeTarget_.get();
    strikeTarget_ = nullptr;
    Tower* tower = struck && !struck->destroyed() ? struck->GetComponent<Tower>() : nullptr;
    if (tower && !tower->destroyed()) {
      tower->Stun(stunTime, stunMark);
      if (strikeSound)
        Instantiate(strikeSound, tower->transform().position(), glm::quat(1, 0, 0, 0));
      if (auto* events = LevelEvents::Of(context()); events && events->onStrike) {
        events->onStrike(*this, *struck, stunTime);
      }
    }
    if (auto* animator = gameObject()->GetComponentInChildren<Animator>()) animator->Play("Walk");
    return false;
  }
  if (now < nextStrike_) return false;
  GameObject* tower = TowerInReach();
  if (!tower) return false;
  swinging_ = true;
  swingEnd_ = now + strikeTime;
  strikeTarget_ = tower;
  glm::vec3 d = tower->transform().position() - position;
  d.y = 0;
  if (glm::length(d) > kTurnEpsilon) transform().SetRotation(LookRotation(d));
  hasFacing_ = false;  // the walk turns back to its route point afterwards
  if (auto* animator = gameObject()->GetComponentInChildren<Animator>()) animator->Play("Swing");
  return true;
}

GameObject* Enemy::TowerInReach() {
  scene().Service<PhysicsWorld>().OverlapSphere(position, strikeRange, nearby_);
  GameObject* best = nullptr;
  float bestDistance = 0;
  for (Collider* collider : nearby_) {
    GameObject* object = collider->gameObject();
    if (!object->CompareTag("Tower") || object->destroyed()) continue;
    const Tower* tower = object->GetComponent<Tower>();
    if (!tower || !tower->isStand || tower->Stunned()) continue;
    glm::vec3 d = object->transform().position() - position;
    d.y = 0;
    const float distance = glm::dot(d, d);
    if (!best || distance < bestDistance) {
      best = object;
      bestDistance = distance;
    }
  }
  nearby_.clear();  // the pointers mean nothing after this step
  return best;
}

void Enemy::FlyStraight() {
  if (!target) return;
  glm::vec3 goal = target->transform().position();
  goal.y += flightHeight;
  const glm::vec3 d = goal - position;
  const float dt = time().deltaTime();
  Transform& t = transform();
  t.SetPosition(MoveTowards(t.position(), goal, velocity * dt));
  if (glm::length(d) > kTurnEpsilon) {
    t.SetRotation(RotateTowards(t.rotation(), LookRotation(d), glm::degrees(rotateSpeed * dt)));
  }
  if (glm::distance(position, goal) < kArrivalDistance) TowerDamage(damage);
}

void Enemy::PathMovement() {
  if (!path) return;
  const std::vector<Node>& route = path->path;
  if (route.size() < 2) return;
  if (curPointId < 1 || static_cast<std::size_t>(curPointId) >= route.size()) return;
  const Node& cell = route[static_cast<std::size_t>(curPointId)];
  const glm::vec3 goal = cell.position();
  const glm::vec3 d = goal - position;
  const float dt = time().deltaTime();
  Transform& t = transform();
  const glm::vec3 from = t.position();
  const glm::vec3 to = MoveTowards(from, goal, velocity * dt);
  if (to != from) t.SetPosition(to);
  // Walking straight at a route point keeps the same heading all the way there: the facing
  // is worked out when the point changes, and the figure turns only until it faces it.
  if (!hasFacing_ || goal != facingGoal_) {
    hasFacing_ = glm::length(d) > kTurnEpsilon;
    if (hasFacing_) facing_ = LookRotation(d);
    facingGoal_ = goal;
  }
  if (hasFacing_) {
    const glm::quat now = t.rotation();
    if (now != facing_) {
      const glm::quat turned = RotateTowards(now, facing_, glm::degrees(rotateSpeed * dt));
      t.SetRotation(turned);
      // Facing it now: the rotation as the transform keeps it (normalised, which may differ
      // from the facing in the last bit) is what the next steps find, so they leave it be.
      if (turned == facing_) facing_ = t.rotation();
    }
  }
  if (glm::distance(position, goal) < kArrivalDistance) {
    if (static_cast<std::size_t>(curPointId) < route.size() - 1) {
      ++curPointId;
    } else {
      TowerDamage(damage);
    }
  }
}

float Enemy::RemainingWalk() const {
  if (flier) {
    if (!target) return 0;
    return glm::distance(position, target->transform().position() + glm::vec3(0, flightHeight, 0));
  }
  if (!path) return 0;
  const std::vector<Node>& route = path->path;
  if (curPointId < 1 || static_cast<std::size_t>(curPointId) >= route.size()) return 0;
  float walk = glm::distance(position, route[static_cast<std::size_t>(curPointId)].position());
  for (std::size_t i = static_cast<std::size_t>(curPointId) + 1; i < route.size(); ++i) {
    walk += glm::distance(route[i - 1].position(), route[i].position());
  }
  return walk;
}

void Enemy::ShowPanelWhileHovered(bool hovered) {
  if (isDamaged || !panel_ || gone_) return;
  if (panel_->gameObject()->activeSelf() != hovered) panel_->gameObject()->SetActive(hovered);
  if (hovered) panel_->transform().SetPosition(transform().position() + offset);
}

void Enemy::ShowPanel() {
  if (isDamaged) return;
  if (panel_) panel_->gameObject()->SetActive(true);
  isDamaged = true;
}

void Enemy::TakeDamage(float PDmg, float MDmg, const std::string& source) {
  if (gone_) return;
  if (damageEffect) {
    Play(Instantiate(damageEffect, position + kHitEffectLift, transform().rotation()));
  }
  ShowPanel();
  const float before = health;
  health -= (1 - MDef) * MDmg + (1 - PDef) * PDmg;
  Credit(source, before);
  if (HPBar) HPBar->SetValue(health);
  if (health <= 0) Death();
}

void Enemy::Credit(const std::string& source, float healthBefore) {
  if (source.empty()) return;
  lastSource_ = source;
  // What the hit took off the health, not what overkill would have.
  const float dealt = std::clamp(healthBefore - health, 0.0f, std::max(healthBefore, 0.0f));
  if (GameManager* gm = GameManager::current.get()) gm->RecordDamage(source, dealt);
}

void Enemy::TakeDamage(float damageTaken, const std::string& source) {
  if (gone_) return;
  if (damageEffect) {
    Play(Instantiate(damageEffect, position + kHitEffectLift, glm::quat(1, 0, 0, 0)));
  }
  if (!isDamaged) {
    // Defence-free damage shows the bar's own object.
    if (HPBar) HPBar->gameObject()->SetActive(true);
    isDamaged = true;
  }
  const float before = health;
  health -= damageTaken;
  Credit(source, before);
  if (HPBar) HPBar->SetValue(health);
  if (health <= 0) Death();
}

void Enemy::Death() {
  if (gone_) return;
  gone_ = true;
  GameManager* gm = GameManager::current.get();
  if (gm) gm->RemoveEnemy(this);
  if (auto* events = LevelEvents::Of(context()); events && events->onDeath) {
    events->onDeath(*this, deathCost);
  }
  if (gm) {
    gm->RecordKill(lastSource_, deathCost);
    gm->ChangeCoins(deathCost);
    gm->VictoryCheck();
  }
  if (deathEffect)
    Play(Instantiate(deathEffect, position + kDeathEffectLift, glm::quat(1, 0, 0, 0)));
  Leave();
}

void Enemy::TowerDamage(float damageDealt) {
  if (gone_) return;
  gone_ = true;
  MainTower* tower = target ? target->GetComponent<MainTower>() : nullptr;
  // Counted first: the blow may end the level, and the defeat panel shows this leak too.
  if (GameManager* gm = GameManager::current.get()) gm->RecordLeak(this);
  if (tower) tower->TakeDamage(damageDealt);
  if (auto* events = LevelEvents::Of(context()); events && events->onArrival) {
    events->onArrival(*this, damageDealt, tower ? tower->health : 0);
  }
  Reached();
}

void Enemy::Reached() {
  gone_ = true;
  if (GameManager* gm = GameManager::current.get()) {
    gm->RemoveEnemy(this);
    gm->VictoryCheck();
  }
  Leave();
}

void Enemy::Leave() {
  if (panel_) Destroy(panel_->gameObject());
  Destroy(gameObject());
}

Buff* Enemy::ThrowBuff(const Prefab& buff) {
  if (gone_ || !buff) return nullptr;
  ShowPanel();
  const Buff* kind = buff.root->GetComponent<Buff>();
  if (!kind) return nullptr;
  const int id = kind->buffId();
  if (auto it = std::find_if(buffs.begin(), buffs.end(),
                             [id](const Buff* b) { return b->buffId() == id; });
      it != buffs.end()) {
    (*it)->Restack();
    return nullptr;
  }
  GameObject* copy =
      Instantiate(buff, transform().position(), transform().rotation(), &transform());
  Buff* applied = copy->GetComponent<Buff>();
  buffs.push_back(applied);
  applied->SetVictim(this);
  applied->AddItemInBuffPanel();
  applied->isActive = true;
  return applied;
}

void Enemy::RemoveBuff(const Buff& buff) {
  const int id = buff.buffId();
  std::erase_if(buffs, [id](const Buff* b) { return b->buffId() == id; });
}

}  // namespace gk
