// The drawing components as scene files write them: every field by its name, enums as
// numbers, bursts and animation states as nested lists; a mistyped field is refused.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/data/scene_loader.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material_palette.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/register_render_components.h"

namespace gk {
namespace {

// Scene text passes through one pipeline: component registration, JSON parsing, then the loader,
// which hands back root objects or an error text. The full scene below is built, moved into a live
// Scene and awakened, then its values are read back or exercised by playing the particles and the
// animation. The other tests feed in small broken scenes and stop at the build result, where one
// bad field must leave the root list empty.
constexpr const char* kScene = R"({"objects": [
  {"id": "cam", "tag": "MainCamera", "rotation": [40, 45, 0], "components": [
    {"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 9, "fieldOfView": 50,
      "nearClipPlane": 0.1, "farClipPlane": 200, "backgroundColor": [0.2, 0.3, 0.4, 1]}}]},
  {"id": "sun", "components": [{"type": "Light", "fields": {"color": [1, 0.9, 0.8, 1],
      "intensity": 1.2, "shadows": false}},
    {"type": "AmbientLight", "fields": {"color": [0.3, 0.3, 0.35, 1], "intensity": 0.8}},
    {"type": "MaterialPalette", "fields": {"materials": [
      {"name": "Stone", "color": [0.5, 0.5, 0.55, 1], "emission": [0, 0, 0], "unlit": false}]}}]},
  {"id": "tower", "components": [
    {"type": "MeshRenderer", "fields": {"mesh": 2, "materialName": "Stone", "color": [1, 1, 1, 1],
      "castShadows": true, "receiveShadows": false}},
    {"type": "ParticleSystem", "fields": {"duration": 0.5, "looping": false, "playOnAwake": false,
      "destroyWhenDone": true, "startLifetime": [0.4, 0.6], "startSpeed": [1, 2],
      "startSize": [0.1, 0.2], "startColor": [1, 0.6, 0.2, 1], "endColor": [0.3, 0.3, 0.3, 0],
      "endSize": 2, "gravityModifier": 0.2, "rateOverTime": 0,
      "bursts": [{"time": 0, "count": 12}], "shape": 0, "radius": 0.3, "angle": 15,
      "maxParticles": 50}},
    {"type": "Animator", "fields": {"defaultState": "", "speed": 1, "unscaledTime": false,
      "states": [{"name": "Shot", "duration": 0.4, "loop": false, "next": "",
        "tracks": [{"target": "Bow", "property": 1,
                    "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.4, "value": [-30, 0, 0]}]}]}]}}],
   "children": [{"name": "Bow"}]}
]})";

// Registers the component types before the loader has to find them by name. Broken JSON fails its
// own expectation here, so it is not mistaken for a refused field; gtest's ASSERT macros do not
// compile in a function that returns a value, hence EXPECT.
ObjectsBuild Build(Context& context, const std::string& text) {
  RegisterRenderComponents(context.components());
  JsonParse parsed = ParseJsonText(text, "test.json");
  EXPECT_TRUE(parsed.error.empty()) << parsed.error;
  SceneLoader loader(context, nullptr);
  return loader.BuildScene(parsed.value, "test.json");
}

TEST(SceneFileTest, EveryDrawingFieldLoadsByName) {
  Context context;
  ObjectsBuild built = Build(context, kScene);
  ASSERT_EQ(built.error, "");
  Scene scene(context);
  // Ownership moves into the scene, so built.roots is spent afterwards. Every root is adopted
  // before any wakes, because objects depend on each other across roots: the tower's renderer
  // names a material listed on the sun.
  for (auto& root : built.roots) scene.AdoptRoot(std::move(root));
  scene.AwakeAll();

  Camera* cam = Camera::main(scene);
  ASSERT_NE(cam, nullptr);
  EXPECT_TRUE(cam->orthographic);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 9);
  auto* light = scene.Find("sun")->GetComponent<Light>();
  EXPECT_FALSE(light->shadows);
  GameObject* tower = scene.Find("tower");
  auto* renderer = tower->GetComponent<MeshRenderer>();
  EXPECT_EQ(renderer->mesh, MeshKind::kCylinder);
  // The renderer's own colour is white, so this grey comes from the palette entry "Stone" on the
  // sun, matched by materialName.
  EXPECT_EQ(renderer->sharedMaterial().color(), glm::vec4(0.5f, 0.5f, 0.55f, 1));
  EXPECT_FALSE(renderer->receiveShadows);
  auto* fx = tower->GetComponent<ParticleSystem>();
  EXPECT_EQ(fx->shape, ParticleSystem::Shape::kSphere);
  ASSERT_EQ(fx->bursts.size(), 1u);
  EXPECT_EQ(fx->bursts[0].count, 12);
  fx->Play();
  fx->Simulate(0.1f);
  // The rate over time is 0, so the burst alone supplies particles: 12 at time 0, under the cap of
  // 50. The shortest lifetime is 0.4 s, so none has died after 0.1 s.
  EXPECT_EQ(fx->particleCount(), 12);
  auto* animator = tower->GetComponent<Animator>();
  ASSERT_TRUE(animator->Play("Shot"));
  animator->Step(0.2f);
  // 0.2 s is halfway between the keys at 0 and 0.4 s, so the angle is halfway to -30, which is -15
  // and reads back as 360 - 15 = 345.
  EXPECT_NEAR(scene.Find("Bow")->transform().localEulerAngles().x, 345, 1e-3f);
}

TEST(SceneFileTest, AMistypedFieldIsRefusedWithItsName) {
  Context context;
  const ObjectsBuild built = Build(context, R"({"objects": [{"name": "fx", "components": [
      {"type": "ParticleSystem", "fields": {"rateOverTme": 5}}]}]})");
  EXPECT_NE(built.error.find("rateOverTme"), std::string::npos) << built.error;
  EXPECT_TRUE(built.roots.empty());
}

TEST(SceneFileTest, EnumValuesPastTheirListAreRefusedBeforeAnythingIndexesWithThem) {
  struct Case {
    const char* component;
    const char* fields;
    const char* message;
  };
  // Most rows sit one step outside their list (-1, 2 after 0 to 1, 3 after 0 to 2); the first
  // takes the largest 32-bit int. The Animator row also checks that a nested field is reported by
  // its full path, list indexes included.
  const Case cases[] = {
      {"MeshRenderer", R"({"mesh": 2147483647})",
       R"(field "mesh": expected one of the values 0 to 6, got 2147483647)"},
      {"MeshRenderer", R"({"mesh": -1})", R"(field "mesh": expected one of the values 0 to 6)"},
      {"ParticleSystem", R"({"shape": 2})", R"(field "shape": expected one of the values 0 to 1)"},
      {"Animator", R"({"states": [{"name": "S", "tracks": [{"property": 3}]}]})",
       R"(field "states[0].tracks[0].property": expected one of the values 0 to 2, got 3)"},
  };
  for (const Case& c : cases) {
    Context context;
    const ObjectsBuild built =
        Build(context, std::string(R"({"objects": [{"name": "o", "components": [{"type": ")") +
                           c.component + R"(", "fields": )" + c.fields + "}]}]}");
    // A substring match lets a row leave out the end of the message, as the -1 row does.
    EXPECT_NE(built.error.find(c.message), std::string::npos) << built.error;
    EXPECT_TRUE(built.roots.empty());
  }
}

}  // namespace
}  // namespace gk
