// Rotation helpers with the engine's conventions: +x right, +y up, +z forward; Euler angles in
// degrees, applied roll (z), then pitch (x), then yaw (y); angles read back in [0, 360).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace gk {

inline constexpr glm::vec3 kRight{1, 0, 0};
inline constexpr glm::vec3 kUp{0, 1, 0};
inline constexpr glm::vec3 kForward{0, 0, 1};

// The rotation of the Euler angles (degrees).
[[nodiscard]] glm::quat EulerToQuat(const glm::vec3& degrees);
// The Euler angles (degrees, each in [0, 360)) of a rotation.
[[nodiscard]] glm::vec3 QuatToEuler(const glm::quat& rotation);
// The rotation whose forward is `forward` and whose up is as close to `up` as it can be.
// A zero forward gives the identity.
[[nodiscard]] glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = kUp);
// An angle in degrees brought into [0, 360).
[[nodiscard]] float WrapDegrees(float degrees);
// Moves `current` towards `target` by at most `maxDelta`.
[[nodiscard]] glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target,
                                    float maxDelta);
// Rotates `from` towards `to` by at most `maxDegrees`.
[[nodiscard]] glm::quat RotateTowards(const glm::quat& from, const glm::quat& to,
                                      float maxDegrees);
// The angle in degrees between two rotations.
[[nodiscard]] float Angle(const glm::quat& a, const glm::quat& b);

}  // namespace gk
