// The signs on the field read for everyone: the placement indicator's frame stands out from the
// ground of every level in each palette (a WCAG contrast ratio of 3:1 at least), an accepted
// place and a refused one differ in shape and not only in colour, and a palette chosen in Settings
// recolours the signs at once and is kept.
#include "game/level/sign_palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/app/engine.h"
#include "engine/app/scene_file_source.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/material.h"
#include "game/autoplay/level_run.h"
#include "game/battlefield/tower_builder.h"
#include "game/campaign/display_settings.h"
#include "game/level/level_check.h"
#include "game/level/placement_view.h"
#include "game/level/tower_button.h"
#include "game/register_components.h"
#include "support/level_grounds.h"

namespace gk {
namespace {

const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";
constexpr float kMinContrast = 3;  // WCAG's least ratio for graphics a person must make out

// The frame is a light core over a dark edge: one of the two must stand out from the ground,
// and the two from each other, so the line reads as a line on any ground.
TEST(SignPalette, TheIndicatorsFrameStandsOutFromEveryLevelsGroundInEachPalette) {
  const auto grounds = test::LevelGrounds(kAssets);
  ASSERT_GE(grounds.size(), 8u) << "every level's palette names its ground";
  for (const SignPaletteKind kind : {SignPaletteKind::kStandard, SignPaletteKind::kColourBlind}) {
    const SignColors& c = SignPalette::ColorsOf(kind);
    for (const auto& [which, core] :
         {std::pair{"accepted", c.acceptedFrame}, std::pair{"refused", c.refusedFrame}}) {
      SCOPED_TRACE(std::string(which) +
                   (kind == SignPaletteKind::kStandard ? " standard" : " colour-blind"));
      EXPECT_GE(ContrastRatio(core, c.frameEdge), kMinContrast) << "core against edge";
      for (const auto& [scene, colours] : grounds) {
        for (const glm::vec3& g : colours) {
          const glm::vec4 ground(g, 1);
          const float best =
              std::max(ContrastRatio(core, ground), ContrastRatio(c.frameEdge, ground));
          EXPECT_GE(best, kMinContrast)
              << scene << " ground (" << g.r << ", " << g.g << ", " << g.b << ")";
        }
      }
    }
  }
  // The two states differ in lightness too, not in hue alone.
  for (const SignPaletteKind kind : {SignPaletteKind::kStandard, SignPaletteKind::kColourBlind}) {
    const SignColors& c = SignPalette::ColorsOf(kind);
    EXPECT_GE(ContrastRatio(c.acceptedFrame, c.refusedFrame), 1.4f);
  }
  EXPECT_NEAR(ContrastRatio({1, 1, 1, 1}, {0, 0, 0, 1}), 21, 0.01f);
}

// Level1 on its meadow: a tower dragged over a free place and then over a taken one.
class SignsInLevel1 : public ::testing::Test {
 protected:
  SignsInLevel1()
      : engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), ReadSceneList(kAssets).scenes) {
    engine.context().random().Seed(1);
    RegisterAllComponents(engine.context());
    engine.context().Own<PreferenceStore>();
  }
  void SetUp() override {
    ASSERT_EQ(engine.scenes().LoadNow("Level1"), "");
    driver.RunFrames(2);
    TowerBuilder::current->pointer = &pointer;
  }
  // Starts a drag of an archer, or moves it, to the footprint of cells (x, y)..(x+1, y+1).
  void DragTo(int x, int y) {
    TowerBuilder& builder = *TowerBuilder::current;
    pointer.AimAt(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
    if (!builder.isPressed) builder.PointerDown(TowerButton::TemplateOf("archer"));
    driver.RunFrames(2);
  }
  // The shown strips' directions on the ground, in degrees 0 .. 180, and lengths.
  struct Strip {
    float degrees;
    float length;
  };
  static std::vector<Strip> Strips(const GroundMarks& marks) {
    std::vector<Strip> out;
    for (const GameObject* s : marks.strips()) {
      const glm::vec3 x = s->transform().rotation() * glm::vec3(1, 0, 0);
      float degrees = glm::degrees(std::atan2(-x.z, x.x));
      if (degrees < 0) degrees += 180;
      if (degrees >= 179.5f) degrees -= 180;
      out.push_back({degrees, s->transform().localScale().x});
    }
    return out;
  }
  static int Diagonals(const std::vector<Strip>& strips) {
    int n = 0;
    for (const Strip& s : strips) n += std::abs(std::fmod(s.degrees, 90.0f) - 45) < 1;
    return n;
  }

  Engine engine;
  HeadlessDriver driver{engine};
  ScriptedPointer pointer;
};

TEST_F(SignsInLevel1, AcceptedAndRefusedPlacesDifferInShapeNotOnlyInColour) {
  const PlacementView& view = *PlacementView::current;
  DragTo(8, 5);  // free meadow
  ASSERT_TRUE(TowerBuilder::current->lastCheckPassed());
  const std::vector<Strip> accepted = Strips(view.frame());
  // A solid square with its sides running on past the corners: all along the grid, whole.
  EXPECT_EQ(accepted.size(), 12u);
  EXPECT_EQ(Diagonals(accepted), 0);
  for (const Strip& s : accepted) EXPECT_NEAR(std::fmod(s.degrees, 90.0f), 0, 0.5f);
  EXPECT_EQ(Strips(view.frameEdge()).size(), accepted.size()) << "an edge under every line";
  const glm::vec4 acceptedColour = view.frame().material()->color();

  DragTo(13, 5);  // a rock stands there
  ASSERT_FALSE(TowerBuilder::current->lastCheckPassed());
  ASSERT_EQ(TowerBuilder::current->lastRefusal(), TowerBuilder::Refusal::kOccupied);
  const std::vector<Strip> refused = Strips(view.frame());
  // A dashed square crossed corner to corner: two diagonals, the square in short dashes.
  EXPECT_EQ(Diagonals(refused), 2);
  EXPECT_GT(refused.size(), 4u + 2u + 4u);
  for (const Strip& s : refused) {
    if (std::abs(std::fmod(s.degrees, 90.0f) - 45) >= 1) {
      EXPECT_LT(s.length, 1);
    }
  }
  EXPECT_NE(view.frame().material()->color(), acceptedColour);
  // The drag given up, no frame is left.
  TowerBuilder::current->CancelDrag();
  driver.RunFrames(1);
  EXPECT_EQ(view.frame().shown(), 0);
  EXPECT_EQ(view.frameEdge().shown(), 0);
}

// The palette chosen in Settings: kept in the store, read back at start, and the signs of a
// level in play take its colours in the next frame, mid-drag.
TEST_F(SignsInLevel1, AChosenPaletteIsKeptAndRecoloursTheSignsAtOnce) {
  const PlacementView& view = *PlacementView::current;
  DragTo(8, 5);
  const SignColors& standard = SignPalette::ColorsOf(SignPaletteKind::kStandard);
  const SignColors& blind = SignPalette::ColorsOf(SignPaletteKind::kColourBlind);
  EXPECT_EQ(view.frame().material()->color(), standard.acceptedFrame);
  const glm::vec4 spawnArc = view.spawnArc().material()->color();

  // The settings panel's choice, as its dropdown makes it.
  GameObject* panel = engine.activeScene()->CreateObject("Settings");
  auto* settings = panel->AddComponent<DisplaySettings>();
  settings->SetSignPalette(static_cast<int>(SignPaletteKind::kColourBlind));
  driver.RunFrames(1);
  EXPECT_EQ(view.frame().material()->color(), blind.acceptedFrame);
  EXPECT_EQ(view.route().material()->color(), blind.route);
  EXPECT_EQ(view.spawnArc().material()->color(), blind.spawnArc);
  EXPECT_NE(view.spawnArc().material()->color(), spawnArc);
  EXPECT_EQ(TowerBuilder::current->rectMaterial->color(), blind.acceptedFill);

  PreferenceStore& store = *engine.context().Find<PreferenceStore>();
  EXPECT_EQ(store.GetInt(kSignPaletteKey, -1), 1);
  EXPECT_EQ(ReadStoredDisplay(store).signPalette, 1);
  settings->SetSignPalette(7);  // no such palette: nothing changes
  EXPECT_EQ(store.GetInt(kSignPaletteKey, -1), 1);
  // Back to standard: the level's own colours come back.
  settings->SetSignPalette(0);
  driver.RunFrames(1);
  EXPECT_EQ(view.spawnArc().material()->color(), spawnArc);

  // A damaged value in the store is named and left alone.
  store.SetString(kSignPaletteKey, "pink");
  const StoredDisplay read = ReadStoredDisplay(store);
  EXPECT_FALSE(read.signPalette.has_value());
  ASSERT_EQ(read.problems.size(), 1u);
  EXPECT_NE(read.problems[0].find("signPalette \"pink\""), std::string::npos) << read.problems[0];
}

}  // namespace
}  // namespace gk
