// Registers the user interface's components by name, so scene and template files can make
// them ("Canvas", "RectTransform", "Text", "Image", "Button", "Slider", "Dropdown", and the
// layout groups).
#pragma once

namespace gk {

class ComponentRegistry;

void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace gk
