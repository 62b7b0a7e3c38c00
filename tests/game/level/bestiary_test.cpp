// The bestiary page: reached from the start card and the pause card through their buttons,
// back to the card it came from, and one entry for every enemy kind the game has, with the
// figures of the kind's own template file; while open it follows the window and the palette.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app/engine.h"
#include "engine/app/scene_file_source.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/display.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/level/bestiary.h"
#include "game/level/enemy_factory.h"
#include "game/level/game_manager.h"
#include "game/level/hud_button.h"
#include "game/level/kind_mark.h"
#include "game/level/level_check.h"
#include "game/level/sign_palette.h"
#include "game/level/ui_controller.h"
#include "game/register_components.h"

namespace gk {
namespace {

const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";

// Every template file that makes an enemy, by name, with its Enemy fields.
std::map<std::string, nlohmann::json> EnemyFiles() {
  std::map<std::string, nlohmann::json> out;
  for (const auto& f : std::filesystem::directory_iterator(kAssets + "/templates")) {
    std::ifstream in(f.path());
    std::string line, body;
    while (std::getline(in, line)) {
      if (line.rfind("//", 0) != 0) body += line + "\n";
    }
    const nlohmann::json file = nlohmann::json::parse(body);
    for (const auto& c : file.value("components", nlohmann::json::array())) {
      if (c["type"] == "Enemy") out[file["name"]] = c["fields"];
    }
  }
  return out;
}

struct Level {
  Engine engine{CheckedLevelSource(MakeFileSceneSource(kAssets)), ReadSceneList(kAssets).scenes};
  std::unique_ptr<HeadlessDriver> driver;
  explicit Level(glm::ivec2 screen = {1280, 720}) {
    Display& display = Display::Of(engine.context());
    display.width = screen.x;
    display.height = screen.y;
    engine.context().random().Seed(1);
    RegisterAllComponents(engine.context());
    engine.context().Own<PreferenceStore>();
    engine.context().Own<Input>();
    EXPECT_EQ(engine.scenes().LoadNow("Level1"), "");
    driver = std::make_unique<HeadlessDriver>(engine);
    driver->RunFrames(1);
  }
  Scene& scene() { return *engine.activeScene(); }
  // Presses the shown HUD button of that action, as a click does.
  bool Press(const std::string& action) {
    for (HudButton* b : scene().FindObjectsOfType<HudButton>()) {
      if (b->action != action || !b->isActiveAndEnabled()) continue;
      b->GetComponent<Button>()->Press();
      driver->RunFrames(1);
      return true;
    }
    return false;
  }
};

TEST(Bestiary, OpensFromTheStartAndPauseCardsAndBackReturnsToEach) {
  Level level;
  UIController& hud = *UIController::current;
  Bestiary& page = *Bestiary::current;
  ASSERT_TRUE(level.Press("Bestiary")) << "the start card has the button";
  EXPECT_TRUE(page.open());
  EXPECT_FALSE(hud.startPanel->activeSelf()) << "the page stands in for the card";
  EXPECT_FALSE(level.Press("Play")) << "and its Play is not to be pressed through the page";
  ASSERT_TRUE(level.Press("BestiaryBack"));
  EXPECT_FALSE(page.open());
  EXPECT_TRUE(hud.startPanel->activeSelf());
  EXPECT_FALSE(EnemyFactory::current->started()) << "reading it started nothing";

  ASSERT_TRUE(level.Press("Play"));
  ASSERT_TRUE(level.Press("Pause"));
  ASSERT_TRUE(level.Press("Bestiary")) << "the pause card has it too";
  EXPECT_TRUE(page.open());
  EXPECT_FALSE(hud.pausePanel->activeSelf());
  EXPECT_TRUE(GameManager::current->IsPaused()) << "the game waits while the page is read";
  // Esc goes back too, to the pause card, and a second Esc resumes from there.
  hud.Escape();
  EXPECT_FALSE(page.open());
  EXPECT_TRUE(hud.pausePanel->activeSelf());
  EXPECT_TRUE(GameManager::current->IsPaused());
  hud.Escape();
  EXPECT_FALSE(GameManager::current->IsPaused());
}

TEST(Bestiary, EveryKindHasAnEntryWithItsTemplatesFigures) {
  Level level;
  ASSERT_TRUE(level.Press("Bestiary"));
  const Transform& list = Bestiary::current->list->transform();
  const std::map<std::string, nlohmann::json> kinds = EnemyFiles();
  ASSERT_GE(kinds.size(), 7u);
  ASSERT_EQ(list.childCount(), kinds.size()) << "one entry a kind, none left out";
  for (std::size_t i = 0; i < list.childCount(); ++i) {
    const GameObject& entry = list.GetChild(i)->gameObject();
    SCOPED_TRACE(entry.name());
    ASSERT_TRUE(kinds.count(entry.name()));
    const nlohmann::json& f = kinds.at(entry.name());
    std::string facts;
    for (std::size_t c = 0; c < entry.transform().childCount(); ++c) {
      const GameObject& part = entry.transform().GetChild(c)->gameObject();
      if (part.name() == "Facts") facts = part.GetComponent<Text>()->text;
    }
    for (char& ch : facts) ch = ch == '\n' ? ' ' : ch;
    const auto has = [&](const std::string& words) {
      EXPECT_NE(facts.find(words), std::string::npos) << words << " in: " << facts;
    };
    has("Health " + std::to_string(f["health"].get<int>()) + " ");
    has("keep damage " + std::to_string(static_cast<int>(f["damage"].get<double>())));
    has("coins " + std::to_string(f["deathCost"].get<int>()));
    has("Armour " + std::to_string(static_cast<int>(f.value("PDef", 0.0) * 100 + 0.5)) + "%");
    has("evades " + std::to_string(static_cast<int>(f.value("agility", 0.0) * 100 + 0.5)) + "%");
    has(f.value("counterHint", std::string("?")));
    EXPECT_EQ(facts.find("Flies") != std::string::npos, f.value("flier", false));
  }
}

// Opened in a 1280 x 720 window, the page fits a window made 800 x 600 (as F11 or a drag of
// the window's edge does) and the full width again, and a change of palette recolours its
// marks, each in the next frame and without closing it.
TEST(Bestiary, WhileOpenItFollowsTheWindowAndThePalette) {
  Level level;
  ASSERT_TRUE(level.Press("Bestiary"));
  Bestiary& page = *Bestiary::current;
  const float own = page.card->sizeDelta.x;
  Display& display = Display::Of(level.engine.context());
  // The card's width and the first entry's lines, on the screen.
  auto shown = [&] {
    const float scale = page.card->gameObject()->GetComponentInParent<Canvas>()->ScaleFor(
        {static_cast<float>(display.width), static_cast<float>(display.height)});
    return page.card->sizeDelta.x * scale;
  };
  // Whether the first entry's lines are as wide as its cell holds, or narrower.
  auto factsFit = [&] {
    const GameObject& entry = page.list->transform().GetChild(0)->gameObject();
    for (std::size_t c = 0; c < entry.transform().childCount(); ++c) {
      const GameObject& part = entry.transform().GetChild(c)->gameObject();
      if (part.name() == "Facts")
        return part.GetComponent<RectTransform>()->sizeDelta.x <=
               page.list->GetComponent<GridLayoutGroup>()->cellSize.x;
    }
    return false;
  };
  EXPECT_TRUE(factsFit());
  display.width = 800;
  display.height = 600;
  level.driver->RunFrames(2);
  EXPECT_TRUE(page.open());
  EXPECT_LE(shown(), 800.0f) << "the card fits the narrower window";
  EXPECT_TRUE(factsFit()) << "its lines are broken for the narrower cells";
  display.width = 1280;
  display.height = 720;
  level.driver->RunFrames(2);
  EXPECT_FLOAT_EQ(page.card->sizeDelta.x, own);
  EXPECT_TRUE(factsFit());

  SignPalette::Of(level.engine.context()).Set(SignPaletteKind::kColourBlind);
  level.driver->RunFrames(2);
  ASSERT_TRUE(page.open());
  const Transform& list = page.list->transform();
  ASSERT_EQ(list.childCount(), page.kinds.size());
  for (std::size_t i = 0; i < list.childCount(); ++i) {
    const GameObject& entry = list.GetChild(i)->gameObject();
    SCOPED_TRACE(entry.name());
    std::vector<Image*> images;
    entry.GetComponentsInChildren<Image>(images, true);
    const Image* icon = nullptr;
    for (const Image* image : images) {
      if (image->gameObject()->name() == "Icon") icon = image;
    }
    ASSERT_NE(icon, nullptr);
    const KindMark mark = KindMark::Of(page.kinds[i], SignPaletteKind::kColourBlind);
    EXPECT_EQ(icon->color, mark.color);
    EXPECT_EQ(icon->picture, mark.shape);
  }
}

}  // namespace
}  // namespace gk
