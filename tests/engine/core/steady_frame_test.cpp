// A steady frame of a running scene allocates nothing: components that update, one that
// waits disabled for its Start, routines that wait and delayed calls that renew themselves.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "tests/engine/core/count_allocations.h"
#include "tests/engine/core/frame_helpers.h"

namespace gk {
namespace {

class Busy : public Component {
  GK_COMPONENT(Busy)
  int updates = 0;
  void Awake() override {
    RegisterOperation("Tick", [this] { Invoke("Tick", 0.1f); });
  }
  void Start() override {
    Invoke("Tick", 0.1f);
    StartRoutine(Loop());
  }
  void Update() override { ++updates; }
  Routine Loop() {
    for (;;) {
      co_await WaitSeconds(0.05f);
      co_await NextFrame();
    }
  }
};

TEST(SteadyFrame, AllocatesNothing) {
  Context ctx;
  Scene scene(ctx);
  for (int i = 0; i < 3; ++i) scene.CreateObject("busy")->AddComponent<Busy>();
  Busy* waiting = scene.CreateObject("waiting")->AddComponent<Busy>();
  waiting->SetEnabled(false);  // awake, not started: waits among the pending starts
  for (int i = 0; i < 30; ++i) testing_core::RunFrame(scene);

  const long before = testing_core::Allocations();
  for (int i = 0; i < 120; ++i) testing_core::RunFrame(scene);
  EXPECT_EQ(testing_core::Allocations() - before, 0);
  EXPECT_EQ(waiting->updates, 0);
}

}  // namespace
}  // namespace gk
