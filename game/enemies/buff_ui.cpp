// BuffUI: the icon's picture and its colour in the sign palette.
#include "game/enemies/buff_ui.h"

#include "game/level/sign_palette.h"

namespace gk {

void BuffUI::Reflect(FieldVisitor& v) { GK_FIELD(v, image); }

void BuffUI::Start() { Recolor(); }

void BuffUI::LateUpdate() {
  // The version number stands in for comparing colours, so an unchanged palette costs one test a
  // frame.
  if (SignPalette::Of(context()).version() != paletteSeen_) Recolor();
}

void BuffUI::Recolor() {
  const SignPalette& palette = SignPalette::Of(context());
  paletteSeen_ = palette.version();
  // Taken once, before the first tint; taken again later, it would be an already recoloured value.
  if (image && !haveOwn_) {
    own_ = image->color;
    haveOwn_ = true;
  }
  if (image) image->color = palette.IconColor(image->picture, own_);
}

void BuffUI::SetImage(const std::string& picture) {
  if (image) image->picture = picture;
  Recolor();
}

}  // namespace gk
