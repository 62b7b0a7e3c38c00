// Text: reflected fields.
#include "engine/ui/text.h"

namespace gk {

void Text::Reflect(FieldVisitor& v) {
  Graphic::Reflect(v);
  GK_FIELD(v, text);
  GK_FIELD(v, fontSize);
  GK_FIELD(v, alignment);
}

}  // namespace gk
