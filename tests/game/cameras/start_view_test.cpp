// The start view of every level, from a person's seat: Play pressed after the card has been
// read, then towers dropped beside the keep and at the building area's four corners. Each of
// them, and the keep from its foot to its top, shows between the HUD's top cards and its tower
// buttons, at the window shapes a player may have.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/vec2.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/scene_file_source.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "game/autoplay/level_run.h"
#include "game/battlefield/main_tower.h"
#include "game/battlefield/restricted_area.h"
#include "game/cameras/camera_controller.h"
#include "game/level/level_check.h"
#include "game/register_components.h"
#include "support/hud_band.h"

namespace gk {
namespace {

const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";

struct Shape {
  int width, height;
  bool towers;  // the towers at the corners too, not only the keep
};

TEST(StartView, AfterALatePlayTheKeepAndTheBuildingAreaShowClearOfTheHud) {
  const SceneList list = ReadSceneList(kAssets);
  ASSERT_EQ(list.error, "");
  const Shape shapes[] = {{1280, 720, true}, {800, 600, false}, {2560, 1080, false}};
  for (int l = 1; l <= 8; ++l) {
    for (const Shape& shape : shapes) {
      const std::string level = "Level" + std::to_string(l);
      SCOPED_TRACE(level + " at " + std::to_string(shape.width) + "x" +
                   std::to_string(shape.height));
      Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
      Context& c = engine.context();
      RegisterAllComponents(c);
      Display& display = Display::Of(c);
      display.width = shape.width;
      display.height = shape.height;
      std::ostringstream out, err;
      LevelRun run(engine, out, err);
      ASSERT_EQ(run.Load(level), "");
      Scene& scene = *engine.activeScene();
      const RestrictedArea* area = scene.FindObjectOfType<RestrictedArea>();
      const MainTower* keep = scene.FindObjectOfType<MainTower>();
      ASSERT_TRUE(area && keep);
      const int x0 = static_cast<int>(area->pointA.x), z0 = static_cast<int>(area->pointA.z);
      const int x1 = static_cast<int>(area->pointB.x), z1 = static_cast<int>(area->pointB.z);
      const glm::vec3 k = keep->transform().position();
      // Footprints' lowest cells: beside the keep, and in each corner of the area.
      std::vector<glm::ivec2> spots = {{static_cast<int>(k.x) + 2, static_cast<int>(k.z) - 1}};
      if (shape.towers) {
        spots.insert(spots.end(), {{x0, z0}, {x1 - 1, z0}, {x0, z1 - 1}, {x1 - 1, z1 - 1}});
      }
      std::string script = "2 play\n";
      for (std::size_t i = 0; i < spots.size(); ++i) {
        script += std::to_string(2.5 + 0.1 * static_cast<double>(i)) + " place archer " +
                  std::to_string(spots[i].x) + " " + std::to_string(spots[i].y) + "\n";
      }
      run.Run(LevelScript::Parse(script, "script"), 4);

      Camera* camera = Camera::main(scene);
      ASSERT_NE(camera, nullptr);
      const glm::vec2 screen(static_cast<float>(shape.width), static_cast<float>(shape.height));
      const test::ClearRows band = test::HudClearRows(scene, screen);
      ASSERT_LT(band.bottom, band.top);
      const auto shows = [&](const glm::vec3& world, const std::string& what) {
        const glm::vec3 p = camera->WorldToScreenPoint(world);
        EXPECT_GT(p.x, 0) << what;
        EXPECT_LT(p.x, screen.x) << what;
        EXPECT_GT(p.y, band.bottom) << what << " under the tower buttons";
        EXPECT_LT(p.y, band.top) << what << " under the top cards";
      };
      shows(k, "the keep's foot");
      shows(k + glm::vec3(0, 5, 0), "the keep's top");
      for (const glm::ivec2& s : spots) {
        const glm::vec3 centre(static_cast<float>(s.x) + 0.5f, 0, static_cast<float>(s.y) + 0.5f);
        const std::string what =
            "the tower at " + std::to_string(s.x) + " " + std::to_string(s.y);
        shows(centre, what);
        shows(centre + glm::vec3(0, 2.5f, 0), what + ", its top");
      }
      EXPECT_NE(out.str().find("\"event\":\"place\""), std::string::npos) << out.str();
    }
  }
}

}  // namespace
}  // namespace gk
