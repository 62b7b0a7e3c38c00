// PlacementView: rings, routes and the refusal reason drawn from the building tool's state.
#include "game/level/placement_view.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/ui/ui_system.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/path_finder.h"
#include "game/battlefield/tower_builder.h"
#include "game/enemies/enemy.h"
#include "game/level/enemy_factory.h"
#include "game/level/game_manager.h"
#include "game/level/sign_palette.h"
#include "game/level/ui_controller.h"
#include "game/towers/tower.h"

namespace gk {

namespace {
// Each LateUpdate branches on the building tool: while it is pressed, the dragged tower's ring,
// route, frame and reason are drawn; otherwise those are put away and the selected tower's rings
// take over. Spawn arc, spawn ways and enemy routes follow in both cases. Apart from the enemy
// routes, which are rebuilt every frame while shown, the sets are redrawn only when a remembered
// key, check count, flag or map version differs. Code that clears a set must therefore also reset
// what was remembered for it, or the set stays empty.
constexpr float kRingWidth = 0.08f;
constexpr float kRouteWidth = 0.16f;
constexpr float kEnemyRouteWidth = 0.07f;
constexpr float kSpawnArcWidth = 0.3f;
constexpr float kWayWidth = 0.1f;
constexpr float kFrameWidth = 0.1f;       // the frame's light core
constexpr float kFrameEdgeWidth = 0.22f;  // its dark edge, showing on both sides of the core
constexpr float kFrameLift = 0.005f;      // the core over the edge
constexpr float kFrameHalf = 1.08f;       // half the frame's side: just outside the footprint
constexpr float kTick = 0.4f;             // how far the ticks and the cross reach past it

const Tower* TowerOf(const Component* c) { return dynamic_cast<const Tower*>(c); }

// Redraws `marks` as one ring when its centre or radius changed since `key` was taken.
void ShowRing(GroundMarks& marks, glm::vec4& key, const glm::vec3& centre, float radius,
              bool dashed) {
  // Centre and radius share one vector, so a single comparison covers both. A key of all -1
  // matches no ring of radius 0 or more and so forces a redraw, while radius 0 leaves an empty set
  // and a key that keeps it from being rebuilt each frame.
  const glm::vec4 wanted(centre, radius);
  if (wanted == key) return;
  marks.Begin();
  if (radius > 0) marks.Ring(centre, radius, dashed);
  marks.End();
  key = wanted;
}
}  // namespace

void PlacementView::Reflect(FieldVisitor& v) {
  GK_FIELD(v, ringColor);
  GK_FIELD(v, nextRingColor);
  GK_FIELD(v, routeColor);
  GK_FIELD(v, blockedColor);
  GK_FIELD(v, enemyRouteColor);
  GK_FIELD(v, reasonPanel);
  GK_FIELD(v, reasonText);
  GK_FIELD(v, spawnArcColor);
  GK_FIELD(v, wayColor);
  GK_FIELD(v, routesLabel);
}

void PlacementView::Awake() { current = this; }

void PlacementView::OnDestroy() {
  // Another view may have published itself since, and its entry must survive this one's end.
  if (current.get() == this) current = nullptr;
}

void PlacementView::Start() {
  GameObject* self = gameObject();
  ring_.Create(scene(), "RangeRing", self, "RangeRing", ringColor, kRingWidth);
  next_.Create(scene(), "NextRangeRing", self, "NextRangeRing", nextRingColor, kRingWidth);
  route_.Create(scene(), "RoutePreview", self, "RoutePreview", routeColor, kRouteWidth);
  enemies_.Create(scene(), "EnemyRoutes", self, "EnemyRoutes", enemyRouteColor, kEnemyRouteWidth);
  arc_.Create(scene(), "SpawnArc", self, "SpawnArc", spawnArcColor, kSpawnArcWidth);
  ways_.Create(scene(), "SpawnWays", self, "SpawnWays", wayColor, kWayWidth);
  ways_.SetDashes(0.45f, 0.3f);
  const SignColors& colors = SignPalette::Of(context()).colors();
  frameEdge_.Create(scene(), "PlacementFrameEdge", self, "PlacementFrameEdge", colors.frameEdge,
                    kFrameEdgeWidth);
  frame_.Create(scene(), "PlacementFrame", self, "PlacementFrame", colors.acceptedFrame,
                kFrameWidth);
  frame_.SetLift(kFrameLift);
  if (reasonPanel) reasonPanel->SetActive(false);
  // Comes after the Create calls because it recolours the materials of those sets.
  FollowPalette();
}

void PlacementView::FollowPalette() {
  const SignPalette& palette = SignPalette::Of(context());
  if (palette.version() == paletteSeen_) return;
  paletteSeen_ = palette.version();
  const SignColors& c = palette.colors();
  // routeBlocks_ remembers what the last drawn route meant, so a palette change in mid-drag picks
  // the right one of the two colours without a new check.
  if (Material* m = route_.material()) m->SetColor(RouteColor(routeBlocks_));
  if (Material* m = enemies_.material()) m->SetColor(palette.Pick(enemyRouteColor, c.enemyRoutes));
  if (Material* m = arc_.material()) m->SetColor(palette.Pick(spawnArcColor, c.spawnArc));
  if (Material* m = ways_.material()) m->SetColor(palette.Pick(wayColor, c.spawnWays));
  if (Material* m = frameEdge_.material()) m->SetColor(c.frameEdge);
  if (TowerBuilder* builder = TowerBuilder::current.get(); builder && builder->isPressed) {
    if (builder->rectMaterial)
      builder->rectMaterial->SetColor(builder->FillColor(builder->lastCheckPassed()));
  }
  // No check counts as drawn any more, so DrawDrag repeats its whole drawing, frame included, even
  // if the pointer has not moved.
  drawnCheck_ = -1;  // the frame's colour comes with its next drawing
}

glm::vec4 PlacementView::RouteColor(bool blocks) const {
  const SignPalette& palette = SignPalette::Of(context());
  const SignColors& c = palette.colors();
  return blocks ? palette.Pick(blockedColor, c.blockedRoute) : palette.Pick(routeColor, c.route);
}

std::vector<std::pair<glm::vec3, glm::vec3>> PlacementView::FrameLines(const glm::vec3& centre,
                                                                       bool accepted) {
  std::vector<std::pair<glm::vec3, glm::vec3>> lines;
  const float h = kFrameHalf;
  // The corners go round the square, so each one and its successor bound a side; the modulo in the
  // loop closes the last side back to the first corner.
  const glm::vec3 corners[4] = {centre + glm::vec3(-h, 0, -h), centre + glm::vec3(h, 0, -h),
                                centre + glm::vec3(h, 0, h), centre + glm::vec3(-h, 0, h)};
  for (int k = 0; k < 4; ++k) lines.emplace_back(corners[k], corners[(k + 1) % 4]);
  if (accepted) {
    // Each side runs on past both its corners.
    for (int k = 0; k < 4; ++k) {
      const glm::vec3& a = corners[k];
      const glm::vec3& b = corners[(k + 1) % 4];
      // Dividing by the side's length, 2.16, gives a unit vector, so the ticks are exactly kTick
      // long. The first side spans x from -1.08 to 1.08 around the centre and its ticks take it to
      // -1.48 and 1.48.
      const glm::vec3 along = (b - a) / (2 * h);
      lines.emplace_back(a, a - along * kTick);
      lines.emplace_back(b, b + along * kTick);
    }
  } else {
    // The cross ends 1.48 from the centre on both axes, 0.4 beyond the corners. These two lines
    // must stay after the four sides, because DrawFrame tells them apart by index.
    const float r = h + kTick;
    lines.emplace_back(centre + glm::vec3(-r, 0, -r), centre + glm::vec3(r, 0, r));
    lines.emplace_back(centre + glm::vec3(r, 0, -r), centre + glm::vec3(-r, 0, r));
  }
  return lines;
}

void PlacementView::DrawFrame(bool shown, const glm::vec3& centre, bool accepted) {
  if (!shown) {
    if (frame_.shown() > 0) frame_.Clear();
    if (frameEdge_.shown() > 0) frameEdge_.Clear();
    return;
  }
  const SignColors& c = SignPalette::Of(context()).colors();
  if (Material* m = frame_.material()) m->SetColor(accepted ? c.acceptedFrame : c.refusedFrame);
  const std::vector<std::pair<glm::vec3, glm::vec3>> lines = FrameLines(centre, accepted);
  // Both sets get the same lines and differ in width: 0.22 under 0.1 leaves 0.06 of dark edge on
  // either side of the core.
  for (GroundMarks* marks : {&frameEdge_, &frame_}) {
    marks->Begin();
    // A refused place's square is dashed; its cross (the last two lines) is whole.
    const std::size_t square = 4;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      marks->SetDashes(!accepted && k < square ? 0.3f : 0, 0.22f);
      marks->Line(lines[k].first, lines[k].second);
    }
    marks->SetDashes(0, 0);
    marks->End();
  }
}

