// The front end's own keys through the real key path: SDL key events pushed into the queue the
// window reads, as a keyboard would put them there.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/app/engine.h"
#include "engine/audio/audio_mixer.h"
#include "engine/sdl/frontend.h"
#include "support/demo_scene.h"
#include "support/sdl_events.h"

namespace gk::sdl {
namespace {

using gk::test::DemoScene;
using gk::test::PushKey;

TEST(FrontendKeys, MSwitchesTheSoundOffAndOnAndAHeldKeyDoesNotFlicker) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Engine engine(DemoScene::Source(), {DemoScene::kName});
  ASSERT_EQ(engine.scenes().LoadNow(DemoScene::kName), "");
  AudioMixer& mixer = AudioMixer::Of(engine.context());
  ASSERT_FALSE(mixer.muted());

  // Shown frame -> what happens before its events are read; the state is noted one frame later.
  std::vector<bool> mutedAt;
  FrontendOptions options;
  options.windowSize = {320, 180};
  options.screenshotPath = ::testing::TempDir() + "/frontend_keys.png";
  options.frames = 8;
  options.audio = false;
  options.beforeEvents = [&](int shown) {
    mutedAt.push_back(mixer.muted());
    switch (shown) {
      case 1:
        PushKey(SDLK_m, true);
        break;
      case 2:
        PushKey(SDLK_m, true, true);  // the keyboard's repeat while the key is held
        PushKey(SDLK_m, true, true);
        break;
      case 3:
        PushKey(SDLK_m, false);
        break;
      case 5:
        PushKey(SDLK_m, true);
        PushKey(SDLK_m, false);
        break;
      default:
        break;
    }
  };
  const FrontendResult result = Frontend(options).Run(engine);
  if (result.noDisplay) GTEST_SKIP() << result.error;
  ASSERT_EQ(result.exitCode, 0) << result.error;
  ASSERT_EQ(mutedAt.size(), 8u);
  const std::vector<bool> expected{false, false, true, true, true, true, false, false};
  EXPECT_EQ(mutedAt, expected);
}

}  // namespace
}  // namespace gk::sdl
