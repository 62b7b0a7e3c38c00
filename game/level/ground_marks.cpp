// GroundMarks: strips placed as flat cubes turned about the vertical.
#include "game/level/ground_marks.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_renderer.h"

namespace gk {

// Keeps a pool of flat cube strips and lays them along ground lines, so that a redraw moves
// existing objects instead of creating new ones. Create must come first; each drawing then runs
// Begin, any number of shape calls, and End. Ring, Arc and Route break their shapes into segments
// for Line, which flattens them to one height, cuts dashes and hands the pieces to Strip. The
// counter used_ ties it together: Strip advances it, and End hides what lies beyond it.
void GroundMarks::Create(Scene& scene, const std::string& name, GameObject* parent,
                         const std::string& materialName, const glm::vec4& color, float width) {
  scene_ = &scene;
  root_ = scene.CreateObject(name, parent ? &parent->transform() : nullptr);
  materialName_ = materialName;
  material_ = &MaterialLibrary::Of(scene.context()).Acquire(materialName, color);
  material_->SetColor(color);
  material_->SetUnlit(true);
  width_ = width;
  used_ = shownLast_ = 0;
  strips_.clear();
}

void GroundMarks::Begin() { used_ = 0; }

void GroundMarks::Line(const glm::vec3& from, const glm::vec3& to) {
  if (!scene_ || !root_) return;
  const glm::vec3 a(from.x, kHeight + lift_, from.z);
  const glm::vec3 b(to.x, kHeight + lift_, to.z);
  const glm::vec3 d = b - a;
  const float length = std::sqrt(d.x * d.x + d.z * d.z);
  // The negated comparison also rejects NaN. An infinite length has to stop here too, or the dash
  // loop below would never reach its end.
  if (!(length > 1e-4f) || !std::isfinite(length)) return;
  if (dash_ > 0) {
    const float period = dash_ + std::max(gap_, 0.0f);
    // The last dash is cut at the line's end: with length 1.2, dash 0.3 and gap 0.2, the dashes
    // are 0 to 0.3, 0.5 to 0.8 and 1.0 to 1.2. Dashes get no overlap, which would eat into the
    // gaps.
    for (float s = 0; s < length; s += period) {
      Strip(a + d * (s / length), a + d * (std::min(s + dash_, length) / length), 0);
    }
    return;
  }
  Strip(a, b, width_);
}

void GroundMarks::Strip(const glm::vec3& a, const glm::vec3& b, float overlap) {
  const glm::vec3 d = b - a;
  const float length = std::sqrt(d.x * d.x + d.z * d.z);
  if (!(length > 1e-4f)) return;
  // A slot whose reference is empty is refilled in place, so the strips after it keep their
  // indices.
  if (used_ == static_cast<int>(strips_.size()) || !strips_[used_]) {
    GameObject* strip = scene_->CreateObject("Strip", &root_->transform());
    auto* renderer = strip->AddComponent<MeshRenderer>();
    renderer->mesh = MeshKind::kCube;
    renderer->materialName = materialName_;
    renderer->castShadows = false;
    renderer->receiveShadows = false;
    if (used_ == static_cast<int>(strips_.size())) {
      strips_.emplace_back(strip);
    } else {
      strips_[used_] = strip;
    }
  }
  GameObject& strip = *strips_[used_++];
  // The cube's x axis turned onto the strip's direction on the ground.
  const float yaw = std::atan2(-d.z, d.x);
  Transform& t = strip.transform();
  t.SetPosition((a + b) * 0.5f);
  // Turning by yaw about +y sends +x to (cos yaw, 0, -sin yaw), hence the negated z above:
  // direction (0, 0, 1) gives -90 degrees.
  t.SetRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
  // A little longer than the gap, so the strips of a polyline meet at the corners.
  t.SetLocalScale({length + overlap, kThickness, width_});
  if (!strip.activeSelf()) strip.SetActive(true);
}

void GroundMarks::Ring(const glm::vec3& centre, float radius, bool dashed) {
  if (!(radius > 0) || !std::isfinite(radius)) return;
  const float step = 6.2831853f / kRingSegments;
  for (int k = 0; k < kRingSegments; ++k) {
    // Skipping odd segments leaves 24 of the 48. Those kept still pass through Line, so a dash
    // length set by SetDashes cuts them further.
    if (dashed && (k % 2) == 1) continue;
    const float a0 = step * static_cast<float>(k);
    const float a1 = a0 + step;
    Line(centre + radius * glm::vec3(std::cos(a0), 0, std::sin(a0)),
         centre + radius * glm::vec3(std::cos(a1), 0, std::sin(a1)));
  }
}

void GroundMarks::Arc(const glm::vec3& centre, float radius, float fromDegrees, float toDegrees) {
  if (!(radius > 0) || !std::isfinite(radius) || !(toDegrees > fromDegrees)) return;
  const float span = std::min(toDegrees - fromDegrees, 360.0f);
  // Keeps about the density of a whole ring: 90 degrees gives 12 segments of 7.5 degrees, while 5
  // degrees rounds up to 1 and is raised to 2.
  const int segments = std::max(2, static_cast<int>(std::ceil(kRingSegments * span / 360)));
  const float start = fromDegrees * 0.017453293f;
  const float step = span * 0.017453293f / static_cast<float>(segments);
  for (int k = 0; k < segments; ++k) {
    const float a0 = start + step * static_cast<float>(k);
    const float a1 = a0 + step;
    Line(centre + radius * glm::vec3(std::cos(a0), 0, std::sin(a0)),
         centre + radius * glm::vec3(std::cos(a1), 0, std::sin(a1)));
  }
}

void GroundMarks::Route(std::span<const Node> cells, const glm::vec3* from) {
  glm::vec3 previous(0);
  bool have = false;
  if (from) {
    previous = *from;
    have = true;
  }
  for (const Node& cell : cells) {
    const glm::vec3 at(static_cast<float>(cell.x()), 0, static_cast<float>(cell.y()));
    // Without a start point the first cell only sets previous, so a single cell draws nothing. A
    // repeated cell has zero length, which Line drops.
    if (have) Line(previous, at);
    previous = at;
    have = true;
  }
}

std::vector<const GameObject*> GroundMarks::strips() const {
  std::vector<const GameObject*> out;
  for (int k = 0; k < used_ && k < static_cast<int>(strips_.size()); ++k) {
    if (strips_[k]) out.push_back(strips_[k].get());
  }
  return out;
}

void GroundMarks::End() {
  const int last = std::min(shownLast_, static_cast<int>(strips_.size()));
  // Only the previous drawing's surplus needs hiding: after 10 strips then 6, indices 6 to 9 go
  // off.
  for (int k = used_; k < last; ++k) {
    if (strips_[k] && strips_[k]->activeSelf()) strips_[k]->SetActive(false);
  }
  shownLast_ = used_;
}

}  // namespace gk
