// UiPainter: images and texts of the interface model onto an ImGui draw list.
#include "engine/sdl/ui_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/sdl/ui_fonts.h"
#include "engine/sdl/ui_icons.h"

namespace gk::sdl {
namespace {

constexpr float kPi = 3.14159265f;

ImU32 ToImColor(const glm::vec4& c) {
  return ImGui::ColorConvertFloat4ToU32(
      ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
             std::clamp(c.a, 0.0f, 1.0f)));
}

ImU32 Scaled(const glm::vec4& c, float factor) {
  return ToImColor({c.r * factor, c.g * factor, c.b * factor, c.a});
}

// The item's rectangle in ImGui coordinates (y down, scaled by k to ImGui units).
void Corners(const Rect& r, float screenHeight, float k, ImVec2& min, ImVec2& max) {
  min = ImVec2(r.min.x * k, (screenHeight - (r.min.y + r.size.y)) * k);
  max = ImVec2((r.min.x + r.size.x) * k, (screenHeight - r.min.y) * k);
}

// Fills the clockwise pie from twelve o'clock covering `fraction` of a turn, clipped to the box.
void Pie(ImDrawList& draw, ImVec2 min, ImVec2 max, float fraction, ImU32 color) {
  const ImVec2 centre((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
  const float radius = std::hypot(max.x - min.x, max.y - min.y) * 0.5f + 1;
  draw.PushClipRect(min, max, true);
  const float start = -kPi / 2;
  const float end = start + 2 * kPi * fraction;
  // Convex wedges of at most a quarter turn each (ImGui fills convex paths only).
  for (int quarter = 0; quarter < 4; ++quarter) {
    const float a = start + static_cast<float>(quarter) * kPi / 2;
    if (a >= end - 1e-4f) break;
    const float b = std::min(a + kPi / 2, end);
    draw.PathLineTo(centre);
    draw.PathArcTo(centre, radius, a, b, 12);
    draw.PathFillConvex(color);
  }
  draw.PopClipRect();
}

}  // namespace

void UiPainter::Paint(ImDrawList& draw, const std::vector<UiDrawItem>& items, glm::vec2 screenSize,
                      float unitsPerPixel) const {
  for (const UiDrawItem& item : items) {
    if (item.color.a <= 0.002f || item.rect.size.x <= 0 || item.rect.size.y <= 0) continue;
    if (item.kind == UiDrawItem::Kind::kText) {
      PaintText(draw, item, screenSize.y, unitsPerPixel);
    } else {
      PaintImage(draw, item, screenSize, unitsPerPixel);
    }
  }
}

void UiPainter::PaintImage(ImDrawList& draw, const UiDrawItem& item, glm::vec2 screen,
                           float k) const {
  const float screenHeight = screen.y;
  ImVec2 min, max;
  Corners(item.rect, screenHeight, k, min, max);
  const float fill =
      item.imageType == Image::Type::kFilled ? std::clamp(item.fillAmount, 0.0f, 1.0f) : 1.0f;
  if (fill <= 0) return;
  const ImU32 color = ToImColor(item.color);
  const float w = max.x - min.x, h = max.y - min.y;
  // A backdrop over (nearly) the whole screen keeps square corners: rounded, the 3D scene
  // would show through at the screen's corners.
  const bool backdrop = item.rect.size.x >= screen.x * 0.9f && item.rect.size.y >= screen.y * 0.9f;
  const float rounding = backdrop ? 0.0f : std::min({std::min(w, h) * 0.22f, 9.0f});

  if (item.imageType == Image::Type::kFilled && item.fillMethod == Image::FillMethod::kRadial360 &&
      fill < 1) {
    if (!item.picture.empty() && HasIcon(item.picture)) {
      // A cooldown over an icon: the icon dimmed, the elapsed part washed over it.
      DrawIcon(draw, item.picture, min, max, Scaled(item.color, 0.35f));
      Pie(draw, min, max, fill,
          ToImColor({item.color.r, item.color.g, item.color.b, item.color.a * 0.55f}));
      return;
    }
    Pie(draw, min, max, fill, color);
    return;
  }

  // Bars shrink from the right or from the top; the shown part keeps its rounded ends.
  ImVec2 shownMax = max, shownMin = min;
  if (fill < 1) {
    if (item.fillMethod == Image::FillMethod::kVertical) {
      shownMin.y = max.y - h * fill;
    } else {
      shownMax.x = min.x + w * fill;
    }
  }
  if (!item.picture.empty()) {
    draw.PushClipRect(shownMin, shownMax, true);
    const bool drawn = DrawIcon(draw, item.picture, min, max, color);
    draw.PopClipRect();
    if (drawn) return;
  }
  const float r =
      std::min(rounding, std::min(shownMax.x - shownMin.x, shownMax.y - shownMin.y) * 0.5f);
  draw.AddRectFilled(shownMin, shownMax, color, r);
  // Button-sized panels get a lit top edge and a darker rim, so they read as raised rather
  // than as flat paint; backdrops (a good part of the screen high) stay flat.
  if (w >= 24 && h >= 18 && h <= screenHeight * k * 0.3f && item.color.a > 0.5f) {
    const ImVec2 highlightMax(shownMax.x, shownMin.y + std::min(h * 0.45f, 18.0f));
    draw.AddRectFilled(ImVec2(shownMin.x + 1, shownMin.y + 1),
                       ImVec2(highlightMax.x - 1, highlightMax.y),
                       IM_COL32(255, 255, 255, static_cast<int>(28 * item.color.a)), r,
                       ImDrawFlags_RoundCornersTop);
    draw.AddRect(shownMin, shownMax, Scaled(item.color, 0.62f), r, 0, 1.5f);
  }
}

UiPainter::TextLines UiPainter::BreakText(const UiDrawItem& item, float k) const {
  TextLines out;
  if (item.text.empty() || item.fontSize <= 0.5f) return out;
  const float size = item.fontSize * k;
  ImFont* font = size >= 20 ? fonts_->BoldForSize(size) : fonts_->ForSize(size);
  if (!font) return out;
  out.font = font;
  out.size = size;
  out.lineHeight = size * 1.15f;
  const float width = item.rect.size.x * k;
  const char* p = item.text.data();
  const char* const stop = p + item.text.size();
  while (p <= stop && out.count < TextLines::kMost) {
    const char* eol = std::find(p, stop, '\n');
    const char* cursor = p;
    do {
      const char* wrap =
          font->CalcWordWrapPositionA(size / font->FontSize, cursor, eol, std::max(width, 1.0f));
      if (wrap == cursor) wrap = std::min(eol, cursor + 1);  // a single glyph wider than the box
      const char* lineEnd = wrap;
      while (lineEnd > cursor && lineEnd[-1] == ' ') --lineEnd;
      const float lineWidth = font->CalcTextSizeA(size, FLT_MAX, 0, cursor, lineEnd).x;
      out.line[out.count++] = {cursor, lineEnd, lineWidth};
      cursor = wrap;
      while (cursor < eol && *cursor == ' ') ++cursor;
    } while (cursor < eol && out.count < TextLines::kMost);
    p = eol + 1;
  }
  return out;
}

void UiPainter::PaintText(ImDrawList& draw, const UiDrawItem& item, float screenHeight,
                          float k) const {
  const TextLines lines = BreakText(item, k);
  if (!lines.font) return;
  ImFont* font = lines.font;
  const float size = lines.size;
  const int count = lines.count;
  ImVec2 min, max;
  Corners(item.rect, screenHeight, k, min, max);
  const float width = max.x - min.x;
  const glm::vec2 anchor =
      AnchorFraction(item.alignment);  // x 0..1 left->right, y 0..1 bottom->top

  const float lineHeight = lines.lineHeight;
  const float blockHeight = lineHeight * static_cast<float>(count);
  // Texts may overflow their box vertically (as a label on a short bar does); they stay
  // anchored where the alignment puts them.
  float y = min.y + (max.y - min.y - blockHeight) * (1.0f - anchor.y);
  const ImU32 color = ToImColor(item.color);
  const float luminance = 0.2126f * item.color.r + 0.7152f * item.color.g + 0.0722f * item.color.b;
  const bool shadow = luminance > 0.6f;
  const ImU32 shadowColor =
      IM_COL32(0, 0, 0, static_cast<int>(110 * std::clamp(item.color.a, 0.0f, 1.0f)));
  const float offset = std::max(1.0f, size * 0.06f);
  for (int i = 0; i < count; ++i) {
    const TextLine& line = lines.line[i];
    const float x = std::round(min.x + (width - line.width) * anchor.x);
    const float yy = std::round(y + (lineHeight - size) * 0.5f);
    if (shadow)
      draw.AddText(font, size, ImVec2(x + offset, yy + offset), shadowColor, line.begin, line.end);
    draw.AddText(font, size, ImVec2(x, yy), color, line.begin, line.end);
    y += lineHeight;
  }
}

}  // namespace gk::sdl
