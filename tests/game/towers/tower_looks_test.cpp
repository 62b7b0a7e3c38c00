// How the towers of assets/templates look and sound: every shot of every level plays its
// kind's clip at a pitch drawn within its RandomPitcher's range (and not the same every time),
// the sound's copy removes itself, and each level of a kind stands taller and is made of more
// than the one before; no tower wears the tall green cone that read as a pine tree.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/data/template_library.h"
#include "engine/render/mesh_renderer.h"
#include "game/register_components.h"
#include "game/scenery/destroy_over_time.h"
#include "game/scenery/random_pitcher.h"
#include "tests/game/towers/tower_field.h"

namespace gk::testing {
namespace {

const std::string kTemplates = std::string(GK_SOURCE_DIR) + "/assets/templates";

struct Kind {
  const char* name;
  const char* clip;
};
const Kind kKinds[] = {{"Archer", "BowTwang"},
                       {"Wizard", "FireballWhoosh"},
                       {"Mortar", "MortarThump"},
                       {"Sorcerer", "PotionPop"}};

TEST(TowerLooks, EveryShotPlaysItsKindsClipAtAPitchWithinItsRange) {
  for (const Kind& kind : kKinds) {
    for (int level = 1; level <= 3; ++level) {
      const std::string name = kind.name + std::string("Tower") + std::to_string(level);
      SCOPED_TRACE(name);
      TowerField field;
      RegisterAllComponents(field.context());
      TemplateLibrary& library = TemplateLibrary::In(field.context(), kTemplates);
      const TemplateLibrary::Lookup found = library.Get(name);
      ASSERT_EQ(found.error, "");
      // A sturdy target, so the tower keeps shooting.
      field.AddEnemy("enemy", {2, 0, 1}, 1e6f);
      GameObject* copy = field.scene().Instantiate(found.prefab, {0, 0, 0}, glm::quat(1, 0, 0, 0));
      Tower* tower = copy->GetComponent<Tower>();
      ASSERT_NE(tower, nullptr);
      ASSERT_TRUE(tower->shotSound);
      const std::string sound = tower->shotSound.name;
      tower->Stand();

      std::set<float> pitches;
      std::vector<Ref<GameObject>> copies;
      std::vector<AudioSource*> fresh;  // copies spawned in the last step, not yet started
      for (int step = 0; step < 50 * 12; ++step) {
        field.Steps(1);
        // A copy is checked in the step after it appeared: its pitch is drawn before its
        // first frame, and its sound reaches the mixer at the end of that frame.
        for (AudioSource* source : fresh) {
          const auto* pitcher = source->gameObject()->GetComponent<RandomPitcher>();
          ASSERT_NE(pitcher, nullptr);
          EXPECT_EQ(pitcher->source.get(), source);
          EXPECT_LT(pitcher->minRange, pitcher->maxRange);
          EXPECT_GE(source->pitch, pitcher->minRange);
          EXPECT_LE(source->pitch, pitcher->maxRange);
          EXPECT_EQ(source->clip, kind.clip);
          EXPECT_TRUE(source->isPlaying());
          EXPECT_GE(AudioMixer::Of(field.context()).voiceCount(), 1);
          pitches.insert(source->pitch);
        }
        fresh.clear();
        for (AudioSource* source : field.All<AudioSource>()) {
          GameObject* o = source->gameObject();
          if (o->name() != sound) continue;
          if (std::find(copies.begin(), copies.end(), Ref<GameObject>(o)) != copies.end()) {
            continue;
          }
          copies.emplace_back(o);
          fresh.push_back(source);
        }
      }
      EXPECT_GE(copies.size(), 4u) << "one sound a shot";
      EXPECT_GE(pitches.size(), 3u) << "pitches vary from shot to shot";
      // The first sounds have removed themselves by now.
      EXPECT_TRUE(copies.front().empty());
    }
  }
}

struct Figure {
  float height = 0;
  std::set<std::string> materials;  // what it is made of
};

void Measure(const GameObject& o, const glm::mat4& parent, Figure& f) {
  const Transform& t = o.transform();
  const glm::mat4 m = parent * glm::translate(glm::mat4(1), t.localPosition()) *
                      glm::mat4_cast(t.localRotation()) * glm::scale(glm::mat4(1), t.localScale());
  if (const auto* r = o.GetComponent<MeshRenderer>()) {
    f.materials.insert(r->materialName);
    const float tall =
        r->mesh == MeshKind::kCylinder || r->mesh == MeshKind::kCapsule ? 1.0f : 0.5f;
    for (int i = 0; i < 8; ++i) {
      const glm::vec4 corner(i & 1 ? 0.5f : -0.5f, i & 2 ? tall : -tall, i & 4 ? 0.5f : -0.5f, 1);
      f.height = std::max(f.height, (m * corner).y);
    }
    // A tall green cone reads as a tree, not as a tower's roof.
    const glm::vec4 c = r->color;
    const glm::vec3 s = t.lossyScale();
    const bool green = c.g > c.r + 0.1f && c.g > c.b + 0.1f;
    EXPECT_FALSE(r->mesh == MeshKind::kCone && green && s.y > 0.3f && s.x > 0.5f)
        << "a green cone roof on " << o.name();
  }
  for (std::size_t i = 0; i < t.childCount(); ++i) Measure(t.GetChild(i)->gameObject(), m, f);
}

TEST(TowerLooks, EachLevelStandsTallerAndRicherThanTheOneBefore) {
  Context context;
  RegisterAllComponents(context);
  TemplateLibrary library(context, kTemplates);
  for (const Kind& kind : kKinds) {
    Figure last;
    for (int level = 1; level <= 3; ++level) {
      const std::string name = kind.name + std::string("Tower") + std::to_string(level);
      SCOPED_TRACE(name);
      const TemplateLibrary::Lookup found = library.Get(name);
      ASSERT_EQ(found.error, "");
      Figure f;
      Measure(*found.prefab.root, glm::mat4(1), f);
      EXPECT_GT(f.height, last.height + 0.2f);
      EXPECT_GT(f.materials.size(), last.materials.size()) << "a level adds to the look";
      last = f;
    }
  }
}

}  // namespace
}  // namespace gk::testing
