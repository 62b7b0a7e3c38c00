// LevelMarker: what a level's button on the campaign map shows beyond its number, name and
// stars: a locked level's star need under its name ("needs 5 stars"), a short message beside
// it when a press on it is refused, a lift while the pointer is over it, and a name plate kept
// inside the screen and clear of the menu's bars. The level selection makes one per level button
// and steps them each frame; further lines (a best wave, a second star row) go under the name
// plate through AddLine, and a button of the menu's can hang under them (the variant offer).
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace gk {

class GameObject;

class LevelMarker {
 public:
  // The screen a frame is drawn on: its size in pixels and the rectangles of the menu's panels
  // that lie over the map (screen pixels, origin bottom-left).
  struct View {
    glm::vec2 screen{0};
    std::span<const Rect> covers;
  };

  static constexpr float kMessageSeconds = 2.5f;  // a refusal's message stays this long
  static constexpr float kHoverLift = 8;          // canvas units a hovered marker rises

  // Finds the button's name plate (the child whose text has letters) and notes its place.
  explicit LevelMarker(Button& button);

  // A line of small text under the name plate (or under the button when it has none), one
  // below the other in the order added; returns its text to fill in.
  Text* AddLine(const std::string& name, const std::string& text, glm::vec4 color);
  // The same line as a button of its own (a second way to play the level); returns it.
  Button* AddButtonLine(const std::string& name, const std::string& text, glm::vec4 color);
  // Hangs `item` (a rectangle of the menu's) under the lines, centred, until it is hung on
  // another marker: it moves and hides with the name plate.
  void Hang(RectTransform& item);
  // Says `what` in a bubble above the marker for kMessageSeconds.
  void Say(const std::string& what);
  // One frame: `hovered` lifts the marker (and an open one lights up); the message counts
  // down by `seconds`; the name plate with its lines moves sideways into the screen, or hides
  // when its marker's middle is off the screen or a panel of `view.covers` would cover it.
  void Step(float seconds, bool hovered, const View& view);

  // Where the marker draws at rest, in canvas units from its point on the map (its button's
  // world position): the button, its stars and lock, and the name plate with everything under
  // it, unshifted and whether it shows now or not (the refusal bubble left out). Worked out from
  // the rectangles themselves, so it holds before any layout.
  [[nodiscard]] Rect Extent() const;
  // The name plate and what hangs under it alone, the same way.
  [[nodiscard]] Rect LabelsExtent() const;
  [[nodiscard]] bool labelsShown() const;

  [[nodiscard]] Button* button() const { return button_.get(); }
  [[nodiscard]] const Text* message() const { return messageText_.get(); }
  [[nodiscard]] bool saying() const { return messageLeft_ > 0; }
  [[nodiscard]] bool lifted() const { return lifted_; }

 private:
  // Keeps the name plate (and the lines under it) inside the screen's width and off the covers.
  void KeepPlateOnScreen(const View& view);

  Ref<Button> button_;            // the level's button
  Ref<RectTransform> plate_;      // its name plate; empty when it has none
  glm::vec2 buttonAnchor_{0};     // the button's own anchored position
  glm::vec2 plateAnchor_{0};      // the plate's own anchored position
  float plateShift_ = 0;          // how far the plate is moved into the screen now
  int lines_ = 0;                 // lines added under the plate
  Ref<GameObject> message_;       // the bubble of a refusal
  Ref<Text> messageText_;         // its words
  float messageLeft_ = 0;         // seconds it still shows
  bool lifted_ = false;           // raised by the pointer over it
};

}  // namespace gk
