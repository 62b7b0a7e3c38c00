// The campaign map's markers in the game's own menu: a locked level shows its number and the
// stars it needs and says so when pressed, a marker rises under the pointer, and no name plate
// is cut by the screen's edge on the first view.
#include <gtest/gtest.h>

#include "engine/render/display.h"
#include "engine/ui/canvas.h"
#include "game/campaign/play_choice.h"
#include "tests/game/campaign/test_menu.h"

namespace gk::testing {
namespace {

class MapMarkers : public MenuFromFiles {
 protected:
  // Level1 won with `stars`, the rest never played.
  void Won(int stars) {
    prefs_->SetString("Level1", R"({"starAmount":)" + std::to_string(stars) +
                                    R"(,"isPassed":true})");
  }
  LevelsController& selection() { return *scene().FindObjectOfType<LevelsController>(); }
  // The menu loaded in a window of `screen` pixels with the first `passed` levels won with three
  // stars and the rest never won.
  void LoadWon(int passed, glm::ivec2 screen) {
    for (int k = 1; k <= 8; ++k) {
      prefs_->SetString("Level" + std::to_string(k),
                        k <= passed ? R"({"starAmount":3,"isPassed":true})"
                                    : R"({"starAmount":0,"isPassed":false})");
    }
    Display& display = Display::Of(engine_.context());
    display.width = screen.x;
    display.height = screen.y;
    Load();
  }
  // The texts shown on a marker (its number, name and lines), in hierarchy order.
  std::vector<std::string> Shown(const std::string& level) {
    std::vector<Text*> texts;
    scene().Find("MainPanel/Level_" + level)->GetComponentsInChildren<Text>(texts, false);
    std::vector<std::string> out;
    for (const Text* t : texts) out.push_back(t->text);
    return out;
  }
  // The mouse at the middle of an element, not pressed, as the window's pointer pass sees it.
  void HoverAt(const std::string& path) {
    UiSystem& ui = scene().Service<UiSystem>();
    Scene* s = &scene();
    ui.SetWorldToScreen([s](const glm::vec3& world) { return Camera::MainScreenPoint(*s, world); });
    ui.Layout({1280, 720});
    PointerState mouse;
    mouse.position = scene().Find(path)->GetComponent<RectTransform>()->screenRect().center();
    ui.HandlePointers(std::span<const PointerState>(&mouse, 1));
  }
};

bool Has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The star need is the level's own price (Level2 2, Level4 5), the message counts what is
// missing from the stars before it, and an open level says nothing.
TEST_F(MapMarkers, ALockedMarkerShowsItsNumberAndNeedAndAPressSaysSo) {
  Won(1);
  Load();
  const std::vector<std::string> second = Shown("Level2");
  EXPECT_TRUE(Has(second, "2"));
  EXPECT_TRUE(Has(second, "needs 2 stars"));
  EXPECT_TRUE(Has(Shown("Level4"), "needs 5 stars"));
  EXPECT_FALSE(Has(Shown("Level1"), "needs 0 stars"));

  PressAt("MainPanel/Level_Level2");
  const LevelMarker* marker = selection().MarkerOf("Level2");
  ASSERT_NE(marker, nullptr);
  ASSERT_TRUE(marker->saying());
  EXPECT_EQ(marker->message()->text, "Locked: needs 2 stars, 1 more to earn");
  EXPECT_TRUE(marker->message()->gameObject()->activeInHierarchy());
  EXPECT_EQ(selection().selectedLvlId, "Level1") << "a locked level is not selected";
  driver_.RunFrames(static_cast<int>(LevelMarker::kMessageSeconds * 60) + 2);
  EXPECT_FALSE(marker->message()->gameObject()->activeInHierarchy());

  PressAt("MainPanel/Level_Level1");
  EXPECT_FALSE(selection().MarkerOf("Level1")->saying());
}

// Over a marker it rises and an open one lights up; off it, it is back in its place.
TEST_F(MapMarkers, AMarkerRisesUnderThePointer) {
  Load();
  auto& rect = Get<RectTransform>("MainPanel/Level_Level2");
  const glm::vec2 rest = rect.anchoredPosition;
  HoverAt("MainPanel/Level_Level2");  // a locked one too: its need is worth a look
  driver_.RunFrames(1);
  EXPECT_TRUE(selection().MarkerOf("Level2")->lifted());
  EXPECT_EQ(rect.anchoredPosition, rest + glm::vec2(0, LevelMarker::kHoverLift));
  EXPECT_FALSE(selection().MarkerOf("Level1")->lifted());
  HoverAt("MainPanel/titleBox");
  driver_.RunFrames(1);
  EXPECT_EQ(rect.anchoredPosition, rest);
  auto& open = Get<Button>("MainPanel/Level_Level1");
  HoverAt("MainPanel/Level_Level1");
  EXPECT_GT(open.CurrentTint().r, 1) << "brighter than at rest";
}

// On the first view every name plate shown lies whole on the screen, at a 4:3, a 16:9 and a
// full-HD window, and in the campaign's middle as well as at its start.
TEST_F(MapMarkers, NoNamePlateIsCutByTheScreensEdge) {
  const glm::ivec2 screens[] = {{800, 600}, {1280, 720}, {1920, 1080}};
  for (const int passed : {0, 4}) {
    for (const glm::ivec2 screen : screens) {
      SCOPED_TRACE(::testing::Message() << passed << " won, " << screen.x << " x " << screen.y);
      LoadWon(passed, screen);
      UiSystem& ui = scene().Service<UiSystem>();
      Scene* s = &scene();
      ui.SetWorldToScreen(
          [s](const glm::vec3& world) { return Camera::MainScreenPoint(*s, world); });
      // The window lays out before it draws each frame; the plates move in the frame after.
      for (int frame = 0; frame < 2; ++frame) {
        ui.Layout(glm::vec2(screen));
        driver_.RunFrames(1);
      }
      ui.Layout(glm::vec2(screen));
      int shown = 0;
      for (const auto& level : selection().levels()) {
        std::vector<Text*> texts;
        scene().Find("MainPanel/Level_" + level.levelId)->GetComponentsInChildren<Text>(texts,
                                                                                      false);
        for (const Text* t : texts) {
          if (!std::any_of(t->text.begin(), t->text.end(), ::isalpha)) continue;  // a label
          const Rect r = t->GetComponent<RectTransform>()->screenRect();
          const float w = static_cast<float>(screen.x);
          // Wholly off the screen is no cut label: the player pans to it.
          if (r.size.x <= 0 || r.max().x <= 0 || r.min.x >= w) continue;
          ++shown;
          EXPECT_TRUE(r.min.x >= 0 && r.max().x <= w)
              << level.levelId << " \"" << t->text << "\" from " << r.min.x << " to " << r.max().x;
        }
      }
      EXPECT_GE(shown, 4) << "the first view shows some of the campaign";
    }
  }
}

// On the first view, at a 4:3, a 16:9 and a full-HD window, at the campaign's start, on the
// first visit after Level1 is won and in its middle: the captions of the levels the player can
// open show (all of them early on; the chosen one and its neighbours later, when not all fit),
// and no caption shown is cut by the screen's edge or lies under one of the menu's panels (the
// bottom bar, the title, the wallet, the row of the player's own levels). After the map is
// moved, the captions shown still keep to the screen and off the panels.
TEST_F(MapMarkers, CaptionsShowWholeAndClearOfThePanelsOnTheFirstViewAndAfterAMove) {
  const glm::ivec2 screens[] = {{800, 600}, {1280, 720}, {1920, 1080}};
  for (const int passed : {0, 1, 4}) {
    for (const glm::ivec2 screen : screens) {
      SCOPED_TRACE(::testing::Message() << passed << " won, " << screen.x << " x " << screen.y);
      LoadWon(passed, screen);
      ShowAt(screen);
      const auto& levels = selection().levels();
      const auto chosen = static_cast<int>(std::find_if(levels.begin(), levels.end(), [&](auto& l) {
                                             return l.levelId == selection().selectedLvlId;
                                           }) - levels.begin());
      auto check = [&](bool firstView) {
        const std::vector<Rect> covers = selection().CoverRects();
        ASSERT_EQ(covers.size(), 4u) << "title, wallet, own levels, bottom bar";
        for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
          const auto& level = levels[static_cast<std::size_t>(i)];
          const LevelMarker& marker = *selection().MarkerOf(level.levelId);
          if (firstView && !level.isLocked && (passed <= 1 || std::abs(i - chosen) <= 1)) {
            EXPECT_TRUE(marker.labelsShown()) << level.levelId << " can be played";
          }
          for (const ShownText& label : LabelsUnder(*level.levelButton->gameObject())) {
            EXPECT_TRUE(Inside(label.rect, screen))
                << level.levelId << " \"" << label.text << "\" at " << label.rect.min.x << ", "
                << label.rect.min.y << " size " << label.rect.size.x << " x " << label.rect.size.y;
            for (const Rect& cover : covers) {
              EXPECT_FALSE(Overlap(label.rect, cover))
                  << level.levelId << " \"" << label.text << "\" under the panel at "
                  << cover.min.x << ", " << cover.min.y;
            }
          }
        }
      };
      check(true);
      // Dragged right and down, then left and up: the camera eases there.
      auto& map = *Camera::main(scene())->GetComponent<LMCameraController>();
      for (const glm::vec2 by : {glm::vec2(-14, 9), glm::vec2(40, -20)}) {
        map.PanBy(by.x, by.y);
        ShowAt(screen, 90);
        check(false);
      }
    }
  }
}

// On the first view every marker of the campaign, open or locked, shows whole (button, stars,
// name and the lines under it) clear of the menu's panels, and no two markers' drawings meet:
// at a 4:3, a 16:9 and a full-HD window, from a fresh store to a campaign won (a won level's
// marker carries its Endless line, so it stands taller).
TEST_F(MapMarkers, EveryMarkerShowsWholeAndApartOnTheFirstView) {
  const glm::ivec2 screens[] = {{800, 600}, {1280, 720}, {1920, 1080}};
  for (const int passed : {0, 1, 4, 8}) {
    for (const glm::ivec2 screen : screens) {
      SCOPED_TRACE(::testing::Message() << passed << " won, " << screen.x << " x " << screen.y);
      LoadWon(passed, screen);
      ShowAt(screen);
      const auto& levels = selection().levels();
      ASSERT_EQ(levels.size(), 8u);
      std::vector<Rect> drawn;  // each marker's whole drawing on the screen
      for (const auto& level : levels) {
        EXPECT_TRUE(ShowsWhole(level.levelId, screen)) << level.levelId;
        const LevelMarker& marker = *selection().MarkerOf(level.levelId);
        const std::optional<glm::vec2> at =
            Camera::MainScreenPoint(scene(), level.levelButton->transform().position());
        ASSERT_TRUE(at.has_value()) << level.levelId;
        const float scale = level.levelButton->GetComponent<Canvas>()->ScaleFor(glm::vec2(screen));
        const Rect extent = marker.Extent();
        drawn.push_back({*at + extent.min * scale, extent.size * scale});
        EXPECT_TRUE(Inside(drawn.back(), screen)) << level.levelId << " stars or button cut";
      }
      for (std::size_t i = 0; i < drawn.size(); ++i) {
        for (std::size_t j = i + 1; j < drawn.size(); ++j) {
          EXPECT_FALSE(Overlap(drawn[i], drawn[j]))
              << levels[i].levelId << " at " << drawn[i].min.x << ", " << drawn[i].min.y
              << " meets " << levels[j].levelId << " at " << drawn[j].min.x << ", "
              << drawn[j].min.y;
        }
      }
    }
  }
}

// Endless is offered on a level once it is won, with the best wave reached there; choosing it
// makes Play say so and load the level in Endless, and the marker itself goes back to the
// campaign's play.
TEST_F(MapMarkers, AWonLevelOffersEndlessWithItsBestWave) {
  Won(2);
  prefs_->SetInt("endless:Level1", 9);
  prefs_->SetInt("endless:Level2", 4);  // kept from a play before the record was lost
  Load();
  EXPECT_TRUE(Has(Shown("Level1"), "Endless \xC2\xB7 best wave 9"));
  for (const char* level : {"Level2", "Level3"}) {
    for (const std::string& text : Shown(level))
      EXPECT_EQ(text.find("ndless"), std::string::npos) << level << " is not won: " << text;
  }
  GameObject* endless = nullptr;
  std::vector<Button*> buttons;
  scene().Find("MainPanel/Level_Level1")->GetComponentsInChildren<Button>(buttons, false);
  for (Button* b : buttons) {
    if (b->gameObject()->name() == "Endless") endless = b->gameObject();
  }
  ASSERT_NE(endless, nullptr);
  Text& play = *scene().Find("MainPanel/bottomBar/playButton")->GetComponentInChildren<Text>(true);
  const std::string word = play.text;
  PressAt(*endless);
  EXPECT_TRUE(selection().endlessSelected);
  EXPECT_EQ(selection().selectedLvlId, "Level1");
  EXPECT_EQ(play.text, "ENDLESS");
  PressAt("MainPanel/Level_Level1");
  EXPECT_FALSE(selection().endlessSelected);
  EXPECT_EQ(play.text, word);
  PressAt(*endless);
  PressAt("MainPanel/bottomBar/playButton");
  EXPECT_TRUE(PlayChoice::Of(engine_.context()).IsEndless("Level1"));
}

// A won level without a play in Endless yet offers it plainly.
TEST_F(MapMarkers, AWonLevelNeverPlayedInEndlessOffersIt) {
  Won(3);
  Load();
  EXPECT_TRUE(Has(Shown("Level1"), "Play Endless"));
}

// Back from a play in Endless, the map has that level chosen in Endless again, in view.
TEST_F(MapMarkers, BackFromEndlessTheLevelStaysChosenInEndless) {
  Won(3);
  prefs_->SetString("Level2", R"({"starAmount":3,"isPassed":true})");
  PlayChoice::Of(engine_.context()).endlessLevel = "Level1";
  Load();
  EXPECT_EQ(selection().selectedLvlId, "Level1");
  EXPECT_TRUE(selection().endlessSelected);
  EXPECT_FALSE(PlayChoice::Of(engine_.context()).IsEndless("Level1")) << "until Play again";
  const Camera& camera = *Camera::main(scene());
  const glm::vec3 seen =
      camera.WorldToViewportPoint(scene().Find("MainPanel/Level_Level1")->transform().position());
  EXPECT_TRUE(seen.x > 0 && seen.x < 1 && seen.y > 0 && seen.y < 1) << seen.x << ", " << seen.y;
}

}  // namespace
}  // namespace gk::testing
