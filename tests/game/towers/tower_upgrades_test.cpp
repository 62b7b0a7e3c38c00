// The shop's upgrades in play: every one of the twenty changes a figure of its own kind and no
// other's; the level's upgrades reach every tower of the kind built from a template or put up
// by an upgrade, and what the edit panel is told of a next level matches the tower that comes;
// the sorcerer's upgrades strengthen the effects its bottles leave on enemies.
#include "game/towers/tower_upgrades.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/data/template_library.h"
#include "game/enemies/poison.h"
#include "game/level/game_manager.h"
#include "game/register_components.h"
#include "game/towers/bottle_potion.h"
#include "tests/game/towers/tower_field.h"

namespace gk::testing {
namespace {

using Type = UpgradesData::Type;
const std::string kTemplates = std::string(GK_SOURCE_DIR) + "/assets/templates";
const char* const kFirstLevels[] = {"ArcherTower1", "WizardTower1", "MortarTower1",
                                    "SorcererTower1"};

bool Same(const TowerFigures& a, const TowerFigures& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(TowerUpgrades, EachUpgradeChangesAFigureOfItsOwnKind) {
  Context context;
  RegisterAllComponents(context);
  TemplateLibrary library(context, kTemplates);
  for (int k = 0; k < TowerUpgrades::kKinds; ++k) {
    const Tower* tower = library.Get(kFirstLevels[k]).prefab.root->GetComponent<Tower>();
    ASSERT_NE(tower, nullptr) << kFirstLevels[k];
    Type kind;
    ASSERT_TRUE(TowerUpgrades::KindOf(*tower, kind));
    EXPECT_EQ(static_cast<int>(kind), k);
    const TowerFigures base = tower->Figures();
    for (int i = 1; i <= TowerUpgrades::kPerKind; ++i) {
      TowerUpgrades one;
      one.Set(kind, i, true);
      EXPECT_FALSE(Same(one.Apply(base, kind), base)) << kFirstLevels[k] << " upgrade " << i;
      EXPECT_NE(std::strlen(TowerUpgrades::EffectOf(kind, i).figure), 0u);
      // Bought for this kind, it leaves every other kind as it is.
      for (int other = 0; other < TowerUpgrades::kKinds; ++other) {
        if (other == k) continue;
        const Tower* t = library.Get(kFirstLevels[other]).prefab.root->GetComponent<Tower>();
        EXPECT_TRUE(Same(one.Apply(t->Figures(), static_cast<Type>(other)), t->Figures()));
      }
    }
  }
  EXPECT_FALSE(TowerUpgrades::All().Has(Type::Archer, 0));
  EXPECT_FALSE(TowerUpgrades::All().Has(Type::Archer, 6));
}

class UpgradedField : public ::testing::Test {
 protected:
  UpgradedField() {
    RegisterAllComponents(field.context());
    library = &TemplateLibrary::In(field.context(), kTemplates);
    gm = field.scene().CreateObject("GM")->AddComponent<GameManager>();
  }
  Tower* Build(const std::string& name, glm::vec3 at) {
    GameObject* copy =
        field.scene().Instantiate(library->Get(name).prefab, at, glm::quat(1, 0, 0, 0));
    Tower* tower = copy->GetComponent<Tower>();
    tower->occupiedPoints = {Point(static_cast<int>(at.x), static_cast<int>(at.z))};
    tower->Stand();
    field.Steps(1);
    return tower;
  }
  TowerField field;
  TemplateLibrary* library = nullptr;
  GameManager* gm = nullptr;
};

TEST_F(UpgradedField, BuiltAndUpgradedTowersOfTheKindTakeTheLevelsUpgrades) {
  TowerUpgrades bought;
  bought.Set(Type::Archer, 1, true);  // +10% range
  bought.Set(Type::Archer, 5, true);  // -20% attack interval
  gm->SetUpgrades(bought);
  const Tower& plain = *library->Get("ArcherTower1").prefab.root->GetComponent<Tower>();
  const Tower& next = *library->Get("ArcherTower2").prefab.root->GetComponent<Tower>();
  const TowerFigures promised = EffectiveFigures(next);
  EXPECT_FLOAT_EQ(promised.range, next.actionRadius * 1.1f) << "what the edit panel shows";

  Tower* archer = Build("ArcherTower1", {2, 0, 2});
  EXPECT_FLOAT_EQ(archer->actionRadius, plain.actionRadius * 1.1f);
  EXPECT_FLOAT_EQ(archer->cooldown, plain.cooldown * 0.8f);
  EXPECT_TRUE(Same(EffectiveFigures(*archer), archer->Figures())) << "applied once, not twice";
  field.Steps(5);
  EXPECT_FLOAT_EQ(archer->actionRadius, plain.actionRadius * 1.1f);

  archer->Upgrade();
  field.Steps(1);
  Tower* second = nullptr;
  for (Tower* t : field.scene().FindObjectsOfType<Tower>())
    if (!t->gameObject()->destroyed()) second = t;
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(Same(second->Figures(), promised));

  const Tower& wizard = *library->Get("WizardTower1").prefab.root->GetComponent<Tower>();
  EXPECT_TRUE(Same(Build("WizardTower1", {6, 0, 6})->Figures(), wizard.Figures()));
}

TEST_F(UpgradedField, SorcererUpgradesLengthenAndSharpenThePoisonItsBottlesLeave) {
  // The bottle's poison as the template gives it, then with both poison upgrades.
  float seconds[2], damage[2];
  for (int bought = 0; bought < 2; ++bought) {
    TowerUpgrades upgrades;
    upgrades.Set(Type::Sorcerer, 1, bought == 1);  // poison lasts 2 s longer
    upgrades.Set(Type::Sorcerer, 5, bought == 1);  // +4 poison damage a tick
    gm->SetUpgrades(upgrades);
    Enemy* enemy = field.AddEnemy("enemy", {4, 0, 3}, 1e6f);
    Tower* sorcerer = Build("SorcererTower1", {3, 0, 3});
    Poison* poison = nullptr;
    for (int step = 0; step < 50 * 10 && !poison; ++step) {
      field.Steps(1);
      for (Buff* b : enemy->buffs) poison = poison ? poison : dynamic_cast<Poison*>(b);
    }
    ASSERT_NE(poison, nullptr) << "no poison within 10 s";
    seconds[bought] = poison->duration;
    damage[bought] = poison->damage;
    field.scene().Destroy(sorcerer->gameObject());
    field.scene().Destroy(enemy->gameObject());
    field.Steps(1);
  }
  EXPECT_NEAR(seconds[1] - seconds[0], 2, 0.05f);
  EXPECT_FLOAT_EQ(damage[1] - damage[0], 4);
}

}  // namespace
}  // namespace gk::testing
