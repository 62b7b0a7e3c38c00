// DemoScene: a small scene built in code for the window front end to show until the game's own
// scenes are wired in, and for the drawing tests and benchmarks: a grass field with a dirt
// road, trees and rocks, a red keep (a cube) in the middle under a directional light, seen by an
// orthographic camera at an angle, and a HUD canvas with a coin counter, a health counter, a
// pause button and a "Play" button with text.
#pragma once

#include <memory>
#include <string>

#include "engine/app/scene_manager.h"

namespace gk {
class Context;
class GameObject;
class Scene;
}  // namespace gk

namespace gk::test {

class DemoScene {
 public:
  static constexpr const char* kName = "Demo";
  static constexpr const char* kPlayButton = "PlayButton";  // the button object's name
  static constexpr const char* kPlayLabel = "PlayLabel";    // its text's object name
  static constexpr const char* kKeep = "Keep";              // the red cube

  // The scene, not yet woken (as a SceneSource builds it).
  [[nodiscard]] static std::unique_ptr<Scene> Build(Context& context, int buildIndex = 0);
  // A SceneSource serving the demo under kName (and refusing other names).
  [[nodiscard]] static SceneSource Source();
  // Adds `count` walking enemies (capsule bodies, sphere heads) around the keep, sharing two
  // materials between them all, as a level's wave does.
  static void AddEnemies(Scene& scene, int count);
};

}  // namespace gk::test
