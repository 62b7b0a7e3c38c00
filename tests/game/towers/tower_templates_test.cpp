// The tower and projectile templates of assets/templates: every tower line loads, each level is
// a standing-ready tower of its kind with a collider tagged "Tower", a figure and the right
// projectile, and the line ends; and every level-1 tower, copied onto a field, defeats an enemy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/template_library.h"
#include "engine/physics/collider.h"
#include "game/register_components.h"
#include "game/towers/archer_tower.h"
#include "game/towers/arrow.h"
#include "game/towers/bottle_potion.h"
#include "game/towers/fireball.h"
#include "game/towers/mortar_tower.h"
#include "game/towers/shell.h"
#include "game/towers/sorcerer_tower.h"
#include "game/towers/wizard_tower.h"
#include "tests/game/towers/tower_field.h"

namespace gk::testing {
namespace {

const std::string kTemplates = std::string(GK_SOURCE_DIR) + "/assets/templates";

// The projectile template a tower kind fires, and whether it carries the kind's projectile.
struct Shot {
  Prefab projectile;
  bool rightKind = false;
};
// Picks the projectile field by the tower's concrete class. The template is tested before its root
// is read, so an unset one gives rightKind = false instead of a null access; a tower of another
// class gives the same through the empty Shot.
Shot ShotOf(const Tower& tower) {
  if (const auto* t = dynamic_cast<const ArcherTower*>(&tower))
    return {t->arrow, t->arrow && t->arrow.root->GetComponent<Arrow>()};
  if (const auto* t = dynamic_cast<const WizardTower*>(&tower)) {
    return {t->fireball, t->fireball && t->fireball.root->GetComponent<Fireball>()};
  }
  if (const auto* t = dynamic_cast<const MortarTower*>(&tower))
    return {t->shell, t->shell && t->shell.root->GetComponent<Shell>()};
  if (const auto* t = dynamic_cast<const SorcererTower*>(&tower)) {
    return {t->bottle, t->bottle && t->bottle.root->GetComponent<BottlePotion>()};
  }
  return {};
}

// Each name is a prefix: "Archer" gives the template "ArcherTower1" and the component type
// "ArcherTower".
const char* const kKinds[] = {"Archer", "Wizard", "Mortar", "Sorcerer"};

// Follows each line from level 1 through nextLvlTower, carrying the range and the coins paid from
// one level to the next, until a level names no successor.
TEST(TowerTemplates, EveryTowerLineLoadsLevelByLevelAndEnds) {
  Context context;
  RegisterAllComponents(context);
  TemplateLibrary library(context, kTemplates);
  for (const std::string kind : kKinds) {
    std::string name = kind + "Tower1";
    std::vector<std::string> line;
    float lastRange = 0;
    int invested = 0;  // coins paid for this level so far: the build and every upgrade
    // The cap of 10 stops a line that loops back on itself; name is then still set, and the check
    // after the loop fails.
    while (!name.empty() && line.size() < 10) {
      const TemplateLibrary::Lookup found = library.Get(name);
      // Must be an ASSERT, since the prefab's root is dereferenced just below.
      ASSERT_EQ(found.error, "") << name;
      line.push_back(name);
      const GameObject& root = *found.prefab.root;
      EXPECT_EQ(root.tag, "Tower") << name;
      EXPECT_NE(root.GetComponent<Collider>(), nullptr)
          << name << ": the tagged object carries the collider";
      const Tower* tower = root.GetComponent<Tower>();
      ASSERT_NE(tower, nullptr) << name;
      EXPECT_EQ(std::string(tower->TypeName()), kind + "Tower") << name;
      // A template is stored not standing; a copy begins its work through Stand(), as the next
      // test does.
      EXPECT_FALSE(tower->isStand) << name;
      EXPECT_FALSE(tower->hero.empty()) << name << ": a figure that turns";
      EXPECT_TRUE(ShotOf(*tower).rightKind) << name << ": fires its own kind of projectile";
      EXPECT_GT(tower->buildCost, 0) << name;
      EXPECT_GT(tower->removeCost, 0) << name;
      // The build cost counts once, at level 1. With a build cost of 50 and an upgrade cost of 70,
      // the refund must stay below 50 at level 1 and below 120 at level 2.
      invested += line.size() == 1 ? tower->buildCost : 0;
      EXPECT_LT(tower->removeCost, invested) << name << ": removing pays back less than was paid";
      EXPECT_GT(tower->cooldown, 0) << name;
      EXPECT_GE(tower->actionRadius, lastRange) << name << ": a level never shrinks the range";
      lastRange = tower->actionRadius;
      if (tower->nextLvlTower) {
        EXPECT_GT(tower->upgradeCost, 0) << name;
      }
      // Added after the refund check, because this upgrade is paid only on reaching the next
      // level. At the last level the sum is not read again.
      invested += tower->upgradeCost;
      name = tower->nextLvlTower ? tower->nextLvlTower.name : "";
    }
    EXPECT_TRUE(name.empty()) << kind << ": the line must end";
    EXPECT_GE(line.size(), 3u) << kind;
    // The last name must match the line's length, so a line of three ends in "ArcherTower3" and
    // cannot skip a number.
    EXPECT_EQ(line.back(), kind + "Tower" + std::to_string(line.size())) << kind;
  }
}

TEST(TowerTemplates, EveryFirstLevelTowerCopiedOntoTheFieldDefeatsAnEnemy) {
  for (const std::string kind : kKinds) {
    TowerField field;
    RegisterAllComponents(field.context());
    TemplateLibrary& library = TemplateLibrary::In(field.context(), kTemplates);
    const TemplateLibrary::Lookup found = library.Get(kind + "Tower1");
    ASSERT_EQ(found.error, "") << kind;
    // About 2.2 units from the tower, with 60 health.
    Enemy* enemy = field.AddEnemy("enemy", {2, 0, 1}, 60);
    GameObject* copy = field.scene().Instantiate(found.prefab, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    Tower* tower = copy->GetComponent<Tower>();
    ASSERT_NE(tower, nullptr) << kind;
    tower->Stand();
    // Destroying the enemy empties this Ref, which is how the loop sees the defeat without
    // touching a dead pointer.
    const Ref<Enemy> watched = enemy;
    // 50 steps make one second, so the limit is 2000 steps or 40 s of game time; the loop ends
    // early once the enemy is gone.
    for (int step = 0; step < 50 * 40 && !watched.empty(); ++step) field.Steps(1);
    EXPECT_TRUE(watched.empty()) << kind << " tower did not finish the enemy in 40 s";
  }
}

}  // namespace
}  // namespace gk::testing
