// The campaign map's variant offer: a level offers its variant only once it is won, the offer
// plays the variant (and Play the level as it is), and a won variant star shows by the level.
#include "game/campaign/variant_offer.h"

#include <gtest/gtest.h>

#include "engine/render/display.h"
#include "game/level/game_manager.h"
#include "game/level/level_variant.h"
#include "tests/game/campaign/test_menu.h"

namespace gk::testing {
namespace {

class VariantOfferOnMap : public MenuFromFiles {
 protected:
  VariantOffer& offer() { return *scene().FindObjectOfType<VariantOffer>(); }
  LevelsController& map() { return *scene().FindObjectOfType<LevelsController>(); }
  GameObject& OfferButton() { return *offer().offer; }
  bool Shown() { return OfferButton().activeInHierarchy(); }
  void Select(const std::string& level) {
    map().LevelBtnClick(level);
    driver_.RunFrames(1);
  }
  // Runs frames until a level is the running scene; the name of the scene then.
  std::string UntilLevel() {
    driver_.RunUntil([&] { return scene().name() != "MainMenu"; }, 600);
    return scene().name();
  }
};

TEST_F(VariantOfferOnMap, ALevelOffersItsVariantOnlyOnceWonAndTheOfferPlaysIt) {
  prefs_->SetString("Level1", R"({"starAmount":2,"isPassed":true})");
  Load();
  Select("Level2");  // open (Level1's stars pay for it) but not won
  EXPECT_EQ(offer().offered(), "");
  EXPECT_FALSE(Shown());
  Select("Level1");
  EXPECT_EQ(offer().offered(), "Double trouble");
  ASSERT_TRUE(Shown());
  EXPECT_EQ(offer().caption->text, "Variant: Double trouble");

  PressAt(OfferButton());
  ASSERT_EQ(UntilLevel(), "Level1");
  EXPECT_NE(LevelVariant::PlayedIn(scene()), nullptr);
  EXPECT_EQ(scene().FindObjectOfType<GameManager>()->hint.rfind("Variant: Double trouble. ", 0),
            0u);
}

// The offer hangs under the chosen level's own captions: with any level chosen (all won),
// at a 4:3, a 16:9 and a full-HD window, it lies whole on the screen, clear of the menu's
// panels, over no caption of any level, and its level still shows whole.
TEST_F(VariantOfferOnMap, TheOfferCoversNoCaption) {
  for (int k = 1; k <= 8; ++k)
    prefs_->SetString("Level" + std::to_string(k), R"({"starAmount":3,"isPassed":true})");
  const glm::ivec2 screens[] = {{800, 600}, {1280, 720}, {1920, 1080}};
  for (const glm::ivec2 screen : screens) {
    for (const char* level :
         {"Level1", "Level2", "Level3", "Level4", "Level5", "Level6", "Level7", "Level8"}) {
      SCOPED_TRACE(::testing::Message() << level << ", " << screen.x << " x " << screen.y);
      Display::Of(engine_.context()).width = screen.x;
      Display::Of(engine_.context()).height = screen.y;
      Load();
      ShowAt(screen);
      // Chosen as by a press, with the pointer over the marker (which rises), gone after.
      const Rect marker = map().MarkerOf(level)->button()->GetComponent<RectTransform>()->screenRect();
      PointerAt(marker.center());
      Select(level);
      PointerAt({1, 1});
      ShowAt(screen, 120);  // the map eases to show the chosen marker whole
      ASSERT_TRUE(Shown());
      const Rect at = OfferButton().GetComponent<RectTransform>()->screenRect();
      EXPECT_TRUE(Inside(at, screen)) << at.min.x << ", " << at.min.y;
      for (const Rect& cover : map().CoverRects()) EXPECT_FALSE(Overlap(at, cover));
      for (const auto& other : map().levels()) {
        for (const ShownText& label : LabelsUnder(*other.levelButton->gameObject())) {
          if (label.text.rfind("Variant: ", 0) == 0) continue;  // the offer's own words
          EXPECT_FALSE(Overlap(at, label.rect)) << other.levelId << " \"" << label.text << "\"";
        }
      }
      EXPECT_TRUE(ShowsWhole(level, screen));
    }
  }
}

TEST_F(VariantOfferOnMap, PlayStartsTheLevelAsItIsAfterAVariant) {
  prefs_->SetString("Level1", R"({"starAmount":2,"isPassed":true})");
  Load();
  Select("Level1");
  offer().Play();
  ASSERT_EQ(UntilLevel(), "Level1");
  ASSERT_NE(LevelVariant::PlayedIn(scene()), nullptr);
  ASSERT_EQ(engine_.scenes().LoadNow("MainMenu"), "");  // back on the map
  driver_.RunFrames(1);
  Select("Level1");
  map().PlayBtnClick();
  ASSERT_EQ(UntilLevel(), "Level1");
  EXPECT_EQ(LevelVariant::PlayedIn(scene()), nullptr) << "Play plays the level as it is";
}

TEST_F(VariantOfferOnMap, AWonVariantStarShowsBesideTheLevelsOwnStars) {
  prefs_->SetString("Level1", R"({"starAmount":3,"isPassed":true})");
  prefs_->SetString("Level2", R"({"starAmount":1,"isPassed":true})");
  prefs_->SetInt("variant:Level2", 1);
  Load();
  int marked = 0;
  for (const auto& level : map().levels()) {
    const GameObject* button = level.levelButton->gameObject();
    bool has = false;
    for (const auto& child : button->children()) has = has || child->name() == "VariantStar";
    EXPECT_EQ(has, level.levelId == "Level2") << level.levelId;
    marked += has ? 1 : 0;
  }
  EXPECT_EQ(marked, 1);
  EXPECT_EQ(Get<Text>("MainPanel/starBadge/totalStars").text, "4")
      << "the map's total counts level stars: the variant star opens nothing";
}

}  // namespace
}  // namespace gk::testing
