// Selectable: state and tint.
#include "engine/ui/selectable.h"

#include "engine/core/scene.h"
#include "engine/ui/ui_system.h"

namespace gk {

// Works out the widget's state afresh on each call, from its own flags and the scene's UiSystem,
// and picks the tint from that state.
void Selectable::Reflect(FieldVisitor& v) {
  GK_FIELD(v, interactable);
  GK_FIELD(v, targetGraphic);
  GK_FIELD(v, colors);
}

void Selectable::Awake() {
  // A graphic already set is kept; if the ref stays empty, UiSystem::ApplyTints skips this widget.
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

Selectable::State Selectable::CurrentState() const {
  if (!IsInteractable()) return State::kDisabled;
  const UiSystem* ui = gameObject()->scene() ? scene().FindService<UiSystem>() : nullptr;
  if (!ui) return State::kNormal;
  const bool over = ui->IsPointerOver(*this);
  // A press begun here but dragged off gives kNormal, and one begun elsewhere gives kHighlighted.
  if (over && ui->IsPressing(*this)) return State::kPressed;
  return over ? State::kHighlighted : State::kNormal;
}

glm::vec4 Selectable::CurrentTint() const {
  switch (CurrentState()) {
    case State::kDisabled:
      return colors.disabledColor;
    case State::kPressed:
      return colors.pressedColor;
    case State::kHighlighted:
      return colors.highlightedColor;
    case State::kNormal:
      break;
  }
  return colors.normalColor;
}

}  // namespace gk
