// GamepadCursor: plays the game with a game controller. The left stick moves a cursor over the
// screen that snaps to the button under it and, in a level, to the cell of the field under it
// (to a tower's centre while one is carried); the D-pad steps it from button to button, or
// cell to cell on the field. A clicks the button (a tower button picks its tower up) or, on
// the field, drops the carried tower or selects the tower there; B gives the carried tower
// up or backs out (edit panel, pause card, shop, settings); X upgrades and Y sells the
// selected tower; the shoulders pick the previous or next tower kind the coins pay for;
// Start pauses and resumes; the right stick turns (x) and zooms (y) the battle camera, and
// pans the campaign map in the menu.
//
// It goes through the same calls as the mouse: the buttons' own presses, the HUD's tower
// pick, and the placement tool's pointer, which it takes over while the pad is in use (the
// pointer's ray runs through the cursor). The pad is in use from its first press or stick
// movement until the mouse moves or clicks or a finger touches; the cursor shows only then.
//
// One lives in every scene: AddGamepadPlay puts it into each scene that starts.
#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace gk {

class Engine;
class Gamepad;
class RectTransform;
class Selectable;
class UIController;

class GamepadCursor : public Component {
  GK_COMPONENT(GamepadCursor)

  static constexpr float kRepeatDelay = 0.4f;  // seconds a held D-pad waits before repeating
  static constexpr float kRepeatEvery = 0.12f;  // seconds between the repeats
  static constexpr int kSortingOrder = 10000;   // drawn over every card

  // The running scene's cursor, published when the component is created.
  static thread_local Ref<GamepadCursor> current;

  float speed = 1.0f;       // screen heights a second at full deflection of the stick
  float turnSpeed = 120;    // camera degrees a second at full deflection of the right stick
  float zoomSpeed = 12;     // world units of zoom a second at full deflection
  float mapPanSpeed = 60;   // the campaign map's pan, drag units a second at full deflection

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // What the cursor rests on.
  enum class Target { kNone, kWidget, kCell };
  [[nodiscard]] bool active() const { return active_; }
  // The point the cursor shows and acts at (screen pixels): the snapped one.
  [[nodiscard]] glm::vec2 position() const { return position_; }
  [[nodiscard]] Target target() const { return target_; }
  // The widget under the cursor (kWidget), else nullptr.
  [[nodiscard]] Selectable* widget() const;
  // The cell under the cursor (kCell); while a tower is carried, the lowest cell of its
  // footprint.
  [[nodiscard]] glm::ivec2 cell() const { return cell_; }

  // Puts the cursor at a screen point, as the stick would carry it there.
  void MoveTo(glm::vec2 screenPoint);

 private:
  class Pointer;  // the placement tool's pointer through the cursor

  void FollowDevice(const Gamepad& pad);
  void Move(const Gamepad& pad, float dt);
  void StepDpad(const Gamepad& pad, float dt);
  void Step(glm::vec2 direction);
  // The snapped point and what lies there, from the free point.
  void Snap();
  void Act(const Gamepad& pad);
  void Accept();
  void Back();
  void CycleTower(int step);
  void TurnCamera(const Gamepad& pad, float dt);
  // Presses the HUD or menu button doing `action` when it is on the screen and may be used.
  bool PressAction(const std::string& action);
  void WirePointer(bool on);
  void BuildLook();
  void ShowLook();
  [[nodiscard]] bool carrying() const;
  [[nodiscard]] bool InLevel() const;
  [[nodiscard]] bool GroundPoint(glm::vec2 screen, glm::vec2& ground) const;

  bool active_ = false;               // the pad is the device in use
  glm::vec2 free_{0};                 // where the stick has carried the cursor
  glm::vec2 position_{0};             // the snapped point
  Target target_ = Target::kNone;     // what lies at position_
  Ref<Selectable> widget_;            // kWidget: the button
  glm::ivec2 cell_{0};                // kCell: the cell
  int carried_ = -1;                  // the kind the pad picked up last (kKinds index), or -1
  int dpadHeld_ = -1;                 // the D-pad direction held (0 up, 1 down, 2 left, 3 right)
  float dpadWait_ = 0;                // seconds until it repeats
  std::shared_ptr<Pointer> pointer_;  // wired into the placement tool while in use
  Ref<GameObject> look_;              // the drawn cursor's canvas
  Ref<RectTransform> arrow_;          // the pointer picture
  Ref<RectTransform> frame_[4];       // the frame round the target: bottom, top, left, right
};

inline thread_local Ref<GamepadCursor> GamepadCursor::current;

// Puts a GamepadCursor into every scene the engine starts from now on (in the frame the scene
// first runs), so the menu and every level play by pad.
void AddGamepadPlay(Engine& engine);

}  // namespace gk
