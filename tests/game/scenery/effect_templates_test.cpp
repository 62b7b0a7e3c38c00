// The transient effects of assets/templates (hit sparks, death puffs, blasts, splashes, the
// spawn flash, the shots' sounds, the pop-ups): each ends through DestroyOverTime, never by a
// particle system removing its object, and lives long enough for its own sound to finish even
// at x4 game speed (the sound plays on real time, the removal counts game time). Copied onto
// a field, each is gone once its time is up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/app/engine.h"
#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_source.h"
#include "engine/data/template_library.h"
#include "engine/render/particle_system.h"
#include "game/register_components.h"
#include "game/scenery/destroy_over_time.h"
#include "game/scenery/random_pitcher.h"

namespace gk {
namespace {

const std::string kTemplates = std::string(GK_SOURCE_DIR) + "/assets/templates";
constexpr float kFastestSpeed = 4;  // game seconds per real second at x4

const char* const kEffects[] = {"HitSparks",         "DeathPuff",       "FireballBurst",
                                "ShellBlast",        "PotionSplash",    "SpawnFlash",
                                "ArcherShotSound",   "WizardShotSound", "MortarShotSound",
                                "SorcererShotSound", "CriticalMessage", "MissMessage"};

TEST(EffectTemplates, EveryEffectEndsThroughDestroyOverTimeAfterItsSound) {
  Context context;
  RegisterAllComponents(context);
  TemplateLibrary library(context, kTemplates);
  const AudioClips clips;
  for (const char* name : kEffects) {
    SCOPED_TRACE(name);
    const TemplateLibrary::Lookup found = library.Get(name);
    ASSERT_EQ(found.error, "");
    const GameObject& root = *found.prefab.root;
    const auto* end = root.GetComponent<DestroyOverTime>();
    ASSERT_NE(end, nullptr);
    EXPECT_GT(end->overTime, 0);
    std::vector<ParticleSystem*> particles;
    root.GetComponentsInChildren(particles, true);
    for (const auto* p : particles) {
      EXPECT_FALSE(p->destroyWhenDone) << "ends by DestroyOverTime alone";
      EXPECT_FALSE(p->looping);
    }
    std::vector<AudioSource*> sources;
    root.GetComponentsInChildren(sources, true);
    for (const auto* source : sources) {
      const auto clip = clips.Find(source->clip);
      ASSERT_TRUE(clip) << source->clip;
      EXPECT_FALSE(source->loop);
      float lowest = source->pitch;
      if (const auto* pitcher = root.GetComponent<RandomPitcher>()) lowest = pitcher->minRange;
      EXPECT_GE(end->overTime, kFastestSpeed * clip->length() / lowest)
          << source->clip << " would be cut off at x4";
    }
  }
}

TEST(EffectTemplates, NoTemplateLeavesItsRemovalToAParticleSystem) {
  Context context;
  RegisterAllComponents(context);
  TemplateLibrary library(context, kTemplates);
  for (const auto& entry : std::filesystem::directory_iterator(kTemplates)) {
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    const TemplateLibrary::Lookup found = library.Get(name);
    ASSERT_EQ(found.error, "");
    std::vector<ParticleSystem*> particles;
    found.prefab.root->GetComponentsInChildren(particles, true);
    for (const auto* p : particles) {
      EXPECT_FALSE(p->destroyWhenDone);
    }
  }
}

TEST(EffectTemplates, ACopyIsGoneOnceItsTimeIsUp) {
  for (const char* name : kEffects) {
    SCOPED_TRACE(name);
    Engine engine(
        [](Context& c, const std::string& scene, int index) {
          return SceneBuild{std::make_unique<Scene>(c, scene, index), ""};
        },
        {"Field"});
    RegisterAllComponents(engine.context());
    ASSERT_EQ(engine.scenes().LoadNow("Field"), "");
    HeadlessDriver driver(engine);
    TemplateLibrary& library = TemplateLibrary::In(engine.context(), kTemplates);
    const TemplateLibrary::Lookup found = library.Get(name);
    ASSERT_EQ(found.error, "");
    const float overTime = found.prefab.root->GetComponent<DestroyOverTime>()->overTime;
    const Ref<GameObject> copy =
        engine.activeScene()->Instantiate(found.prefab, glm::vec3(0), glm::quat(1, 0, 0, 0));
    driver.RunFrames(static_cast<int>(overTime * 60 * 0.9f));
    EXPECT_FALSE(copy.empty()) << "gone too early";
    driver.RunFrames(static_cast<int>(overTime * 60 * 0.1f) + 3);
    EXPECT_TRUE(copy.empty());
  }
}

}  // namespace
}  // namespace gk
