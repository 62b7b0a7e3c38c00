// Level checks: what a level scene must hold before it may run. A scene with a level
// controller needs a wave spawner with at least one wave, every group naming an enemy
// template that carries an Enemy and its route finder, a main tower with positive health as
// the spawner's target, a HUD, a spawn circle that lies on the grid, and a battlefield whose
// building rectangle, check points and obstacles lie on the grid. A failed check names
// the object, the component and the field, and the scene does not run.
#pragma once

#include <string>

#include "engine/app/scene_manager.h"

namespace gk {

class Scene;

// "" when the scene is a sound level or no level at all; otherwise what is wrong.
[[nodiscard]] std::string CheckLevel(const Scene& scene);

// Builds scenes with `inner` and refuses the levels that fail CheckLevel.
[[nodiscard]] SceneSource CheckedLevelSource(SceneSource inner);

}  // namespace gk
