// BuffUI: the icon's picture.
#include "game/enemies/buff_ui.h"

namespace gk {

void BuffUI::Reflect(FieldVisitor& v) { GK_FIELD(v, image); }

void BuffUI::SetImage(const std::string& picture) {
  if (image) image->picture = picture;
}

}  // namespace gk
