// CameraRig: a scene built in code around one camera controller and run by the headless driver
// at 1/60 s frames, with the run's Input fed from a ScriptedInput before every frame and an
// optional Platform. Tests set the fields they care about in `setUp` before Load.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/engine.h"
#include "engine/app/platform.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/render/camera.h"

namespace gk::testing {

// Adds a component to an object without waking it (as a loader does).
template <class T>
T* Attach(GameObject& object) {
  return static_cast<T*>(object.AttachUnawoken(std::make_unique<T>()));
}

class CameraRig {
 public:
  static constexpr const char* kScene = "Field";

  // `platform` empty: a run on a platform that is neither desktop nor Android.
  explicit CameraRig(std::optional<RuntimePlatform> platform, float frameSeconds = 1.0f / 60)
      : engine_([this](Context& c, const std::string& name,
                       int index) { return Build(c, name, index); },
                {kScene}),
        driver_(engine_, frameSeconds) {
    input_ = &engine_.context().Own<Input>();
    engine_.endOfFrame.push_back([this] { input_->EndFrame(); });
    if (platform) engine_.context().Own<Platform>(engine_, *platform);
  }

  // ---- set-up, before Load ----
  glm::vec3 rigEuler{45, 0, 0};  // the rig's rotation in the scene, Euler degrees
  glm::vec3 rigPosition{0};      // where the rig stands
  float mainSize = 10;           // the main camera's orthographic size in the scene
  float uiSize = 3;              // the user-interface camera's
  // Adds the objects a test needs; the rig already holds two orthographic cameras,
  // "MainCamera" and "UICamera".
  std::function<void(Scene&, GameObject& rig)> setUp;

  // ---- running ----
  void Load() { ASSERT_EQ(engine_.scenes().LoadNow(kScene), ""); }
  // Runs frames, feeding the script's due actions before each.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      script.Feed(*input_, engine_.context().time());
      driver_.RunFrames(1);
    }
  }

  ScriptedInput script;
  // The frame about to run, counted as the script counts them.
  [[nodiscard]] std::int64_t frame() { return engine_.context().time().frameCount(); }

  Engine& engine() { return engine_; }
  Scene& scene() { return *engine_.activeScene(); }
  Time& time() { return engine_.context().time(); }
  Input& input() { return *input_; }
  GameObject& rig() { return *scene().Find("Rig"); }
  [[nodiscard]] Camera* Cam(const std::string& name) {
    GameObject* o = scene().Find(name);
    return o ? o->GetComponent<Camera>() : nullptr;
  }

  // Degrees between the rig's rotation and the rotation of yaw about up after pitch about right.
  float DegreesFrom(float yaw, float pitch) {
    const glm::quat target =
        glm::angleAxis(glm::radians(yaw), kUp) * glm::angleAxis(glm::radians(pitch), kRight);
    return Angle(rig().transform().rotation(), target);
  }

 private:
  SceneBuild Build(Context& c, const std::string& name, int index) {
    auto scene = std::make_unique<Scene>(c, name, index);
    GameObject* rig = scene->CreateObject("Rig");
    rig->transform().SetPosition(rigPosition);
    rig->transform().SetEulerAngles(rigEuler);
    AddCamera(*scene, *rig, "MainCamera", mainSize);
    AddCamera(*scene, *rig, "UICamera", uiSize);
    if (setUp) setUp(*scene, *rig);
    return {std::move(scene), ""};
  }
  static void AddCamera(Scene& s, GameObject& rig, const std::string& name, float size) {
    GameObject* o = s.CreateObject(name, &rig.transform());
    o->transform().SetLocalPosition({0, 0, -20});
    auto* cam = Attach<Camera>(*o);
    cam->orthographic = true;
    cam->orthographicSize = size;
  }

  Engine engine_;           // the run
  HeadlessDriver driver_;   // fixed frames
  Input* input_ = nullptr;  // owned by the engine's context
};

}  // namespace gk::testing
