// UiIcons: the pictures the interface names ("star", "coin", "heart", "pause", tower and
// effect icons, ...) drawn from ImGui primitives, so the game needs no image files. A name
// matches an icon when it contains the icon's word, in any case ("StarFull", "icon_coin").
#pragma once

#include <imgui.h>

#include <string_view>

namespace gk::sdl {

// Draws the named picture filling the box (kept square, centred); false when no icon matches,
// so the caller draws a plain panel instead.
bool DrawIcon(ImDrawList& draw, std::string_view picture, ImVec2 min, ImVec2 max, ImU32 color);

// True when DrawIcon knows the picture.
[[nodiscard]] bool HasIcon(std::string_view picture);

}  // namespace gk::sdl
