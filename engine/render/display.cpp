// Display: the run's drawing-area size.
#include "engine/render/display.h"

#include "engine/core/context.h"

namespace gk {

Display& Display::Of(Context& context) {
  if (Display* d = context.Find<Display>()) return *d;
  return context.Own<Display>();
}

}  // namespace gk
