// Image: a coloured rectangle, optionally showing a picture by name (the drawing layer turns
// the name into an icon; an empty name is a plain panel). A filled image shows only a part of
// itself, fillAmount of it, from the left, from the bottom, or clockwise from the top: bars.
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace gk {

class Image : public Graphic {
  GK_COMPONENT(Image)

  enum class Type { kSimple = 0, kFilled = 1 };
  enum class FillMethod { kHorizontal = 0, kVertical = 1, kRadial360 = 2 };
  friend constexpr int EnumCount(Type) { return 2; }
  friend constexpr int EnumCount(FillMethod) { return 3; }

  std::string picture;  // "" for a plain rectangle
  Type type = Type::kSimple;
  FillMethod fillMethod = FillMethod::kHorizontal;
  float fillAmount = 1;  // 0..1, for a filled image; read clamped

  void Reflect(FieldVisitor& v) override;

  // The part shown, 0..1 (fillAmount clamped; 1 for a simple image).
  [[nodiscard]] float ShownFraction() const;
};

}  // namespace gk
