// The enemy templates of assets/templates: every kind loads as an enemy the towers can find
// (tagged "Enemy", a collider, a damage point, an overhead panel), and the kinds differ where
// the towers' jobs need them to: the shieldbearer shrugs off what a goblin cannot, the ogre
// outlasts a troll many times over at a fraction of its pace.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/data/template_library.h"
#include "engine/physics/collider.h"
#include "game/enemies/enemy.h"
#include "game/register_components.h"

namespace gk {
namespace {

const std::string kTemplates = std::string(GK_SOURCE_DIR) + "/assets/templates";

TEST(EnemyTemplates, EveryKindLoadsAsAnEnemyTheTowersCanFindAndHit) {
  Context context;
  RegisterAllComponents(context);
  TemplateLibrary library(context, kTemplates);
  std::map<std::string, const Enemy*> kinds;
  for (const char* name : {"Goblin", "Orc", "Wolf", "Troll", "Shieldbearer", "Ogre", "Sapper"}) {
    const TemplateLibrary::Lookup found = library.Get(name);
    ASSERT_EQ(found.error, "") << name;
    const GameObject& root = *found.prefab.root;
    EXPECT_EQ(root.tag, "Enemy") << name;
    const auto* enemy = root.GetComponent<Enemy>();
    ASSERT_NE(enemy, nullptr) << name;
    EXPECT_NE(root.GetComponent<Collider>(), nullptr) << name;
    EXPECT_TRUE(enemy->damagePoint) << name;
    EXPECT_TRUE(enemy->enemyPanel) << name;
    EXPECT_GT(enemy->Health(), 0) << name;
    EXPECT_GT(enemy->Velocity(), 0) << name;
    EXPECT_GT(enemy->deathCost, 0) << name;
    kinds[name] = enemy;
  }
  // A physical hit on the shieldbearer does well under half of what it does on a goblin.
  EXPECT_LT(1 - kinds["Shieldbearer"]->PDefence(), 0.5f * (1 - kinds["Goblin"]->PDefence()));
  EXPECT_GT(kinds["Ogre"]->Health(), 3 * kinds["Troll"]->Health());
  EXPECT_LT(kinds["Ogre"]->Velocity(), kinds["Troll"]->Velocity());
  // Only the sapper strikes towers, and a stunned tower wears a mark while its blow is heard.
  for (const auto& [name, enemy] : kinds) {
    EXPECT_EQ(enemy->strikeRange > 0, name == "Sapper") << name;
  }
  const Enemy& sapper = *kinds["Sapper"];
  EXPECT_TRUE(sapper.stunMark);
  EXPECT_TRUE(sapper.strikeSound);
  EXPECT_GT(sapper.strikeCooldown, sapper.stunTime) << "a lone sapper cannot keep a tower dizzy";
}

}  // namespace
}  // namespace gk
