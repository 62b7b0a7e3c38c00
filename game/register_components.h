// RegisterGameComponents: makes every game component known to the scene and template loader
// by its type name.
#pragma once

namespace gk {

class Context;

void RegisterGameComponents(Context& context);

}  // namespace gk
