// The enemies' figures in assets/templates: each kind walks (its Animator plays a looping
// "Walk" that moves legs it really has), the kinds differ in size as their names say, the
// overhead panel floats just above the figure and grows with it, and the figure's main colour
// stands apart from every level's ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/data/json_file.h"
#include "engine/data/template_library.h"
#include "engine/render/animator.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_panel.h"
#include "game/register_components.h"
#include "support/level_grounds.h"
#include "tests/engine/render/scene_frames.h"

namespace gk {
namespace {

const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";
const char* const kKinds[] = {"Goblin", "Wolf", "Orc", "Shieldbearer", "Troll", "Ogre", "Sapper"};

struct Box {
  glm::vec3 min{1e9f};
  glm::vec3 max{-1e9f};
  [[nodiscard]] glm::vec3 size() const { return max - min; }
};

// The world box of every drawn part below `object`, from each mesh's corners.
void Grow(const GameObject& object, Box& box) {
  if (const auto* r = object.GetComponent<MeshRenderer>()) {
    const float half = 0.5f;
    const float tall =
        r->mesh == MeshKind::kCylinder || r->mesh == MeshKind::kCapsule ? 1.0f : 0.5f;
    const glm::mat4 m = object.transform().localToWorldMatrix();
    for (int i = 0; i < 8; ++i) {
      const glm::vec4 corner((i & 1 ? half : -half), (i & 2 ? tall : -tall), (i & 4 ? half : -half),
                             1);
      const glm::vec3 p(m * corner);
      box.min = glm::min(box.min, p);
      box.max = glm::max(box.max, p);
    }
  }
  const Transform& t = object.transform();
  for (std::size_t i = 0; i < t.childCount(); ++i) Grow(t.GetChild(i)->gameObject(), box);
}

// A field with the templates of assets/templates, frames run by hand.
class Field {
 public:
  Field() : library_(context_, kAssets + "/templates") {
    RegisterAllComponents(context_);
    scene_ = std::make_unique<Scene>(context_, "Field");
  }
  GameObject* Spawn(const std::string& name) {
    const TemplateLibrary::Lookup found = library_.Get(name);
    EXPECT_EQ(found.error, "") << name;
    if (!found.prefab) return nullptr;
    return scene_->Instantiate(found.prefab, glm::vec3(0), glm::quat(1, 0, 0, 0));
  }
  Scene& scene() { return *scene_; }
  TemplateLibrary& library() { return library_; }

