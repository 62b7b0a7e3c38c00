// The front end's pointer pass without a window.
#include "support/pointer_pass.h"

#include <optional>

#include "engine/app/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"

namespace gk::test {

// Appends one callback to each of two engine frame lists; the second holds `input` by reference.
void HookPointerPass(Engine& engine, Input& input) {
  engine.frameStart.push_back([](Scene& scene) {
    Scene* s = &scene;
    UiSystem& ui = scene.Service<UiSystem>();
    // Set anew before each Frame(), so points project through the scene passed to this frame.
    ui.SetWorldToScreen([s](const glm::vec3& world) { return Camera::MainScreenPoint(*s, world); });
    ui.Frame();
  });
  engine.endOfFrame.push_back([&input] { input.EndFrame(); });
}

}  // namespace gk::test
