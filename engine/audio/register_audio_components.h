// RegisterAudioComponents: makes AudioSource known to scene and template files.
#pragma once

namespace gk {

class ComponentRegistry;

void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace gk
