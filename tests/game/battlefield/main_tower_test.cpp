// The main tower: health and defeat, and the route-still-open check on its private map.
#include <gtest/gtest.h>

#include <vector>

#include "battlefield_scene.h"
#include "engine/ui/slider.h"
#include "game/level/level_events.h"

namespace gk {
namespace {

TEST(MainTower, HealthSliderPercentAndDefeatOnEveryBlowAtOrBelowZero) {
  testing::BattlefieldScene level(10, 10);
  LevelEvents events;
  int defeats = 0;
  events.onDefeat = [&] { ++defeats; };
  level.context().Set<LevelEvents>(&events);

  GameObject* bar = level.scene().CreateObject("HealthBar");
  bar->AddComponent<RectTransform>();
  Slider* slider = bar->AddComponent<Slider>();
  MainTower* tower = level.tower;
  tower->healthBar = bar->GetComponent<RectTransform>();
  tower->health = 100;
  tower->offset = {0, 3, 0};
  level.PlaceTower(4, 5);
  tower->Start();
  EXPECT_EQ(tower->healthSlider.get(), slider);
  EXPECT_FLOAT_EQ(slider->maxValue(), 100);
  EXPECT_FLOAT_EQ(slider->value(), 100);
  tower->Update();
  EXPECT_EQ(bar->transform().position(), glm::vec3(4, 3, 5));

  tower->TakeDamage(30);
  EXPECT_FLOAT_EQ(tower->health, 70);
  EXPECT_FLOAT_EQ(slider->value(), 70);
  EXPECT_FLOAT_EQ(tower->HealthPercent(), 70);
  EXPECT_EQ(defeats, 0);
  tower->TakeDamage(70);  // exactly zero
  EXPECT_EQ(defeats, 1);
  EXPECT_FLOAT_EQ(tower->HealthPercent(), 0);
  tower->TakeDamage(5);
  EXPECT_EQ(defeats, 2);
  EXPECT_FLOAT_EQ(tower->HealthPercent(), -5);
  EXPECT_FLOAT_EQ(slider->value(), 0);  // the slider stays within its range
}

TEST(MainTower, CheckAnswersOnAPrivateCopyOfTheMap) {
  // A one-cell corridor along row 3 joins the check points, away from the edges.
  testing::BattlefieldScene level(12, 8,
                                  {
                                      "############",
                                      "############",
                                      "############",
                                      "##........##",
                                      "############",
                                      "############",
                                      "############",
                                      "############",
                                  });
  level.PlaceCheck(2, 3, 9, 3);
  MainTower* tower = level.tower;
  const BoolGrid before = GraphBuilder::obstaclesMap;
  struct Case {
    int k, m;  // the footprint's lowest cell
    bool open;
  };
  const Case cases[] = {
      {5, 3, false},  // covers (5, 3) and (6, 3) of the corridor
      {5, 4, true},   // beside it
      {5, 2, false},  // its upper row covers the corridor
      {9, 3, false},  // covers the end itself
      {1, 3, true},   // covers the start, which is still searched from
  };
  for (const Case& c : cases) {
    tower->SetObstacleMap(GraphBuilder::obstaclesMap);
    tower->SetObstacles({{c.k + 1, c.m + 1}, {c.k + 1, c.m}, {c.k, c.m + 1}, {c.k, c.m}});
    EXPECT_EQ(tower->IsWayOut(), c.open) << c.k << "," << c.m;
  }
  // Only the copy was ever written.
  for (int x = 0; x < 12; ++x) {
    for (int y = 0; y < 8; ++y) ASSERT_EQ(GraphBuilder::obstaclesMap.Get(x, y), before.Get(x, y));
  }
}

TEST(MainTower, FootprintsOnTheEdgeRowsCloseTheCheckToo) {
  // The only way runs along row 0; a footprint on it must close the check, as it will close
  // the real map once the tower stands.
  testing::BattlefieldScene level(8, 4,
                                  {
                                      "........",
                                      "#######.",
                                      "#######.",
                                      "#######.",
                                  });
  level.PlaceCheck(0, 0, 7, 3);
  MainTower* tower = level.tower;
  tower->SetObstacleMap(GraphBuilder::obstaclesMap);
  EXPECT_TRUE(tower->IsWayOut());
  tower->SetObstacles({{4, 0}, {4, -1}, {3, 0}, {3, -1}});  // half off the grid
  EXPECT_FALSE(tower->IsWayOut());
  EXPECT_TRUE(tower->obstacleMap.Get(3, 0));
  EXPECT_FALSE(GraphBuilder::obstaclesMap.Get(3, 0));

  tower->SetObstacleMap(GraphBuilder::obstaclesMap);
  tower->SetObstacles({{7, 2}, {7, 1}, {6, 2}, {6, 1}});  // column 7, the other way out
  EXPECT_FALSE(tower->IsWayOut());
}

TEST(MainTower, BlockedEndOrMissingCheckPointsNeverPass) {
  testing::BattlefieldScene level(6, 6,
                                  {"......", "......", "......", "......", "......", ".....#"});
  MainTower* tower = level.tower;
  level.PlaceCheck(0, 0, 5, 5);
  tower->SetObstacleMap(GraphBuilder::obstaclesMap);
  EXPECT_FALSE(tower->IsWayOut());
  level.PlaceCheck(0, 0, 4, 4);
  EXPECT_TRUE(tower->IsWayOut());
  tower->end = nullptr;
  EXPECT_FALSE(tower->IsWayOut());
}

}  // namespace
}  // namespace gk
