// RegisterGameComponents: makes every game component known to the scene and template loader
// by its type name.
#pragma once

namespace gk {

class Context;

void RegisterGameComponents(Context& context);

// Registers every component type that scene and template files may name, each once: the
// engine's render, interface, audio and physics components and the game's.
void RegisterAllComponents(Context& context);

}  // namespace gk
