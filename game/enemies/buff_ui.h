// BuffUI: one status-effect icon in an enemy's effect row.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace gk {

class BuffUI : public Component {
  GK_COMPONENT(BuffUI)

  void Reflect(FieldVisitor& v) override;
  // Shows another picture.
  void SetImage(const std::string& picture);
};

}  // namespace gk
