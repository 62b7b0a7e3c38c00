// PoseSamples: one sampling of a state's tracks per frame and time.
#include "engine/render/pose_samples.h"

#include <bit>
#include <string>

#include "engine/core/math.h"
#include "engine/render/animator.h"

namespace gk {

namespace {

// Euler degrees as a rotation. Keyframed parts mostly swing about one axis (a leg about x):
// that turn is the same rotation without the products with the two turns by zero.
glm::quat PoseRotation(const glm::vec3& degrees) {
  if (degrees.y == 0 && degrees.z == 0) return glm::angleAxis(glm::radians(degrees.x), kRight);
  return EulerToQuat(degrees);
}

constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

void Mix(std::uint64_t& h, const void* data, std::size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < bytes; ++i) {
    h ^= p[i];
    h *= kFnvPrime;
  }
}
void Mix(std::uint64_t& h, float f) { Mix(h, &f, sizeof f); }
void Mix(std::uint64_t& h, std::uint64_t n) { Mix(h, &n, sizeof n); }
void Mix(std::uint64_t& h, const std::string& s) {
  Mix(h, static_cast<std::uint64_t>(s.size()));
  Mix(h, s.data(), s.size());
}

std::uint64_t Spread(std::uint64_t clip, std::uint32_t timeBits) {
  std::uint64_t h = clip ^ (static_cast<std::uint64_t>(timeBits) * 0x9E3779B97F4A7C15ull);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

}  // namespace

std::uint64_t PoseSamples::Fingerprint(const AnimatorState& state) {
  std::uint64_t h = kFnvOffset;
  Mix(h, state.duration);
  Mix(h, static_cast<std::uint64_t>(state.loop ? 1 : 0));
  Mix(h, state.next);
  Mix(h, static_cast<std::uint64_t>(state.tracks.size()));
  for (const AnimationTrack& track : state.tracks) {
    Mix(h, track.target);
    Mix(h, static_cast<std::uint64_t>(track.property));
    Mix(h, static_cast<std::uint64_t>(track.keys.size()));
    for (const AnimationKey& key : track.keys) {
      Mix(h, key.time);
      Mix(h, &key.value, sizeof key.value);
    }
  }
  return h;
}

std::size_t PoseSamples::Probe(std::uint64_t clip, std::uint32_t timeBits) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = Spread(clip, timeBits) & mask;
  while (slots_[i].frameMark == mark_ &&
         (slots_[i].clip != clip || slots_[i].timeBits != timeBits)) {
    i = (i + 1) & mask;
  }
  return i;
}

void PoseSamples::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  const std::uint32_t oldMark = mark_;
  for (const Slot& s : old) {
    if (s.frameMark != oldMark) continue;
    Slot& to = slots_[Probe(s.clip, s.timeBits)];
    to = s;
  }
}

const PoseSamples::Sample* PoseSamples::Sampled(std::int64_t frame, std::uint64_t clip,
                                                const AnimatorState& state, float time) {
  if (frame != frame_) {
    // A new frame: every entry goes at once (the slots of older marks read as free).
    frame_ = frame;
    samples_.clear();
    entries_ = 0;
    if (++mark_ == 0) {
      for (Slot& s : slots_) s.frameMark = 0;
      mark_ = 1;
    }
  }
  if (slots_.empty() || 2 * (entries_ + 1) > slots_.size()) Grow();
  const std::uint32_t timeBits = std::bit_cast<std::uint32_t>(time);
  const auto count = static_cast<std::uint32_t>(state.tracks.size());
  Slot& slot = slots_[Probe(clip, timeBits)];
  if (slot.frameMark == mark_ && slot.count == count) {
    ++shared_;
    return samples_.data() + slot.first;
  }
  // A new entry (or, should two contents ever share a fingerprint with different track
  // counts, this one's own in place of the other's).
  if (slot.frameMark != mark_) ++entries_;
  slot.clip = clip;
  slot.timeBits = timeBits;
  slot.count = count;
  slot.first = static_cast<std::uint32_t>(samples_.size());
  slot.frameMark = mark_;
  for (const AnimationTrack& track : state.tracks) {
    Sample& s = samples_.emplace_back();
    if (track.keys.empty()) continue;
    s.value = track.Evaluate(time);
    if (track.property == AnimationTrack::Property::kRotation) s.rotation = PoseRotation(s.value);
  }
  ++made_;
  return samples_.data() + slot.first;
}

}  // namespace gk
