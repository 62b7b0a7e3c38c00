// PoseSamples: a scene's poses of this frame, sampled once for every animator that shows the
// same state at the same time. Figures made from one template and started together (a
// group's spawn) walk in step: the first of them samples the state's tracks at that time and
// the others take the same values, bit for bit what they would have sampled themselves.
//
// A state is known by a fingerprint of what it holds (its duration, loop, next state and
// every track's target, property and keys), so copies of one template meet whatever objects
// they are on; a change of the content makes another state. The samples are kept for the
// frame they were made in and dropped when the next frame begins.
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace gk {

class Scene;
struct AnimatorState;

class PoseSamples {
 public:
  // One track's value at the time: position, Euler degrees or scale, and for a rotation
  // track the turn those degrees make.
  struct Sample {
    glm::vec3 value{0};
    glm::quat rotation{1, 0, 0, 0};
  };

  explicit PoseSamples(Scene& /*scene*/) {}
  PoseSamples() = default;

  // The samples of every track of `state` (fingerprint `clip`) at `time` in frame `frame`:
  // those another animator made this frame, or made now. Valid until the next call.
  const Sample* Sampled(std::int64_t frame, std::uint64_t clip, const AnimatorState& state,
                        float time);

  // Samplings made and shared since the scene began (for benchmarks and tests).
  [[nodiscard]] std::uint64_t made() const { return made_; }
  [[nodiscard]] std::uint64_t shared() const { return shared_; }

  // The fingerprint of a state's content.
  [[nodiscard]] static std::uint64_t Fingerprint(const AnimatorState& state);

 private:
  struct Slot {
    std::uint64_t clip = 0;
    std::uint32_t timeBits = 0;
    std::uint32_t count = 0;      // tracks sampled
    std::uint32_t first = 0;      // into samples_
    std::uint32_t frameMark = 0;  // the slot holds an entry while this equals mark_
  };
  [[nodiscard]] std::size_t Probe(std::uint64_t clip, std::uint32_t timeBits) const;
  void Grow();

  std::vector<Slot> slots_;       // open addressing, a power of two in size
  std::vector<Sample> samples_;   // this frame's samples, entry after entry
  std::size_t entries_ = 0;       // slots holding an entry this frame
  std::int64_t frame_ = -1;       // the frame the entries are of
  std::uint32_t mark_ = 1;        // this frame's slot mark
  std::uint64_t made_ = 0;
  std::uint64_t shared_ = 0;
};

}  // namespace gk
