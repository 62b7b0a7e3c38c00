// Button: calls its listeners once for every click, a press and a release on the button by
// the same pointer, while the button is interactable.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace gk {

class Button : public Selectable {
  GK_COMPONENT(Button)

  UiEvent<> onClick;         // listeners added by code (scene files bind none)
  UiEvent<> onRefusedClick;  // a click while not interactable, for saying why

  // A click from code: the same as the pointer's, refused when not interactable.
  void Press();
  void OnPointerClick() override { Press(); }
  void OnRefusedClick() override { onRefusedClick.Invoke(); }
};

}  // namespace gk
