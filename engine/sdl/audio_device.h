// AudioDevice: the SDL audio output, pulling float samples from the run's AudioMixer on SDL's
// audio thread. A machine without a sound device runs silent: opening then fails softly, the
// mixer stays detached and moves its voices on by frame time instead.
#pragma once

#include <string>

namespace gk {
class AudioMixer;
}

namespace gk::sdl {

class AudioDevice {
 public:
  AudioDevice() = default;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  ~AudioDevice() { Close(); }

  // Opens the default output at the mixer's rate and channel count and starts it. Returns an
  // empty string, or why the game runs silent.
  std::string Open(AudioMixer& mixer);
  void Close();
  [[nodiscard]] bool open() const { return device_ != 0; }

 private:
  static void Callback(void* user, unsigned char* stream, int bytes);

  unsigned device_ = 0;          // SDL_AudioDeviceID; 0 when closed
  AudioMixer* mixer_ = nullptr;  // pulled by the callback while open
  int channels_ = 2;             // interleaved float channels of the opened device
  bool initialised_ = false;     // SDL's audio subsystem was started here
};

}  // namespace gk::sdl
