// Card text broken into lines for the HUD's fixed-width cards.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gk {

// `text` with each of its lines broken at spaces so that none runs past `width` letters; a word
// longer than `width` stands alone on its line.
[[nodiscard]] std::string WrapWords(const std::string& text, std::size_t width);

// About how wide `text` is drawn in the HUD's typeface (DejaVu Sans) at a font size of 1, a
// little over the width of its heavier face, which labels drawn large are set in: letter by
// letter, narrow ones ('i', 'l', 't', a space) narrower, 'm' and 'w' and capitals wider.
[[nodiscard]] float TextWidthEm(std::string_view text);
// `text` with each of its lines broken at spaces so that none is wider than `width` at
// `fontSize` by TextWidthEm; a word wider than that stands alone on its line.
[[nodiscard]] std::string WrapToWidth(const std::string& text, float width, float fontSize);

}  // namespace gk
