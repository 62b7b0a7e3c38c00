// The enemy kinds' marks on the wave card: each kind's mark differs from every other kind's in
// shape or in colour, in each palette, and one the interface can draw; the card's row and the
// bestiary wear them, and a palette chosen in Settings recolours the row at once.
#include "game/level/kind_mark.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>

#include "engine/app/engine.h"
#include "engine/app/scene_file_source.h"
#include "engine/data/template_library.h"
#include "engine/prefs/preference_store.h"
#include "engine/sdl/ui_icons.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/campaign/display_settings.h"
#include "game/enemies/enemy.h"
#include "game/level/bestiary.h"
#include "game/level/enemy_factory.h"
#include "game/level/level_check.h"
#include "game/level/ui_controller.h"
#include "game/register_components.h"

namespace gk {
namespace {

const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";
constexpr SignPaletteKind kPalettes[] = {SignPaletteKind::kStandard, SignPaletteKind::kColourBlind};

// Colours a person tells apart at a glance on the card (RGB distance; alpha ignored).
bool ApartInColour(const glm::vec4& a, const glm::vec4& b) {
  return glm::distance(glm::vec3(a), glm::vec3(b)) >= 0.2f;
}

struct Game {
  Engine engine{CheckedLevelSource(MakeFileSceneSource(kAssets)), ReadSceneList(kAssets).scenes};
  std::unique_ptr<HeadlessDriver> driver;
  explicit Game(const std::string& level) {
    engine.context().random().Seed(1);
    RegisterAllComponents(engine.context());
    engine.context().Own<PreferenceStore>();
    EXPECT_EQ(engine.scenes().LoadNow(level), "");
    driver = std::make_unique<HeadlessDriver>(engine);
    driver->RunFrames(2);
  }
  // The kind templates of every template file with an Enemy, by name.
  std::map<std::string, Prefab> Kinds() {
    std::map<std::string, Prefab> out;
    TemplateLibrary& library = TemplateLibrary::In(engine.context(), kAssets + "/templates");
    for (const auto& f : std::filesystem::directory_iterator(kAssets + "/templates")) {
      std::ifstream in(f.path());
      const std::string body((std::istreambuf_iterator<char>(in)), {});
      if (body.find("\"type\": \"Enemy\"") == std::string::npos) continue;
      const TemplateLibrary::Lookup kind = library.Get(f.path().stem().string());
      EXPECT_EQ(kind.error, "") << f.path();
      if (kind.prefab) out[f.path().stem().string()] = kind.prefab;
    }
    return out;
  }
};

// The wave card's row: each kind's name with the mark its icon wears.
std::map<std::string, KindMark> RowMarks(const UIController& hud) {
  std::map<std::string, KindMark> out;
  const Transform& row = hud.wavePreview->transform();
  for (std::size_t i = 0; i < row.childCount(); ++i) {
    const GameObject& item = row.GetChild(i)->gameObject();
    if (item.destroyed() || item.name() == "Label") continue;
    const Text* text = item.GetComponentInChildren<Text>(true);
    const Image* icon = item.GetComponentInChildren<Image>(true);
    if (!text || !icon) continue;
    const std::string name = text->text.substr(text->text.find(' ') + 1);  // "2 Goblin"
    out[name] = {icon->picture, icon->color};
  }
  return out;
}

TEST(KindMark, EachKindsMarkDiffersFromEveryOthersInShapeOrColourInEachPalette) {
  Game game("Level1");
  const std::map<std::string, Prefab> kinds = game.Kinds();
  ASSERT_GE(kinds.size(), 8u);
  for (const SignPaletteKind palette : kPalettes) {
    for (const auto& [name, kind] : kinds) {
      SCOPED_TRACE(name + (palette == SignPaletteKind::kStandard ? " standard" : " colour-blind"));
      const KindMark mark = KindMark::Of(kind, palette);
      const Enemy& enemy = *KindMark::EnemyOf(kind);
      EXPECT_EQ(mark.shape, enemy.markShape) << "the template names its own shape";
      EXPECT_TRUE(sdl::HasIcon(mark.shape)) << "and the interface draws it: " << mark.shape;
      EXPECT_GT(mark.color.a, 0.9f) << "a mark that shows";
      for (const auto& [other, otherKind] : kinds) {
        if (other <= name) continue;
        const KindMark b = KindMark::Of(otherKind, palette);
        EXPECT_TRUE(mark.shape != b.shape || ApartInColour(mark.color, b.color))
            << name << " and " << other << " wear the same mark";
      }
    }
  }
  // A kind whose template names no mark still gets a drawable one, the same every time.
  const KindMark made = KindMark::Of("Wyvern", nullptr, SignPaletteKind::kColourBlind);
  EXPECT_TRUE(sdl::HasIcon(made.shape)) << made.shape;
  EXPECT_EQ(KindMark::Of("Wyvern", nullptr, SignPaletteKind::kColourBlind).color, made.color);
}

// Level5's second wave brings shieldbearers and goblins: once Play is pressed the card's row
// names it, each kind by its own mark,
// the bestiary by the same, and the colour-blind palette chosen in Settings recolours the row in
// the next frame, its shapes kept; back to standard brings the first colours back.
TEST(KindMark, TheWaveCardWearsTheKindsMarksAndThePaletteRecoloursThemAtOnce) {
  Game game("Level5");
  const std::map<std::string, Prefab> kinds = game.Kinds();
  UIController& hud = *UIController::current;
  hud.PlayBtnClick();
  EnemyFactory::current->EndBuildPeriod();  // the first wave now, as "Next wave" calls it
  game.driver->RunFrames(2);
  const std::map<std::string, KindMark> standard = RowMarks(hud);
  ASSERT_GE(standard.size(), 2u) << "the next wave's kinds";
  for (const auto& [name, mark] : standard) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(kinds.count(name));
    const Enemy& enemy = *KindMark::EnemyOf(kinds.at(name));
    EXPECT_EQ(mark.shape, enemy.markShape);
    EXPECT_EQ(mark.color, enemy.markColor);
  }
  EXPECT_NE(standard.begin()->second.shape, std::next(standard.begin())->second.shape);

