// BuffUI: one status-effect icon in an enemy's effect row. Its colour follows the run's sign
// palette (the template's own in the standard one).
#pragma once

#include <cstdint>
#include <glm/vec4.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"

namespace gk {

class BuffUI : public Component {
  GK_COMPONENT(BuffUI)

  Ref<Image> image;  // the icon's picture

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;
  // Shows another picture.
  void SetImage(const std::string& picture);

 private:
  void Recolor();
  glm::vec4 own_{1};  // the template's colour, once taken
  bool haveOwn_ = false;
  std::uint64_t paletteSeen_ = 0;  // the palette change the colour follows
};

}  // namespace gk
