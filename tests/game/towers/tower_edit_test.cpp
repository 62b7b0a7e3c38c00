// Upgrading and removing a placed tower on a small battlefield, through the building tool as
// the edit panel's buttons do: the cells, the enemies' routes and the coins.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/obstacle_controller.h"
#include "game/battlefield/path_finder.h"
#include "game/battlefield/tower_builder.h"
#include "game/level/game_manager.h"
#include "game/level/ui_controller.h"
#include "tests/game/towers/tower_field.h"

namespace gk::testing {
namespace {

// A 10 x 10 grid split by a wall at x = 5 with a gap at y = 4 and 5, a tower standing in the
// gap, and an enemy at (0, 5) whose goal lies at (9, 5) beyond the wall.
class TowerEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene& s = field.scene();
    s.CreateObject("Grid")->AddComponent<GraphBuilder>()->gridSize = {10, 10};
    gm = s.CreateObject("GameManager")->AddComponent<GameManager>();
    gm->coins = 100;
    builder = s.CreateObject("TowerBuilder")->AddComponent<TowerBuilder>();
    builder->GM = gm;
    builder->SetEnabled(false);  // no pointer in these tests: the buttons call it directly
    GameObject* goal = s.CreateObject("Goal");
    goal->transform().SetPosition({9, 0, 5});

    GameObject& next = field.TemplateRoot("Probe2");
    next.tag = "Tower";
    auto* two = next.AddComponent<ProbeTower>();
    two->removeCost = 45;

    GameObject* e = s.CreateObject("Enemy");
    e->tag = "Enemy";
    e->transform().SetPosition({0, 0, 5});
    finder = e->AddComponent<PathFinder>();
    enemy = e->AddComponent<Enemy>();
    enemy->velocity = 0;  // stands where it is, so its routes are easy to tell apart
    enemy->SetTarget(goal);
    tower = field.AddTower<ProbeTower>("Tower", {5.5f, 0, 4.5f});
    tower->upgradeCost = 70;
    tower->removeCost = 30;
    tower->nextLvlTower = TowerField::PrefabOf(next);
    field.Steps(1);  // the grid makes its map, the enemy finds its first route

    for (int y = 0; y < 10; ++y) {
      if (y != 4 && y != 5) GraphBuilder::obstaclesMap.Set(5, y, true);
    }
    // As the drop of the building tool: footprint handed over, standing, cells blocked.
    footprint = TowerBuilder::Footprint(tower->transform().position());
    tower->SetOccupiedPoints(footprint);
    tower->Stand();
    ObstacleController::SetObstacles(footprint);
    builder->curSelectedTower = tower;
  }

  [[nodiscard]] bool AllBlocked(bool blocked) const {
    for (const Point& p : footprint) {
      if (ObstacleController::GetObstacle(p) != blocked) return false;
    }
    return true;
  }

  TowerField field;
  GameManager* gm = nullptr;
  TowerBuilder* builder = nullptr;
  PathFinder* finder = nullptr;
  Enemy* enemy = nullptr;
  ProbeTower* tower = nullptr;
  std::vector<Point> footprint;
};

TEST_F(TowerEditTest, RemovingFreesTheCellsReroutesEveryEnemyOnceAndPaysTheRefund) {
  ASSERT_TRUE(AllBlocked(true));
  ASSERT_TRUE(finder->path.empty()) << "the tower closes the only gap";
  const auto searches = finder->findCount();
  const Ref<GameObject> towerObject = tower->gameObject();

  builder->RemoveTower();
  EXPECT_TRUE(AllBlocked(false));
  EXPECT_EQ(finder->findCount(), searches + 1);
  EXPECT_FALSE(finder->path.empty()) << "the gap is open again";
  EXPECT_EQ(gm->GetCoins(), 130);
  field.Steps(1);
  EXPECT_TRUE(towerObject.empty());
  EXPECT_TRUE(field.All<Tower>().empty());
}

TEST_F(TowerEditTest, UpgradingChargesTheOldPriceAndLeavesCellsAndRoutesAlone) {
  const auto searches = finder->findCount();
  builder->UpgradeTower();
  EXPECT_EQ(gm->GetCoins(), 30);
  EXPECT_TRUE(AllBlocked(true));
  EXPECT_EQ(finder->findCount(), searches);
  field.Steps(1);
  const std::vector<Tower*> towers = field.All<Tower>();
  ASSERT_EQ(towers.size(), 1u);
  EXPECT_NE(towers[0], tower);

  // The next level stands on the same cells: removing it frees exactly those and pays its own
  // refund.
  builder->curSelectedTower = towers[0];
  builder->RemoveTower();
  EXPECT_TRUE(AllBlocked(false));
  EXPECT_EQ(gm->GetCoins(), 75);
}

TEST_F(TowerEditTest, AnUpgradeAndARemovalOfTheSameTowerInOneFrameLeaveTheNewTowerBlocking) {
  builder->UpgradeTower();
  builder->RemoveTower();  // still selected: the replaced tower no longer acts
  EXPECT_TRUE(AllBlocked(true));
  field.Steps(1);
  EXPECT_EQ(field.All<Tower>().size(), 1u);
}

TEST_F(TowerEditTest, TheEditPanelReadsThePricesAndWhetherANextLevelExists) {
  Scene& s = field.scene();
  auto* hud = s.CreateObject("HUD")->AddComponent<UIController>();
  GameObject* panel = s.CreateObject("EditPanel", &hud->transform());
  hud->towerEditPanel = panel->AddComponent<RectTransform>();
  hud->upgradeCost = s.CreateObject("UpgradeCost", &panel->transform())->AddComponent<Text>();
  hud->removeCost = s.CreateObject("RemoveCost", &panel->transform())->AddComponent<Text>();
  hud->upgradeTwrBtn = s.CreateObject("Upgrade", &panel->transform())->AddComponent<Button>();
  hud->maxLvlUpgradeImage = s.CreateObject("MaxLevel", &panel->transform());
  builder->UIController = hud;

  gm->SetCoins(69);
  hud->ShowEditPanel(tower->transform().position());
  EXPECT_EQ(hud->upgradeCost->text, "70");
  EXPECT_EQ(hud->removeCost->text, "30");
  EXPECT_TRUE(hud->upgradeTwrBtn->gameObject()->activeSelf());
  EXPECT_FALSE(hud->upgradeTwrBtn->interactable);
  EXPECT_FALSE(hud->maxLvlUpgradeImage->activeSelf());
  gm->ChangeCoins(1);
  EXPECT_TRUE(hud->upgradeTwrBtn->interactable);

  // The next level is the last: no upgrade offered, whatever the coins.
  builder->UpgradeTower();
  field.Steps(1);
  builder->curSelectedTower = field.All<Tower>().at(0);
  gm->SetCoins(1000);
  hud->ShowEditPanel({0, 0, 0});
  EXPECT_EQ(hud->removeCost->text, "45");
  EXPECT_FALSE(hud->upgradeTwrBtn->gameObject()->activeSelf());
  EXPECT_TRUE(hud->maxLvlUpgradeImage->activeSelf());
}

}  // namespace
}  // namespace gk::testing
