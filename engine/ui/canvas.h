// Canvas: the root of a tree of user-interface rectangles. A screen overlay canvas covers the
// whole screen; a world-anchored canvas is placed at the screen point onto which its own
// GameObject's world position projects (enemy panels, the tower edit panel, pop-ups), and
// is hidden while that point is off the view. A canvas may sit inside another canvas's tree:
// a nested overlay canvas is laid out as a rectangle of its parent, a nested world-anchored
// one ignores its parents' rectangles. Canvases draw by sort order, then in hierarchy order.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/component.h"

namespace gk {

class Canvas : public Component {
  GK_COMPONENT(Canvas)

  enum class RenderMode { kScreenOverlay = 0, kWorldAnchored = 1 };
  friend constexpr int EnumCount(RenderMode) { return 2; }

  RenderMode renderMode = RenderMode::kScreenOverlay;
  int sortingOrder = 0;             // higher draws later, in front
  bool scaleWithScreenSize = true;  // layouts written for referenceResolution scale
  glm::vec2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0.5f;  // 0 follows the width, 1 the height, between blends
  float scaleFactor = 1;            // the fixed scale when not scaling with the screen
  bool raycasting = true;           // false: never under a pointer (display only)

  void Reflect(FieldVisitor& v) override;
  // Tell the scene's UiSystem (when it has one) that the canvas shows or no longer does.
  void OnEnable() override;
  void OnDisable() override;

  // Canvas units to pixels for a screen of that size: the screen's share of the reference
  // resolution, at most the run's UiScale when it has one.
  [[nodiscard]] float ScaleFor(glm::vec2 screenSize) const;
};

}  // namespace gk
