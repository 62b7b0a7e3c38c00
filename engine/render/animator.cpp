// Animator: states, keyframe interpolation and applying the pose.
#include "engine/render/animator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/render/pose_samples.h"

namespace gk {

namespace {

constexpr float kMinDuration = 1.0f / 1000;  // a state of length 0 would divide by zero

const std::string kNoState;

}  // namespace

glm::vec3 AnimationTrack::Evaluate(float time) const {
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                      [](float t, const AnimationKey& k) { return t < k.time; });
  const AnimationKey& b = *after;
  const AnimationKey& a = *(after - 1);
  const float span = b.time - a.time;
  const float k = span > 0 ? (time - a.time) / span : 1.0f;
  return a.value + (b.value - a.value) * k;
}

Animator::Animator(const Animator& other)
    : Component(other),
      states(other.states),
      defaultState(other.defaultState),
      speed(other.speed),
      unscaledTime(other.unscaledTime) {}

void Animator::Reflect(FieldVisitor& v) {
  GK_FIELD(v, states);
  GK_FIELD(v, defaultState);
  GK_FIELD(v, speed);
  GK_FIELD(v, unscaledTime);
  // The fields may have been written (a scene file, the inspector): know the state by what
  // it holds now.
  if (current_ >= 0 && current_ < static_cast<int>(states.size()))
    clip_ = PoseSamples::Fingerprint(states[static_cast<std::size_t>(current_)]);
}

void Animator::Awake() {
  // Content written by hand: put keys in order and keep durations positive, and say so.
  const std::string& owner = gameObject()->name();
  for (AnimatorState& s : states) {
    if (!(s.duration >= kMinDuration)) {
      std::fprintf(
          stderr,
          "gridkeep: Animator on \"%s\", state \"%s\": duration %g is not positive; using %g\n",
          owner.c_str(), s.name.c_str(), static_cast<double>(s.duration),
          static_cast<double>(kMinDuration));
      s.duration = kMinDuration;
    }
    for (AnimationTrack& t : s.tracks) {
      auto byTime = [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; };
      if (!std::is_sorted(t.keys.begin(), t.keys.end(), byTime)) {
        std::fprintf(stderr,
                     "gridkeep: Animator on \"%s\", state \"%s\", track \"%s\": keys out of time "
                     "order; sorted\n",
                     owner.c_str(), s.name.c_str(), t.target.c_str());
        std::stable_sort(t.keys.begin(), t.keys.end(), byTime);
      }
    }
  }
  if (!defaultState.empty()) Play(defaultState);
}

void Animator::Update() { Step(unscaledTime ? time().unscaledDeltaTime() : time().deltaTime()); }

int Animator::FindState(const std::string& stateName) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == stateName) return static_cast<int>(i);
  }
  return -1;
}

bool Animator::Play(const std::string& stateName) {
  const int index = FindState(stateName);
  if (index < 0) {
    std::fprintf(stderr, "gridkeep: Animator on \"%s\": no state \"%s\"\n",
                 gameObject()->name().c_str(), stateName.c_str());
    return false;
  }
  Enter(index);
  ApplyPose();
  return true;
}

void Animator::Enter(int stateIndex) {
  current_ = stateIndex;
  stateTime_ = 0;
  posed_ = false;
  const AnimatorState& s = states[static_cast<std::size_t>(stateIndex)];
  clip_ = PoseSamples::Fingerprint(s);
  parts_.resize(s.tracks.size());
  for (std::size_t i = 0; i < s.tracks.size(); ++i) {
    Transform* target = ResolveTarget(s.tracks[i].target);
    parts_[i] = Part{};
    parts_[i].object = target ? &target->gameObject() : nullptr;
    parts_[i].transform = target;
  }
  partsChecked_ = gameObject()->departuresBelow();
}

void Animator::CheckParts() {
  // A part that is gone has left our tree; one still below us stays good as a plain pointer.
  // One moved elsewhere is still ours to move, but may go without our tree hearing of it.
  for (Part& part : parts_) {
    GameObject* object = part.object.get();
    part.transform = object ? &object->transform() : nullptr;
    part.outside = object && !object->transform().IsChildOf(transform());
  }
  partsChecked_ = gameObject()->departuresBelow();
}

