// Pointers against the laid-out interface: hit testing order, clicks, slider drags, the
// dropdown's list, the selected element and what lies under each pointer.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace gk {
namespace {

TEST(UiHitTest, FrontMostTargetWinsAcrossSortOrderHierarchyAndActivity) {
  test::UiFixture f;
  GameObject* back = f.Box(f.canvas, "back", {0, 0}, {400, 400});
  GameObject* front = f.Box(f.canvas, "front", {100, 100}, {100, 100});  // later sibling
  GameObject* child = f.Box(back, "child", {150, 150}, {20, 20});        // under `front`
  GameObject* popupCanvas = f.MakeCanvas("popups", 5);  // a later root in a higher order
  GameObject* popup = f.Box(popupCanvas, "popup", {180, 180}, {50, 50});
  GameObject* label = f.scene.CreateObject("label", &back->transform());
  auto* labelRect = label->AddComponent<RectTransform>();  // centred at 100, 200
  labelRect->sizeDelta = {10, 10};
  labelRect->anchoredPosition = {-100, 0};
  label->AddComponent<Text>()->raycastTarget = false;

  struct Case {
    glm::vec2 at;
    GameObject* expected;
  };
  auto check = [&](const std::vector<Case>& cases, const char* when) {
    f.ui().Layout(test::UiFixture::kScreen);
    for (const Case& c : cases) {
      GameObject* hit = f.ui().HitTest(c.at);
      EXPECT_EQ(hit, c.expected) << when << " at " << c.at.x << "," << c.at.y << ": got "
                                 << (hit ? hit->name() : "nothing");
    }
  };
  check({{{10, 10}, back},
         {{160, 160}, front},  // the later sibling covers the earlier sibling's child
         {{190, 190}, popup},  // the higher sort order covers everything
         {{205, 205}, popup},
         {{200, 200}, popup},
         {{100, 200}, back},  // the label does not catch pointers
         {{450, 10}, nullptr}},
        "all shown");

  // Sort order beats hierarchy order: the later canvas goes behind in a lower order.
  popupCanvas->GetComponent<Canvas>()->sortingOrder = -1;
  check({{{190, 190}, front}, {{205, 205}, back}}, "popups sorted behind");
  EXPECT_EQ(f.ui().drawList().front().object, popup);
  popupCanvas->GetComponent<Canvas>()->sortingOrder = 5;

  front->SetActive(false);
  popup->GetComponent<Image>()->SetEnabled(false);
  check({{{160, 160}, child}, {{190, 190}, back}, {{205, 205}, back}}, "front hidden");

  popupCanvas->GetComponent<Canvas>()->raycasting = false;
  popup->GetComponent<Image>()->SetEnabled(true);
  check({{{190, 190}, back}}, "display-only canvas");
  EXPECT_EQ(f.ui().drawList().back().object, popup) << "still drawn, last";

  back->SetActive(false);
  check({{{10, 10}, nullptr}, {{160, 160}, nullptr}}, "parent hidden");
}

TEST(UiPointer, AClickNeedsPressAndReleaseOnTheSameInteractableButton) {
  test::UiFixture f;
  int okClicks = 0;
  int otherClicks = 0;
  Button* ok = f.MakeButton(f.canvas, "ok", {0, 0}, {100, 50}, &okClicks);
  f.MakeButton(f.canvas, "other", {200, 0}, {100, 50}, &otherClicks);
  GameObject* icon = f.Box(ok->gameObject(), "icon", {10, 10}, {20, 20});  // a child catches too

  f.Click({50, 25});
  EXPECT_EQ(okClicks, 1);
  f.Click({15, 15});  // on the icon: the button above it takes the press
  EXPECT_EQ(okClicks, 2);
  EXPECT_EQ(f.ui().selected(), ok->gameObject());

  f.Down({50, 25});
  f.Drag({250, 25});
  f.Up({250, 25});  // released on another button: neither clicks
  f.Down({250, 25});
  f.Drag({50, 25});
  f.Up({50, 25});
  f.Down({50, 25});
  f.Drag({500, 500});
  f.Drag({50, 25});  // back onto it before the release: clicks
  f.Up({50, 25});
  EXPECT_EQ(okClicks, 3);
  EXPECT_EQ(otherClicks, 0);

  ok->interactable = false;
  f.Click({50, 25});
  EXPECT_EQ(okClicks, 3);
  EXPECT_EQ(f.ui().selected(), nullptr);
  ok->interactable = true;
  f.Down({50, 25});
  ok->interactable = false;  // switched off while held
  f.Up({50, 25});
  ok->interactable = true;
  icon->SetActive(false);
  ok->gameObject()->SetActive(false);
  f.Click({50, 25});
  EXPECT_EQ(okClicks, 3);

  // Press and release within one frame (a fast tap) is one click, once.
  ok->gameObject()->SetActive(true);
  f.Mouse({50, 25}, true, false, true);
  EXPECT_EQ(okClicks, 4);
}

// A button that may not be used tells its refused clicks apart, so it can say why; a press
// that began while it could be used, or a release elsewhere, is no refused click.
TEST(UiPointer, AClickOnAButtonThatMayNotBeUsedIsARefusedClick) {
  test::UiFixture f;
  int clicks = 0;
  int refused = 0;
  Button* b = f.MakeButton(f.canvas, "buy", {0, 0}, {100, 50}, &clicks);
  b->onRefusedClick.AddListener([&] { ++refused; });
  b->interactable = false;
  f.Click({50, 25});
  EXPECT_EQ(refused, 1);
  f.Down({50, 25});
  f.Drag({400, 400});
  f.Up({400, 400});  // dragged off
  EXPECT_EQ(refused, 1);
  b->interactable = true;
  f.Down({50, 25});
  b->interactable = false;  // switched off while held: neither
  f.Up({50, 25});
  f.Click({50, 25});
  EXPECT_EQ(refused, 2);
  b->interactable = true;
  f.Click({50, 25});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(refused, 2);
}

TEST(UiPointer, TouchesAreTrackedApartAndACancelNeverClicks) {
  test::UiFixture f;
  int clicks = 0;
  f.MakeButton(f.canvas, "b", {0, 0}, {100, 100}, &clicks);
  auto touch = [](int id, glm::vec2 at, bool pressed, bool held, bool released, bool canceled) {
    PointerState s;
    s.id = id;
    s.position = at;
    s.pressed = pressed;
    s.held = held;
    s.released = released;
    s.canceled = canceled;
    return s;
  };
  f.ui().Frame(f.kScreen,
               std::vector<PointerState>{touch(0, {10, 10}, true, true, false, false),
                                         touch(1, {300, 300}, true, true, false, false)});
  EXPECT_TRUE(f.ui().IsPointerOverGameObject(0));
  EXPECT_FALSE(f.ui().IsPointerOverGameObject(1));
  // Finger 1 ends on the button it never pressed; finger 0 is canceled.
  f.ui().Frame(f.kScreen, std::vector<PointerState>{touch(0, {10, 10}, false, false, false, true),
                                                    touch(1, {20, 20}, false, false, true, false)});
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(f.ui().IsPointerOverGameObject(0)) << "an ended touch is over nothing";
  f.ui().Frame(f.kScreen, std::vector<PointerState>{touch(2, {20, 20}, true, true, false, false)});
  f.ui().Frame(f.kScreen, std::vector<PointerState>{touch(2, {20, 20}, false, false, true, false)});
  EXPECT_EQ(clicks, 1);
  // A finger that drops out of the list without an end releases nothing.
  f.ui().Frame(f.kScreen, std::vector<PointerState>{touch(4, {20, 20}, true, true, false, false)});
  f.ui().Frame(f.kScreen, std::vector<PointerState>{});
  f.ui().Frame(f.kScreen, std::vector<PointerState>{touch(4, {20, 20}, false, false, true, false)});
  EXPECT_EQ(clicks, 1);
}

TEST(UiPointer, ClickListenerMayDestroyItsOwnButton) {
  test::UiFixture f;
  int clicks = 0;
  Button* b = f.MakeButton(f.canvas, "close", {0, 0}, {50, 50}, &clicks);
  b->onClick.AddListener([&] { f.scene.Destroy(b->gameObject()); });
  f.Click({10, 10});
  f.scene.Sweep();
  f.Click({10, 10});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(f.ui().HitTest({10, 10}), nullptr);
}

TEST(UiPointer, PressingAndDraggingASliderSetsItsValue) {
  test::UiFixture f;
  GameObject* o = f.Box(f.canvas, "volume", {100, 0}, {200, 20});
  auto* slider = o->AddComponent<Slider>();
  slider->SetMaxValue(10);
  slider->SetWholeNumbers(true);
  std::vector<float> heard;
  slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

  f.Down({150, 10});              // a quarter along
  EXPECT_EQ(slider->value(), 3);  // 2.5: halves round up
  f.Drag({260, 300});             // off the slider vertically still drags
  EXPECT_EQ(slider->value(), 8);
  f.Drag({900, 10});
  EXPECT_EQ(slider->value(), 10);
  f.Drag({0, 10});
  EXPECT_EQ(slider->value(), 0);
  f.Up({0, 10});
  f.Drag({250, 10});  // hovering without a press changes nothing
  EXPECT_EQ(heard, (std::vector<float>{3, 8, 10, 0}));

  slider->interactable = false;
  f.Down({250, 10});
  EXPECT_EQ(slider->value(), 0);
}

// A slider with a knob as the menus build it: a bar stretched across a scaling canvas, the
// knob on an area inset by the fill's margin.
struct KnobSlider {
  explicit KnobSlider(test::UiFixture& f) {
    f.canvas->GetComponent<Canvas>()->scaleWithScreenSize = true;  // 1280 x 720 layouts
    GameObject* bar = f.Box(f.canvas, "bar", {0, 100}, {0, 20});
    auto* barRect = bar->GetComponent<RectTransform>();
    barRect->anchorMin = {0.25f, 0};
    barRect->anchorMax = {0.75f, 0};  // half the screen wide at any size
    slider = bar->AddComponent<Slider>();
    slider->SetMaxValue(100);
    slider->SetWholeNumbers(true);
    GameObject* area = f.scene.CreateObject("area", &bar->transform());
    area->AddComponent<RectTransform>();
    areaRect = area->GetComponent<RectTransform>();
    areaRect->anchorMin = {0, 0};
    areaRect->anchorMax = {1, 1};
    areaRect->sizeDelta = {-20, 0};  // 10 units in from each end
    GameObject* knob = f.Box(area, "knob", {0, 0}, {16, 30});
    knobRect = knob->GetComponent<RectTransform>();
    knobRect->anchorMin = knobRect->anchorMax = knobRect->pivot = {0.5f, 0.5f};
    knobRect->anchoredPosition = {0, 0};
    slider->handleRect = knobRect;
  }
  // Where the knob's centre should be for the value: its fraction along the inset area.
  [[nodiscard]] float ExpectedKnobX() const {
    const Rect& a = areaRect->screenRect();
    return a.min.x + a.size.x * slider->normalizedValue();
  }
  [[nodiscard]] float KnobX() const { return knobRect->screenRect().center().x; }

