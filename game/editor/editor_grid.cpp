// EditorGrid: screen points to cells.
#include "game/editor/editor_grid.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "game/editor/level_editor.h"

namespace gk {

// Turns a pointer position into a cell by taking it as a fraction of the widget's rectangle and
// scaling by the number of cells. On a field 200 wide with 20 cells, a point 55 from the left
// gives 0.275, so x is 5. Presses and drags that hit a cell go on to the editor.
bool EditorGrid::CellAt(glm::vec2 position, int& x, int& z) const {
  const auto* rect = GetComponent<RectTransform>();
  if (!rect || cells <= 0) return false;
  const Rect& r = rect->screenRect();
  if (r.size.x <= 0 || r.size.y <= 0) return false;
  const float fx = (position.x - r.min.x) / r.size.x, fz = (position.y - r.min.y) / r.size.y;
  // The far edges are outside: a fraction of exactly 1 would give cell number `cells`, one past
  // the last.
  if (fx < 0 || fz < 0 || fx >= 1 || fz >= 1) return false;
  x = static_cast<int>(std::floor(fx * static_cast<float>(cells)));
  z = static_cast<int>(std::floor(fz * static_cast<float>(cells)));
  return true;
}

void EditorGrid::OnPointerDown(glm::vec2 position) {
  int x = 0, z = 0;
  if (LevelEditor* e = editor.get(); e && CellAt(position, x, z)) e->GridPress(x, z);
}

void EditorGrid::OnDrag(glm::vec2 position) {
  int x = 0, z = 0;
  if (LevelEditor* e = editor.get(); e && CellAt(position, x, z)) e->GridDrag(x, z);
}

}  // namespace gk
