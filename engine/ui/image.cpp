// Image: reflected fields and the shown fraction.
#include "engine/ui/image.h"

#include <algorithm>  // Required for: std::clamp
#include <cmath>      // Required for: std::isnan

namespace gk {

void Image::Reflect(FieldVisitor& v) {
  Graphic::Reflect(v);
  GK_FIELD(v, picture);
  GK_FIELD(v, type);
  GK_FIELD(v, fillMethod);
  GK_FIELD(v, fillAmount);
}

float Image::ShownFraction() const {
  if (type != Type::kFilled) return 1.0f;
  if (std::isnan(fillAmount)) return 0.0f;
  return std::clamp(fillAmount, 0.0f, 1.0f);
}

}  // namespace gk
