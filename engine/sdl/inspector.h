// Inspector: the developer's window (F1): the running scene's objects as a tree, and for the
// chosen object its name, active flag, tag, layer, transform and every component with its
// reflected fields (the same FieldVisitor list that scene files use), editable while the
// game runs. Drawn with Dear ImGui between NewFrame and Render.
#pragma once

#include "engine/core/ref.h"

namespace gk {
class GameObject;
class Scene;
}  // namespace gk

namespace gk::sdl {

class Inspector {
 public:
  [[nodiscard]] bool visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  void Toggle() { visible_ = !visible_; }

  // Draws the window for `scene` when visible.
  void Draw(Scene& scene);
  [[nodiscard]] GameObject* selected() const { return selected_.get(); }
  void Select(GameObject* object) { selected_ = object; }

 private:
  void DrawTree(GameObject& object);
  void DrawDetails(GameObject& object);

  bool visible_ = false;      // toggled by F1
  Ref<GameObject> selected_;  // empties when the object goes
};

}  // namespace gk::sdl
