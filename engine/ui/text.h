// Text: a line (or lines, split at '\n') of text in a rectangle, aligned nine ways. The font
// size is in canvas units, so it scales with the canvas.
#pragma once

#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/ui_geometry.h"

namespace gk {

class Text : public Graphic {
  GK_COMPONENT(Text)

  Text() { color = {0.2f, 0.2f, 0.2f, 1}; }

  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::kUpperLeft;

  void Reflect(FieldVisitor& v) override;
};

}  // namespace gk
