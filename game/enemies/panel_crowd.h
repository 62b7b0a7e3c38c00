// PanelCrowd: keeps the enemies' overhead bars readable in a crowd. Only a hurt enemy's bar
// shows (or the one the pointer rests on); where bars would lie over each other on the screen,
// a bar is lifted a row or two above its enemy to stand clear, and when no row is free it is
// left out, the most hurt enemies' bars first in line (the pointed-at one before all). Thirty
// enemies in a knot read as a few stacked bars, not as a red smear.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_geometry.h"

namespace gk {

class Enemy;

class PanelCrowd : public Component {
  GK_COMPONENT(PanelCrowd)

  int maxLift = 2;  // rows a bar may be lifted above its enemy to stand clear of another
  float gap = 2;    // canvas units between stacked bars

  void Reflect(FieldVisitor& v) override;
  void LateUpdate() override;

  // For bars at these screen rectangles, in order of precedence: the rows each is lifted by
  // (`row` pixels a row), or -1 for a bar left out because every row up to `maxLift` is taken.
  [[nodiscard]] static std::vector<int> Plan(const std::vector<Rect>& bars, float row,
                                             int maxLift);

 private:
  struct Bar {
    Enemy* enemy;
    float precedence;  // lower first: the pointed-at one, then the most hurt
    Rect rect;         // on the screen, unlifted
  };
  std::vector<Bar> bars_;    // this frame's, reused
  std::vector<Rect> rects_;  // the same in order of precedence
};

}  // namespace gk
