// PanelCrowd: keeps the enemies' overhead bars readable in a crowd. Only a hurt enemy's bar
// shows (or the one the pointer rests on); where bars would lie over each other on the screen,
// a bar is lifted a row or two above its enemy to stand clear, and when no row is free it is
// left out, the most hurt enemies' bars first in line (the pointed-at one before all). Thirty
// enemies in a knot read as a few stacked bars, not as a red smear, and a small "+27 more"
// over the knot says that bars were left out there.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_geometry.h"

namespace gk {

class Enemy;
class GameObject;

class PanelCrowd : public Component {
  GK_COMPONENT(PanelCrowd)

  int maxLift = 2;  // rows a bar may be lifted above its enemy to stand clear of another
  float gap = 2;    // canvas units between stacked bars
  Prefab moreLabel;  // the "+N more" sign of a knot (a world-anchored canvas with a Text)
  float topBand = 140;    // canvas units the HUD's cards take along the top: no sign there
  float bottomBand = 90;  // and its tower buttons along the foot

  void Reflect(FieldVisitor& v) override;
  void LateUpdate() override;

  // For bars at these screen rectangles, in order of precedence: the rows each is lifted by
  // (`row` pixels a row), or -1 for a bar left out because every row up to `maxLift` is taken.
  [[nodiscard]] static std::vector<int> Plan(const std::vector<Rect>& bars, float row,
                                             int maxLift);

  // The sign over one knot of bars that left some out.
  struct More {
    int count = 0;           // bars of the knot left out
    std::size_t anchor = 0;  // the knot's first shown bar, which the sign goes with
    Rect rect;               // where it stands on the screen, clear of every shown bar
  };
  // The signs for bars planned so (`lifts` from Plan): one for each knot (bars whose columns of
  // rows overlap, so they contend for the same places) that left bars out, above the knot's
  // shown bars where that is clear and inside `room` (the screen less the HUD's bands), else
  // below them. A knot with no clear place in the room gets none.
  [[nodiscard]] static std::vector<More> PlaceMore(const std::vector<Rect>& bars,
                                                   const std::vector<int>& lifts, float row,
                                                   int maxLift, glm::vec2 signSize, float gap,
                                                   const Rect& room);

 private:
  struct Bar {
    Enemy* enemy;
    float precedence;  // lower first: the pointed-at one, then the most hurt
    Rect rect;         // on the screen, unlifted
    glm::vec2 at;      // the screen point its panel's canvas hangs from
  };
  // Shows the signs, reusing the copies of earlier frames, and hides the rest.
  void ShowMore(const std::vector<More>& more, glm::vec2 screen);

  std::vector<Bar> bars_;    // this frame's, reused
  std::vector<Rect> rects_;  // the same in order of precedence
  std::vector<Ref<GameObject>> signs_;  // copies of moreLabel, shown or hidden
  std::vector<int> signCounts_;         // the count each copy's text says
};

}  // namespace gk
