// The window front end's pointer pass, for tests that play a scene through Input without a
// window: at the start of every frame the scene's interface is laid out over its main camera
// (world-anchored panels where the camera shows their points) and sees the frame's pointers;
// at the end of the frame Input closes it, as the front end does.
#pragma once

namespace gk {
class Engine;
class Input;
}  // namespace gk

namespace gk::test {

// REQUIRES: `input` is the Input in the engine's context and outlives the engine's frames.
void HookPointerPass(Engine& engine, Input& input);

}  // namespace gk::test
