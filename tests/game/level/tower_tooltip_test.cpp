// The tower buttons' tooltip: its figures against the tower templates' own files, and the
// card shown by resting the mouse or holding a finger on a button.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/app/engine.h"
#include "engine/app/platform.h"
#include "engine/app/scene_file_source.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/ui_system.h"
#include "game/level/game_manager.h"
#include "game/level/level_check.h"
#include "game/level/tower_button.h"
#include "game/level/tower_tooltip.h"
#include "game/level/ui_controller.h"
#include "game/register_components.h"
#include "game/towers/tower.h"
#include "support/pointer_pass.h"

namespace gk {
namespace {

const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";

// A template file as plain JSON (its leading comment lines dropped).
nlohmann::json TemplateFile(const std::string& name) {
  std::ifstream in(kAssets + "/templates/" + name + ".json");
  std::string line, body;
  while (std::getline(in, line)) {
    if (line.rfind("//", 0) != 0) body += line + "\n";
  }
  return nlohmann::json::parse(body);
}

// The fields of the first component of `type` in a template file.
nlohmann::json FieldsOf(const std::string& name, const std::string& type) {
  const nlohmann::json file = TemplateFile(name);
  for (const auto& c : file["components"]) {
    if (c["type"] == type) return c.value("fields", nlohmann::json::object());
  }
  ADD_FAILURE() << name << " has no " << type;
  return {};
}

std::string Num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// Level1 loaded from the real files, with a mouse and a touch screen at 1280 x 720.
struct Level {
  Engine engine{CheckedLevelSource(MakeFileSceneSource(kAssets)), ReadSceneList(kAssets).scenes};
  Input* input = nullptr;
  std::unique_ptr<HeadlessDriver> driver;

