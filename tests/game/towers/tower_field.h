// TowerField: an empty battlefield scene run by the headless driver, one physics step per
// frame (0.02 s frames), with a fixed seed. Tests put enemies, towers and projectile
// templates on it in code and step it.
#pragma once

#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/animator.h"
#include "engine/render/particle_system.h"
#include "game/enemies/enemy.h"
#include "game/level/ui_controller.h"
#include "game/towers/tower.h"

namespace gk::testing {

// A tower kind that only notes the game time of each attack.
class ProbeTower : public Tower {
  GK_COMPONENT(ProbeTower)
  std::vector<float> attacks;  // game time of every Attack
  Prefab shot;                 // the shot it would fire; none by default
  void Attack() override { attacks.push_back(time().time()); }
  [[nodiscard]] const Prefab& ShotTemplate() const override { return shot; }
};

class TowerField {
 public:
  static constexpr const char* kName = "Field";
  static constexpr std::uint64_t kSeed = 301;

  TowerField()
      : engine_(
            [](Context& c, const std::string& name, int index) {
              return SceneBuild{std::make_unique<Scene>(c, name, index), ""};
            },
            {kName}),
        driver_(engine_, Time::kFixedDeltaTime) {
    engine_.context().random().Seed(kSeed);
    EXPECT_EQ(engine_.scenes().LoadNow(kName), "");
  }

  Scene& scene() { return *engine_.activeScene(); }
  Context& context() { return engine_.context(); }
  Time& time() { return engine_.context().time(); }
  Random& random() { return engine_.context().random(); }
  // Frames of one physics step each.
  void Steps(int n) { driver_.RunFrames(n); }

  // ---- templates: object trees outside the scene, alive as long as the field ----
  GameObject& TemplateRoot(const std::string& name) {
    templates_.push_back(std::make_unique<GameObject>(name));
    return *templates_.back();
  }
  static GameObject& TemplateChild(GameObject& parent, const std::string& name) {
    auto child = std::make_unique<GameObject>(name);
    GameObject& raw = *child;
    parent.AdoptChild(std::move(child));
    return raw;
  }
  static Prefab PrefabOf(const GameObject& root) { return {root.name(), &root}; }
  // A template of one projectile kind with the given flight values.
  template <class P>
  Prefab ProjectileTemplate(const std::string& name, float flightSpeed, float flightAltitude = 3,
                            P** out = nullptr) {
    GameObject& root = TemplateRoot(name);
    auto* p = root.AddComponent<P>();
    p->flightSpeed = flightSpeed;
    p->flightAltitude = flightAltitude;
    if (out) *out = p;
    return PrefabOf(root);
  }
  // A template of a marker object (pop-ups, hit effects) with a particle effect on it.
  Prefab EffectTemplate(const std::string& name) {
    GameObject& root = TemplateRoot(name);
    root.AddComponent<ParticleSystem>()->playOnAwake = false;
    return PrefabOf(root);
  }

  // ---- scene objects ----
  // An enemy tagged "Enemy" with a ball collider and a damage point one unit above it.
  Enemy* AddEnemy(const std::string& name, const glm::vec3& at, float health = 100,
                  float colliderRadius = 0.5f) {
    GameObject* o = scene().CreateObject(name);
    o->tag = "Enemy";
    o->transform().SetPosition(at);
    o->AddComponent<SphereCollider>()->radius = colliderRadius;
    GameObject* point = scene().CreateObject("DamagePoint", &o->transform());
    point->transform().SetLocalPosition({0, 1, 0});
    auto* e = o->AddComponent<Enemy>();
    e->health = health;
    e->damagePoint = point;
    e->position = at;  // as sampled, before its first step
    return e;
  }
  // Moves an enemy; its recorded position follows in its next physics step.
  static void Move(Enemy& enemy, const glm::vec3& to) { enemy.transform().SetPosition(to); }

  // A standing tower of kind T tagged "Tower" with a box collider and a figure child.
  template <class T>
  T* AddTower(const std::string& name, const glm::vec3& at, float actionRadius = 5,
              float cooldown = 1) {
    GameObject* o = scene().CreateObject(name);
    o->tag = "Tower";
    o->transform().SetPosition(at);
    o->AddComponent<BoxCollider>()->size = {2, 2, 2};
    GameObject* figure = scene().CreateObject("Hero", &o->transform());
    figure->transform().SetLocalPosition({0, 1, 0});
    GameObject* muzzle = scene().CreateObject("Muzzle", &figure->transform());
    muzzle->transform().SetLocalPosition({0, 1, 0});
    auto* t = o->AddComponent<T>();
    t->actionRadius = actionRadius;
    t->cooldown = cooldown;
    t->hero = figure;
    if constexpr (requires { t->attackPosition; }) t->attackPosition = muzzle;
    t->Stand();
    return t;
  }

  // A copy of a projectile template at a world point, as a tower would spawn it.
  template <class P>
  P* Spawn(const Prefab& projectile, const glm::vec3& at) {
    return scene().Instantiate(projectile, at, glm::quat(1, 0, 0, 0))->GetComponent<P>();
  }

  // A HUD whose pop-ups are copies of the "Miss" and "Crit" markers.
  UIController* AddHud() {
    auto* hud = scene().CreateObject("HUD")->AddComponent<UIController>();
    hud->missingMessage = PrefabOf(TemplateRoot("Miss"));
    hud->criticalMessage = PrefabOf(TemplateRoot("Crit"));
    return hud;
  }
  // Live objects of that name anywhere in the scene.
  [[nodiscard]] int CountNamed(const std::string& name) const {
    int n = 0;
    std::vector<const GameObject*> stack;
    for (const auto& root : engine_.activeScene()->roots()) stack.push_back(root.get());
    while (!stack.empty()) {
      const GameObject* o = stack.back();
      stack.pop_back();
      if (o->name() == name && !o->destroyed()) ++n;
      for (const auto& child : o->children()) stack.push_back(child.get());
    }
    return n;
  }
  // Live components of type T in the scene.
  template <class T>
  [[nodiscard]] std::vector<T*> All() const {
    return engine_.activeScene()->FindObjectsOfType<T>();
  }

 private:
  std::vector<std::unique_ptr<GameObject>> templates_;  // outlive every scene of the run
  Engine engine_;                                       // the run
  HeadlessDriver driver_;                               // one physics step per frame
};

}  // namespace gk::testing
