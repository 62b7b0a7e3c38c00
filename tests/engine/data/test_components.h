// Components and records that the data tests load, copy and write.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/context.h"

namespace gk::testdata {

// Gives the data tests types that span many field kinds: scalars, text, glm vectors, an enum,
// references, prefabs and lists. Each Reflect passes its members one by one to a FieldVisitor, so
// the visitor decides what happens to them and the listing fixes their order. Lists nest through
// Turret, whose waves hold WaveRecords, which in turn hold Groups. RegisterTestComponents adds the
// two component types to a context; the records are plain members and need no such step.
enum class Mode { kIdle, kAim, kFire };
// The argument only picks the overload by its type; its value is ignored. The 3 is written by
// hand, so it must change with the enumerators.
constexpr int EnumCount(Mode) { return 3; }

struct Group : Reflectable {
  int amount = 1;
  float timeBetween = 1;
  Prefab enemy;
  void Reflect(FieldVisitor& v) override {
    GK_FIELD(v, amount);
    GK_FIELD(v, timeBetween);
    GK_FIELD(v, enemy);
  }
};

struct WaveRecord : Reflectable {
  std::vector<Group> groups;
  float relax = 0;
  bool done = false;
  void Reflect(FieldVisitor& v) override {
    GK_FIELD(v, groups);
    GK_FIELD(v, relax);
    GK_FIELD(v, done);
  }
};

class Probe : public Component {
  GK_COMPONENT(Probe)
  Ref<Component> sibling;
  Ref<Probe> child;
  Ref<GameObject> outside;
  int value = 0;
  int awakes = 0;  // not a field: counts lifecycle calls
  void Reflect(FieldVisitor& v) override {
    GK_FIELD(v, sibling);
    GK_FIELD(v, child);
    GK_FIELD(v, outside);
    GK_FIELD(v, value);
  }
  void Awake() override { ++awakes; }
};

class Turret : public Component {
  GK_COMPONENT(Turret)
  float health = 100;
  int level = 1;
  bool armed = false;
  std::string title = "turret";
  glm::vec3 offset{0};
  glm::vec4 tint{1};
  glm::vec2 size{1};
  glm::ivec2 cell{0};
  Mode mode = Mode::kIdle;
  Ref<GameObject> target;
  Ref<Probe> gunProbe;
  Ref<Component> anyProbe;
  Prefab shell;
  std::vector<int> numbers;
  std::vector<WaveRecord> waves;
  void Reflect(FieldVisitor& v) override {
    GK_FIELD(v, health);
    GK_FIELD(v, level);
    GK_FIELD(v, armed);
    GK_FIELD(v, title);
    GK_FIELD(v, offset);
    GK_FIELD(v, tint);
    GK_FIELD(v, size);
    GK_FIELD(v, cell);
    GK_FIELD(v, mode);
    GK_FIELD(v, target);
    GK_FIELD(v, gunProbe);
    GK_FIELD(v, anyProbe);
    GK_FIELD(v, shell);
    GK_FIELD(v, numbers);
    GK_FIELD(v, waves);
  }
  // An empty string means the values are acceptable. The default level 1 passes, while level 0
  // yields "level must be at least 1, got 0".
  [[nodiscard]] std::string CheckLoaded() const override {
    if (level < 1) return "level must be at least 1, got " + std::to_string(level);
    return {};
  }
};

inline void RegisterTestComponents(Context& context) {
  context.components().Add<Probe>();
  context.components().Add<Turret>();
}

inline std::string FixtureAssets() {
  return std::string(GK_SOURCE_DIR) + "/tests/fixtures/data/assets";
}

}  // namespace gk::testdata
