// UiIcons: each icon is a few filled shapes in a unit box scaled to the target.
#include "engine/sdl/ui_icons.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace gk::sdl {
namespace {

// Turns a free-form picture name into one of a fixed set of icons and draws that icon from ImGui
// primitives. DrawIcon looks the name up with Find, fits the largest centred square into the
// caller's rectangle as a Box, then switches to the drawing code for that icon. Shapes are given
// as fractions of the box, so one set of numbers serves every size. They are appended to the draw
// list back to front, so the order of calls inside a function decides what covers what. HasIcon
// runs the same lookup, which keeps its answer in step with DrawIcon.
constexpr float kPi = 3.14159265f;

// A new icon needs a value here, a word in kWords and a case in DrawIcon. kNone is the result of a
// failed lookup and has no word.
enum class Icon {
  kNone,
  kStar,
  kCoin,
  kHeart,
  kPause,
  kPlay,
  kLock,
  kArrow,
  kFire,
  kBomb,
  kPotion,
  kPoison,
  kWeakness,
  kUpgrade,
  kRemove,
  kMenu,
  kRetry,
  kGear,
  kCross,
  kCheck,
  kShield,
  kCircle,
  kPointer,
  // Plain shapes with a dark edge, apart from each other at a glance: the enemy kinds' marks.
  kDisc,
  kSquare,
  kDiamond,
  kTriangle,
  kWedge,
  kHexagon,
  kPlus
};

// The word must be in lower case: Find lowers the picture name but compares the word as it stands.
struct NamedIcon {
  const char* word;
  Icon icon;
};

// Checked in order: more specific words first.
constexpr NamedIcon kWords[] = {
    {"star", Icon::kStar},       {"coin", Icon::kCoin},         {"gold", Icon::kCoin},
    {"heart", Icon::kHeart},     {"health", Icon::kHeart},      {"pause", Icon::kPause},
    {"play", Icon::kPlay},       {"resume", Icon::kPlay},       {"lock", Icon::kLock},
    {"archer", Icon::kArrow},    {"arrow", Icon::kArrow},       {"wizard", Icon::kFire},
    {"fire", Icon::kFire},       {"mortar", Icon::kBomb},       {"bomb", Icon::kBomb},
    {"poison", Icon::kPoison},   {"weak", Icon::kWeakness},     {"sorcerer", Icon::kPotion},
    {"potion", Icon::kPotion},   {"upgrade", Icon::kUpgrade},   {"remove", Icon::kRemove},
    {"sell", Icon::kRemove},     {"menu", Icon::kMenu},         {"retry", Icon::kRetry},
    {"restart", Icon::kRetry},   {"setting", Icon::kGear},      {"gear", Icon::kGear},
    {"quality", Icon::kGear},    {"close", Icon::kCross},       {"cross", Icon::kCross},
    {"check", Icon::kCheck},     {"tick", Icon::kCheck},        {"shield", Icon::kShield},
    {"tower", Icon::kShield},    {"circle", Icon::kCircle},     {"dot", Icon::kCircle},
    {"pointer", Icon::kPointer}, {"disc", Icon::kDisc},         {"square", Icon::kSquare},
    {"diamond", Icon::kDiamond}, {"triangle", Icon::kTriangle}, {"wedge", Icon::kWedge},
    {"hexagon", Icon::kHexagon}, {"plus", Icon::kPlus},
};

// Matches a word anywhere in the name, and the first table entry that fits wins. An empty name
// contains none of the words and gives kNone.
Icon Find(std::string_view picture) {
  std::string lower(picture);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // For example "ArcherTower" contains both "archer" and "tower"; "archer" stands earlier in the
  // table, so the result is kArrow and not kShield. Moving entries can therefore change the icon
  // of an existing name.
  for (const NamedIcon& n : kWords) {
    if (lower.find(n.word) != std::string::npos) return n.icon;
  }
  return Icon::kNone;
}

// Multiplies the colour channels and keeps alpha. Factors below 1 darken, factors above 1 lighten
// up to the cap: at 1.6 a channel of 0.5 becomes 0.8, while 0.8 would give 1.28 and stops at 1.
// Black stays black at any factor, so a shape drawn in the shadow colour has no lighter or darker
// parts.
ImU32 Shade(ImU32 color, float factor) {
  ImVec4 c = ImGui::ColorConvertU32ToFloat4(color);
  return ImGui::ColorConvertFloat4ToU32(ImVec4(std::min(c.x * factor, 1.0f),
                                               std::min(c.y * factor, 1.0f),
                                               std::min(c.z * factor, 1.0f), c.w));
}

// Scales the alpha already in the colour and does not replace it.
ImU32 WithAlpha(ImU32 color, float alpha) {
  ImVec4 c = ImGui::ColorConvertU32ToFloat4(color);
  c.w *= alpha;
  return ImGui::ColorConvertFloat4ToU32(c);
}

// Maps unit-box coordinates (0..1, y down) into the square target.
struct Box {
  // The top-left corner, in the draw list's coordinates.
  ImVec2 origin;
  float side;
  // Converts a position. With origin (10, 20) and side 40, P(0.5, 0.25) is (30, 30).
  [[nodiscard]] ImVec2 P(float x, float y) const {
    return {origin.x + x * side, origin.y + y * side};
  }
  // Converts a length such as a radius or a line width, so the origin is left out.
  [[nodiscard]] float L(float v) const { return v * side; }
};

// The outline alternates between outer tips at radius 0.5 and inner notches at 0.21, one point
// every 36 degrees. It starts at -90 degrees, which is straight up because y grows downwards. The
// centre sits at 0.53 since a five-pointed star reaches higher than it reaches low: the top tip
// lands at y 0.03 and the lower tips at about 0.93.
void Star(ImDrawList& d, const Box& b, ImU32 col) {
  ImVec2 pts[10];
  for (int i = 0; i < 10; ++i) {
    float a = -kPi / 2 + static_cast<float>(i) * kPi / 5;
    float r = (i % 2 == 0) ? 0.5f : 0.21f;
    pts[i] = b.P(0.5f + r * std::cos(a), 0.53f + r * std::sin(a));
  }
  // A concave outline: fill as five triangles round the centre.
  for (int i = 0; i < 10; ++i)
    d.AddTriangleFilled(b.P(0.5f, 0.53f), pts[i], pts[(i + 1) % 10], col);
  // A stroke may follow a concave outline, so the ten points are used directly. It goes on last to
  // lie over the fill's edges.
  d.AddPolyline(pts, 10, Shade(col, 0.6f), ImDrawFlags_Closed, std::max(1.0f, b.L(0.03f)));
}

// An arrow cursor with its tip at the box's top-left corner, dark-edged so it shows on any
// ground.
void PointerArrow(ImDrawList& d, const Box& b, ImU32 col) {
  // The points run round the outline: tip, foot of the left edge, left notch, the two tail
  // corners, right notch, right wing. The fills below pick them by index, so the order matters.
  const ImVec2 pts[7] = {b.P(0.02f, 0.02f), b.P(0.02f, 0.80f), b.P(0.22f, 0.62f), b.P(0.38f, 0.95f),
                         b.P(0.52f, 0.88f), b.P(0.36f, 0.56f), b.P(0.62f, 0.56f)};
  // Concave: a fan from the tip covers it, the tail as its own quad.
  d.AddTriangleFilled(pts[0], pts[1], pts[2], col);
  d.AddTriangleFilled(pts[0], pts[2], pts[5], col);
  d.AddTriangleFilled(pts[0], pts[5], pts[6], col);
  d.AddQuadFilled(pts[2], pts[3], pts[4], pts[5], col);
  // The edge has a fixed opaque colour and does not follow col or its alpha.
  d.AddPolyline(pts, 7, IM_COL32(20, 20, 24, 255), ImDrawFlags_Closed, std::max(1.5f, b.L(0.05f)));
}

// The darker disc lies under a smaller one, leaving a rim 0.08 of the side wide.
void Coin(ImDrawList& d, const Box& b, ImU32 col) {
  d.AddCircleFilled(b.P(0.5f, 0.5f), b.L(0.46f), Shade(col, 0.7f), 32);
  d.AddCircleFilled(b.P(0.5f, 0.5f), b.L(0.38f), col, 32);
  d.AddRectFilled(b.P(0.45f, 0.28f), b.P(0.55f, 0.72f), Shade(col, 0.75f), b.L(0.03f));
}

// Two circles make the lobes and the triangle the point. The rectangle fills the space between the
// lobes above the triangle's base.
void Heart(ImDrawList& d, const Box& b, ImU32 col) {
  d.AddCircleFilled(b.P(0.31f, 0.37f), b.L(0.21f), col, 24);
  d.AddCircleFilled(b.P(0.69f, 0.37f), b.L(0.21f), col, 24);
  d.AddTriangleFilled(b.P(0.11f, 0.45f), b.P(0.89f, 0.45f), b.P(0.5f, 0.9f), col);
  d.AddRectFilled(b.P(0.31f, 0.3f), b.P(0.69f, 0.5f), col);
}

void Pause(ImDrawList& d, const Box& b, ImU32 col) {
  d.AddRectFilled(b.P(0.22f, 0.15f), b.P(0.42f, 0.85f), col, b.L(0.05f));
  d.AddRectFilled(b.P(0.58f, 0.15f), b.P(0.78f, 0.85f), col, b.L(0.05f));
}

void Play(ImDrawList& d, const Box& b, ImU32 col) {
  d.AddTriangleFilled(b.P(0.25f, 0.13f), b.P(0.85f, 0.5f), b.P(0.25f, 0.87f), col);
}

// The shackle is a whole ring. The body is drawn after it and covers its lower part, so only the
// arch shows.
void Lock(ImDrawList& d, const Box& b, ImU32 col) {
  d.AddCircle(b.P(0.5f, 0.42f), b.L(0.2f), col, 24, b.L(0.09f));
  d.AddRectFilled(b.P(0.2f, 0.45f), b.P(0.8f, 0.9f), col, b.L(0.08f));
  d.AddCircleFilled(b.P(0.5f, 0.64f), b.L(0.07f), Shade(col, 0.4f), 12);
}

// Everything lies along the diagonal from bottom left to top right. The shaft ends inside the
// head, and the two tail feathers share an edge on that diagonal.
void Arrow(ImDrawList& d, const Box& b, ImU32 col) {
  // The lower limit keeps the shaft visible in small icons; it takes over when the side is below
  // about 21 units.
  const float w = std::max(1.5f, b.L(0.07f));
  d.AddLine(b.P(0.18f, 0.82f), b.P(0.78f, 0.22f), col, w);
  d.AddTriangleFilled(b.P(0.88f, 0.12f), b.P(0.62f, 0.2f), b.P(0.8f, 0.38f), col);
  d.AddTriangleFilled(b.P(0.12f, 0.88f), b.P(0.12f, 0.66f), b.P(0.3f, 0.7f), Shade(col, 0.7f));
  d.AddTriangleFilled(b.P(0.12f, 0.88f), b.P(0.34f, 0.88f), b.P(0.3f, 0.7f), Shade(col, 0.7f));
}

// A circle with a triangle on top forms the flame, and a smaller, lighter pair over it forms the
// core. The triangle's base corners lie just inside the circle, so the outline has no step.
void Fire(ImDrawList& d, const Box& b, ImU32 col) {
  d.AddCircleFilled(b.P(0.5f, 0.64f), b.L(0.27f), col, 24);
  d.AddTriangleFilled(b.P(0.24f, 0.6f), b.P(0.5f, 0.06f), b.P(0.76f, 0.6f), col);
  d.AddCircleFilled(b.P(0.5f, 0.7f), b.L(0.14f), Shade(col, 1.6f), 16);
  d.AddTriangleFilled(b.P(0.37f, 0.68f), b.P(0.5f, 0.35f), b.P(0.63f, 0.68f), Shade(col, 1.6f));
}

void Bomb(ImDrawList& d, const Box& b, ImU32 col) {
  d.AddCircleFilled(b.P(0.46f, 0.58f), b.L(0.32f), col, 28);
  d.AddCircleFilled(b.P(0.36f, 0.48f), b.L(0.08f), Shade(col, 1.8f), 12);
  d.AddLine(b.P(0.64f, 0.3f), b.P(0.78f, 0.14f), Shade(col, 0.7f), std::max(1.5f, b.L(0.06f)));
  // The spark keeps its own opaque yellow whatever colour the bomb has.
  d.AddCircleFilled(b.P(0.8f, 0.12f), b.L(0.07f), IM_COL32(255, 200, 60, 255), 10);
}

void Potion(ImDrawList& d, const Box& b, ImU32 col) {
  d.AddCircleFilled(b.P(0.5f, 0.64f), b.L(0.28f), col, 28);
  // The neck runs down to 0.42, past the top of the round body at 0.36, so that no gap shows
  // between them.
  d.AddRectFilled(b.P(0.4f, 0.14f), b.P(0.6f, 0.42f), col);
  d.AddRectFilled(b.P(0.36f, 0.08f), b.P(0.64f, 0.16f), Shade(col, 0.6f), b.L(0.03f));
  d.AddCircleFilled(b.P(0.42f, 0.58f), b.L(0.07f), Shade(col, 1.7f), 12);
}

void Poison(ImDrawList& d, const Box& b, ImU32 col) {
  // A drop with a bubble.
  d.AddCircleFilled(b.P(0.5f, 0.62f), b.L(0.28f), col, 28);
  d.AddTriangleFilled(b.P(0.24f, 0.55f), b.P(0.5f, 0.08f), b.P(0.76f, 0.55f), col);
  d.AddCircleFilled(b.P(0.42f, 0.62f), b.L(0.08f), Shade(col, 1.7f), 12);
}

void Weakness(ImDrawList& d, const Box& b, ImU32 col) {
  // A broken shield.
  ImVec2 pts[] = {b.P(0.15f, 0.15f), b.P(0.85f, 0.15f), b.P(0.85f, 0.5f), b.P(0.5f, 0.9f),
                  b.P(0.15f, 0.5f)};
  // The outline must stay convex for this fill; the points run clockwise on screen, as ImGui's
  // antialiased edge expects.
  d.AddConvexPolyFilled(pts, 5, col);
  const ImVec2 crack[] = {b.P(0.5f, 0.15f), b.P(0.42f, 0.38f), b.P(0.58f, 0.52f),
                          b.P(0.48f, 0.88f)};
  // Flags of 0 leave the line open; closing it would add a stroke from the bottom back to the top.
  d.AddPolyline(crack, 4, Shade(col, 0.35f), 0, std::max(1.5f, b.L(0.06f)));
}

void Upgrade(ImDrawList& d, const Box& b, ImU32 col) {
  // The head's base at 0.5 overlaps the shaft's top at 0.48, which hides the seam.
  d.AddTriangleFilled(b.P(0.5f, 0.1f), b.P(0.88f, 0.5f), b.P(0.12f, 0.5f), col);
  d.AddRectFilled(b.P(0.36f, 0.48f), b.P(0.64f, 0.9f), col, b.L(0.03f));
}

void Cross(ImDrawList& d, const Box& b, ImU32 col) {
  const float w = std::max(2.0f, b.L(0.14f));
  d.AddLine(b.P(0.2f, 0.2f), b.P(0.8f, 0.8f), col, w);
  d.AddLine(b.P(0.8f, 0.2f), b.P(0.2f, 0.8f), col, w);
}

void Remove(ImDrawList& d, const Box& b, ImU32 col) {
  // A bin.
  d.AddRectFilled(b.P(0.22f, 0.3f), b.P(0.78f, 0.9f), col, b.L(0.05f));
  d.AddRectFilled(b.P(0.14f, 0.18f), b.P(0.86f, 0.27f), col, b.L(0.03f));
  d.AddRectFilled(b.P(0.4f, 0.1f), b.P(0.6f, 0.18f), col);
  for (float x : {0.37f, 0.5f, 0.63f})
    d.AddRectFilled(b.P(x - 0.03f, 0.4f), b.P(x + 0.03f, 0.8f), Shade(col, 0.55f));
}

void Menu(ImDrawList& d, const Box& b, ImU32 col) {
  for (float y : {0.2f, 0.45f, 0.7f})
    d.AddRectFilled(b.P(0.15f, y), b.P(0.85f, y + 0.12f), col, b.L(0.05f));
}

void Retry(ImDrawList& d, const Box& b, ImU32 col) {
  // Angles grow clockwise on screen as y points down. The arc runs from -63 to 252 degrees,
  // leaving a 45 degree gap near the top, and the arrowhead sits at its starting end.
  d.PathArcTo(b.P(0.5f, 0.52f), b.L(0.3f), -kPi * 0.35f, kPi * 1.4f, 24);
  // PathStroke draws the points gathered by PathArcTo and clears the path, so the next path starts
  // empty.
  d.PathStroke(col, 0, std::max(2.0f, b.L(0.12f)));
  d.AddTriangleFilled(b.P(0.62f, 0.08f), b.P(0.9f, 0.3f), b.P(0.58f, 0.4f), col);
}

// Eight small circles stand 45 degrees apart as teeth. The hub is drawn over their inner parts,
// leaving them to stick out from radius 0.32 to 0.46.
void Gear(ImDrawList& d, const Box& b, ImU32 col) {
  for (int i = 0; i < 8; ++i) {
    float a = static_cast<float>(i) * kPi / 4;
    ImVec2 c = b.P(0.5f + 0.36f * std::cos(a), 0.5f + 0.36f * std::sin(a));
    d.AddCircleFilled(c, b.L(0.1f), col, 10);
  }
  d.AddCircleFilled(b.P(0.5f, 0.5f), b.L(0.32f), col, 24);
  // The hole is a darker disc and not an opening, so the background does not show through.
  d.AddCircleFilled(b.P(0.5f, 0.5f), b.L(0.12f), Shade(col, 0.4f), 16);
}

void Check(ImDrawList& d, const Box& b, ImU32 col) {
  const ImVec2 pts[] = {b.P(0.15f, 0.52f), b.P(0.4f, 0.78f), b.P(0.86f, 0.22f)};
  d.AddPolyline(pts, 3, col, 0, std::max(2.0f, b.L(0.13f)));
}

void Shield(ImDrawList& d, const Box& b, ImU32 col) {
  ImVec2 pts[] = {b.P(0.15f, 0.12f), b.P(0.85f, 0.12f), b.P(0.85f, 0.5f), b.P(0.5f, 0.92f),
                  b.P(0.15f, 0.5f)};
  d.AddConvexPolyFilled(pts, 5, col);
  // The right half of the same outline, split at x 0.5 and painted darker to give the shield two
  // facets. Change its points together with those above.
  ImVec2 inner[] = {b.P(0.5f, 0.12f), b.P(0.85f, 0.12f), b.P(0.85f, 0.5f), b.P(0.5f, 0.92f)};
  d.AddConvexPolyFilled(inner, 4, Shade(col, 0.8f));
}

// A convex outline filled, with a dark edge so a light or a dark fill reads on any panel.
void Shape(ImDrawList& d, const ImVec2* pts, int count, float edge, ImU32 col) {
  // Correct only for convex outlines, which is why the plus in Mark does its own filling.
  d.AddConvexPolyFilled(pts, count, col);
  d.AddPolyline(pts, count, IM_COL32(15, 15, 20, 230), ImDrawFlags_Closed, edge);
}

// Draws the plain shapes with an edge that scales with the box; any other icon falls to the
// default and draws nothing.
void Mark(ImDrawList& d, const Box& b, Icon icon, ImU32 col) {
  const float edge = std::max(1.0f, b.L(0.07f));
  switch (icon) {
    case Icon::kDisc:
      d.AddCircleFilled(b.P(0.5f, 0.5f), b.L(0.42f), col, 32);
      d.AddCircle(b.P(0.5f, 0.5f), b.L(0.42f), IM_COL32(15, 15, 20, 230), 32, edge);
      break;
    case Icon::kSquare: {
      const ImVec2 pts[] = {b.P(0.14f, 0.14f), b.P(0.86f, 0.14f), b.P(0.86f, 0.86f),
                            b.P(0.14f, 0.86f)};
      Shape(d, pts, 4, edge, col);
      break;
    }
    case Icon::kDiamond: {
      const ImVec2 pts[] = {b.P(0.5f, 0.03f), b.P(0.97f, 0.5f), b.P(0.5f, 0.97f), b.P(0.03f, 0.5f)};
      Shape(d, pts, 4, edge, col);
      break;
    }
    case Icon::kTriangle: {
      const ImVec2 pts[] = {b.P(0.5f, 0.06f), b.P(0.97f, 0.9f), b.P(0.03f, 0.9f)};
      Shape(d, pts, 3, edge, col);
      break;
    }
    case Icon::kWedge: {
      const ImVec2 pts[] = {b.P(0.03f, 0.1f), b.P(0.97f, 0.1f), b.P(0.5f, 0.94f)};
      Shape(d, pts, 3, edge, col);
      break;
    }
    case Icon::kHexagon: {
      ImVec2 pts[6];
      for (int i = 0; i < 6; ++i) {
        // Starting at angle 0 puts corners at the far right and left, so the top and bottom sides
        // are flat.
        const float a = static_cast<float>(i) * kPi / 3;
        pts[i] = b.P(0.5f + 0.46f * std::cos(a), 0.5f + 0.46f * std::sin(a));
      }
      Shape(d, pts, 6, edge, col);
      break;
    }
    case Icon::kPlus: {
      // Concave: two bars, then the outline round both.
      d.AddRectFilled(b.P(0.34f, 0.06f), b.P(0.66f, 0.94f), col);
      d.AddRectFilled(b.P(0.06f, 0.34f), b.P(0.94f, 0.66f), col);
      // The twelve corners of the joined bars in order, so the stroke skips the lines where the
      // bars cross.
      const ImVec2 pts[] = {b.P(0.34f, 0.06f), b.P(0.66f, 0.06f), b.P(0.66f, 0.34f),
                            b.P(0.94f, 0.34f), b.P(0.94f, 0.66f), b.P(0.66f, 0.66f),
                            b.P(0.66f, 0.94f), b.P(0.34f, 0.94f), b.P(0.34f, 0.66f),
                            b.P(0.06f, 0.66f), b.P(0.06f, 0.34f), b.P(0.34f, 0.34f)};
      d.AddPolyline(pts, 12, IM_COL32(15, 15, 20, 230), ImDrawFlags_Closed, edge);
      break;
    }
    default:
      break;
  }
}

}  // namespace

