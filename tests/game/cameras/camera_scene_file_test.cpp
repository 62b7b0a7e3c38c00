// Both camera controls as scene files write them: every editor field by its name, references
// to the rig's cameras; limits that no value could meet are refused with a message.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene.h"
#include "engine/data/scene_loader.h"
#include "engine/render/register_render_components.h"
#include "game/cameras/camera_controller.h"
#include "game/cameras/lm_camera_controller.h"
#include "game/register_components.h"

namespace gk {
namespace {

// Registers the component types first, because the loader builds each object from type names in
// the text. A parse error is recorded without stopping, so the loader still runs on whatever value
// came back. The returned roots belong to the caller and are in no scene yet. The name
// "field.json" goes to the loader too, and the refusal test looks for it in the error.
ObjectsBuild Build(Context& context, const std::string& text) {
  RegisterRenderComponents(context.components());
  RegisterGameComponents(context);
  JsonParse parsed = ParseJsonText(text, "field.json");
  EXPECT_TRUE(parsed.error.empty()) << parsed.error;
  SceneLoader loader(context, nullptr);
  return loader.BuildScene(parsed.value, "field.json");
}

// Splices `controllerFields` into the text as it stands, so it must be a complete JSON object,
// braces included. The ids "main" and "ui" are what "@main" and "@ui" in those fields point to.
// The map's values are fixed here, and the first test checks them.
std::string Rig(const std::string& controllerFields) {
  return R"({"objects": [
    {"id": "rig", "rotation": [40, 0, 0], "components": [
      {"type": "CameraController", "fields": )" +
         controllerFields + R"(}],
     "children": [
       {"id": "main", "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 9}}]},
       {"id": "ui", "components": [{"type": "Camera", "fields": {"orthographic": true}}]}]},
    {"id": "map", "components": [{"type": "Camera"},
      {"type": "LMCameraController", "fields": {"sensitivity": 2, "foollowVel": 4, "maxX": 6, "maxY": 3}}]}
  ]})";
}

TEST(CameraSceneFile, EveryEditorFieldLoadsByName) {
  Context context;
  // Every value differs from the field's default, so a field the loader skipped shows.
  ObjectsBuild built = Build(context, Rig(R"({"mainCamera": "@main", "UICamera": "@ui",
      "mouseX": 15, "mouseY": 35, "ortSize": 6, "minAngle": 20, "maxAngle": 70,
      "sensitivity": 3, "androidSensitivity": 0.2, "initialT1Pos": [1, 2],
      "initialT2Pos": [3, 4], "Android": true, "PC": true, "isBlock": true, "cameraMode": 0})"));
  ASSERT_EQ(built.error, "");
  Scene scene(context);
  // The scene takes over every root before AwakeAll, so the components wake with the whole
  // hierarchy in place.
  for (auto& root : built.roots) scene.AdoptRoot(std::move(root));
  scene.AwakeAll();

  const CameraController* c = CameraController::current.get();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->gameObject(), scene.Find("rig"));
  // The file gives ids and no names, so the path "rig/main" is made of ids. Comparing pointers
  // shows that "@main" led to this very camera and not to an equal one.
  EXPECT_EQ(c->mainCamera.get(), scene.Find("rig/main")->GetComponent<Camera>());
  EXPECT_EQ(c->UICamera.get(), scene.Find("rig/ui")->GetComponent<Camera>());
  const CameraController defaults;
  EXPECT_FLOAT_EQ(c->mouseX, 15);
  EXPECT_FLOAT_EQ(c->mouseY, 35);
  EXPECT_FLOAT_EQ(c->ortSize, 6);
  EXPECT_FLOAT_EQ(c->minAngle, 20);
  EXPECT_FLOAT_EQ(c->maxAngle, 70);
  EXPECT_FLOAT_EQ(c->sensitivity, 3);
  EXPECT_FLOAT_EQ(c->androidSensitivity, 0.2f);
  EXPECT_EQ(c->initialT1Pos, glm::vec2(1, 2));
  EXPECT_EQ(c->initialT2Pos, glm::vec2(3, 4));
  EXPECT_TRUE(c->Android);
  EXPECT_TRUE(c->PC);
  EXPECT_TRUE(c->isBlock);
  // The file writes the mode as the number 0, which must load as Game.
  EXPECT_EQ(c->cameraMode, CameraMode::Game);
  // The file's values are not the defaults: each check above could fail.
  EXPECT_NE(defaults.Android, c->Android);
  EXPECT_NE(defaults.PC, c->PC);
  EXPECT_NE(defaults.isBlock, c->isBlock);
  EXPECT_NE(defaults.cameraMode, c->cameraMode);

  const auto* map = scene.Find("map")->GetComponent<LMCameraController>();
  ASSERT_NE(map, nullptr);
  const LMCameraController mapDefaults;
  // If 2 or 4 were the default, the value checks below would pass even with the field skipped.
  EXPECT_NE(mapDefaults.sensitivity, 2);
  EXPECT_NE(mapDefaults.foollowVel, 4);
  EXPECT_FLOAT_EQ(map->sensitivity, 2);
  EXPECT_FLOAT_EQ(map->foollowVel, 4);
  EXPECT_FLOAT_EQ(map->maxX, 6);
  EXPECT_FLOAT_EQ(map->maxY, 3);
}

TEST(CameraSceneFile, LimitsNoValueCouldMeetAreRefused) {
  struct Case {
    std::string text;
    std::string component, says;
  };
  // `says` is a fragment of the message: "minAngle (60" demands the offending value and leaves the
  // wording after it free.
  const Case cases[] = {
      {Rig(R"({"minAngle": 60, "maxAngle": 30})"), "CameraController", "minAngle (60"},
      {R"({"objects": [{"id": "map", "components": [
          {"type": "LMCameraController", "fields": {"maxX": -1}}]}]})",
       "LMCameraController", "maxX must be 0 or more"},
      {R"({"objects": [{"id": "map", "components": [
          {"type": "LMCameraController", "fields": {"maxY": -0.5}}]}]})",
       "LMCameraController", "maxY must be 0 or more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    // A fresh context for each case, since Build registers the component types anew on every call.
    Context context;
    ObjectsBuild built = Build(context, c.text);
    // One bad limit refuses the whole file: in the first case the map object is valid, yet no root
    // comes back.
    EXPECT_TRUE(built.roots.empty());
    EXPECT_NE(built.error.find("field.json"), std::string::npos) << built.error;
    EXPECT_NE(built.error.find(c.component), std::string::npos) << built.error;
    EXPECT_NE(built.error.find(c.says), std::string::npos) << built.error;
  }
}

}  // namespace
}  // namespace gk