float PlacementView::RangeOf(const Component* tower) {
  const Tower* t = TowerOf(tower);
  return t ? t->actionRadius : 0;
}

float PlacementView::NextRangeOf(Component& tower) {
  const Prefab next = UIController::NextLevelOf(tower);
  if (!next) return 0;
  const Tower* t = next.root->GetComponent<Tower>();
  // A template may carry its Tower below the root, so the children are searched when the root has
  // none. Without a Tower the range is 0, which ShowRing draws as no ring.
  if (!t) t = next.root->GetComponentInChildren<Tower>(true);
  return t ? t->actionRadius : 0;
}

void PlacementView::LateUpdate() {
  // Runs before any drawing because it may reset drawnCheck_, which lets DrawDrag bring the new
  // frame colour in this same frame.
  FollowPalette();
  const TowerBuilder* builder = TowerBuilder::current.get();
  if (builder && builder->isPressed) {
    DrawDrag();
  } else {
    if (routeShown_) {
      route_.Clear();
      routeShown_ = false;
    }
    // Forgotten between drags, so the next drag draws its route and frame even if the tool's check
    // count has not moved since.
    drawnCheck_ = -1;
    ShowReason(nullptr, {});
    DrawFrame(false, {}, false);
    DrawSelection();
  }
  DrawSpawnArc();
  DrawSpawnWays();
  DrawEnemyRoutes();
  // Gone with the rest of the HUD's text once an end card shows.
  if (routesLabel) {
    const GameManager* gm = GameManager::current.get();
    const bool shown = !(gm && gm->IsOver());
    if (routesLabel->gameObject()->activeSelf() != shown)
      routesLabel->gameObject()->SetActive(shown);
  }
  // labelSays_ starts at -1, which equals neither state, so the first pass writes the text
  // whichever way showRoutes stands.
  if (routesLabel && labelSays_ != (showRoutes ? 1 : 0)) {
    labelSays_ = showRoutes ? 1 : 0;
    routesLabel->text = showRoutes ? "Routes: on (R)" : "Routes: off (R)";
  }
}

