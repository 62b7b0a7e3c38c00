// EventSystem: pointer-over answers through a pluggable hit test, for the mouse and for
// fingers, and the selected element.
#include "engine/input/event_system.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/input/input.h"

namespace gk {
namespace {

class EventSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx.Own<Input>();
    button = scene.CreateObject("PlayButton");
    // A fake user interface: one button covering x 0..100, y 0..50.
    events.SetHitTest([this](glm::vec2 p) -> Object* {
      ++hitTests;
      return p.x >= 0 && p.x <= 100 && p.y >= 0 && p.y <= 50 ? button : nullptr;
    });
  }
  Input& input() { return ctx.Get<Input>(); }

  Context ctx;
  Scene scene{ctx};
  EventSystem& events = scene.Service<EventSystem>();
  GameObject* button = nullptr;
  int hitTests = 0;
};

TEST_F(EventSystemTest, MouseAndFingersAreTestedAtTheirOwnPositions) {
  input().MouseMove({50, 25});
  input().SetSimulateMouseWithTouches(false);
  input().TouchDown(4, {500, 500});
  input().TouchDown(0, {10, 10});

  struct Case {
    int pointerId;
    bool over;
  };
  const Case cases[] = {
      {-1, true},   // the mouse over the button
      {-2, true},   // other mouse buttons share the pointer
      {4, false},   // finger 4 is far away
      {0, true},    // finger 0 is on the button
      {1, false},   // no such finger
      {-7, false},  // no such pointer
  };
  for (const Case& c : cases) {
    EXPECT_EQ(events.IsPointerOverGameObject(c.pointerId), c.over) << c.pointerId;
  }
  EXPECT_EQ(events.ObjectUnderPointer(0), button);
  EXPECT_TRUE(events.IsPointerOverGameObject());  // the mouse by default

  input().MouseMove({150, 25});
  EXPECT_FALSE(events.IsPointerOverGameObject());
}

TEST_F(EventSystemTest, WithoutHitTestOrInputNothingIsUnderAPointer) {
  input().MouseMove({50, 25});
  events.ClearHitTest();
  EXPECT_FALSE(events.hasHitTest());
  EXPECT_FALSE(events.IsPointerOverGameObject(-1));

  Context bare;  // a run that set up no Input
  Scene other(bare);
  EventSystem& lone = other.Service<EventSystem>();
  lone.SetHitTest([this](glm::vec2) -> Object* { return button; });
  EXPECT_FALSE(lone.IsPointerOverGameObject(-1));
}

TEST_F(EventSystemTest, SelectedElementEmptiesWhenItIsRemoved) {
  EXPECT_EQ(events.currentSelectedGameObject(), nullptr);
  events.SetSelectedGameObject(button);
  EXPECT_EQ(events.currentSelectedGameObject(), button);
  scene.Destroy(button);
  EXPECT_EQ(events.currentSelectedGameObject(), button);  // until the end of the frame
  scene.Sweep();
  EXPECT_EQ(events.currentSelectedGameObject(), nullptr);
  EXPECT_TRUE(events.selected.empty());
}

}  // namespace
}  // namespace gk
