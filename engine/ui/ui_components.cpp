// The user interface's component registrations.
#include "engine/ui/ui_components.h"

#include "engine/core/context.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/vertical_layout_group.h"

namespace gk {

// Fills the caller's registry with the concrete interface types, one Add call per type. A new
// component needs its own line here to be makeable by name; Selectable has none, as it serves only
// as a base for widgets.
void RegisterUiComponents(ComponentRegistry& registry) {
  registry.Add<Canvas>();
  registry.Add<RectTransform>();
  registry.Add<Text>();
  registry.Add<Image>();
  registry.Add<Button>();
  registry.Add<Slider>();
  registry.Add<Dropdown>();
  registry.Add<HorizontalLayoutGroup>();
  registry.Add<VerticalLayoutGroup>();
  registry.Add<GridLayoutGroup>();
}

}  // namespace gk
