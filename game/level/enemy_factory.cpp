// EnemyFactory: the wave routines and the spawn circle.
#include "game/level/enemy_factory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/trigonometric.hpp>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/battlefield/path_finder.h"
#include "game/enemies/enemy.h"
#include "game/level/game_manager.h"
#include "game/level/level_events.h"
#include "game/level/sound_cues.h"
#include "game/level/ui_controller.h"

namespace gk {

void EnemyFactory::Reflect(FieldVisitor& v) {
  GK_FIELD(v, target);
  GK_FIELD(v, respDistance);
  GK_FIELD(v, waveCounter);
  GK_FIELD(v, waves);
  GK_FIELD(v, buildPeriod);
  GK_FIELD(v, spawnArc);
}

namespace {
// What a level may ask of the spawner: waits of up to an hour, groups of up to 10,000 enemies,
// and an arc of whole degrees within -360..720. Beyond these a level would never end in a
// person's time, or its checks and spawns would work on numbers a float cannot step through.
constexpr float kMaxSeconds = 3600;
constexpr int kMaxGroup = 10000;
constexpr float kArcLow = -360;
constexpr float kArcHigh = 720;

std::string Seconds(const std::string& field, float value) {
  if (value >= 0 && value <= kMaxSeconds) return {};
  char got[32];
  std::snprintf(got, sizeof got, "%g", static_cast<double>(value));
  return "field \"" + field + "\": expected 0 to " + std::to_string(static_cast<int>(kMaxSeconds)) +
         " seconds, got " + got;
}
std::string ArcProblem(const std::string& field, glm::vec2 arc) {
  if (arc.x < arc.y && arc.y <= arc.x + 360 && arc.x == std::floor(arc.x) &&
      arc.y == std::floor(arc.y) && arc.x >= kArcLow && arc.y <= kArcHigh) {
    return {};
  }
  return "field \"" + field +
         "\": expected whole degrees [from, to] with from < to <= from + 360, within -360..720";
}
}  // namespace

std::string EnemyFactory::CheckLoaded() const {
  if (!(respDistance >= 0)) return "field \"respDistance\": expected 0 or more";
  if (waves.empty()) return "field \"waves\": a level needs at least one wave";
  const int count = static_cast<int>(waves.size());
  if (waveCounter < 0 || waveCounter >= count) {
    return "field \"waveCounter\": expected the index of a wave, 0 to " +
           std::to_string(count - 1) + ", got " + std::to_string(waveCounter);
  }
  // The victory check runs when an enemy leaves play; a last wave with nobody in it is worked
  // out when nobody is left to ask, and the level would never end.
  if (waves.back().enemyList.empty()) {
    return "field \"waves[" + std::to_string(count - 1) +
           "].enemyList\": the last wave needs at least one group of enemies, or the level "
           "could never be won";
  }
  if (std::string e = Seconds("buildPeriod", buildPeriod); !e.empty()) return e;
  if (std::string e = ArcProblem("spawnArc", spawnArc); !e.empty()) return e;
  return CheckWaves(waves, "waves");
}

std::string EnemyFactory::CheckWaves(const std::vector<Wave>& waves, const std::string& name) {
  for (std::size_t w = 0; w < waves.size(); ++w) {
    const Wave& wave = waves[w];
    const std::string at = name + "[" + std::to_string(w) + "]";
    if (std::string e = Seconds(at + ".relaxPeriod", wave.relaxPeriod); !e.empty()) return e;
    // Set by play when the wave has spawned everyone; a file saying so would win the level
    // before its last enemy came.
    if (wave.workedOut) {
      return "field \"" + at +
             ".workedOut\": is set by play once the wave has spawned its enemies; a level "
             "starts with it false";
    }
    for (std::size_t g = 0; g < wave.enemyList.size(); ++g) {
      const EnemyWave& group = wave.enemyList[g];
      const std::string field = at + ".enemyList[" + std::to_string(g) + "]";
      if (std::string e = Seconds(field + ".timeBetween", group.timeBetween); !e.empty()) return e;
      if (group.amount > kMaxGroup) {
        return "field \"" + field + ".amount\": expected at most " + std::to_string(kMaxGroup) +
               " enemies in a group, got " + std::to_string(group.amount);
      }
      if (group.ownArc()) {
        if (std::string e = ArcProblem(field + ".spawnArc", group.spawnArc); !e.empty()) {
          return e + " (or [0, 0] for the level's arc)";
        }
      }
      if (!group.enemy) return "field \"" + field + ".enemy\": expected an enemy template";
      const GameObject& root = *group.enemy.root;
      const Enemy* enemy = root.GetComponent<Enemy>();
      if (!enemy || !root.GetComponent<PathFinder>()) {
        return "field \"" + field + ".enemy\": template \"" + group.enemy.name +
               "\" needs an Enemy and a PathFinder on its root";
      }
      // A template file checks its own values; one made in code is checked here.
      if (std::string problem = enemy->CheckLoaded(); !problem.empty()) {
        return "field \"" + field + ".enemy\": template \"" + group.enemy.name +
               "\", component \"Enemy\", " + problem;
      }
    }
  }
  return {};
}

void EnemyFactory::Awake() { current = this; }

void EnemyFactory::StartGenerate() {
  if (waveCounter < 0 || waveCounter >= static_cast<int>(waves.size())) return;
  if (buildPeriod > 0) {
    building_ = true;
    buildEnds_ = time().time() + buildPeriod;
    StartRoutine(BuildPeriod());
    return;
  }
  BeginWaves();
}

void EnemyFactory::BeginWaves() {
  building_ = false;
  started_ = true;
  StartRoutine(Wave::StartWave(*this, static_cast<std::size_t>(waveCounter)));
  ShowWave();
}

Routine EnemyFactory::BuildPeriod() {
  // Frame by frame rather than one wait, so that EndBuildPeriod can cut it short.
  while (building_ && time().time() < buildEnds_) co_await NextFrame();
  if (building_) BeginWaves();
}

void EnemyFactory::EndBuildPeriod() {
  if (building_) BeginWaves();
}

float EnemyFactory::BuildTimeLeft() const {
  return building_ ? std::max(0.0f, buildEnds_ - time().time()) : 0.0f;
}

void EnemyFactory::NextWave() {
  if (waveCounter >= static_cast<int>(waves.size()) - 1) return;
  ++waveCounter;
  ShowWave();
  StartRoutine(Wave::StartWave(*this, static_cast<std::size_t>(waveCounter)));
}

bool EnemyFactory::CanCallNextWave() const {
  return building_ || (relaxing_ && waveCounter < static_cast<int>(waves.size()) - 1);
}

int EnemyFactory::NextWaveBonus() const {
  if (!CanCallNextWave()) return 0;
  return static_cast<int>(SecondsToNextWave() / 2);
}

bool EnemyFactory::NextWaveNow() {
  if (!CanCallNextWave()) return false;
  if (const int bonus = NextWaveBonus(); bonus > 0 && GameManager::current) {
    GameManager::current->ChangeCoins(bonus);
  }
  if (building_) {  // the build period before the first wave ends the same way
    EndBuildPeriod();
    return true;
  }
  relaxing_ = false;
  ++relaxTicket_;  // the waiting routine's end now belongs to no relax period
  NextWave();
  return true;
}

double EnemyFactory::SecondsToNextWave() const {
  if (building_) return BuildTimeLeft();
  if (!relaxing_) return 0;
  return std::max(0.0, relaxEnds_ - time().timePrecise());
}

void EnemyFactory::ShowWave() {
  const int total = static_cast<int>(waves.size());
  if (UIController::current) UIController::current->SetWaveText(waveCounter, total);
  SoundCues::Play(SoundCues::Cue::kWave);
  if (auto* events = LevelEvents::Of(context()); events && events->onWave) {
    events->onWave(waveCounter + 1, total);
  }
}

GameObject* EnemyFactory::Generate(const Prefab& enemy, const glm::vec3& position) {
  if (!enemy) return nullptr;
  // At the top level, not under the factory: an enemy reads and sets its world placement every
  // step, and under a parent each of those goes through the parent's matrix.
  GameObject* copy = Instantiate(enemy, position, transform().rotation());
  spawnedAny_ = true;
  if (auto* events = LevelEvents::Of(context()); events && events->onSpawn) {
    events->onSpawn(*copy, enemy.name, position);
  }
  return copy;
}

EnemyFactory::SpawnPoint EnemyFactory::SpawnPointAt(const glm::vec3& centre, int degrees) const {
  const float theta = glm::radians(static_cast<float>(degrees));
  SpawnPoint p;
  p.at = centre + respDistance * glm::vec3(std::cos(theta), 0, std::sin(theta));
  p.cell = Node(RoundToCell(p.at.x), RoundToCell(p.at.z));
  return p;
}

std::vector<Node> EnemyFactory::SpawnArcCells(const glm::vec3& centre, int everyDegrees,
                                              const glm::vec2& arc) const {
  std::vector<Node> cells;
  if (everyDegrees <= 0) return cells;
  for (int d = static_cast<int>(arc.x); d < static_cast<int>(arc.y); d += everyDegrees) {
    cells.push_back(SpawnPointAt(centre, d).cell);
  }
  return cells;
}

glm::vec3 EnemyFactory::RandomPosition() { return RandomPosition(spawnArc); }

glm::vec3 EnemyFactory::RandomPosition(glm::vec2 arc) {
  const int degrees = context().random().Range(static_cast<int>(arc.x), static_cast<int>(arc.y));
  const glm::vec3 c = target ? target->transform().position() : transform().position();
  const float theta = glm::radians(static_cast<float>(degrees));
  return {c.x + respDistance * std::cos(theta), c.y, c.z + respDistance * std::sin(theta)};
}

std::vector<glm::vec2> EnemyFactory::Arcs() const {
  std::vector<glm::vec2> arcs{spawnArc};
  for (const Wave& wave : waves) {
    for (const EnemyWave& group : wave.enemyList) {
      if (group.ownArc() && std::find(arcs.begin(), arcs.end(), group.spawnArc) == arcs.end()) {
        arcs.push_back(group.spawnArc);
      }
    }
  }
  return arcs;
}

Routine Wave::StartWave(EnemyFactory& factory, std::size_t index) {
  // The wave is looked up by its index after every wait: the list of waves may be edited (the
  // inspector resizes it) while the routine sleeps, which would leave a pointer into it
  // dangling. The routine belongs to the factory and ends with it.
  auto wave = [&factory, index]() -> Wave* {
    return index < factory.waves.size() ? &factory.waves[index] : nullptr;
  };
  while (wave() && !wave()->enemyList.empty()) {
    co_await WaitSeconds(wave()->enemyList.front().timeBetween);
    if (!wave()) co_return;
    if (wave()->enemyList.empty()) break;
    const EnemyWave& next = wave()->enemyList.front();
    const Prefab enemy = next.enemy;
    const float healthScale = next.healthScale;
    const float speedScale = next.speedScale;
    const float payScale = next.payScale;
    GameObject* copy =
        factory.Generate(enemy, factory.RandomPosition(next.ownArc() ? next.spawnArc : factory.spawnArc));
    if (Enemy* e = copy ? copy->GetComponent<Enemy>() : nullptr) {
      // Before its Start, which takes them as the ones it came with.
      if (healthScale != 1) e->health *= healthScale;
      if (speedScale != 1) e->velocity *= speedScale;
      if (payScale != 1) {
        e->deathCost = static_cast<int>(std::lround(static_cast<float>(e->deathCost) * payScale));
      }
    }
    Wave* w = wave();  // the enemy's own start-up code ran in between
    if (!w || w->enemyList.empty()) continue;
    EnemyWave& group = w->enemyList.front();
    group.amount = group.amount > 0 ? group.amount - 1 : 0;
    if (group.amount < 1) w->enemyList.erase(w->enemyList.begin());
  }
  if (!wave()) co_return;
  // In Endless the next wave is made now, from the damage dealt so far, so that a wave is
  // always to come and the level is never won.
  if (factory.endless && index + 1 == factory.waves.size()) {
    std::vector<EndlessWaves::Damage> dealt;
    if (GameManager::current) {
      for (const auto& f : GameManager::current->towerFigures())
        dealt.push_back({f.kind, f.damage});
    }
    factory.waves.push_back(factory.endless->Make(static_cast<int>(index) + 1, dealt));
  }
  if (!wave()) co_return;
  wave()->workedOut = true;
  const int ticket = ++factory.relaxTicket_;
  factory.relaxing_ = true;
  factory.relaxEnds_ = factory.time().timePrecise() + wave()->relaxPeriod;
  co_await WaitSeconds(wave()->relaxPeriod);
  if (factory.relaxTicket_ != ticket) co_return;  // ended early: the next wave already runs
  factory.relaxing_ = false;
  factory.NextWave();
}

}  // namespace gk
