// Card text broken into lines for the HUD's fixed-width cards.
#pragma once

#include <cstddef>
#include <string>

namespace gk {

// `text` with each of its lines broken at spaces so that none runs past `width` letters; a word
// longer than `width` stands alone on its line.
[[nodiscard]] std::string WrapWords(const std::string& text, std::size_t width);

}  // namespace gk
