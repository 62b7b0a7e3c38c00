// The building tool: snapping, the footprint, drag and drop with its refusals, selection,
// upgrade and removal, driven through a scripted pointer over a ground collider.
#include "game/battlefield/tower_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "battlefield_scene.h"
#include "engine/data/template_library.h"
#include "engine/physics/box_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/battlefield/battle_camera_lock.h"
#include "game/battlefield/buildable_tower.h"
#include "game/battlefield/builder_pointer.h"
#include "game/battlefield/obstacle_controller.h"
#include "game/battlefield/path_finder.h"
#include "game/battlefield/restricted_area.h"
#include "game/battlefield/route_search.h"
#include "game/level/ui_controller.h"
#include "game/register_components.h"
#include "game/towers/tower.h"

namespace gk {
namespace {

// A tower with prices that records what the tool asks of it.
class FakeTower : public Component, public BuildableTower {
  GK_COMPONENT(FakeTower)
  int buildCost = 30;
  int upgradeCost = 20;
  int removeCost = 15;
  std::vector<Point> occupied;
  bool standing = false;
  int upgrades = 0;
  bool upgradeReplaces = false;  // the upgrade destroys this object, as a real tower's does
  // When set, the upgrade takes these prices (upgrade, removal), as the next level's tower
  // has its own: a builder that read the price after upgrading would charge the new one.
  std::optional<std::pair<int, int>> nextPrices;

  [[nodiscard]] int BuildCost() const override { return buildCost; }
  [[nodiscard]] int UpgradeCost() const override { return upgradeCost; }
  [[nodiscard]] int RemoveCost() const override { return removeCost; }
  void SetOccupiedPoints(const std::vector<Point>& points) override { occupied = points; }
  void Stand() override { standing = true; }
  bool Upgrade() override {
    if (gameObject()->destroyed()) return false;
    ++upgrades;
    if (nextPrices) std::tie(upgradeCost, removeCost) = *nextPrices;
    if (upgradeReplaces) Destroy(gameObject());
    return true;
  }
  bool Remove() override {
    if (gameObject()->destroyed()) return false;
    ObstacleController::ClearObstacles(occupied);
    Destroy(gameObject());
    return true;
  }
};

class FakeCamera : public Component, public BattleCameraLock {
  GK_COMPONENT(FakeCamera)
  int blocks = 0;
  int unblocks = 0;
  void BlockMovement() override { ++blocks; }
  void UnblockMovement() override { ++unblocks; }
  [[nodiscard]] bool Android() const override { return false; }
  [[nodiscard]] bool PC() const override { return true; }
};

// A pointer straight above a ground point, looking down (or casting `slanted` when set).
class ScriptedPointer : public BuilderPointer {
 public:
  glm::vec2 at{0};             // the ground point under the pointer (x, z)
  std::optional<Ray> slanted;  // a camera's ray in place of the one straight down
  bool down = false;           // the primary button goes down in this frame
  bool overUI = false;         // the pointer is over the HUD
  int askedId = 99;            // the pointer id of the latest over-UI question

  [[nodiscard]] bool PrimaryButtonDown() const override { return down; }
  [[nodiscard]] int FirstTouchId() const override { return 7; }
  [[nodiscard]] bool IsPointerOverUI(int pointerId) const override {
    const_cast<ScriptedPointer*>(this)->askedId = pointerId;
    return overUI;
  }
  [[nodiscard]] bool PointerRay(Ray& ray) const override {
    if (slanted) {
      ray = *slanted;
      return true;
    }
    ray.origin = {at.x, 20, at.y};
    ray.direction = {0, -1, 0};
    return true;
  }
};

const glm::vec4 kUntested{0.5f, 0.5f, 0.5f, 1};

class TowerBuilderTest : public ::testing::Test {
 protected:
  TowerBuilderTest() : level(12, 12) {
    GameObject* ground = level.scene().CreateObject("Ground");
    ground->transform().SetPosition({6, -0.5f, 6});
    ground->AddComponent<BoxCollider>()->size = {40, 1, 40};
    camera = level.scene().CreateObject("Camera")->AddComponent<FakeCamera>();
    area = level.scene().CreateObject("Area")->AddComponent<RestrictedArea>();
    area->pointA = {0, 0, 0};
    area->pointB = {11, 0, 11};
    GameObject* hudObject = level.scene().CreateObject("HUD");
    hud = hudObject->AddComponent<UIController>();
    GameObject* panel = level.scene().CreateObject("EditPanel");
    hud->towerEditPanel = panel->AddComponent<RectTransform>();
    panel->SetActive(false);
    indicator = level.scene().CreateObject("Rect");
    indicator->SetActive(false);
    builder = level.scene().CreateObject("Builder")->AddComponent<TowerBuilder>();
    builder->GM = level.manager;
    builder->UIController = hud;
    builder->restrictedArea = area;
    builder->rect = indicator;
    builder->rectMaterial = &material;
    builder->pointer = &pointer;
    level.PlaceCheck(0, 6, 11, 6);
    level.PlaceTower(11, 6);

    archer = std::make_unique<GameObject>("Archer");
    archer->tag = "Tower";
    archer->AddComponent<BoxCollider>()->size = {2, 1, 2};
    archer->AddComponent<FakeTower>();
    auto figure = std::make_unique<GameObject>("Figure");
    archer->AdoptChild(std::move(figure));
    level.Frame();
  }