  Slider* slider = nullptr;
  RectTransform* areaRect = nullptr;
  RectTransform* knobRect = nullptr;
};

TEST(UiPointer, ASlidersKnobSitsAtItsValueAfterAChangeAndAtAnyScreenSize) {
  test::UiFixture f;
  KnobSlider s(f);
  struct Case {
    float value;
    glm::vec2 screen;
  };
  for (const Case c :
       {Case{0, {800, 600}}, Case{100, {800, 600}}, Case{37, {800, 600}}, Case{37, {1920, 1080}},
        Case{37, {2560, 1080}}, Case{80, {1920, 1080}}, Case{80, {800, 600}}}) {
    s.slider->SetValue(c.value);
    f.ui().Layout(c.screen);
    EXPECT_NEAR(s.KnobX(), s.ExpectedKnobX(), 0.01f) << c.value << " at " << c.screen.x;
    EXPECT_EQ(s.knobRect->screenRect().center().y, s.areaRect->screenRect().center().y);
  }
  // A value set without listeners and a changed range move the knob too.
  s.slider->SetValueWithoutNotify(50);
  s.slider->SetMaxValue(200);  // 50 of 200: a quarter
  f.ui().Layout({800, 600});
  EXPECT_NEAR(s.KnobX(), s.ExpectedKnobX(), 0.01f);
  EXPECT_NEAR(s.slider->normalizedValue(), 0.25f, 1e-6f);
}

TEST(UiPointer, APressOnTheBarJumpsButAGrabbedKnobKeepsItsOffset) {
  test::UiFixture f;
  KnobSlider s(f);
  s.slider->SetValue(50);
  f.ui().Layout(f.kScreen);
  const Rect area = s.areaRect->screenRect();
  const auto at = [&](float fraction) { return area.min.x + area.size.x * fraction; };
  const float y = area.center().y;

  // Pressed a little right of the knob's centre, but on it: nothing moves until the drag.
  const float knobHalf = s.knobRect->screenRect().size.x * 0.5f;
  f.Down({at(0.5f) + knobHalf * 0.6f, y});
  EXPECT_EQ(s.slider->value(), 50);
  f.Drag({at(0.7f) + knobHalf * 0.6f, y});  // the knob follows under the same spot
  EXPECT_EQ(s.slider->value(), 70);
  f.ui().Layout(f.kScreen);  // as the window does before it draws
  EXPECT_NEAR(s.KnobX(), s.ExpectedKnobX(), 0.01f);
  f.Up({at(0.7f), y});

  // A press on the bar away from the knob jumps there, read along the inset area: the bar's
  // own left end lies before the area's and gives 0.
  f.Down({at(0.2f), y});
  EXPECT_EQ(s.slider->value(), 20);
  f.Drag({s.slider->GetComponent<RectTransform>()->screenRect().min.x, y});
  EXPECT_EQ(s.slider->value(), 0);
  f.Up({at(0.0f), y});

  // A hidden knob is not grabbed: the press jumps as on a bar without one.
  s.knobRect->gameObject()->SetActive(false);
  s.slider->SetValue(50);
  f.ui().Layout(f.kScreen);
  f.Click({at(0.52f), y});
  EXPECT_EQ(s.slider->value(), 52);
}

TEST(UiPointer, DropdownOpensOnClickAndAnOptionClickChoosesIt) {
  test::UiFixture f;
  GameObject* o = f.Box(f.canvas, "quality", {100, 300}, {120, 20});
  auto* dropdown = o->AddComponent<Dropdown>();
  dropdown->SetOptions({"Low", "Medium", "High", "Ultra"});
  std::vector<int> heard;
  dropdown->onValueChanged.AddListener([&](int v) { heard.push_back(v); });
  std::vector<int> chosen;  // every pick, a repeated one too
  dropdown->onOptionChosen.AddListener([&](int v) { chosen.push_back(v); });
  int behindClicks = 0;
  f.MakeButton(f.canvas, "behind", {100, 200}, {120, 100}, &behindClicks);  // under the list

  f.Click({110, 310});
  ASSERT_TRUE(dropdown->IsExpanded());
  f.ui().Layout(f.kScreen);
  int rows = 0;
  for (const UiDrawItem& item : f.ui().drawList())
    rows += item.list == dropdown && item.option >= 0 && item.kind == UiDrawItem::Kind::kText;
  EXPECT_EQ(rows, 4);
  EXPECT_EQ(f.ui().drawList().back().list, dropdown) << "the list draws in front";

  // Rows of 20 below the dropdown: Low 280..300, Medium 260..280, High 240..260.
  f.Click({110, 250});
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(behindClicks, 0) << "the list covered the button behind it";

  f.Click({110, 310});
  f.Click({110, 250});  // the same option again: no change, no call
  f.Click({110, 310});
  f.Down({500, 500});  // beside the list: closes it, chooses nothing, and the world behind
  EXPECT_TRUE(f.ui().IsPointerOverGameObject()) << "does not see the press";
  f.Up({500, 500});
  EXPECT_FALSE(dropdown->IsExpanded());
  f.Click({110, 250});  // the list is closed now: the button behind gets this one
  EXPECT_EQ(behindClicks, 1);
  f.Click({110, 310});
  f.Down({110, 290});
  f.Drag({110, 230});  // pressed on one row, released on another
  f.Up({110, 230});
  EXPECT_EQ(heard, (std::vector<int>{2}));
  EXPECT_EQ(chosen, (std::vector<int>{2, 2})) << "a pick of the option shown is heard";
}

TEST(UiPointer, DropdownListOpensAboveWhenThereIsNoRoomBelow) {
  test::UiFixture f;
  GameObject* o = f.Box(f.canvas, "d", {0, 10}, {100, 20});
  auto* dropdown = o->AddComponent<Dropdown>();
  dropdown->SetOptions({"a", "b"});
  dropdown->itemHeight = 15;
  f.Click({5, 15});
  f.Click({5, 32});  // first row, just above the dropdown's top at 30: rows 45..60 a, 30..45 b
  EXPECT_EQ(dropdown->value(), 1);
}

TEST(UiPointer, MouseOverTheInterfaceIsReportedAndHoverTintsTheButton) {
  test::UiFixture f;
  int clicks = 0;
  Button* b = f.MakeButton(f.canvas, "b", {0, 0}, {100, 100}, &clicks);
  b->colors.highlightedColor = {0.5f, 1, 1, 1};
  b->colors.pressedColor = {0.25f, 1, 1, 1};
  auto drawnRed = [&] {
    f.ui().Layout(f.kScreen);
    for (const UiDrawItem& item : f.ui().drawList()) {
      if (item.object == b->gameObject()) return item.color.r;
    }
    return -1.0f;
  };
  f.Drag({300, 300});
  EXPECT_FALSE(f.ui().IsPointerOverGameObject());
  EXPECT_EQ(drawnRed(), 1);
  f.Drag({50, 50});
  EXPECT_TRUE(f.ui().IsPointerOverGameObject());
  EXPECT_EQ(f.ui().ObjectUnderPointer(PointerState::kMouse), b->gameObject());
  EXPECT_EQ(drawnRed(), 0.5f);
  f.Down({50, 50});
  EXPECT_EQ(drawnRed(), 0.25f);
  f.Up({50, 50});
  b->interactable = false;
  EXPECT_FLOAT_EQ(drawnRed(), 0.78f);
}

}  // namespace
}  // namespace gk