  Level() {
    engine.context().random().Seed(1);
    RegisterAllComponents(engine.context());
    engine.context().Own<PreferenceStore>();
    engine.context().Own<Platform>(engine, RuntimePlatform::kDesktopPlayer);
    input = &engine.context().Own<Input>();
    input->SetScreenSize(1280, 720);
    input->SetDevices(true, true);
    test::HookPointerPass(engine, *input);
    EXPECT_EQ(engine.scenes().LoadNow("Level1"), "");
    driver = std::make_unique<HeadlessDriver>(engine);
    driver->RunFrames(1);
  }
  Scene& scene() { return *engine.activeScene(); }
  TowerButton* Button(const std::string& kind) {
    for (TowerButton* b : scene().FindObjectsOfType<TowerButton>()) {
      if (b->kind == kind) return b;
    }
    return nullptr;
  }
  // The middle of a button on the screen, as the interface laid it out.
  glm::vec2 Middle(const std::string& kind) {
    const GameObject* object = Button(kind)->gameObject();
    for (const UiDrawItem& item : scene().Service<UiSystem>().drawList()) {
      if (item.object == object) return item.rect.center();
    }
    ADD_FAILURE() << "no " << kind << " button drawn";
    return {};
  }
};

TEST(TowerTooltip, FiguresAndPricesAreTheTemplatesOwn) {
  Level level;
  struct Case {
    const char* kind;
    const char* file;
    const char* type;
    const char* special;  // what the card must say about the kind's shot, from its data
    const char* shot;     // the shot's template and type
    const char* shotType;
  };
  const nlohmann::json poison = FieldsOf("PoisonEffect", "Poison");
  const nlohmann::json arrow = FieldsOf("ArcherTower1", "ArcherTower");
  const std::string doses = "stacks up to " + Num(poison["maxStacks"]) + " doses";
  const std::string critical = "Critical hits: " + Num(arrow["criticalChance"].get<double>() * 100) +
                               "% of shots deal x" + Num(arrow["damageMultiplier"]);
  const Case cases[] = {
      {"archer", "ArcherTower1", "ArcherTower", critical.c_str(), "Arrow", "Arrow"},
      {"wizard", "WizardTower1", "WizardTower", "Critical hits", "Fireball", "Fireball"},
      {"mortar", "MortarTower1", "MortarTower", "Shells burst over", "Shell", "Shell"},
      {"sorcerer", "SorcererTower1", "SorcererTower", doses.c_str(), "Bottle", "BottlePotion"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const nlohmann::json f = FieldsOf(c.file, c.type);
    const Prefab prefab = TowerButton::TemplateOf(c.kind);
    ASSERT_TRUE(prefab);
    const Tower& tower = *prefab.root->GetComponent<Tower>();
    EXPECT_NE(TowerTooltip::Title(tower).find(Num(f["buildCost"]) + " coins"), std::string::npos)
        << TowerTooltip::Title(tower);
    std::string facts = TowerTooltip::Facts(tower);
    for (char& ch : facts) ch = ch == '\n' ? ' ' : ch;  // the card wraps its lines
    if (f.contains("damage")) {
      EXPECT_NE(facts.find("Damage " + Num(f["damage"]) + " "), std::string::npos) << facts;
    }
    EXPECT_NE(facts.find("every " + Num(f["cooldown"]) + " s"), std::string::npos) << facts;
    EXPECT_NE(facts.find("range " + Num(f["actionRadius"])), std::string::npos) << facts;
    EXPECT_NE(facts.find(c.special), std::string::npos) << facts;
    EXPECT_NE(facts.find(f["role"].get<std::string>()), std::string::npos) << facts;
    // Shots that burst on the ground leave the fliers alone, and the card says so.
    const bool hitsFliers = FieldsOf(c.shot, c.shotType).value("hitsFliers", true);
    EXPECT_EQ(facts.find("Cannot hit fliers") == std::string::npos, hitsFliers) << facts;
  }
}

TEST(TowerTooltip, RestingTheMouseOrHoldingAFingerOnAButtonShowsItAndSaysWhyItIsDimmed) {
  Level level;
  UIController::current->PlayBtnClick();
  level.driver->RunFrames(2);
  auto* tooltip = level.scene().FindObjectOfType<TowerTooltip>();
  ASSERT_NE(tooltip, nullptr);
  ASSERT_TRUE(tooltip->card);
  const GameObject& card = *tooltip->card->gameObject();
  Input& input = *level.input;

  input.MouseMove(level.Middle("archer"));
  level.driver->RunFrames(3);
  EXPECT_FALSE(card.activeSelf()) << "not at a passing glance";
  level.driver->RunFrames(30);
  ASSERT_TRUE(card.activeSelf());
  EXPECT_EQ(tooltip->shownKind(), "archer");
  EXPECT_EQ(tooltip->reason->text, "") << "the coins pay for an archer";
  EXPECT_EQ(tooltip->title->text, TowerTooltip::Title(*TowerButton::TemplateOf("archer").root->GetComponent<Tower>()));

  // Short of coins: the dimmed button says how many more it needs.
  GameManager& gm = *GameManager::current;
  const Tower& mortar = *TowerButton::TemplateOf("mortar").root->GetComponent<Tower>();
  gm.ChangeCoins(mortar.BuildCost() - 40 - gm.GetCoins());
  input.MouseMove(level.Middle("mortar"));
  level.driver->RunFrames(30);
  ASSERT_TRUE(card.activeSelf());
  EXPECT_EQ(tooltip->shownKind(), "mortar");
  EXPECT_FALSE(level.Button("mortar")->affordable());
  EXPECT_EQ(tooltip->reason->text, "Needs 40 more coins");

  input.MouseMove({640, 400});
  level.driver->RunFrames(1);
  EXPECT_FALSE(card.activeSelf()) << "gone when the mouse leaves the buttons";

  // A finger held on the dimmed button for a moment shows its card; lifting it hides it.
  input.TouchDown(0, level.Middle("mortar"));
  level.driver->RunFrames(15);
  EXPECT_FALSE(card.activeSelf()) << "a tap is no long press";
  level.driver->RunFrames(30);
  EXPECT_TRUE(card.activeSelf());
  EXPECT_EQ(tooltip->shownKind(), "mortar");
  input.TouchUp(0, level.Middle("mortar"));
  level.driver->RunFrames(2);
  EXPECT_FALSE(card.activeSelf());
}

}  // namespace
}  // namespace gk