bool HasIcon(std::string_view picture) { return Find(picture) != Icon::kNone; }

bool DrawIcon(ImDrawList& draw, std::string_view picture, ImVec2 min, ImVec2 max, ImU32 color) {
  const Icon icon = Find(picture);
  if (icon == Icon::kNone) return false;
  const float side = std::min(max.x - min.x, max.y - min.y);
  // An empty or inverted rectangle draws nothing but still returns true, because the name did
  // match and the caller should not paint a plain panel in its place.
  if (side <= 0) return true;
  // For a rectangle from (0, 0) to (100, 40) the side is 40 and the origin (30, 0), which centres
  // the square along the longer direction.
  const Box b{{(min.x + max.x - side) * 0.5f, (min.y + max.y - side) * 0.5f}, side};
  // A soft drop shadow makes the icons read on light panels and on the battlefield alike.
  const Box shadow{{b.origin.x + side * 0.03f, b.origin.y + side * 0.05f}, side};
  // The shadow takes a quarter of the icon's own alpha, so both fade together: an alpha of 0.8
  // gives a shadow of 0.2.
  const ImU32 shade =
      WithAlpha(IM_COL32(0, 0, 0, 255), 0.25f * ImGui::ColorConvertU32ToFloat4(color).w);
  switch (icon) {
    case Icon::kStar:
      // The shadow goes first so the icon covers it. The star, coin and heart are drawn twice this
      // way; the other cases use only the box itself.
      Star(draw, shadow, shade);
      Star(draw, b, color);
      break;
    case Icon::kCoin:
      Coin(draw, shadow, shade);
      Coin(draw, b, color);
      break;
    case Icon::kHeart:
      Heart(draw, shadow, shade);
      Heart(draw, b, color);
      break;
    case Icon::kPause:
      Pause(draw, b, color);
      break;
    case Icon::kPlay:
      Play(draw, b, color);
      break;
    case Icon::kLock:
      Lock(draw, b, color);
      break;
    case Icon::kArrow:
      Arrow(draw, b, color);
      break;
    case Icon::kFire:
      Fire(draw, b, color);
      break;
    case Icon::kBomb:
      Bomb(draw, b, color);
      break;
    case Icon::kPotion:
      Potion(draw, b, color);
      break;
    case Icon::kPoison:
      Poison(draw, b, color);
      break;
    case Icon::kWeakness:
      Weakness(draw, b, color);
      break;
    case Icon::kUpgrade:
      Upgrade(draw, b, color);
      break;
    case Icon::kRemove:
      Remove(draw, b, color);
      break;
    case Icon::kMenu:
      Menu(draw, b, color);
      break;
    case Icon::kRetry:
      Retry(draw, b, color);
      break;
    case Icon::kGear:
      Gear(draw, b, color);
      break;
    case Icon::kCross:
      Cross(draw, b, color);
      break;
    case Icon::kCheck:
      Check(draw, b, color);
      break;
    case Icon::kShield:
      Shield(draw, b, color);
      break;
    case Icon::kCircle:
      draw.AddCircleFilled(b.P(0.5f, 0.5f), b.L(0.45f), color, 32);
      break;
    case Icon::kPointer:
      PointerArrow(draw, b, color);
      break;
    // These share one function, so the icon is passed on for Mark to choose the outline.
    case Icon::kDisc:
    case Icon::kSquare:
    case Icon::kDiamond:
    case Icon::kTriangle:
    case Icon::kWedge:
    case Icon::kHexagon:
    case Icon::kPlus:
      Mark(draw, b, icon, color);
      break;
    // Already returned above. Naming it here, with no default label, lets a compiler warn when a
    // new enum value has no case.
    case Icon::kNone:
      break;
  }
  return true;
}

}  // namespace gk::sdl
