// AudioDevice: SDL audio start-up and the pull callback.
#include "engine/sdl/audio_device.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "engine/audio/audio_mixer.h"

namespace gk::sdl {

std::string AudioDevice::Open(AudioMixer& mixer) {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string("no audio: ") + SDL_GetError();
  initialised_ = true;
  SDL_AudioSpec want{};
  want.freq = mixer.sampleRate();
  want.format = AUDIO_F32SYS;
  want.channels = static_cast<Uint8>(mixer.channels());
  want.samples = 1024;  // about 23 ms at 44.1 kHz: short enough for shots to feel immediate
  want.callback = &AudioDevice::Callback;
  want.userdata = this;
  SDL_AudioSpec got{};
  mixer_ = &mixer;
  channels_ = mixer.channels();
  // No allowed changes: SDL converts if the hardware wants another format.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (device_ == 0) {
    mixer_ = nullptr;
    std::string why = std::string("no audio device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initialised_ = false;
    return why;
  }
  mixer.AttachDevice(true);
  SDL_PauseAudioDevice(device_, 0);
  return {};
}

void AudioDevice::Close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // waits for a callback in progress to finish
    device_ = 0;
    if (mixer_) mixer_->AttachDevice(false);
  }
  mixer_ = nullptr;
  if (initialised_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initialised_ = false;
  }
}

void AudioDevice::Callback(void* user, unsigned char* stream, int bytes) {
  auto* self = static_cast<AudioDevice*>(user);
  const int frames = bytes / static_cast<int>(sizeof(float)) / self->channels_;
  if (!self->mixer_) {
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
    return;
  }
  self->mixer_->Mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace gk::sdl