void PlacementView::DrawSpawnArc() {
  const EnemyFactory* factory = EnemyFactory::current.get();
  const GameManager* gm = GameManager::current.get();
  // Where they come from, while the player builds for them: before the first wave and in
  // the pauses between waves.
  const bool shown = factory && factory->target && !(gm && gm->IsOver()) &&
                     (!factory->started() || factory->CanCallNextWave());
  // The arcs are read and drawn at the moment the state flips and then stay as they are until it
  // flips back.
  if (shown == arcShown_) return;
  arcShown_ = shown;
  arc_.Begin();
  if (shown) {
    // The level's arc and those of its own that groups of the waves to come arrive from.
    for (const glm::vec2& arc : factory->Arcs()) {
      arc_.Arc(factory->target->transform().position(), factory->respDistance, arc.x, arc.y);
    }
  }
  arc_.End();
}

void PlacementView::DrawSpawnWays() {
  const EnemyFactory* factory = EnemyFactory::current.get();
  if (!showRoutes || !factory || !factory->target) {
    if (ways_.shown() > 0) ways_.Clear();
    wayRoutes_.clear();
    // Version 0 stands for nothing drawn, so switching the routes on again searches even if no
    // tower has changed meanwhile.
    waysVersion_ = 0;
    return;
  }
  // Searched again only when a tower stands or goes.
  const std::uint64_t version = GraphBuilder::obstaclesMap.version();
  if (version == waysVersion_) return;
  // Noted before the searches, so a map on which no spawn point finds a way is not searched again
  // every frame.
  waysVersion_ = version;
  wayRoutes_.clear();
  const glm::vec3 centre = factory->target->transform().position();
  const Node goal(centre);
  ways_.Begin();
  // The enemies' own search memory: the same map, so the same routes as theirs.
  RouteSearch& search = PathFinder::SharedSearch();
  std::vector<Node> route;
  for (const glm::vec2& arc : factory->Arcs()) {
    const int from = static_cast<int>(arc.x);
    const int span = std::max(static_cast<int>(arc.y) - from, 1);
    // A spawn point every ten degrees or so, the arc's two ends among them.
    const int samples = std::clamp(span / 10, 2, 36);
    for (int k = 0; k < samples; ++k) {
      const EnemyFactory::SpawnPoint point =
          factory->SpawnPointAt(centre, from + (span - 1) * k / (samples - 1));
      const glm::vec3& at = point.at;
      // A point with no way to the tower is left out; the others are still drawn.
      if (!search.Search(GraphBuilder::obstaclesMap, point.cell, goal)) continue;
      search.RestoreThinned(route);
      // Neighbouring points often share a route. Only the first is drawn, starting from that first
      // point, so strips do not pile up on one another.
      if (std::find(wayRoutes_.begin(), wayRoutes_.end(), route) != wayRoutes_.end()) continue;
      wayRoutes_.push_back(route);
      ways_.Route(route, &at);
    }
  }
  ways_.End();
}

