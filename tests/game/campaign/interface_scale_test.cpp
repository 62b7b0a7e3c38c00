// The interface scale and the display choices: every card and button of the menu and of a
// level's HUD lies on the screen, clear of its neighbours, at the largest scale on a full HD
// screen and at the smallest on a small window; the Settings panel's dropdowns set the scale
// and the window's full screen and keep them; the store's values are read back, a bad one
// named and ignored.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/input/input.h"
#include "engine/render/display.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_scale.h"
#include "game/campaign/display_settings.h"
#include "game/campaign/progress_keys.h"
#include "game/level/ui_controller.h"
#include "tests/game/campaign/test_menu.h"

namespace gk::testing {
namespace {

using InterfaceScale = MenuFromFiles;

bool Contains(const Rect& outer, const Rect& inner) {
  return inner.min.x >= outer.min.x - 0.5f && inner.min.y >= outer.min.y - 0.5f &&
         inner.max().x <= outer.max().x + 0.5f && inner.max().y <= outer.max().y + 0.5f;
}

bool Apart(const Rect& a, const Rect& b) {
  constexpr float kTouch = 0.5f;  // edges that meet are not an overlap
  return a.min.x >= b.max().x - kTouch || b.min.x >= a.max().x - kTouch ||
         a.min.y >= b.max().y - kTouch || b.min.y >= a.max().y - kTouch;
}

bool IsAncestor(const GameObject& a, const GameObject& b) {
  for (const Transform* t = b.transform().parent(); t; t = t->parent()) {
    if (&t->gameObject() == &a) return true;
  }
  return false;
}

// The cards and buttons on the screen now: the widgets, and the pictures that catch the
// pointer (the cards' backgrounds), of every screen canvas; dims over the whole screen and
// world-anchored canvases (labels over the map, the edit panel) left out. Each is checked to
// lie on the screen, and against every other of its own canvas: apart, or wholly on it (a
// button on its card).
void ExpectLaidOutClear(Scene& scene, glm::vec2 screen) {
  UiSystem& ui = scene.Service<UiSystem>();
  ui.Layout(screen);
  struct Item {
    const GameObject* object;
    const Canvas* canvas;
    Rect rect;
  };
  std::vector<Item> items;
  for (const UiDrawItem& d : ui.drawList()) {
    if (!d.object || d.kind != UiDrawItem::Kind::kImage) continue;
    auto wholeScreen = [&](const Rect& r) {
      return r.size.x >= screen.x * 0.9f && r.size.y >= screen.y * 0.9f;
    };
    if (wholeScreen(d.rect)) continue;
    // A card: a picture straight on a panel that covers the screen (or on the canvas).
    const Transform* up = d.object->transform().parent();
    const auto* upRect = up ? up->gameObject().GetComponent<RectTransform>() : nullptr;
    const bool card = !up || !upRect || wholeScreen(upRect->screenRect());
    if (!card && !d.object->GetComponent<Selectable>()) continue;
    const Canvas* canvas = nullptr;
    for (const Transform* t = &d.object->transform(); t && !canvas; t = t->parent())
      canvas = t->gameObject().GetComponent<Canvas>();
    if (!canvas || canvas->renderMode != Canvas::RenderMode::kScreenOverlay) continue;
    bool inWorldCanvas = false;
    for (const Transform* t = &d.object->transform(); t; t = t->parent()) {
      const Canvas* c = t->gameObject().GetComponent<Canvas>();
      if (c && c->renderMode == Canvas::RenderMode::kWorldAnchored) inWorldCanvas = true;
    }
    if (inWorldCanvas) continue;
    items.push_back({d.object, canvas, d.rect});
  }
  EXPECT_GE(items.size(), 2u) << "nothing much laid out";
  const Rect whole{{0, 0}, screen};
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& a = items[i];
    EXPECT_TRUE(Contains(whole, a.rect))
        << a.object->name() << " at " << a.rect.min.x << ", " << a.rect.min.y << " size "
        << a.rect.size.x << " x " << a.rect.size.y;
    for (std::size_t j = i + 1; j < items.size(); ++j) {
      const Item& b = items[j];
      if (a.canvas != b.canvas || a.object == b.object || IsAncestor(*a.object, *b.object) ||
          IsAncestor(*b.object, *a.object))
        continue;
      // A button on a card lies wholly on it; a part over an edge is what goes wrong.
      EXPECT_TRUE(Apart(a.rect, b.rect) || Contains(a.rect, b.rect) || Contains(b.rect, a.rect))
          << a.object->name() << " overlaps " << b.object->name();
    }
  }
}

struct ScaleCase {
  glm::vec2 screen;
  int percent;
};
constexpr ScaleCase kCases[] = {{{1920, 1080}, 200}, {{800, 600}, 100}};

TEST_F(InterfaceScale, TheMenusCardsAndButtonsStayOnTheScreenAndApart) {
  Load();
  for (const ScaleCase& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.screen.x << " x " << c.screen.y << " at " << c.percent);
    UiScale::Of(engine_.context()).percent = c.percent;
    ExpectLaidOutClear(scene(), c.screen);
    for (const char* panel : {"UpgradesPanel", "SettingsPanel"}) {
      SCOPED_TRACE(panel);
      scene().Find(panel)->SetActive(true);
      ExpectLaidOutClear(scene(), c.screen);
      scene().Find(panel)->SetActive(false);
    }
  }
}

