// LMCameraController: the camera of the main menu's campaign map. Holding the right mouse
// button and moving the mouse pans the view: the mouse moves an offset held within ±maxX and
// ±maxY, and the camera eases to that offset itself, not to the offset added to where it
// started (only its depth is kept from there); the wheel zooms. Position and zoom ease towards
// their targets at the rate foollowVel. On a touch screen one finger that went down on the map
// (not on a button) pans it the same way, and two fingers pinch the zoom. The zoom target stays
// within [minSize, maxSize]. When the menu opens, the view can be panned at once to show given
// points (the player's place in the campaign) inside the part that the menu's bars leave clear;
// until the player pans or zooms, a change of the window's shape shows them again. A point may
// carry the box of what is drawn around it (a marker with its stars and captions), in pixels,
// and the part to keep it in may be given in pixels (the screen less the menu's bars); then the
// view also zooms out as far as it must for all of them to fit.
//
// With panFollowsPointer (the campaign map's setting) a drag grabs the map instead: the right
// button, the left one pressed on the map rather than on a button, or one finger move the view
// by exactly the pointer's movement, at once, so the ground under the pointer stays under it.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_geometry.h"

namespace gk {

class Input;

class LMCameraController : public Component {
  GK_COMPONENT(LMCameraController)

  // Zoom target change per unit of the wheel axis; the pan sensitivity does not apply to it.
  static constexpr float kWheelFactor = -5;

  float sensitivity = 1;  // pan units per unit of the "Mouse X" and "Mouse Y" axes
  float foollowVel = 5;   // easing rate of position and zoom, per second
  float maxX = 0;         // the horizontal pan offset stays within [-maxX, maxX]
  float maxY = 0;         // the vertical pan offset stays within [-maxY, maxY]
  float minSize = 3;      // the closest zoom (orthographic size) the wheel and the pinch reach
  float maxSize = 14;     // the farthest
  // The part of the view (viewport units: min x, min y, max x, max y) that ShowAtOnce keeps
  // its points in: clear of the menu's bars and with room for a marker's caption and stars.
  glm::vec4 clearView{0.1f, 0.2f, 0.9f, 0.65f};
  bool panFollowsPointer = false;  // a drag moves the view one to one with the pointer

  void Reflect(FieldVisitor& v) override;
  // Refuses a negative bound, which would turn the clamp inside out.
  [[nodiscard]] std::string CheckLoaded() const override;
  void Start() override;
  void Update() override;
  // Pans at once, as little as it can within the bounds, so that the points (world positions,
  // the most important first) lie in clearView; a point that cannot join the ones before it
  // there is left out. The pan moves the camera along world x and y, so this expects the map's
  // camera as the scenes have it: orthographic and looking along +z. Until the player pans or
  // zooms, the points are shown again whenever the camera's aspect changes.
  void ShowAtOnce(std::span<const glm::vec3> points);
  // A world point and the screen box drawn around it: pixels from the point's own screen
  // position (origin bottom-left, y up).
  struct Area {
    glm::vec3 point{0};
    Rect box{};
  };
  // The same for areas, each kept whole inside `clear` (screen pixels) or left out whole; the
  // view also zooms out from the scene's own zoom, as little as it can and to maxSize at most,
  // until every area fits, but never so far that two areas' boxes meet (where no zoom does,
  // it keeps the scene's zoom and leaves areas out).
  void ShowAtOnce(std::span<const Area> areas, Rect clear);
  // Like the areas' ShowAtOnce at the present zoom, but the camera eases there at foollowVel,
  // as after a turn of the wheel.
  void EaseToShow(std::span<const Area> areas, Rect clear);
  // Pans by a drag of that many "Mouse X" / "Mouse Y" units, as the player steers (a game
  // pad's stick): within the bounds, and the view is the player's from then on.
  void PanBy(float dx, float dy);

  [[nodiscard]] float mouseX() const { return mouseX_; }
  [[nodiscard]] float mouseY() const { return mouseY_; }
  [[nodiscard]] float wheel() const { return wheel_; }
  [[nodiscard]] Camera* cam() const { return cam_.get(); }
  [[nodiscard]] glm::vec3 translation() const { return translation_; }
  // The player has panned or zoomed since the last ShowAtOnce.
  [[nodiscard]] bool steered() const { return steered_; }

 private:
  float mouseX_ = 0;  // horizontal pan offset, accumulated and stored clamped
  float mouseY_ = 0;  // vertical pan offset, accumulated and stored clamped
  // One step of touch input: the pan of one finger, the pinch of two.
  void TouchControl(const Input& in);
  void Pan(float dx, float dy);
  // The pan that shows areas at an orthographic size: `offsets` are the areas' points from
  // where the pan offsets put the camera (world units along the view's axes), `keep` the
  // pixels to keep them in. The shift is in world units; `joined` counts the areas it holds.
  struct Fit {
    glm::vec2 shift{0};
    std::size_t joined = 0;
  };
  [[nodiscard]] Fit FitAt(const Camera& camera, std::span<const glm::vec2> offsets,
                          std::span<const Area> areas, Rect keep, float size) const;
  // ShowAtOnce's work: `clear` in pixels, or none for clearView; the camera moves there at
  // once or eases there; with zoomOut the zoom may grow for every area to fit.
  void ShowAreas(std::span<const Area> areas, std::optional<Rect> clear, bool atOnce = true,
                 bool zoomOut = false);
  // A drag of that many pixels (y up) under panFollowsPointer: the offsets move by the world
  // distance the pixels cover at the present zoom, and the camera follows at once.
  void GrabPan(glm::vec2 pixels);
  // The mouse's drags: the right button always, the left one when it went down on the map.
  void MouseControl(const Input& in);

  float wheel_ = 0;               // zoom target: the orthographic size eased towards
  Ref<Camera> cam_;               // the camera on this object; without one only the position eases
  glm::vec3 translation_{0};      // position target, world coordinates
  int heldFinger_ = -1;           // the first finger, while it stays down
  bool fingerPans_ = false;       // it went down on the map, not on the interface
  std::vector<Area> shown_;       // the areas of the last ShowAtOnce
  std::optional<Rect> shownClear_;  // the pixels they were kept in; none: clearView
  bool shownZooms_ = false;        // and whether the zoom could grow for them
  float shownAspect_ = 0;         // the camera's aspect then
  float fitFrom_ = 0;             // the scene's own zoom, where a zooming fit starts
  bool steered_ = false;          // the player has panned or zoomed since
  bool leftGrabs_ = false;        // the left button went down on the map (panFollowsPointer)
};

}  // namespace gk
