// Animator: plays named states of keyframed motion on its object and its children. A state is
// data in the scene or template file: a duration, a loop flag, the state to go to when it ends
// (empty: hold the last pose), and tracks. A track moves one property (local position, local
// rotation as Euler degrees, or local scale) of one object, found by its path of names below
// the animator's object ("Figure/Bow"; empty: the animator's own object), through keyframes
// that are interpolated linearly. Before the first key a track holds the first value, after
// the last key the last value. Rotations interpolate their Euler angles, so a track can turn
// by more than half a turn between two keys.
//
// Play("Shot") starts a state from its beginning (also when it is already playing). The
// animator runs on the scaled clock (time scale 0 holds the pose) unless `unscaledTime` is set
// (user-interface animations that must move while the game is paused), and applies the pose
// in its Update. A pose whose time stands still (a held last pose, a paused game) is not
// written again to parts that nobody else moved since; edits of the keys show once the
// state's time moves on. Where nothing draws (the context says so) the states run on and
// switch as ever, but no pose is written.
//
// Animators that show the same state (by its content: copies of one template) at the same
// time in a frame share one sampling of its tracks (PoseSamples): a group that spawned
// together is posed for the price of one. The content is looked at when a state is entered
// and when the fields are visited (a scene file, the inspector); code that rewrites a
// playing state's keys plays it again for every animator to see them.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/reflect.h"

namespace gk {

class PoseSamples;

struct AnimationKey : Reflectable {
  float time = 0;      // seconds from the state's start
  glm::vec3 value{0};  // position, Euler degrees or scale

  AnimationKey() = default;
  AnimationKey(float t, const glm::vec3& v) : time(t), value(v) {}
  void Reflect(FieldVisitor& v) override {
    GK_FIELD(v, time);
    GK_FIELD(v, value);
  }
};

struct AnimationTrack : Reflectable {
  enum class Property { kPosition = 0, kRotation = 1, kScale = 2 };
  friend constexpr int EnumCount(Property) { return 3; }

  std::string target;                       // path of child names; empty: the animator's object
  Property property = Property::kPosition;  // which local value the keys set
  std::vector<AnimationKey> keys;           // in order of time

  void Reflect(FieldVisitor& v) override {
    GK_FIELD(v, target);
    GK_FIELD(v, property);
    GK_FIELD(v, keys);
  }
  // The value at `time` (keys must be in order of time and not empty).
  [[nodiscard]] glm::vec3 Evaluate(float time) const;
};

struct AnimatorState : Reflectable {
  std::string name;                    // what Play asks for ("Shot", "Open")
  float duration = 1;                  // seconds
  bool loop = false;                   // starts over at the end
  std::string next;                    // state to go to at the end; empty: hold the pose
  std::vector<AnimationTrack> tracks;  // what moves

  void Reflect(FieldVisitor& v) override {
    GK_FIELD(v, name);
    GK_FIELD(v, duration);
    GK_FIELD(v, loop);
    GK_FIELD(v, next);
    GK_FIELD(v, tracks);
  }
};

class Animator : public Component {
  GK_COMPONENT(Animator)

  std::vector<AnimatorState> states;  // the states it can play
  std::string defaultState;           // played when the object wakes; empty: none
  float speed = 1;                    // multiplies the clock
  bool unscaledTime = false;          // run on real time, not the scaled clock

  Animator() = default;
  Animator(const Animator& other);

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Update() override;

  // Starts the named state from its beginning; false (and a message) when there is none.
  bool Play(const std::string& stateName);
  // Advances the current state by `seconds` and applies its pose (Update calls it).
  void Step(float seconds);

  // The name of the state playing (or holding its last pose); empty before any.
  [[nodiscard]] const std::string& currentState() const;
  // Time in the state over its duration: 0 at the start, 1 at the end of the first pass;
  // a looping state counts on (2.5 is halfway through the third pass).
  [[nodiscard]] float normalizedTime() const;
  [[nodiscard]] bool IsPlaying(const std::string& stateName) const;

 private:
  [[nodiscard]] int FindState(const std::string& stateName) const;
  void Enter(int stateIndex);
  void ApplyPose();
  [[nodiscard]] Transform* ResolveTarget(std::string_view path) const;

  // Brings the parts' plain pointers up to date after objects left the animator's tree.
  void CheckParts();

  // The object one track of the current state moves, and what it looked like after.
  struct Part {
    Ref<GameObject> object;          // resolved on Enter; empty when missing or gone
    Transform* transform = nullptr;  // the object's, while it is known to be below us
    bool outside = false;            // moved out from under us: read through `object` instead
    std::uint64_t stamp = 0;         // its transform's change stamp right after our last write
  };

  int current_ = -1;                // index into states, or -1
  float stateTime_ = 0;             // seconds since the state began
  float poseTime_ = 0;              // the time in the state that the parts were last posed for
  bool posed_ = false;              // poseTime_ holds for the current state
  std::vector<Part> parts_;         // per track of the current state
  std::uint64_t partsChecked_ = 0;  // our object's departuresBelow() when parts_ was checked
  std::uint64_t clip_ = 0;          // the current state's fingerprint (PoseSamples)
  PoseSamples* poseSamples_ = nullptr;  // the scene's, once asked for
};

}  // namespace gk
