// LevelEvents: finding the run's watcher.
#include "game/level/level_events.h"

#include "engine/core/component.h"
#include "engine/core/context.h"

namespace gk {

LevelEvents* LevelEvents::Of(Context& context) { return context.Find<LevelEvents>(); }

}  // namespace gk