 private:
  Context context_;
  TemplateLibrary library_;
  std::unique_ptr<Scene> scene_;
};

// Local rotations of every object of a tree, by path.
void Pose(const Transform& t, const std::string& path, std::map<std::string, glm::quat>& out) {
  out[path] = t.localRotation();
  for (std::size_t i = 0; i < t.childCount(); ++i) {
    const Transform& child = *t.GetChild(i);
    Pose(child, path + "/" + child.gameObject().name(), out);
  }
}

TEST(EnemyFigures, EveryKindWalksWithLimbsItHas) {
  for (const char* kind : kKinds) {
    SCOPED_TRACE(kind);
    Field f;
    GameObject* enemy = f.Spawn(kind);
    ASSERT_NE(enemy, nullptr);
    auto* animator = enemy->GetComponentInChildren<Animator>();
    ASSERT_NE(animator, nullptr);
    // Every track moves something that exists: a misspelt path would leave a limb still.
    for (const AnimatorState& s : animator->states) {
      for (const AnimationTrack& t : s.tracks) {
        const Transform* at =
            t.target.empty() ? &animator->transform() : animator->transform().Find(t.target);
        EXPECT_NE(at, nullptr) << "track target \"" << t.target << "\"";
        EXPECT_GE(t.keys.size(), 2u) << t.target;
      }
    }
    std::map<std::string, glm::quat> before, after;
    test::RunFrame(f.scene());
    EXPECT_TRUE(animator->IsPlaying("Walk"));
    Pose(enemy->transform(), "", before);
    test::RunFrames(f.scene(), 7);  // part of a stride for the quickest and the slowest
    EXPECT_TRUE(animator->IsPlaying("Walk"));
    Pose(enemy->transform(), "", after);
    int moved = 0;
    for (const auto& [path, rotation] : before) {
      if (glm::dot(rotation, after[path]) < 0.9999f) ++moved;
    }
    EXPECT_GE(moved, 2) << "legs that swing";
    // A looping walk: after whole cycles the pose comes back.
    const AnimatorState& walk = animator->states.front();
    EXPECT_TRUE(walk.loop);
  }
}

TEST(EnemyFigures, SizesDifferAndThePanelSitsOverTheFigureAndGrowsWithIt) {
  Field f;
  std::map<std::string, Box> boxes;
  std::map<std::string, float> barWidth;
  for (const char* kind : kKinds) {
    SCOPED_TRACE(kind);
    GameObject* enemy = f.Spawn(kind);
    ASSERT_NE(enemy, nullptr);
    Box box;
    Grow(*enemy, box);
    boxes[kind] = box;
    const auto* e = enemy->GetComponent<Enemy>();
    ASSERT_NE(e, nullptr);
    // The bar floats above the head, never inside the figure nor far off in the air.
    EXPECT_GT(e->offset.y, box.max.y);
    EXPECT_LT(e->offset.y, box.max.y + 1.0f);
    ASSERT_TRUE(e->enemyPanel);
    const auto* panel = e->enemyPanel.root->GetComponent<EnemyPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->HPBar);
    barWidth[kind] = panel->HPBar->gameObject()->GetComponent<RectTransform>()->sizeDelta.x;
  }
  // The wolf runs on four legs: longer than it is tall. The goblin is the smallest upright
  // kind; the troll and the ogre tower over the orc, the ogre over everything.
  EXPECT_GT(boxes["Wolf"].size().z, boxes["Wolf"].size().y);
  for (const char* kind : {"Orc", "Shieldbearer", "Troll", "Ogre"}) {
    EXPECT_GT(boxes[kind].size().y, boxes["Goblin"].size().y * 1.3f) << kind;
  }
  EXPECT_GT(boxes["Orc"].size().x, boxes["Goblin"].size().x * 1.5f);
  EXPECT_GT(boxes["Troll"].size().y, boxes["Orc"].size().y);
  EXPECT_GT(boxes["Ogre"].size().y, boxes["Troll"].size().y);
  // Bars grow with the figure's height.
  std::vector<std::string> byHeight(std::begin(kKinds), std::end(kKinds));
  std::sort(byHeight.begin(), byHeight.end(), [&](const std::string& a, const std::string& b) {
    return boxes[a].max.y < boxes[b].max.y;
  });
  for (std::size_t i = 1; i < byHeight.size(); ++i) {
    EXPECT_GE(barWidth[byHeight[i]], barWidth[byHeight[i - 1]]) << byHeight[i];
  }
  EXPECT_GT(barWidth["Ogre"], 2 * barWidth["Goblin"]);
}

TEST(EnemyFigures, TheMainColourStandsApartFromEveryGround) {
  const auto grounds = test::LevelGrounds(kAssets);
  ASSERT_FALSE(grounds.empty());
  Field f;
  for (const char* kind : kKinds) {
    SCOPED_TRACE(kind);
    GameObject* enemy = f.Spawn(kind);
    ASSERT_NE(enemy, nullptr);
    // The main colour: the one covering the most volume of the figure.
    std::map<std::string, float> volume;
    std::map<std::string, glm::vec3> colour;
    std::vector<const GameObject*> stack = {enemy};
    while (!stack.empty()) {
      const GameObject* o = stack.back();
      stack.pop_back();
      if (const auto* r = o->GetComponent<MeshRenderer>()) {
        const glm::vec3 s = o->transform().lossyScale();
        volume[r->materialName] += std::abs(s.x * s.y * s.z);
        colour[r->materialName] = glm::vec3(r->color);
      }
      const Transform& t = o->transform();
      for (std::size_t i = 0; i < t.childCount(); ++i)
        stack.push_back(&t.GetChild(i)->gameObject());
    }
    ASSERT_FALSE(volume.empty());
    const auto main =
        std::max_element(volume.begin(), volume.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    const glm::vec3 c = colour[main->first];
    for (const auto& [scene, colours] : grounds) {
      for (const glm::vec3& g : colours) {
        EXPECT_GT(glm::distance(c, g), 0.25f) << main->first << " against a ground of " << scene
                                              << " (" << g.r << ", " << g.g << ", " << g.b << ")";
      }
    }
  }
}

}  // namespace
}  // namespace gk