TEST_F(InterfaceScale, TheLevelsCardsAndButtonsStayOnTheScreenAndApart) {
  engine_.context().Own<Input>();
  ASSERT_EQ(engine_.scenes().LoadNow("Level1"), "");
  driver_.RunFrames(2);
  UIController& hud = *UIController::current;
  auto bothScreens = [&](const char* phase) {
    SCOPED_TRACE(phase);
    for (const ScaleCase& c : kCases) {
      SCOPED_TRACE(::testing::Message() << c.screen.x << " x " << c.screen.y << " at "
                                        << c.percent);
      UiScale::Of(engine_.context()).percent = c.percent;
      ExpectLaidOutClear(scene(), c.screen);
    }
  };
  bothScreens("start card");
  hud.PlayBtnClick();
  bothScreens("playing");
  hud.PauseBtnClick();
  bothScreens("pause card");
  hud.ResumeBtnClick();
  hud.ShowVictoryPanel();
  bothScreens("victory card");
}

TEST_F(InterfaceScale, TheScaleCapsTheScreensShareAndTheSettingsPanelKeepsItsChoices) {
  Load();
  const Canvas& canvas = Get<Canvas>("MainPanel");
  const UiScale* none = engine_.context().Find<UiScale>();
  ASSERT_EQ(none, nullptr) << "a run without one scales with the screen alone";
  EXPECT_FLOAT_EQ(canvas.ScaleFor({1920, 1080}), 1.5f);

  Display& display = Display::Of(engine_.context());
  display.fullscreen = true;  // as a run in full screen
  scene().Find("SettingsPanel")->SetActive(true);
  DisplaySettings& settings = Get<DisplaySettings>("SettingsPanel");
  ASSERT_TRUE(settings.scaleDropdown && settings.displayDropdown);
  EXPECT_EQ(settings.scaleDropdown->value(), 0) << "100 %";
  // At 100 % a full HD screen shows the cards at their own size; 125 % grows them; 200 %
  // stops where the screen's share does.
  EXPECT_FLOAT_EQ(canvas.ScaleFor({1920, 1080}), 1.0f);
  settings.scaleDropdown->SetValue(1);
  EXPECT_EQ(UiScale::Of(engine_.context()).percent, 125);
  EXPECT_FLOAT_EQ(canvas.ScaleFor({1920, 1080}), 1.25f);
  settings.scaleDropdown->SetValue(3);
  EXPECT_FLOAT_EQ(canvas.ScaleFor({1920, 1080}), 1.5f);
  EXPECT_FLOAT_EQ(canvas.ScaleFor({3840, 2160}), 2.0f);
  EXPECT_LT(canvas.ScaleFor({800, 600}), 1.0f) << "a small window still shrinks the cards";

  EXPECT_EQ(settings.displayDropdown->value(), 0) << "Full screen";
  settings.displayDropdown->SetValue(1);  // "Window"
  EXPECT_EQ(display.fullscreenRequest, std::optional<bool>(false));
  driver_.RunFrames(1);  // the store writes at the frame's end
  const StoredDisplay stored = ReadStoredDisplay(*prefs_);
  EXPECT_EQ(stored.interfaceScale, std::optional<int>(200));
  EXPECT_EQ(stored.fullscreen, std::optional<bool>(false));
  EXPECT_TRUE(stored.problems.empty());

  // The panel shows what the run has when it opens again (F11 pressed meanwhile).
  scene().Find("SettingsPanel")->SetActive(false);
  display.fullscreenRequest.reset();
  display.fullscreen = true;
  scene().Find("SettingsPanel")->SetActive(true);
  EXPECT_EQ(settings.displayDropdown->value(), 0);
  EXPECT_EQ(settings.scaleDropdown->value(), 3);
}

