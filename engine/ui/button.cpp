// Button: clicks.
#include "engine/ui/button.h"

namespace gk {

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace gk
