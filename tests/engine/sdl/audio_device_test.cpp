// The sound device: attached to the mixer while open, and a machine without one runs silent
// with the mixer left to move its voices on by itself.
#include "engine/sdl/audio_device.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio_mixer.h"

namespace gk::sdl {
namespace {

class AudioDriver {
 public:
  explicit AudioDriver(const char* name) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    saved_ = before ? before : "";
    setenv("SDL_AUDIODRIVER", name, 1);
  }
  ~AudioDriver() {
    if (saved_.empty()) {
      unsetenv("SDL_AUDIODRIVER");
    } else {
      setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
    }
  }

 private:
  std::string saved_;  // the caller's setting, put back
};

TEST(AudioDevice, OpenDeviceAttachesTheMixerAndClosingDetachesIt) {
  AudioDriver driver("dummy");  // SDL's silent device: opens everywhere, plays nowhere
  AudioMixer mixer;
  AudioDevice device;
  const std::string why = device.Open(mixer);
  if (!why.empty()) GTEST_SKIP() << "SDL has no dummy audio driver here: " << why;
  EXPECT_TRUE(device.open());
  EXPECT_TRUE(mixer.deviceAttached());
  device.Close();
  EXPECT_FALSE(device.open());
  EXPECT_FALSE(mixer.deviceAttached());
  device.Close();  // closing twice is harmless
}

TEST(AudioDevice, WithoutADeviceTheGameRunsSilent) {
  AudioDriver driver("no-such-audio-driver");
  AudioMixer mixer;
  AudioDevice device;
  const std::string why = device.Open(mixer);
  EXPECT_NE(why, "");
  EXPECT_FALSE(device.open());
  EXPECT_FALSE(mixer.deviceAttached()) << "voices must still move on by frame time";
}

}  // namespace
}  // namespace gk::sdl
