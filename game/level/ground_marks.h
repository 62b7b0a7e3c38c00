// GroundMarks: thin flat strips drawn on the battlefield by the game's own renderer: rings
// (whole or dashed) and lines through points, for range circles and routes. Each strip is a
// flat unlit cube under one parent object, in one shared material whose colour is the mark's,
// so a whole set of marks is one instanced draw. The strips are kept and reused: a redraw
// moves the ones it needs and switches the rest off.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "game/battlefield/node.h"

namespace gk {

class GameObject;
class Material;
class Scene;

class GroundMarks {
 public:
  static constexpr float kHeight = 0.06f;     // above the ground, over the field's tiles
  static constexpr int kRingSegments = 48;    // strips of a whole ring
  static constexpr float kThickness = 0.02f;  // the strips' height

  // Marks under a new object named `name` (a child of `parent` when given), in the shared
  // material `materialName`, coloured `color`, strips `width` wide.
  void Create(Scene& scene, const std::string& name, GameObject* parent,
              const std::string& materialName, const glm::vec4& color, float width);

  // Draws this set `lift` above the others (a light line over its dark edge).
  void SetLift(float lift) { lift_ = lift; }
  // From now on lines are drawn as dashes `dash` long with `gap` between; a dash of 0 draws
  // them whole.
  void SetDashes(float dash, float gap) {
    dash_ = dash;
    gap_ = gap;
  }
  [[nodiscard]] bool dashed() const { return dash_ > 0; }

  // Starts a new drawing: the strips drawn until End are the set shown.
  void Begin();
  void Line(const glm::vec3& from, const glm::vec3& to);
  // A circle on the ground; a dashed one draws every other strip.
  void Ring(const glm::vec3& centre, float radius, bool dashed);
  // The part of a circle from `fromDegrees` to `toDegrees`, counted from +x towards +z.
  void Arc(const glm::vec3& centre, float radius, float fromDegrees, float toDegrees);
  // Straight lines through the cells' centres, starting at `from` when given.
  void Route(std::span<const Node> cells, const glm::vec3* from = nullptr);
  // Switches off the strips this drawing did not use.
  void End();
  // Shows nothing.
  void Clear() {
    Begin();
    End();
  }

  [[nodiscard]] int shown() const { return used_; }
  // The strips of the current drawing, for tests and tools.
  [[nodiscard]] std::vector<const GameObject*> strips() const;
  [[nodiscard]] Material* material() const { return material_; }

 private:
  // One strip from a to b (world points at the set's height), `overlap` longer than the gap.
  void Strip(const glm::vec3& a, const glm::vec3& b, float overlap);

  Scene* scene_ = nullptr;
  Ref<GameObject> root_;  // the strips' parent
  std::vector<Ref<GameObject>> strips_;
  Material* material_ = nullptr;
  std::string materialName_;
  float width_ = 0.1f;
  float lift_ = 0;     // above kHeight
  float dash_ = 0;     // a dash's length; 0: whole lines
  float gap_ = 0;      // between two dashes
  int used_ = 0;       // strips of the current drawing
  int shownLast_ = 0;  // strips left switched on by the previous drawing
};

}  // namespace gk
