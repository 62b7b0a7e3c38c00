// The load check of a level's battlefield: everything that marks or allows cells lies on the
// grid, or the level is refused with a message naming the field.
#include "game/battlefield/battlefield_check.h"

#include <gtest/gtest.h>

#include <string>

#include "battlefield_scene.h"
#include "game/battlefield/obstacle.h"
#include "game/battlefield/obstacle_controller.h"
#include "game/battlefield/restricted_area.h"

namespace gk {
namespace {

// Each row spoils one position of a level that is otherwise sound, so a refusal can only come from
// that position, and the message has to name it.
TEST(BattlefieldCheck, RefusesWhatReachesOffTheGridAndNamesIt) {
  struct Case {
    const char* what;
    glm::vec3 pointA, pointB;
    glm::vec3 start, end;
    glm::vec3 rock;
    const char* expected;  // a part of the message; "" for a sound level
  };
  // On a 10 x 10 grid the cells run from 0 to 9, and positions count by their nearest cell: 9.4
  // still belongs to cell 9 and passes, while 9.6 falls to 10 and -0.6 to -1, both outside.
  const Case cases[] = {
      {"sound", {0, 0, 0}, {9, 0, 9}, {0, 0, 5}, {9.4f, 0, 5}, {3, 0, 3}, ""},
      {"rectangle too wide", {0, 0, 0}, {10, 0, 9}, {0, 0, 5}, {9, 0, 5}, {3, 0, 3}, "\"pointB\""},
      {"rectangle below 0", {0, 0, -1}, {9, 0, 9}, {0, 0, 5}, {9, 0, 5}, {3, 0, 3}, "\"pointA\""},
      {"check start off", {0, 0, 0}, {9, 0, 9}, {-0.6f, 0, 5}, {9, 0, 5}, {3, 0, 3}, "\"start\""},
      {"check end off", {0, 0, 0}, {9, 0, 9}, {0, 0, 5}, {9, 0, 9.6f}, {3, 0, 3}, "\"end\""},
      {"rock off", {0, 0, 0}, {9, 0, 9}, {0, 0, 5}, {9, 0, 5}, {3, 0, 10}, "staticObstacles[0]"},
      {"corner not a number",
       {0, 0, 0},
       {9, 0, std::nanf("")},
       {0, 0, 5},
       {9, 0, 5},
       {3, 0, 3},
       "not a position"},
  };
  for (const Case& c : cases) {
    // A new level per row keeps one row's objects out of the next. No frame runs after the
    // positions are set, so the check has to judge them as they stand.
    testing::BattlefieldScene level(10, 10);
    auto* area = level.scene().CreateObject("BuildArea")->AddComponent<RestrictedArea>();
    area->pointA = c.pointA;
    area->pointB = c.pointB;
    level.checkStart->transform().SetPosition(c.start);
    level.checkEnd->transform().SetPosition(c.end);
    GameObject* rocks = level.scene().CreateObject("Rocks");
    rocks->AddComponent<ObstacleController>();
    // The rock is only parented to the controller's object and put in no list here, yet the
    // message must call it staticObstacles[0].
    level.scene().CreateObject("Rock", &rocks->transform())->transform().SetPosition(c.rock);
    const std::string message = CheckBattlefield(level.scene());
    // The sound row needs its own branch: find("") succeeds at 0 in any text, so a wrong refusal
    // would pass.
    if (std::string(c.expected).empty()) {
      EXPECT_EQ(message, "") << c.what;
    } else {
      EXPECT_NE(message.find(c.expected), std::string::npos) << c.what << ": " << message;
      if (std::string(c.expected) != "not a position") {
        EXPECT_NE(message.find("10 x 10 grid"), std::string::npos) << c.what << ": " << message;
      }
    }
  }
}

TEST(BattlefieldCheck, ObstaclesAndMissingCheckPoints) {
  testing::BattlefieldScene level(10, 10);
  level.tower->end = nullptr;
  EXPECT_NE(CheckBattlefield(level.scene()).find("\"end\": expected an object"), std::string::npos);
  // Put back so that the next message can only be about the tree.
  level.tower->end = level.checkEnd;
  GameObject* tree = level.scene().CreateObject("Tree");
  tree->AddComponent<Obstacle>();
  tree->transform().SetPosition({12, 0, 1});
  EXPECT_NE(CheckBattlefield(level.scene()).find("object \"Tree\", component \"Obstacle\""),
            std::string::npos);
  // A scene without a grid is not a level: nothing to say.
  Context context;
  // The first level and its grid are still alive here, so the answer must depend on the scene
  // passed in.
  Scene menu(context, "MainMenu");
  EXPECT_EQ(CheckBattlefield(menu), "");
}

}  // namespace
}  // namespace gk
