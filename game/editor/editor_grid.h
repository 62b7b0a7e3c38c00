// EditorGrid: the editor's field as a widget: a press or a drag of a pointer over it is handed
// to its LevelEditor as the cell under the pointer (the field drawn far side up: +z upwards).
#pragma once

#include "engine/core/ref.h"
#include "engine/ui/selectable.h"

namespace gk {

class LevelEditor;

class EditorGrid : public Selectable {
  GK_COMPONENT(EditorGrid)

  Ref<LevelEditor> editor;  // set by the editor that makes the field
  int cells = 1;            // the field's side

  void OnPointerDown(glm::vec2 position) override;
  void OnDrag(glm::vec2 position) override;

  // The cell under a screen point, by the last layout; false off the field.
  bool CellAt(glm::vec2 position, int& x, int& z) const;
};

}  // namespace gk
