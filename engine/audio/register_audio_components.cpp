// RegisterAudioComponents: the sound components, by name.
#include "engine/audio/register_audio_components.h"

#include "engine/audio/audio_source.h"
#include "engine/core/context.h"

namespace gk {

void RegisterAudioComponents(ComponentRegistry& registry) { registry.Add<AudioSource>(); }

}  // namespace gk
