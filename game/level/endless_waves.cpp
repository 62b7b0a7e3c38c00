// EndlessWaves: the level's waves cycled, grown per round, and the group that answers the
// defence.
#include "game/level/endless_waves.h"

#include <cmath>
#include <utility>

#include "engine/core/game_object.h"
#include "game/enemies/enemy.h"

namespace gk {

EndlessWaves::EndlessWaves(std::vector<Wave> levelWaves) : level_(std::move(levelWaves)) {
  for (Wave& w : level_) w.workedOut = false;
}

std::string EndlessWaves::LeadingKind(const std::vector<Damage>& dealt) {
  std::string best;
  double most = 0;
  for (const Damage& d : dealt) {
    if (d.damage > most) most = d.damage, best = d.kind;
  }
  return best;
}

namespace {
// How well a kind suits the answer to `tower`: the larger the better.
double Suits(const Enemy& enemy, const std::string& tower) {
  if (tower == "archer") return enemy.PDef;
  if (tower == "wizard" || tower == "sorcerer") return enemy.MDef;
  return enemy.velocity;  // mortars, and any other kind: the fastest
}
}  // namespace

Wave EndlessWaves::Make(int index, const std::vector<Damage>& dealt) const {
  if (level_.empty() || index < 0) return {};
  const int count = static_cast<int>(level_.size());
  Wave wave = level_[static_cast<std::size_t>(index % count)];
  const int round = index / count;
  if (round == 0) return wave;
  const float health = std::pow(kHealthPerRound, static_cast<float>(round));
  int enemies = 0;
  for (EnemyWave& group : wave.enemyList) {
    group.amount = static_cast<int>(
        std::ceil(static_cast<float>(group.amount) * (1 + kCountPerRound * static_cast<float>(round))));
    group.healthScale = health;
    enemies += group.amount;
  }
  const std::string tower = LeadingKind(dealt);
  if (tower.empty() || enemies == 0) return wave;
  // The answering kind, among every kind the level sends.
  const EnemyWave* answer = nullptr;
  double best = -1;
  for (const Wave& w : level_) {
    for (const EnemyWave& group : w.enemyList) {
      const Enemy* e = group.enemy ? group.enemy.root->GetComponent<Enemy>() : nullptr;
      if (e && Suits(*e, tower) > best) best = Suits(*e, tower), answer = &group;
    }
  }
  if (!answer) return wave;
  EnemyWave extra = *answer;
  extra.amount = static_cast<int>(std::ceil(kAnswerShare * static_cast<float>(enemies)));
  extra.healthScale = health;
  wave.enemyList.push_back(extra);
  return wave;
}

}  // namespace gk
