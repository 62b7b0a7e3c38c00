// PlacementView: what the building tool's state looks like on the field. While a tower is
// dragged: a ring of its range, the route the enemies would walk with the tower standing
// there (the main tower's own check route), or, when it would close the way, today's route
// in the refusal colour, and the refusal's reason at the pointer. While a tower is selected:
// a ring of its range and, while the pointer is over Upgrade, a dashed ring of the next
// level's range. Before the first wave and between waves: the arc of the spawn circle the
// enemies come from. On request (key R, said in a HUD label): the ways from that arc to the
// main tower over the field as it stands, and each live enemy's route from where it walks.
// Signs differ by shape as well as colour (the indicator's frame, a dashed closed route,
// dashed spawn ways), and take the colours of the run's sign palette.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "game/battlefield/node.h"
#include "game/level/ground_marks.h"

namespace gk {

class Tower;

class PlacementView : public Component {
  GK_COMPONENT(PlacementView)

  // The level's instance, published when the component is created.
  static thread_local Ref<PlacementView> current;

  glm::vec4 ringColor{1, 1, 1, 0.8f};                // range of the dragged or selected tower
  glm::vec4 nextRingColor{1, 0.85f, 0.3f, 0.9f};     // range after the upgrade
  glm::vec4 routeColor{0.3f, 0.8f, 1, 0.85f};        // the route with the dragged tower
  glm::vec4 blockedColor{0.9f, 0.15f, 0.1f, 0.9f};   // the route the dragged tower would close
  glm::vec4 enemyRouteColor{1, 0.55f, 0.2f, 0.7f};   // the live enemies' routes
  Ref<GameObject> reasonPanel;                       // a world-anchored canvas moved to the pointer
  Ref<Text> reasonText;                              // the refusal's reason on it
  glm::vec4 spawnArcColor{0.95f, 0.3f, 0.2f, 0.9f};  // where the enemies come from
  glm::vec4 wayColor{1, 0.85f, 0.35f, 0.75f};        // their ways from there to the keep
  Ref<Text> routesLabel;                             // says whether R shows the routes
  bool showRoutes = false;                           // the routes are drawn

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
  [[nodiscard]] const GroundMarks& spawnArc() const { return arc_; }
  [[nodiscard]] const GroundMarks& spawnWays() const { return ways_; }
  // The placement indicator's frame: its light core and its dark edge.
  [[nodiscard]] const GroundMarks& frame() const { return frame_; }
  [[nodiscard]] const GroundMarks& frameEdge() const { return frameEdge_; }
  // The frame's shape for a footprint centred at `centre`: lines as point pairs. An accepted
  // place has a solid square with its sides running on past the corners (corner ticks); a
  // refused one a square (drawn dashed) crossed corner to corner, the cross reaching past it.
  [[nodiscard]] static std::vector<std::pair<glm::vec3, glm::vec3>> FrameLines(
      const glm::vec3& centre, bool accepted);
  // The ways R shows: from points of the spawn arc to the main tower, distinct ones only.
  [[nodiscard]] const std::vector<std::vector<Node>>& spawnRoutes() const { return wayRoutes_; }

  // The range of a tower, and of the level its template describes (0 when none).
  [[nodiscard]] static float RangeOf(const Component* tower);
  [[nodiscard]] static float NextRangeOf(Component& tower);

 private:
  void DrawDrag();
  void DrawSelection();
  void DrawEnemyRoutes();
  void DrawSpawnArc();
  void DrawSpawnWays();
  void ShowReason(const char* reason, const glm::vec3& at);
  // Draws the indicator's frame, or none when `shown` is false.
  void DrawFrame(bool shown, const glm::vec3& centre, bool accepted);
  // Gives every sign the colours of the run's palette when it changed.
  void FollowPalette();
  [[nodiscard]] glm::vec4 RouteColor(bool blocks) const;

  GroundMarks ring_;
  GroundMarks next_;
  GroundMarks route_;
  GroundMarks enemies_;
  GroundMarks arc_;
  GroundMarks ways_;
  GroundMarks frame_;
  GroundMarks frameEdge_;
  std::uint64_t paletteSeen_ = 0;  // the palette change the signs' colours follow
  bool routeBlocks_ = false;       // the route shows the one the dragged tower would close
  std::vector<std::vector<Node>> wayRoutes_;  // the spawn ways drawn
  std::uint64_t waysVersion_ = 0;             // the obstacle map they were drawn for; 0 none
  bool arcShown_ = false;
  int labelSays_ = -1;            // what routesLabel says: 0 off, 1 on
  std::int64_t drawnCheck_ = -1;  // the building tool's check the route shows
  glm::vec4 ringKey_{-1};         // centre and radius the ring shows (w: radius)
  glm::vec4 nextKey_{-1};
  bool routeShown_ = false;
};

inline thread_local Ref<PlacementView> PlacementView::current;

}  // namespace gk