Transform* Animator::ResolveTarget(std::string_view path) const {
  Transform* at = &transform();
  std::size_t begin = 0;
  while (at && begin < path.size()) {
    std::size_t end = path.find('/', begin);
    if (end == std::string_view::npos) end = path.size();
    if (end > begin) at = at->Find(path.substr(begin, end - begin));
    begin = end + 1;
  }
  return at;
}

void Animator::Step(float seconds) {
  if (current_ < 0 || current_ >= static_cast<int>(states.size())) return;
  stateTime_ += seconds * speed;
  const AnimatorState& s = states[static_cast<std::size_t>(current_)];
  if (!s.loop && stateTime_ >= s.duration) {
    const int next = s.next.empty() ? -1 : FindState(s.next);
    if (next >= 0) {
      // The ending state's last pose first: what the next state does not move stays there.
      const float overflow = stateTime_ - s.duration;
      stateTime_ = s.duration;
      ApplyPose();
      Enter(next);
      stateTime_ = overflow;  // one switch per step; a longer overflow runs on next frame
    } else {
      stateTime_ = s.duration;
    }
  }
  ApplyPose();
}

void Animator::ApplyPose() {
  if (current_ < 0 || current_ >= static_cast<int>(states.size())) return;
  if (!context().drawn()) {
    posed_ = false;  // nothing shows the pose; a later one writes every part
    return;
  }
  const AnimatorState& s = states[static_cast<std::size_t>(current_)];
  const float duration = std::max(s.duration, kMinDuration);
  const float t = s.loop ? std::fmod(stateTime_, duration) : std::min(stateTime_, duration);
  // Time standing still: a part shows this pose already unless someone moved it since.
  const bool samePose = posed_ && t == poseTime_;
  if (gameObject()->departuresBelow() != partsChecked_) CheckParts();
  const std::size_t n = std::min(s.tracks.size(), parts_.size());
  // Taken on the first part that needs writing: a held pose asks for nothing.
  const PoseSamples::Sample* samples = nullptr;
  for (std::size_t i = 0; i < n; ++i) {
    const AnimationTrack& track = s.tracks[i];
    Part& part = parts_[i];
    if (part.outside) {
      GameObject* object = part.object.get();
      part.transform = object ? &object->transform() : nullptr;
    }
    if (!part.transform || track.keys.empty()) continue;
    Transform& tr = *part.transform;
    if (samePose && tr.lastChange() == part.stamp) continue;
    if (!samples) {
      if (!poseSamples_) poseSamples_ = &scene().Service<PoseSamples>();
      samples = poseSamples_->Sampled(time().frameCount(), clip_, s, t);
    }
    const PoseSamples::Sample& sample = samples[i];
    switch (track.property) {
      case AnimationTrack::Property::kPosition:
        tr.SetLocalPosition(sample.value);
        break;
      case AnimationTrack::Property::kRotation:
        tr.SetLocalRotation(sample.rotation);
        break;
      case AnimationTrack::Property::kScale:
        tr.SetLocalScale(sample.value);
        break;
    }
    part.stamp = tr.lastChange();
  }
  poseTime_ = t;
  posed_ = true;
}

const std::string& Animator::currentState() const {
  if (current_ < 0 || current_ >= static_cast<int>(states.size())) return kNoState;
  return states[static_cast<std::size_t>(current_)].name;
}

float Animator::normalizedTime() const {
  if (current_ < 0 || current_ >= static_cast<int>(states.size())) return 0;
  return stateTime_ / std::max(states[static_cast<std::size_t>(current_)].duration, kMinDuration);
}

bool Animator::IsPlaying(const std::string& stateName) const {
  if (current_ < 0 || current_ >= static_cast<int>(states.size())) return false;
  const AnimatorState& s = states[static_cast<std::size_t>(current_)];
  return s.name == stateName && (s.loop || stateTime_ < s.duration);
}

}  // namespace gk