namespace gk {
namespace {

TEST(UiPointer, RunsFromTheRunsInputAndAnswersTheEventSystem) {
  test::UiFixture f;
  Input& input = f.ctx.Own<Input>();
  input.SetScreenSize(800, 600);
  int clicks = 0;
  Button* b = f.MakeButton(f.canvas, "b", {0, 0}, {100, 100}, &clicks);
  EventSystem& events = f.scene.Service<EventSystem>();
  f.ui();  // the interface plugs itself into the event system when it is made

  auto frame = [&] {
    f.ui().Frame();
    input.EndFrame();
  };
  input.MouseMove({50, 50});
  EXPECT_TRUE(events.IsPointerOverGameObject()) << "answers before the first frame too";
  input.MouseButtonDown(0);
  frame();
  EXPECT_TRUE(events.IsPointerOverGameObject());
  EXPECT_EQ(events.currentSelectedGameObject(), b->gameObject());
  input.MouseButtonUp(0);
  frame();
  EXPECT_EQ(clicks, 1);

  input.MouseMove({300, 50});
  EXPECT_FALSE(events.IsPointerOverGameObject());
  input.TouchDown(3, {20, 20});
  EXPECT_TRUE(events.IsPointerOverGameObject(3));
  frame();
  input.TouchUp(3, {20, 20});
  frame();
  EXPECT_EQ(clicks, 2);

  // The layout of the last frame is not trusted in the next: what was swept is not hit.
  f.scene.Destroy(b->gameObject());
  f.scene.Sweep();
  f.ctx.time().BeginFrame(1.0f / 60);
  input.MouseMove({50, 50});
  EXPECT_FALSE(events.IsPointerOverGameObject());
}

}  // namespace
}  // namespace gk
