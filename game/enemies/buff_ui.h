// BuffUI: one status-effect icon in an enemy's effect row.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"

namespace gk {

class BuffUI : public Component {
  GK_COMPONENT(BuffUI)

  Ref<Image> image;  // the icon's picture

  void Reflect(FieldVisitor& v) override;
  // Shows another picture.
  void SetImage(const std::string& picture);
};

}  // namespace gk
