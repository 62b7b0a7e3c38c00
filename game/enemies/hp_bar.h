// HPBar: the health bar of an enemy's overhead panel.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/slider.h"

namespace gk {

class HPBar : public Component {
  GK_COMPONENT(HPBar)

  Ref<Slider> slider;  // shows the health; its minimum is the template's

  void Reflect(FieldVisitor& v) override;

  // The bar's maximum becomes `value`, then its value.
  void SetInitialValue(float value);
  // The bar's value, kept within its minimum and maximum by the slider.
  void SetValue(float value);
};

}  // namespace gk
