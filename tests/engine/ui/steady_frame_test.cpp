// A steady frame of the interface, fed by the run's input, allocates nothing: layout, hit
// tests and hovering over a button reuse their lists.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "tests/engine/core/count_allocations.h"
#include "ui_fixture.h"

namespace gk {
namespace {

TEST(UiSteadyFrame, AllocatesNothing) {
  test::UiFixture f;
  Input& input = f.ctx.Own<Input>();
  input.SetScreenSize(800, 600);
  int clicks = 0;
  Button* b = f.MakeButton(f.canvas, "b", {0, 0}, {100, 100}, &clicks);
  GameObject* label = f.Box(b->gameObject(), "label", {0, 0}, {100, 20});
  label->AddComponent<Text>()->text = "a caption long enough to live on the heap";
  input.MouseMove({50, 50});
  for (int i = 0; i < 5; ++i) {
    f.ui().Frame();
    input.EndFrame();
  }
  const long before = testing_core::Allocations();
  for (int i = 0; i < 60; ++i) {
    f.ui().Frame();
    input.EndFrame();
  }
  EXPECT_EQ(testing_core::Allocations() - before, 0);
  EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace gk
