// HPBar: the enemy's health on its slider.
#include "game/enemies/hp_bar.h"

namespace gk {

void HPBar::Reflect(FieldVisitor& v) { GK_FIELD(v, slider); }

void HPBar::SetInitialValue(float value) {
  if (!slider) return;
  slider->SetMaxValue(value);
  slider->SetValue(value);
}

void HPBar::SetValue(float value) {
  if (slider) slider->SetValue(value);
}

}  // namespace gk