TEST(StoredDisplay, BadValuesAreNamedAndIgnoredAndTheKeysAreNoLevelIds) {
  PreferenceStore store;
  store.SetInt(kInterfaceScaleKey, 175);
  store.SetString(kFullscreenKey, "yes");
  store.SetString(kWindowSizeKey, "1280x50");
  const StoredDisplay bad = ReadStoredDisplay(store);
  EXPECT_FALSE(bad.interfaceScale || bad.fullscreen || bad.windowSize);
  ASSERT_EQ(bad.problems.size(), 3u);
  EXPECT_NE(bad.problems[0].find("175"), std::string::npos) << bad.problems[0];
  EXPECT_NE(bad.problems[1].find("yes"), std::string::npos) << bad.problems[1];
  EXPECT_NE(bad.problems[2].find("1280x50"), std::string::npos) << bad.problems[2];

  store.SetInt(kInterfaceScaleKey, 150);
  store.SetInt(kFullscreenKey, 0);
  store.SetString(kWindowSizeKey, "1024x768");
  const StoredDisplay good = ReadStoredDisplay(store);
  EXPECT_EQ(good.interfaceScale, std::optional<int>(150));
  EXPECT_EQ(good.fullscreen, std::optional<bool>(false));
  EXPECT_EQ(good.windowSize, std::optional<glm::ivec2>(glm::ivec2(1024, 768)));
  for (const char* key : {kInterfaceScaleKey, kFullscreenKey, kWindowSizeKey})
    EXPECT_TRUE(IsReservedProgressKey(key)) << key;
}

TEST(UiScaleSteps, TheDisplaysDensityPicksTheNearestStep) {
  const std::pair<float, int> cases[] = {{0, 100},     {1.0f, 100}, {1.1f, 100}, {1.2f, 125},
                                         {1.5f, 150},  {1.8f, 200}, {3.0f, 200}, {-1, 100}};
  for (const auto& [density, step] : cases) EXPECT_EQ(UiScale::StepFor(density), step) << density;
}


// F11 and a window dragged to a new size are kept: the full screen at once, the size once the
// window has held it half a second, and not the shape the run opened with.
TEST_F(InterfaceScale, TheWindowsShapeIsKeptOnceThePlayerChangesIt) {
  KeepDisplayInStore(engine_, *prefs_);
  Load();
  Display& display = Display::Of(engine_.context());
  driver_.RunFrames(40);
  EXPECT_FALSE(prefs_->HasKey(kWindowSizeKey));
  EXPECT_FALSE(prefs_->HasKey(kFullscreenKey));
  for (int w = 900; w <= 1000; w += 20) {  // dragging the corner
    display.windowWidth = w;
    driver_.RunFrames(2);
  }
  EXPECT_FALSE(prefs_->HasKey(kWindowSizeKey)) << "not while it is being dragged";
  driver_.RunFrames(31);
  EXPECT_EQ(prefs_->GetString(kWindowSizeKey), "1000x720");
  display.fullscreen = true;
  driver_.RunFrames(1);
  EXPECT_EQ(prefs_->GetInt(kFullscreenKey, -1), 1);
  EXPECT_EQ(ReadStoredDisplay(*prefs_).windowSize, std::optional<glm::ivec2>(glm::ivec2(1000, 720)));
}

}  // namespace
}  // namespace gk::testing