  // One frame with the pointer over the ground point (x, z).
  void Frame(float x, float z, bool down = false) {
    pointer.at = {x, z};
    pointer.down = down;
    level.Frame();
    pointer.down = false;
  }
  FakeTower* Dragged() const { return dynamic_cast<FakeTower*>(builder->curSelectedTower.get()); }
  // Drags a tower onto the centre (x, z) and drops it; returns the copy (empty if refused).
  Ref<FakeTower> Build(float x, float z) {
    builder->PointerDown(Prefab{"Archer", archer.get()});
    Ref<FakeTower> copy = Dragged();
    Frame(x, z);
    builder->PointerUp();
    level.Frame();
    return copy;
  }

  testing::BattlefieldScene level;
  FakeCamera* camera = nullptr;
  RestrictedArea* area = nullptr;
  UIController* hud = nullptr;
  GameObject* indicator = nullptr;
  TowerBuilder* builder = nullptr;
  Material material{"Indicator", kUntested};
  ScriptedPointer pointer;
  std::unique_ptr<GameObject> archer;
};

TEST(TowerBuilderRules, SnappingCutsTowardsZeroAndFootprintsFollowTheCentre) {
  const std::pair<float, float> snaps[] = {{2.7f, 2.5f},   {3.0f, 3.5f}, {-0.3f, 0.5f},
                                           {-1.2f, -0.5f}, {3.7f, 3.5f}, {5.1f, 5.5f},
                                           {0, 0.5f}};
  for (const auto& [in, out] : snaps) EXPECT_FLOAT_EQ(TowerBuilder::RoundToHalf(in), out) << in;

  struct Case {
    glm::vec3 centre;
    std::vector<Point> cells;
  };
  const Case cases[] = {
      {{3.5f, 0, 5.5f}, {{4, 6}, {4, 5}, {3, 6}, {3, 5}}},
      {{-0.5f, 0, 2.5f}, {{0, 3}, {0, 2}, {-1, 3}, {-1, 2}}},
      {{0.5f, 0, 0.5f}, {{1, 1}, {1, 0}, {0, 1}, {0, 0}}},
  };
  for (const Case& c : cases) {
    const std::vector<Point> cells = TowerBuilder::Footprint(c.centre);
    ASSERT_EQ(cells.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_TRUE(cells[k] == Node(c.cells[k].x(), c.cells[k].y())) << c.centre.x << " #" << k;
    }
  }
}

TEST(TowerBuilderRules, BuildingRectangleTestsTheFootprintsFirstCell) {
  RestrictedArea area;
  area.pointA = {0, 0, 0};
  area.pointB = {10, 0, 10};
  struct Case {
    int x, y;
    bool refused;
  };
  const Case cases[] = {{1, 1, false}, {10, 10, false}, {11, 5, true}, {5, 11, true},
                        {0, 5, true},  {5, 0, true},    {1, 10, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(area.PointIsOutsideInvalidArea({{c.x, c.y}, {-50, -50}}), c.refused)
        << c.x << "," << c.y;
  }
  EXPECT_TRUE(area.PointIsOutsideInvalidArea({}));
  area.pointA.x = 0.5f;
  EXPECT_TRUE(area.PointIsOutsideInvalidArea({{1, 5}}));
  EXPECT_FALSE(area.PointIsOutsideInvalidArea({{2, 5}}));
  area.pointB.z = std::nanf("");
  EXPECT_TRUE(area.PointIsOutsideInvalidArea({{2, 5}}));
}

TEST_F(TowerBuilderTest, TooFewCoinsDoNothingAndExactCoinsStartADrag) {
  level.manager->SetCoins(29);
  builder->PointerDown(Prefab{"Archer", archer.get()});
  EXPECT_FALSE(builder->isPressed);
  EXPECT_EQ(builder->curSelectedTower.get(), nullptr);
  EXPECT_EQ(camera->blocks, 0);

  level.manager->SetCoins(30);
  builder->PointerDown(Prefab{"Archer", archer.get()});
  ASSERT_NE(Dragged(), nullptr);
  EXPECT_TRUE(builder->isPressed);
  EXPECT_TRUE(indicator->activeSelf());
  EXPECT_EQ(camera->blocks, 1);
  GameObject* copy = Dragged()->gameObject();
  EXPECT_EQ(copy->layer, TowerBuilder::kDragLayer);
  EXPECT_EQ(copy->children()[0]->layer, TowerBuilder::kDragChildLayer);
  EXPECT_FALSE(Dragged()->standing);
}

TEST_F(TowerBuilderTest, DragSnapsAndTestsOnlyWhenTheCentreMoves) {
  level.manager->SetCoins(100);
  builder->PointerDown(Prefab{"Archer", archer.get()});
  Frame(3.7f, 5.1f);
  EXPECT_EQ(Dragged()->transform().position(), glm::vec3(3.5f, 0, 5.5f));
  EXPECT_EQ(indicator->transform().position(), glm::vec3(3.5f, 0, 5.5f));
  EXPECT_EQ(material.color(), builder->aColor);
  EXPECT_TRUE(builder->occupiedPoints[0] == Node(4, 6));

  material.SetColor(kUntested);  // shows whether the next frames test again
  Frame(3.1f, 5.2f);
  Frame(3.9f, 5.8f);
  EXPECT_EQ(material.color(), kUntested);
  Frame(4.1f, 5.8f);  // crosses x = 4
  EXPECT_EQ(material.color(), builder->aColor);
  EXPECT_EQ(Dragged()->transform().position(), glm::vec3(4.5f, 0, 5.5f));

  Frame(11.5f, 5.5f);  // the footprint reaches x = 12, outside the rectangle
  EXPECT_EQ(material.color(), builder->bColor);
  EXPECT_EQ(level.manager->GetCoins(), 100);  // dragging costs nothing
}

TEST_F(TowerBuilderTest, AnAcceptedDropBlocksFourCellsChargesOnceAndReRoutesOnce) {
  level.manager->SetCoins(100);
  PathFinder* enemy = level.AddEnemy(1, 2);
  level.Frame();
  const std::int64_t before = enemy->findCount();
  Ref<FakeTower> tower = Build(3.7f, 2.2f);
  ASSERT_TRUE(tower);
  EXPECT_TRUE(tower->standing);
  EXPECT_EQ(level.manager->GetCoins(), 70);
  EXPECT_EQ(enemy->findCount(), before + 1);
  EXPECT_EQ(camera->unblocks, 1);
  EXPECT_FALSE(indicator->activeSelf());
  EXPECT_EQ(tower->gameObject()->layer, 0);
  EXPECT_EQ(tower->gameObject()->children()[0]->layer, 0);
  ASSERT_EQ(tower->occupied.size(), 4u);
  int blocked = 0;
  for (int x = 0; x < 12; ++x) {
    for (int y = 0; y < 12; ++y) blocked += GraphBuilder::obstaclesMap.Get(x, y) ? 1 : 0;
  }
  EXPECT_EQ(blocked, 4);
  for (const Point& p : std::vector<Point>{{4, 3}, {4, 2}, {3, 3}, {3, 2}}) {
    EXPECT_TRUE(ObstacleController::GetObstacle(p));
  }
}

TEST_F(TowerBuilderTest, RefusedDropsVanishAndChargeNothing) {
  level.manager->SetCoins(100);
  ASSERT_TRUE(Build(3.5f, 3.5f));  // cells 3..4 x 3..4
  EXPECT_EQ(level.manager->GetCoins(), 70);
  // A wall along x = 6 with one gap at rows 6..7, which the check route needs.
  for (int y = 0; y < 12; ++y) {
    if (y != 6 && y != 7) GraphBuilder::obstaclesMap.Set(6, y, true);
  }
  struct Case {
    float x, z;
    const char* why;
  };
  const Case cases[] = {
      {4.5f, 4.5f, "overlaps the placed tower by one cell"},
      {6.5f, 6.5f, "closes the only gap, though its cells (6..7, 6..7) are free but one"},
      {5.5f, 7.5f, "closes the gap from the left side"},
      {-0.5f, 2.5f + 20, "snaps to x = 0.5 (cut towards zero) but reaches z = 22"},
      {-1.2f, 2.5f, "snaps to x = -0.5: reaches x = -1, outside the rectangle"},
      {11.5f, 2.5f, "reaches x = 12"},
  };
  for (const Case& c : cases) {
    Ref<FakeTower> copy = Build(c.x, c.z);
    EXPECT_FALSE(copy) << c.why;
    EXPECT_EQ(level.manager->GetCoins(), 70) << c.why;
  }
  EXPECT_FALSE(ObstacleController::GetObstacle({5, 7}));
  EXPECT_EQ(camera->unblocks, 7);
}

TEST_F(TowerBuilderTest, EachRefusalNamesItsReason) {
  using R = TowerBuilder::Refusal;
  level.manager->SetCoins(100);
  ASSERT_TRUE(Build(3.5f, 3.5f));
  for (int y = 0; y < 12; ++y) {
    if (y != 6 && y != 7) GraphBuilder::obstaclesMap.Set(6, y, true);
  }
  struct Case {
    float x, z;
    R reason;
  };
  const Case cases[] = {{4.5f, 4.5f, R::kOccupied},
                        {6.5f, 6.5f, R::kBlocks},    // fills the wall's gap
                        {5.5f, 7.5f, R::kOccupied},  // one cell on the wall
                        {11.5f, 2.5f, R::kOutside},
                        {8.5f, 8.5f, R::kNone}};
  for (const Case& c : cases) {
    builder->PointerDown(Prefab{"Archer", archer.get()});
    Frame(c.x, c.z);
    EXPECT_EQ(builder->lastRefusal(), c.reason) << c.x << "," << c.z;
    EXPECT_EQ(builder->lastCheckPassed(), c.reason == R::kNone);
    EXPECT_EQ(builder->previewRoute().empty(), c.reason != R::kNone);
    builder->PointerUp();
    level.Frame();
  }
  EXPECT_EQ(level.manager->GetCoins(), 40);
  builder->PointerDown(Prefab{"Archer", archer.get()});  // 40 coins, 30 asked: starts
  builder->PointerUp();
  level.manager->SetCoins(29);
  builder->PointerDown(Prefab{"Archer", archer.get()});
  EXPECT_EQ(builder->lastRefusal(), R::kCoins);
  EXPECT_STREQ(TowerBuilder::RefusalName(R::kBlocks), "blocks");
  EXPECT_STREQ(TowerBuilder::RefusalName(R::kCoins), "coins");
  EXPECT_STREQ(TowerBuilder::RefusalName(R::kOccupied), "occupied");
  EXPECT_STREQ(TowerBuilder::RefusalName(R::kOutside), "outside");
}

// A pocket in the bottom left corner (x 0..4, y 0..2) whose only way out is the gap at
// (5, 1)..(5, 2); the check route along row 6 never passes it. A tower in the gap shuts in an
// enemy that walks inside, and nobody else.
TEST_F(TowerBuilderTest, ADropThatShutsALivingEnemyInIsRefusedThoughTheCheckRouteStaysOpen) {
  using R = TowerBuilder::Refusal;
  for (int x = 0; x <= 5; ++x) GraphBuilder::obstaclesMap.Set(x, 3, true);
  GraphBuilder::obstaclesMap.Set(5, 0, true);
  struct Case {
    const char* where;
    glm::ivec2 enemy;
    R reason;
  };
  const Case cases[] = {{"inside the pocket", {2, 1}, R::kBlocks},
                        {"outside it", {8, 9}, R::kNone}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    level.manager->SetCoins(100);
    Enemy* enemy = level.AddEnemy(c.enemy.x, c.enemy.y)->GetComponent<Enemy>();
    level.Frame();
    ASSERT_FALSE(enemy->pathList.empty()) << "it walks out through the gap";
    const Ref<FakeTower> tower = Build(5.5f, 1.5f);  // cells 5..6 x 1..2
    EXPECT_EQ(builder->lastRefusal(), c.reason);
    EXPECT_EQ(static_cast<bool>(tower), c.reason == R::kNone);
    EXPECT_FALSE(enemy->pathList.empty()) << "every enemy still has its way to the tower";
    if (tower) {
      ASSERT_TRUE(tower->Remove());
    }
    level.scene().Destroy(enemy->gameObject());
    level.Frame();
  }
}

// The placement test against route searches of its own for every cell pair a tower may take,
// on seeded fields of random blocks with enemies about: a drop is refused as blocking exactly
// when the check route or some walking enemy's route would close.
TEST_F(TowerBuilderTest, BlockingAnswersAsARouteSearchFromEveryEnemyWould) {
  using R = TowerBuilder::Refusal;
  std::mt19937 rng(77);
  RouteSearch search;
  int blockedByEnemies = 0;
  for (int field = 0; field < 40; ++field) {
    for (Enemy* e : level.scene().FindObjectsOfType<Enemy>()) level.scene().Destroy(e->gameObject());
    level.Frame();
    GraphBuilder::obstaclesMap.Clear();
    std::bernoulli_distribution block(0.22);
    for (int x = 0; x < 12; ++x) {
      for (int y = 0; y < 12; ++y) GraphBuilder::obstaclesMap.Set(x, y, block(rng));
    }
    for (const Point& p : std::vector<Point>{{0, 6}, {11, 6}})
      GraphBuilder::obstaclesMap.Set(p.x(), p.y(), false);
    std::uniform_int_distribution<int> cell(0, 11);
    for (int k = 0; k < 4; ++k) {
      const int x = cell(rng);
      const int y = cell(rng);
      if (!GraphBuilder::obstaclesMap.Get(x, y)) level.AddEnemy(x, y);
    }
    level.Frame();
    const std::vector<Enemy*> enemies = level.scene().FindObjectsOfType<Enemy>();
    const BoolGrid before = GraphBuilder::obstaclesMap;
    for (int k = 0; k < 11; ++k) {
      for (int m = 0; m < 11; ++m) {
        builder->newPoint = glm::vec3(k + 0.5f, 0, m + 0.5f);
        (void)builder->IntersectionCheck();
        if (builder->lastRefusal() == R::kOccupied || builder->lastRefusal() == R::kOutside)
          continue;
        BoolGrid after = before;
        for (const Point& p : TowerBuilder::Footprint(builder->newPoint)) after.Set(p.x(), p.y(), true);
        bool open = search.Search(after, Node(0, 6), Node(11, 6));
        const bool checkOpen = open;
        for (const Enemy* e : enemies) {
          if (e->pathList.empty()) continue;
          open = open && search.Search(after, Node(e->transform().position()), Node(11, 6));
        }
        blockedByEnemies += checkOpen && !open ? 1 : 0;
        ASSERT_EQ(builder->lastRefusal(), open ? R::kNone : R::kBlocks)
            << "field " << field << ", cells " << k << ".." << k + 1 << " x " << m << ".."
            << m + 1;
      }
    }
  }
  EXPECT_GT(blockedByEnemies, 5) << "the fields have drops that only an enemy's route refuses";
}

// A drop on the cells an enemy stands on is refused as taken, and the indicator says so while
// the pointer rests and the enemy walks onto the cells and off them again.
TEST_F(TowerBuilderTest, AnEnemyOnTheCellsRefusesTheDropWhileItStandsThere) {
  using R = TowerBuilder::Refusal;
  level.manager->SetCoins(100);
  Enemy* enemy = level.AddEnemy(1, 6)->GetComponent<Enemy>();  // walks east along row 6
  enemy->velocity = 3;
  level.Frame();
  // Frames with the pointer resting on (5.5, 5.5) until the enemy's cell has that x.
  auto restUntilEnemyAt = [&](int x) {
    for (int frame = 0; frame < 600; ++frame) {
      if (Node(enemy->transform().position()).x() == x) return true;
      Frame(5.5f, 5.5f);
    }
    return false;
  };
  builder->PointerDown(Prefab{"Archer", archer.get()});
  Frame(5.5f, 5.5f);  // cells 5..6 x 5..6, across its way
  EXPECT_EQ(builder->lastRefusal(), R::kNone);
  ASSERT_TRUE(restUntilEnemyAt(5));
  EXPECT_EQ(builder->lastRefusal(), R::kOccupied);
  EXPECT_EQ(material.color(), builder->bColor);
  builder->PointerUp();
  level.Frame();
  EXPECT_EQ(level.scene().FindObjectsOfType<FakeTower>().size(), 0u) << "refused";
  EXPECT_EQ(level.manager->GetCoins(), 100);

  builder->PointerDown(Prefab{"Archer", archer.get()});
  ASSERT_TRUE(restUntilEnemyAt(7));
  EXPECT_EQ(builder->lastRefusal(), R::kNone) << "it walked off the cells";
  EXPECT_EQ(material.color(), builder->aColor);
  builder->PointerUp();
  level.Frame();
  EXPECT_EQ(level.manager->GetCoins(), 70);
}

TEST_F(TowerBuilderTest, ThePreviewRouteIsTheRouteTheEnemiesTakeAfterTheDrop) {
  level.manager->SetCoins(100);
  PathFinder* walker = level.AddEnemy(0, 6);  // on the check start, bound for the tower
  level.Frame();
  // A wall across the straight way with a gap near the top.
  for (int y = 0; y < 10; ++y) GraphBuilder::obstaclesMap.Set(5, y, true);
  level.manager->UpdateAllPaths();
  builder->PointerDown(Prefab{"Archer", archer.get()});
  const std::vector<Node> before = builder->routeBefore();
  EXPECT_EQ(before, walker->path);
  Frame(3.5f, 9.5f);  // narrows the gap's approach: the way bends around the tower
  ASSERT_TRUE(builder->lastCheckPassed());
  const std::vector<Node> preview = builder->previewRoute();
  ASSERT_FALSE(preview.empty());
  EXPECT_NE(preview, before);
  builder->PointerUp();
  level.Frame();
  EXPECT_EQ(walker->path, preview);
}

TEST_F(TowerBuilderTest, PressesSelectTowersCloseThePanelOrDoNothingOverTheHud) {
  level.manager->SetCoins(100);
  Ref<FakeTower> tower = Build(3.5f, 3.5f);
  ASSERT_TRUE(tower);
  builder->curSelectedTower = nullptr;
  GameObject* panel = hud->towerEditPanel->gameObject();

  Frame(3.9f, 3.2f, true);  // on the tower
  EXPECT_EQ(builder->curSelectedTower.get(), tower.get());
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(pointer.askedId, -1);  // mouse control asks about the mouse

  pointer.overUI = true;
  Frame(8, 8, true);
  EXPECT_TRUE(panel->activeSelf());
  pointer.overUI = false;
  Frame(8, 8, true);  // the ground
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(builder->curSelectedTower.get(), tower.get());  // kept until the next selection
}

// The highest point of a figure that a part draws: the top of its highest mesh part, taken a
// little inside the part (a cone's tip, a finial's crown, a flag's upper edge).
glm::vec3 FigureTop(const GameObject& tower) {
  std::vector<MeshRenderer*> parts;
  tower.GetComponentsInChildren<MeshRenderer>(parts);
  glm::vec3 best{0, -1, 0};
  for (const MeshRenderer* part : parts) {
    // Cylinders and capsules reach y = 1 in object space, the other built-in shapes 0.5.
    const bool tall = part->mesh == MeshKind::kCylinder || part->mesh == MeshKind::kCapsule;
    const glm::vec4 top =
        part->transform().localToWorldMatrix() * glm::vec4(0, (tall ? 1.0f : 0.5f) * 0.9f, 0, 1);
    if (top.y > best.y) best = glm::vec3(top);
  }
  return best;
}

TEST_F(TowerBuilderTest, AClickOnTheTopOfEveryTowerFigureSelectsItAndTheGroundBesideDoesNot) {
  RegisterAllComponents(level.context());
  TemplateLibrary& library =
      TemplateLibrary::In(level.context(), std::string(GK_SOURCE_DIR) + "/assets/templates");
  GameObject* panel = hud->towerEditPanel->gameObject();
  const glm::vec3 centre{5.5f, 0, 5.5f};
  // The battle camera's slant from the south, and two other headings a player turns it to.
  const glm::vec3 views[] = {glm::normalize(glm::vec3(0, -1.2f, 1)),
                             glm::normalize(glm::vec3(0.8f, -1, 0.3f)),
                             glm::normalize(glm::vec3(-0.4f, -1, -1))};
  for (const char* kind : {"Archer", "Wizard", "Mortar", "Sorcerer"}) {
    for (int rank = 1; rank <= 3; ++rank) {
      const std::string name = std::string(kind) + "Tower" + std::to_string(rank);
      const TemplateLibrary::Lookup found = library.Get(name);
      ASSERT_EQ(found.error, "") << name;
      GameObject* copy = level.scene().Instantiate(found.prefab, centre, glm::quat(1, 0, 0, 0));
      level.Frame();
      const glm::vec3 top = FigureTop(*copy);
      ASSERT_GT(top.y, 2.0f) << name;
      for (const glm::vec3& view : views) {
        builder->curSelectedTower = nullptr;
        pointer.slanted = Ray{top - view * 30.0f, view};
        Frame(0, 0, true);
        EXPECT_EQ(builder->curSelectedTower.get(), copy->GetComponent<Tower>())
            << name << ": the figure's top at y " << top.y;
        EXPECT_TRUE(panel->activeSelf()) << name;
        // The ground a step beside the tower's cells, on the camera's side.
        const glm::vec3 beside = centre - glm::normalize(glm::vec3(view.x, 0, view.z)) * 1.3f;
        builder->curSelectedTower = nullptr;
        pointer.slanted = Ray{beside - view * 30.0f, view};
        Frame(0, 0, true);
        EXPECT_EQ(builder->curSelectedTower.get(), nullptr) << name;
        EXPECT_FALSE(panel->activeSelf()) << name;
      }
      pointer.slanted.reset();
      Frame(centre.x + 1.3f, centre.z, true);  // straight down beside it
      EXPECT_FALSE(panel->activeSelf()) << name;
      level.scene().Destroy(copy);
      level.Frame();
    }
  }
}

TEST_F(TowerBuilderTest, RemovalRefundsAndFreesUpgradeChargesTheOldPrice) {
  level.manager->SetCoins(100);
  Ref<FakeTower> tower = Build(3.5f, 3.5f);
  ASSERT_TRUE(tower);
  tower->nextPrices = std::pair{45, 35};
  builder->UpgradeTower();
  EXPECT_EQ(tower->upgrades, 1);
  EXPECT_EQ(level.manager->GetCoins(), 50) << "100 - 30 built - 20 upgrade (the old price, not 45)";
  EXPECT_TRUE(ObstacleController::GetObstacle({3, 3}));

  builder->RemoveTower();
  EXPECT_EQ(level.manager->GetCoins(), 85) << "the upgraded tower's own refund, 35";
  EXPECT_FALSE(ObstacleController::GetObstacle({3, 3}));
  EXPECT_FALSE(ObstacleController::GetObstacle({4, 4}));
  level.Frame();
  EXPECT_FALSE(tower);
}

TEST_F(TowerBuilderTest, ADragStartsCleanWhatEverAnEarlierDragOrPressLeft) {
  level.manager->SetCoins(100);
  ASSERT_TRUE(Build(3.5f, 3.5f));
  Frame(3.9f, 3.2f, true);  // selects the tower: the latest hit is on its top
  ASSERT_NE(Dragged(), nullptr);
  builder->RemoveTower();
  level.Frame();
  ASSERT_FALSE(ObstacleController::GetObstacle({3, 3}));

  // The same centre as the first drag's: the copy must still move there and be tested.
  material.SetColor(kUntested);
  Ref<FakeTower> again = Build(3.5f, 3.5f);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->transform().position(), glm::vec3(3.5f, 0, 3.5f));
  EXPECT_EQ(material.color(), builder->aColor);
  EXPECT_TRUE(ObstacleController::GetObstacle({3, 3}));

  // A drag whose pointer never finds the field has no centre: the drop is refused, not
  // placed at the previous drag's centre.
  builder->PointerDown(Prefab{"Archer", archer.get()});
  Ref<FakeTower> lost = Dragged();
  EXPECT_EQ(material.color(), builder->bColor);  // not yet tested
  pointer.at = {500, 500};                       // off the ground collider
  level.Frame();
  builder->PointerUp();
  level.Frame();
  EXPECT_FALSE(lost);
  EXPECT_EQ(level.manager->GetCoins(), 55);
}

TEST_F(TowerBuilderTest, ANewDragClosesTheEditPanelAndEditsWaitForTheDrop) {
  level.manager->SetCoins(100);
  Ref<FakeTower> first = Build(3.5f, 3.5f);
  ASSERT_TRUE(first);
  GameObject* panel = hud->towerEditPanel->gameObject();
  Frame(3.9f, 3.2f, true);
  ASSERT_TRUE(panel->activeSelf());

  builder->PointerDown(Prefab{"Archer", archer.get()});
  EXPECT_FALSE(panel->activeSelf());
  Ref<FakeTower> copy = Dragged();
  Frame(7.5f, 7.5f);
  Frame(3.9f, 3.2f, true);  // a second finger on the first tower selects nothing
  EXPECT_EQ(builder->curSelectedTower.get(), copy.get());
  builder->RemoveTower();  // the panel's buttons, pressed during the drag, do nothing
  builder->UpgradeTower();
  level.Frame();
  EXPECT_TRUE(copy);
  EXPECT_EQ(copy->upgrades, 0);
  EXPECT_EQ(level.manager->GetCoins(), 70);
  EXPECT_FALSE(panel->activeSelf());
  Frame(7.5f, 7.5f);
  builder->PointerUp();
  level.Frame();
  EXPECT_TRUE(copy && copy->standing);
  EXPECT_TRUE(first);
  EXPECT_EQ(level.manager->GetCoins(), 40);
}

TEST_F(TowerBuilderTest, CoinsChangeOnlyWhenTheUpgradeOrRemovalHappens) {
  level.manager->SetCoins(100);
  ASSERT_TRUE(Build(3.5f, 3.5f));
  builder->RemoveTower();
  builder->RemoveTower();  // the same frame: the tower is already gone
  EXPECT_EQ(level.manager->GetCoins(), 85);
  level.Frame();

  Ref<FakeTower> tower = Build(3.5f, 3.5f);
  ASSERT_TRUE(tower);
  EXPECT_EQ(level.manager->GetCoins(), 55);
  tower->upgradeReplaces = true;
  builder->UpgradeTower();
  EXPECT_EQ(level.manager->GetCoins(), 35);
  builder->RemoveTower();  // the upgraded-away tower pays nothing back and keeps its cells
  builder->UpgradeTower();
  EXPECT_EQ(level.manager->GetCoins(), 35);
  EXPECT_EQ(tower->upgrades, 1);
  EXPECT_TRUE(ObstacleController::GetObstacle({3, 3}));
}

TEST_F(TowerBuilderTest, PauseClosesTheEditPanelAndEditsDoNothingWhilePaused) {
  level.manager->SetCoins(100);
  Ref<FakeTower> tower = Build(3.5f, 3.5f);
  ASSERT_TRUE(tower);
  GameObject* panel = hud->towerEditPanel->gameObject();
  Frame(3.9f, 3.2f, true);
  ASSERT_TRUE(panel->activeSelf());
  hud->PauseBtnClick();
  EXPECT_FALSE(panel->activeSelf());
  builder->UpgradeTower();
  builder->RemoveTower();
  level.Frame();
  EXPECT_TRUE(tower);
  EXPECT_EQ(tower->upgrades, 0);
  EXPECT_EQ(level.manager->GetCoins(), 70);
  hud->ResumeBtnClick();
  builder->UpgradeTower();
  EXPECT_EQ(level.manager->GetCoins(), 50);
}

TEST_F(TowerBuilderTest, PointerUpWithoutADragOnlyFreesTheCamera) {
  level.manager->SetCoins(10);
  builder->PointerDown(Prefab{"Archer", archer.get()});  // too few coins
  builder->PointerUp();
  EXPECT_EQ(camera->blocks, 0);
  EXPECT_EQ(camera->unblocks, 1);
  EXPECT_EQ(level.manager->GetCoins(), 10);
  EXPECT_EQ(level.scene().FindObjectsOfType<FakeTower>().size(), 0u);
}

}  // namespace
}  // namespace gk
