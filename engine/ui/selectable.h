// Selectable: the base of the widgets a pointer works (Button, Slider, Dropdown). It knows
// whether it may be used (interactable, on an active object), the pointer's state over it,
// and the tint its target graphic takes in each state.
#pragma once

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"

namespace gk {

// The tint of each state; it multiplies the target graphic's own colour.
struct ColorBlock : Reflectable {
  glm::vec4 normalColor{1, 1, 1, 1};
  glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
  glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  void Reflect(FieldVisitor& v) override {
    GK_FIELD(v, normalColor);
    GK_FIELD(v, highlightedColor);
    GK_FIELD(v, pressedColor);
    GK_FIELD(v, disabledColor);
  }
};

class Selectable : public Component {
 public:
  enum class State { kNormal, kHighlighted, kPressed, kDisabled };

  bool interactable = true;
  Ref<Graphic> targetGraphic;  // tinted by state; the object's own Graphic when left empty
  ColorBlock colors;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;

  // Interactable, enabled, and on an object active in its hierarchy.
  [[nodiscard]] bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  // From the scene's UiSystem: which pointers are over the widget or pressing it.
  [[nodiscard]] State CurrentState() const;
  [[nodiscard]] glm::vec4 CurrentTint() const;

  // Pointer notifications, from the UiSystem. Position is in screen pixels.
  virtual void OnPointerDown(glm::vec2 /*position*/) {}
  virtual void OnDrag(glm::vec2 /*position*/) {}
  virtual void OnPointerClick() {}
  // A press and a release on the widget while it may not be used (shown, but not
  // interactable): a chance to say why.
  virtual void OnRefusedClick() {}
};

}  // namespace gk
