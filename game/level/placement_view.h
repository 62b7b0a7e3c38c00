// PlacementView: what the building tool's state looks like on the field. While a tower is
// dragged: a ring of its range, the route the enemies would walk with the tower standing
// there (the main tower's own check route), or, when it would close the way, today's route
// in the refusal colour, and the refusal's reason at the pointer. While a tower is selected:
// a ring of its range and, while the pointer is over Upgrade, a dashed ring of the next
// level's range. On request (key R): each live enemy's route from where it walks.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "game/level/ground_marks.h"

namespace gk {

class Tower;

class PlacementView : public Component {
  GK_COMPONENT(PlacementView)

  // The level's instance, published when the component is created.
  static Ref<PlacementView> current;

  glm::vec4 ringColor{1, 1, 1, 0.8f};               // range of the dragged or selected tower
  glm::vec4 nextRingColor{1, 0.85f, 0.3f, 0.9f};    // range after the upgrade
  glm::vec4 routeColor{0.3f, 0.8f, 1, 0.85f};       // the route with the dragged tower
  glm::vec4 blockedColor{0.9f, 0.15f, 0.1f, 0.9f};  // the route the dragged tower would close
  glm::vec4 enemyRouteColor{1, 0.55f, 0.2f, 0.7f};  // the live enemies' routes
  Ref<GameObject> reasonPanel;                      // a world-anchored canvas moved to the pointer
  Ref<Text> reasonText;                             // the refusal's reason on it
  bool showRoutes = false;                          // the enemies' routes are drawn

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void LateUpdate() override;

  void ToggleRoutes() { showRoutes = !showRoutes; }

  // For tests and tools: the strips each set shows now.
  [[nodiscard]] const GroundMarks& rangeRing() const { return ring_; }
  [[nodiscard]] const GroundMarks& nextRing() const { return next_; }
  [[nodiscard]] const GroundMarks& route() const { return route_; }
  [[nodiscard]] const GroundMarks& enemyRoutes() const { return enemies_; }

  // The range of a tower, and of the level its template describes (0 when none).
  [[nodiscard]] static float RangeOf(const Component* tower);
  [[nodiscard]] static float NextRangeOf(Component& tower);

 private:
  void DrawDrag();
  void DrawSelection();
  void DrawEnemyRoutes();
  void ShowReason(const char* reason, const glm::vec3& at);

  GroundMarks ring_;
  GroundMarks next_;
  GroundMarks route_;
  GroundMarks enemies_;
  std::int64_t drawnCheck_ = -1;  // the building tool's check the route shows
  glm::vec4 ringKey_{-1};         // centre and radius the ring shows (w: radius)
  glm::vec4 nextKey_{-1};
  bool routeShown_ = false;
};

inline Ref<PlacementView> PlacementView::current;

}  // namespace gk
