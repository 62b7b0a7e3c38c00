// GameManager: coins, the enemies in play, phases through the time scale, victory and defeat.
#include "game/level/game_manager.h"

#include "engine/core/scene.h"

#include <algorithm>

namespace gk {

void GameManager::Reflect(FieldVisitor& v) {
  GK_FIELD(v, data);
  GK_FIELD(v, cameraController);
  GK_FIELD(v, enemyFactory);
  GK_FIELD(v, FPS);
  GK_FIELD(v, coins);
}

void GameManager::Awake() { current = this; }
void GameManager::Start() { time().SetTimeScale(1); }
void GameManager::ChangeCoins(int value) { coins += value; }
void GameManager::UpdateAllPaths() {}
void GameManager::StartGame() {}
void GameManager::PauseGame() { time().SetTimeScale(0); }
void GameManager::ResumeGame() { time().SetTimeScale(1); }
void GameManager::RetryGame() {}
void GameManager::GoToMenu() {}
void GameManager::GameOver() { time().SetTimeScale(0); }
void GameManager::VictoryCheck() {}
void GameManager::Victory() {}
void GameManager::FPSMeter() {}
int GameManager::StarsFor(float) { return 0; }
void GameManager::AddEnemy(Enemy* enemy) { enemies.push_back(enemy); }
void GameManager::RemoveEnemy(Enemy* enemy) { std::erase(enemies, enemy); }

}  // namespace gk