void PlacementView::DrawDrag() {
  const TowerBuilder& builder = *TowerBuilder::current;
  // The upgrade ring belongs to a selection, not a drag. Its key goes with it, so DrawSelection
  // can show it again afterwards.
  next_.Clear();
  nextKey_ = glm::vec4(-1);
  const Component* dragged = builder.curSelectedTower.get();
  if (!dragged || dragged->destroyed() || !builder.hasCentre()) {
    ring_.Clear();
    ringKey_ = glm::vec4(-1);
    ShowReason(nullptr, {});
    DrawFrame(false, {}, false);
    return;
  }
  const glm::vec3 at = builder.newPoint;
  ShowRing(ring_, ringKey_, at, RangeOf(dragged), false);
  if (builder.checkCount() == drawnCheck_) return;
  drawnCheck_ = builder.checkCount();
  // Redrawn only when the building tool tested a new centre.
  const bool blocks = builder.lastRefusal() == TowerBuilder::Refusal::kBlocks;
  const bool passed = builder.lastRefusal() == TowerBuilder::Refusal::kNone;
  routeBlocks_ = blocks;
  if (Material* m = route_.material()) m->SetColor(RouteColor(blocks));
  // A route the tower would close is dashed, not only red.
  route_.SetDashes(blocks ? 0.4f : 0, 0.28f);
  route_.Begin();
  // The preview route is used only when the check passed; every refusal falls back to the route as
  // it was before the tower.
  route_.Route(passed ? builder.previewRoute() : builder.routeBefore());
  route_.End();
  routeShown_ = true;
  ShowReason(passed ? nullptr : TowerBuilder::RefusalText(builder.lastRefusal()), at);
  DrawFrame(true, at, passed);
}

void PlacementView::DrawSelection() {
  const UIController* hud = UIController::current.get();
  const TowerBuilder* builder = TowerBuilder::current.get();
  Component* tower = builder ? builder->curSelectedTower.get() : nullptr;
  const bool open =
      hud && hud->towerEditPanel && hud->towerEditPanel->gameObject()->activeInHierarchy();
  // A tower can be destroyed while its panel is open, so it is tested each frame before its
  // transform is read.
  if (!open || !tower || tower->destroyed() || !TowerOf(tower)) {
    ring_.Clear();
    next_.Clear();
    ringKey_ = nextKey_ = glm::vec4(-1);
    return;
  }
  const glm::vec3 at = tower->transform().position();
  ShowRing(ring_, ringKey_, at, RangeOf(tower), false);
  // The next level's range while the pointer rests on Upgrade (enabled or not).
  bool overUpgrade = false;
  if (hud->upgradeTwrBtn && hud->upgradeTwrBtn->gameObject()->activeInHierarchy()) {
    if (const UiSystem* ui = scene().FindService<UiSystem>())
      overUpgrade = ui->IsPointerOver(*hud->upgradeTwrBtn);
  }
  // Off the button the radius is 0, which empties the ring once; the stored key then spares the
  // following frames.
  ShowRing(next_, nextKey_, at, overUpgrade ? NextRangeOf(*tower) : 0, true);
}

void PlacementView::DrawEnemyRoutes() {
  const GameManager* gm = GameManager::current.get();
  if (!showRoutes || !gm) {
    if (enemies_.shown() > 0) enemies_.Clear();
    return;
  }
  enemies_.Begin();
  for (const Enemy* enemy : gm->enemies) {
    if (!enemy || enemy->destroyed()) continue;
    const std::vector<Node>& route = enemy->pathList;
    // Clamped before the cast, because a negative index would turn into a huge unsigned one and
    // hide the route instead of showing it from its start.
    const auto from = static_cast<std::size_t>(std::max(enemy->curPointId, 0));
    // Nothing is left to walk, and subspan needs an offset within the route. With 6 nodes and
    // index 4, nodes 4 and 5 are drawn.
    if (from >= route.size()) continue;
    const glm::vec3 at = enemy->transform().position();
    enemies_.Route(std::span<const Node>(route).subspan(from), &at);
  }
  enemies_.End();
}

void PlacementView::ShowReason(const char* reason, const glm::vec3& at) {
  // Null and empty text both mean no reason, which hides the panel and leaves the old text in
  // place.
  const bool shown = reason && *reason;
  if (reasonText && shown) reasonText->text = reason;
  if (!reasonPanel) return;
  // Moved before it is activated, so the panel does not appear at its previous place first.
  if (shown) reasonPanel->transform().SetPosition(at);
  if (reasonPanel->activeSelf() != shown) reasonPanel->SetActive(shown);
}

}  // namespace gk