  Bestiary& bestiary = *Bestiary::current;
  bestiary.Open(nullptr);
  const Transform& list = bestiary.list->transform();
  int matched = 0;
  for (std::size_t i = 0; i < list.childCount(); ++i) {
    const GameObject& entry = list.GetChild(i)->gameObject();
    if (entry.destroyed() || !standard.count(entry.name())) continue;
    std::vector<Image*> images;
    const_cast<GameObject&>(entry).GetComponentsInChildren<Image>(images, true);
    for (const Image* image : images) {
      if (image->gameObject()->name() != "Icon") continue;
      EXPECT_EQ(image->picture, standard.at(entry.name()).shape) << entry.name();
      EXPECT_EQ(image->color, standard.at(entry.name()).color) << entry.name();
      ++matched;
    }
  }
  EXPECT_EQ(matched, static_cast<int>(standard.size())) << "the bestiary shows each by its mark";
  bestiary.Close();

  GameObject* panel = game.engine.activeScene()->CreateObject("Settings");
  auto* settings = panel->AddComponent<DisplaySettings>();
  settings->SetSignPalette(static_cast<int>(SignPaletteKind::kColourBlind));
  game.driver->RunFrames(1);
  const std::map<std::string, KindMark> blind = RowMarks(hud);
  ASSERT_EQ(blind.size(), standard.size());
  for (const auto& [name, mark] : blind) {
    SCOPED_TRACE(name);
    const Enemy& enemy = *KindMark::EnemyOf(kinds.at(name));
    EXPECT_EQ(mark.shape, standard.at(name).shape) << "the shape stays";
    EXPECT_EQ(mark.color, enemy.markColorBlind);
    EXPECT_NE(mark.color, standard.at(name).color);
  }
  settings->SetSignPalette(static_cast<int>(SignPaletteKind::kStandard));
  game.driver->RunFrames(1);
  for (const auto& [name, mark] : RowMarks(hud)) EXPECT_EQ(mark.color, standard.at(name).color);
}

}  // namespace
}  // namespace gk
