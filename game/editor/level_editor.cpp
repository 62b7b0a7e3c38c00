// LevelEditor: the editor's interface, its edits, the checks and the route, saving and rating.
#include "game/editor/level_editor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "engine/app/scene_manager.h"
#include "engine/core/scene.h"
#include "engine/data/json_file.h"
#include "engine/data/scene_loader.h"
#include "engine/data/template_library.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/battlefield/bool_grid.h"
#include "game/battlefield/route_search.h"
#include "game/editor/editor_grid.h"
#include "game/editor/rating_job.h"
#include "game/editor/user_levels.h"
#include "game/level/level_check.h"

namespace gk {

namespace {

namespace fs = std::filesystem;

// Colours are RGBA fractions from 0 to 1. The first five paint backgrounds and buttons, kWhite,
// kRefusal and kFine colour text, and kSelected is mixed into a button to mark it as chosen.
// kRefusal also tints the cells at fault, so the message and the field agree.
constexpr glm::vec4 kBackdrop{0.13f, 0.15f, 0.19f, 1};
constexpr glm::vec4 kPanel{0.18f, 0.21f, 0.27f, 1};
constexpr glm::vec4 kButton{0.27f, 0.33f, 0.45f, 1};
constexpr glm::vec4 kAccent{0.22f, 0.55f, 0.3f, 1};
constexpr glm::vec4 kDanger{0.62f, 0.24f, 0.22f, 1};
constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kRefusal{1, 0.45f, 0.4f, 1};
constexpr glm::vec4 kFine{0.55f, 0.9f, 0.55f, 1};
constexpr glm::vec4 kSelected{1, 0.85f, 0.25f, 1};

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a new Ground is added. The white after the switch serves only a value outside the enum.
glm::vec4 GroundColour(Ground g) {
  switch (g) {
    case Ground::kOpen: return {0.36f, 0.55f, 0.28f, 1};
    case Ground::kWater: return {0.25f, 0.52f, 0.85f, 1};
    case Ground::kBridge: return {0.68f, 0.52f, 0.34f, 1};
    case Ground::kCliff: return {0.45f, 0.42f, 0.4f, 1};
    case Ground::kTree: return {0.13f, 0.38f, 0.15f, 1};
    case Ground::kPine: return {0.08f, 0.28f, 0.18f, 1};
    case Ground::kRuin: return {0.72f, 0.68f, 0.6f, 1};
    case Ground::kBoulder: return {0.6f, 0.6f, 0.62f, 1};
  }
  return kWhite;
}

// Blends linearly, alpha included: t = 0 gives a and t = 1 gives b, and t is not clamped. Mixing
// kButton to kSelected at 0.55 takes red from 0.27 to 0.27 + 0.73 * 0.55, about 0.67.
glm::vec4 Mix(glm::vec4 a, glm::vec4 b, float t) { return a + (b - a) * t; }

// Anchors are fractions of the parent, while size and position are in units added to what the
// anchors span. With equal anchors the size is the full size; with anchors apart it is a
// difference, so a negative size leaves a margin.
RectTransform* Place(GameObject& o, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                     glm::vec2 size, glm::vec2 position) {
  // A RectTransform that is already there is laid out anew, so calling this twice on one object
  // does not add a second one.
  auto* r = o.GetComponent<RectTransform>();
  if (!r) r = o.AddComponent<RectTransform>();
  r->anchorMin = anchorMin;
  r->anchorMax = anchorMax;
  r->pivot = pivot;
  r->sizeDelta = size;
  r->anchoredPosition = position;
  return r;
}

// Fills its parent but for `inset` units on every side.
RectTransform* Fill(GameObject& o, float inset = 0) {
  // The anchors span the whole parent, so the size is what to take off it: an inset of 4 gives -8
  // on both axes, 4 units from either side once centred.
  return Place(o, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-2 * inset, -2 * inset}, {0, 0});
}

// `catches` decides whether the image takes the pointer. Decoration on top of something pressable,
// such as swatches, field cells and group rows, passes false so the press reaches what lies under
// it.
Image* Paint(GameObject& o, glm::vec4 colour, bool catches = true) {
  auto* image = o.AddComponent<Image>();
  image->color = colour;
  image->raycastTarget = catches;
  return image;
}

Text* Write(GameObject& o, const std::string& text, int size, TextAnchor align,
            glm::vec4 colour = kWhite) {
  auto* t = o.AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->alignment = align;
  t->color = colour;
  // A text that caught the pointer would take presses from the button it labels.
  t->raycastTarget = false;
  return t;
}

// Integer arithmetic keeps the tenth exact: 15 gives "1.5 s" and 2 gives "0.2 s". It expects a
// value that is not negative, which the gap's limits of 2 to 100 provide.
std::string Seconds(int tenths) {
  char text[32];
  std::snprintf(text, sizeof text, "%d.%d s", tenths / 10, tenths % 10);
  return text;
}

std::string Length(double seconds) {
  // Rounding comes before the split, so the seconds part stays below 60: 119.6 becomes 120 and
  // reads "2 min 0 s", not "1 min 60 s".
  const int s = static_cast<int>(std::lround(seconds));
  return std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
}

// The level checks' message without the draft scene's name in front.
std::string Plain(const std::string& message) {
  const std::string prefix = "Draft: ";
  // Searching backwards from position 0 can match only at the very front, so the same words later
  // in a message stay as they are.
  return message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message;
}

}  // namespace

LevelEditor::LevelEditor() = default;
LevelEditor::~LevelEditor() = default;

// A finished job stays in rating_ while its card is open, so a held job alone does not mean a
// rating is running.
bool LevelEditor::rating() const { return rating_ && !rating_->finished(); }

// --- building the interface -------------------------------------------------------------

namespace {

// Buttons with a label; the editor's handlers hold a Ref to the editor, so a press after the
// scene went away does nothing.
struct Maker {
  // A reference, so a Maker must not outlive its scene. The Build methods keep it as a local and
  // use it only while they run.
  Scene& scene;
  Ref<LevelEditor> editor;

  GameObject* Object(const std::string& name, GameObject& parent) {
    return scene.CreateObject(name, &parent.transform());
  }
  GameObject* Label(GameObject& parent, const std::string& name, const std::string& text,
                    int size, TextAnchor align, glm::vec2 anchorMin, glm::vec2 anchorMax,
                    glm::vec2 pivot, glm::vec2 box, glm::vec2 at, glm::vec4 colour = kWhite) {
    GameObject* o = Object(name, parent);
    Place(*o, anchorMin, anchorMax, pivot, box, at);
    Write(*o, text, size, align, colour);
    return o;
  }
  // Gives back the button's object, with the label as its first child under the name `name` +
  // "Label". Callers depend on both: some fetch the text through children().front(), one finds it
  // by that name, so neither may change alone.
  GameObject* MakeButton(GameObject& parent, const std::string& name, const std::string& label,
                         glm::vec2 anchor, glm::vec2 box, glm::vec2 at, glm::vec4 colour,
                         std::function<void(LevelEditor&)> onClick, int fontSize = 18) {
    GameObject* o = Object(name, parent);
    Place(*o, anchor, anchor, {0.5f, 0.5f}, box, at);
    Paint(*o, colour);
    auto* button = o->AddComponent<Button>();
    // The handler captures this copy of the Ref and not the Maker, which is gone by the time a
    // button is pressed.
    Ref<LevelEditor> self = editor;
    button->onClick.AddListener([self, onClick] {
      if (LevelEditor* e = self.get()) onClick(*e);
    });
    GameObject* text = Object(name + "Label", *o);
    Fill(*text, 4);
    Write(*text, label, fontSize, TextAnchor::kMiddleCenter);
    return o;
  }
};

}  // namespace

// Build comes first because MakeCells and Open work on the field and texts it creates. A waiting
// request in UserLevels opens that file; otherwise the editor starts on the new field made here.
void LevelEditor::Awake() {
  UserLevels* levels = context().Find<UserLevels>();
  draft_ = LevelDraft::New(newSize_);
  Build();
  if (levels && !levels->openNext.empty()) {
    // Copied before openNext is cleared, since the name is still needed for Open. Clearing it
    // makes the request count once: the next editor starts with a new field unless a file is asked
    // for again.
    const std::string stem = levels->openNext;
    levels->openNext.clear();
    Open(stem);
  } else {
    MakeCells();
    Changed();
    Say("A new field: paint obstacles, set the keep, the building area and the spawn arc");
    Refresh();
  }
}

// Creates the objects once; later changes only refill them through Refresh. BuildOverlays has to
// follow BuildField because it hangs the marker's layer under fieldArea_. The cells are not made
// here, as their number depends on the draft's size.
void LevelEditor::Build() {
  GameObject* canvasObject = scene().CreateObject("EditorCanvas", &gameObject()->transform());
  canvasObject->AddComponent<Canvas>();
  Fill(*canvasObject);
  Paint(*canvasObject, kBackdrop);
  BuildTopBar(*canvasObject);
  BuildTools(*canvasObject);
  BuildWaves(*canvasObject);
  BuildField(*canvasObject);
  BuildOverlays(*canvasObject);
}

void LevelEditor::BuildTopBar(GameObject& canvas) {
  Maker m{scene(), Ref<LevelEditor>(this)};
  GameObject* bar = m.Object("TopBar", canvas);
  Place(*bar, {0, 1}, {1, 1}, {0.5f, 1}, {0, 56}, {0, 0});
  Paint(*bar, kPanel);
  const glm::vec2 left{0, 0.5f};
  m.MakeButton(*bar, "Back", "Back", left, {84, 40}, {50, 0}, kDanger,
               [](LevelEditor& e) { e.Back(); });
  m.Label(*bar, "NameLabel", "Name", 16, TextAnchor::kMiddleRight, left, left, {0.5f, 0.5f},
          {50, 40}, {126, 0});
  // The name is a button that switches typing on and off; while it is on, TypeName takes the typed
  // characters and Refresh shows a "|" after the title.
  GameObject* name = m.MakeButton(*bar, "Name", "", left, {220, 40}, {268, 0}, {0.12f, 0.14f, 0.18f, 1},
                                  [](LevelEditor& e) {
                                    e.editingName_ = !e.editingName_;
                                    e.Refresh();
                                  });
  nameText_ = name->children().front()->GetComponent<Text>();
  m.Label(*bar, "SizeLabel", "New field", 16, TextAnchor::kMiddleRight, left, left, {0.5f, 0.5f},
          {90, 40}, {436, 0});
  m.MakeButton(*bar, "SizeDown", "-", left, {34, 36}, {502, 0}, kButton,
               [](LevelEditor& e) {
                 // These two buttons change only newSize_, the size for the next New, and leave
                 // the draft alone. From 18, seven steps of 6 reach 60 exactly, so both limits can
                 // be chosen.
                 e.newSize_ = std::max(LevelDraft::kMinSize, e.newSize_ - 6);
                 e.Refresh();
               });
  sizeText_ = m.Label(*bar, "Size", "", 16, TextAnchor::kMiddleCenter, left, left, {0.5f, 0.5f},
                      {70, 40}, {556, 0})
                  ->GetComponent<Text>();
  m.MakeButton(*bar, "SizeUp", "+", left, {34, 36}, {610, 0}, kButton,
               [](LevelEditor& e) {
                 e.newSize_ = std::min(LevelDraft::kMaxSize, e.newSize_ + 6);
                 e.Refresh();
               });
  m.MakeButton(*bar, "New", "New", left, {60, 40}, {666, 0}, kButton,
               [](LevelEditor& e) { e.NewField(e.newSize_); });
  const glm::vec2 right{1, 0.5f};
  // Open is a toggle: the list's own active state decides whether a press shows or hides it.
  m.MakeButton(*bar, "Open", "Open", right, {80, 40}, {-250, 0}, kButton,
               [](LevelEditor& e) { e.ShowOpenList(!(e.openList_ && e.openList_->activeSelf())); });
  m.MakeButton(*bar, "Save", "Save", right, {90, 40}, {-156, 0}, kAccent,
               [](LevelEditor& e) { e.Save(); });
  m.MakeButton(*bar, "Rate", "Rate", right, {90, 40}, {-56, 0}, {0.45f, 0.32f, 0.62f, 1},
               [](LevelEditor& e) { e.StartRating(); });
}

void LevelEditor::BuildTools(GameObject& canvas) {
  Maker m{scene(), Ref<LevelEditor>(this)};
  GameObject* panel = m.Object("Tools", canvas);
  // The height is the canvas less the top bar (56), the status bar (64) and 16 of margin. Moving
  // the centre up by 4, half the difference of the two bars, leaves a gap of 8 at both ends. The
  // wave panel uses the same sums.
  Place(*panel, {0, 0}, {0, 1}, {0, 0.5f}, {220, -56 - 64 - 16}, {8, 4});
  Paint(*panel, kPanel);
  const glm::vec2 top{0.5f, 1};
  m.Label(*panel, "BrushesTitle", "Paint", 18, TextAnchor::kMiddleLeft, top, top, {0.5f, 0.5f},
          {200, 26}, {0, -18});
  const auto& grounds = LevelDraft::Grounds();
  for (std::size_t i = 0; i < grounds.size(); ++i) {
    const Ground g = grounds[i];
    // Two columns, with rows 38 apart: entry 5 lands at x = 52, y = -50 - 38 * 2 = -126. An eighth
    // entry sits at -164, just clear of the brush size button at -206; a ninth would fall at -202
    // and cover it.
    const float x = (i % 2 == 0) ? -52.f : 52.f;
    const float y = -50.f - 38.f * static_cast<float>(i / 2);
    std::string label = LevelDraft::GroundName(g);
    // toupper is undefined for negative values other than EOF, and a plain char may be negative,
    // hence the cast to unsigned char first.
    label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
    GameObject* b = m.MakeButton(*panel, std::string("Brush_") + LevelDraft::GroundName(g), label,
                                 top, {98, 32}, {x, y}, kButton, [g](LevelEditor& e) {
                                   e.tool_ = Tool::kPaint;
                                   e.brush_ = g;
                                   e.Refresh();
                                 }, 16);
    // Added after the button's own label, so the label remains the first child. The swatch does
    // not catch the pointer, so pressing it still picks the brush.
    GameObject* swatch = m.Object("Swatch", *b);
    Place(*swatch, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {14, 14}, {6, 0});
    Paint(*swatch, GroundColour(g), false);
    // Refresh walks these pairs to highlight the current brush. Choosing a brush is no edit of the
    // draft, so its handler calls Refresh and leaves the history and the checks alone.
    brushMarks_.emplace_back(b->GetComponent<Image>(), g);
  }
  m.MakeButton(*panel, "BrushSize", "", top, {200, 30}, {0, -206}, kButton, [](LevelEditor& e) {
    // Switches between 1 and 3, the two sizes for which Refresh has a text. GridDrag halves the
    // number to get its reach, so a size should be odd.
    e.brushSize_ = e.brushSize_ == 1 ? 3 : 1;
    e.Refresh();
  }, 16);
  // Finds the label by the name MakeButton derives from "BrushSize". If the button is renamed and
  // this is not, brushText_ stays null and Refresh skips the caption.
  brushText_ = scene().Find("BrushSizeLabel") ? scene().Find("BrushSizeLabel")->GetComponent<Text>()
                                              : nullptr;
  m.Label(*panel, "PlaceTitle", "Place", 18, TextAnchor::kMiddleLeft, top, top, {0.5f, 0.5f},
          {200, 26}, {0, -240});
  const std::pair<const char*, Tool> tools[] = {{"Keep", Tool::kKeep},
                                                {"Building area", Tool::kBuildArea},
                                                {"Spawn arc", Tool::kSpawnArc}};
  float y = -272;
  for (const auto& [label, tool] : tools) {
    const Tool t = tool;
    std::string name = std::string("Tool_") + label;
    // The object's name gets underscores for the label's spaces: "Building area" becomes
    // "Tool_Building_area".
    std::replace(name.begin(), name.end(), ' ', '_');
    GameObject* b = m.MakeButton(*panel, name, label, top, {200, 32}, {0, y}, kButton,
                                 [t](LevelEditor& e) {
                                   e.tool_ = t;
                                   e.Refresh();
                                 }, 16);
    toolMarks_.emplace_back(b->GetComponent<Image>(), tool);
    y -= 38;
  }
  arcText_ = m.Label(*panel, "ArcWidth", "", 15, TextAnchor::kMiddleLeft, top, top, {0.5f, 0.5f},
                     {200, 24}, {0, -388})
                 ->GetComponent<Text>();
  m.MakeButton(*panel, "ArcNarrower", "Arc -", top, {62, 30}, {-68, -418}, kButton,
               [](LevelEditor& e) {
                 e.BeginEdit();
                 // Turns about the arc's middle in steps of 30 degrees, never under 30. An arc of
                 // 60 to 120 has its centre at 90, so a width of 30 gives 75 to 105.
                 e.arcWidth_ = std::max(30, e.arcWidth_ - 30);
                 const int centre = (e.draft_.arcFrom + e.draft_.arcTo) / 2;
                 e.draft_.arcFrom = centre - e.arcWidth_ / 2;
                 e.draft_.arcTo = e.draft_.arcFrom + e.arcWidth_;
                 e.Changed();
               }, 15);
  m.MakeButton(*panel, "ArcWider", "Arc +", top, {62, 30}, {0, -418}, kButton,
               [](LevelEditor& e) {
                 e.BeginEdit();
                 e.arcWidth_ = std::min(360, e.arcWidth_ + 30);
                 const int centre = (e.draft_.arcFrom + e.draft_.arcTo) / 2;
                 // A full circle is written as 0 to 360. Otherwise the arc grows about its middle
                 // and a negative start is moved up by 360: 0 to 60 widened to 90 starts at 30 -
                 // 45 = -15, so it becomes 345 to 435. arcTo may pass 360, which keeps arcTo -
                 // arcFrom equal to the width.
                 e.draft_.arcFrom = e.arcWidth_ >= 360 ? 0 : centre - e.arcWidth_ / 2;
                 if (e.draft_.arcFrom < 0) e.draft_.arcFrom += 360;
                 e.draft_.arcTo = e.draft_.arcFrom + e.arcWidth_;
                 e.Changed();
               }, 15);
  m.MakeButton(*panel, "RadiusUp", "Far +", top, {62, 30}, {68, -418}, kButton,
               [](LevelEditor& e) {
                 e.BeginEdit();
                 // The limit is 120 cells, twice the largest field, and does not depend on the
                 // current size. A radius that puts the arc off the field can be set here; the
                 // level checks then report it.
                 e.draft_.radius = std::min(2 * LevelDraft::kMaxSize, e.draft_.radius + 1);
                 e.Changed();
               }, 15);
  m.MakeButton(*panel, "RadiusDown", "Near -", top, {200, 30}, {0, -452}, kButton,
               [](LevelEditor& e) {
                 e.BeginEdit();
                 e.draft_.radius = std::max(1, e.draft_.radius - 1);
                 e.Changed();
               }, 15);
  const glm::vec2 bottom{0.5f, 0};
  m.MakeButton(*panel, "Undo", "Undo", bottom, {96, 36}, {-52, 28}, kButton,
               [](LevelEditor& e) { e.Undo(); });
  m.MakeButton(*panel, "Redo", "Redo", bottom, {96, 36}, {52, 28}, kButton,
               [](LevelEditor& e) { e.Redo(); });
}

void LevelEditor::BuildWaves(GameObject& canvas) {
  Maker m{scene(), Ref<LevelEditor>(this)};
  GameObject* panel = m.Object("Waves", canvas);
  Place(*panel, {1, 0}, {1, 1}, {1, 0.5f}, {300, -56 - 64 - 16}, {-8, 4});
  Paint(*panel, kPanel);
  const glm::vec2 top{0.5f, 1};
  waveTitle_ = m.Label(*panel, "WaveTitle", "", 18, TextAnchor::kMiddleLeft, top, top,
                       {0.5f, 0.5f}, {280, 26}, {0, -18})
                   ->GetComponent<Text>();
  m.MakeButton(*panel, "WavePrev", "<", top, {40, 30}, {-118, -50}, kButton, [](LevelEditor& e) {
    e.wave_ = std::max(0, e.wave_ - 1);
    e.Refresh();
  });
  m.MakeButton(*panel, "WaveNext", ">", top, {40, 30}, {-72, -50}, kButton, [](LevelEditor& e) {
    // With no waves this makes wave_ -1. That does no harm: CurrentWave returns null for an empty
    // list and clamps the index once waves exist again, and adding a wave then inserts at 0.
    e.wave_ = std::min(static_cast<int>(e.draft_.waves.size()) - 1, e.wave_ + 1);
    e.Refresh();
  });
  m.MakeButton(*panel, "AddWave", "+ Wave", top, {80, 30}, {0, -50}, kButton, [](LevelEditor& e) {
    // The limit is tested before BeginEdit, so a press that does nothing leaves no empty undo step
    // and keeps the redo list.
    if (static_cast<int>(e.draft_.waves.size()) >= LevelDraft::kMaxWaves) return;
    e.BeginEdit();
    DraftWave w;
    w.groups.push_back(DraftGroup{});
    // The new wave goes right after the one shown and becomes the current one: with wave_ 0 of
    // three it is inserted at 1. An empty list gives min(0, wave_ + 1), the front.
    const int at = std::min(static_cast<int>(e.draft_.waves.size()), e.wave_ + 1);
    e.draft_.waves.insert(e.draft_.waves.begin() + at, w);
    e.wave_ = at;
    e.Changed();
  }, 16);
  m.MakeButton(*panel, "RemoveWave", "- Wave", top, {80, 30}, {88, -50}, kDanger, [](LevelEditor& e) {
    if (e.draft_.waves.empty()) return;
    e.BeginEdit();
    // The index must be in range here. It is, because the Refresh that ends a change calls
    // CurrentWave, which clamps wave_ to the list.
    e.draft_.waves.erase(e.draft_.waves.begin() + e.wave_);
    // Removing the last of three waves leaves wave_ at 2 with two left, so it moves to 1. The
    // inner max keeps the upper bound from being -1 when the list is empty, since std::clamp needs
    // its low bound not above its high one.
    e.wave_ = std::clamp(e.wave_, 0, std::max(0, static_cast<int>(e.draft_.waves.size()) - 1));
    e.Changed();
  }, 16);
  // Rows for the largest number of groups are made once, and Refresh shows as many as the current
  // wave has. The handlers capture the row's index g and look up the wave at the press, so one row
  // serves whichever wave is shown.
  for (int g = 0; g < LevelDraft::kMaxGroups; ++g) {
    const float y = -92.f - 50.f * static_cast<float>(g);
    GroupRow row;
    row.row = m.Object("Group" + std::to_string(g), *panel);
    Place(*row.row, top, top, {0.5f, 0.5f}, {284, 44}, {0, y});
    Paint(*row.row, {0.22f, 0.26f, 0.33f, 1}, false);
    const glm::vec2 mid{0.5f, 0.5f};
    GameObject* kind = m.MakeButton(*row.row, "Kind", "", mid, {100, 36}, {-88, 0}, kButton,
                                    [g](LevelEditor& e) {
                                      DraftWave* w = e.CurrentWave();
                                      // A row's index may lie beyond the current wave's groups, so
                                      // it is tested before use and before BeginEdit, which would
                                      // otherwise record an edit that never happens.
                                      if (!w || g >= static_cast<int>(w->groups.size())) return;
                                      e.BeginEdit();
                                      const auto& kinds = LevelDraft::EnemyKinds();
                                      auto& enemy = e.CurrentWave()->groups[static_cast<std::size_t>(g)].enemy;
                                      auto it = std::find(kinds.begin(), kinds.end(), enemy);
                                      // Steps to the next kind and wraps from the last to the
                                      // first. A kind that is not in the list also goes to the
                                      // first.
                                      enemy = (it == kinds.end() || it + 1 == kinds.end()) ? kinds.front() : *(it + 1);
                                      e.Changed();
                                    }, 15);
    row.kind = kind->children().front()->GetComponent<Text>();
    // Makes the handlers for the row's four small buttons: `count` picks the number of enemies or
    // the gap, `by` is the step. Counts stay within 1 to 99 and gaps within 2 to 100 tenths, so
    // 0.2 to 10 seconds.
    const auto adjust = [g](bool count, int by) {
      return [g, count, by](LevelEditor& e) {
        DraftWave* w = e.CurrentWave();
        if (!w || g >= static_cast<int>(w->groups.size())) return;
        e.BeginEdit();
        DraftGroup& group = e.CurrentWave()->groups[static_cast<std::size_t>(g)];
        if (count) {
          group.count = std::clamp(group.count + by, 1, 99);
        } else {
          group.gapTenths = std::clamp(group.gapTenths + by, 2, 100);
        }
        e.Changed();
      };
    };
    m.MakeButton(*row.row, "CountDown", "-", mid, {22, 18}, {-26, 10}, kButton, adjust(true, -1), 14);
    row.count = m.Label(*row.row, "Count", "", 14, TextAnchor::kMiddleCenter, mid, mid, mid,
                        {40, 18}, {6, 10})
                    ->GetComponent<Text>();
    m.MakeButton(*row.row, "CountUp", "+", mid, {22, 18}, {38, 10}, kButton, adjust(true, 1), 14);
    m.MakeButton(*row.row, "GapDown", "-", mid, {22, 18}, {-26, -11}, kButton, adjust(false, -1), 14);
    row.gap = m.Label(*row.row, "Gap", "", 14, TextAnchor::kMiddleCenter, mid, mid, mid, {40, 18},
                      {6, -11})
                  ->GetComponent<Text>();
    m.MakeButton(*row.row, "GapUp", "+", mid, {22, 18}, {38, -11}, kButton, adjust(false, 1), 14);
    m.Label(*row.row, "Legend", "each\nenemy", 12, TextAnchor::kMiddleLeft, mid, mid, mid,
            {50, 40}, {80, 0}, {0.75f, 0.78f, 0.85f, 1});
    m.MakeButton(*row.row, "RemoveGroup", "x", mid, {22, 36}, {126, 0}, kDanger, [g](LevelEditor& e) {
      DraftWave* w = e.CurrentWave();
      // The last group cannot be removed, so a wave made in the editor keeps at least one; to get
      // rid of it the whole wave is removed.
      if (!w || g >= static_cast<int>(w->groups.size()) || w->groups.size() <= 1) return;
      e.BeginEdit();
      e.CurrentWave()->groups.erase(e.CurrentWave()->groups.begin() + g);
      e.Changed();
    }, 14);
    groupRows_.push_back(row);
  }
  // The height is that of a seventh row, moved up by 8. The 6 stands for kMaxGroups, so raising
  // that limit means moving this button too, or the new row would cover it.
  addGroup_ = m.MakeButton(*panel, "AddGroup", "+ Group", top, {120, 30}, {0, -92 - 50 * 6 + 8},
                           kButton, [](LevelEditor& e) {
                             DraftWave* w = e.CurrentWave();
                             if (!w || static_cast<int>(w->groups.size()) >= LevelDraft::kMaxGroups) return;
                             e.BeginEdit();
                             e.CurrentWave()->groups.push_back(DraftGroup{});
                             e.Changed();
                           }, 16);
  const glm::vec2 bottom{0.5f, 0};
  pauseText_ = m.Label(*panel, "Pause", "", 15, TextAnchor::kMiddleLeft, bottom, bottom,
                       {0.5f, 0.5f}, {280, 24}, {0, 96})
                   ->GetComponent<Text>();
  m.MakeButton(*panel, "PauseDown", "-", bottom, {30, 28}, {90, 96}, kButton, [](LevelEditor& e) {
    if (!e.CurrentWave()) return;
    e.BeginEdit();
    e.CurrentWave()->pause = std::max(0, e.CurrentWave()->pause - 1);
    e.Changed();
  });
  m.MakeButton(*panel, "PauseUp", "+", bottom, {30, 28}, {126, 96}, kButton, [](LevelEditor& e) {
    if (!e.CurrentWave()) return;
    e.BeginEdit();
    // Pauses run from 0 to 120 seconds in steps of one.
    e.CurrentWave()->pause = std::min(120, e.CurrentWave()->pause + 1);
    e.Changed();
  });
  coinsText_ = m.Label(*panel, "Coins", "", 15, TextAnchor::kMiddleLeft, bottom, bottom,
                       {0.5f, 0.5f}, {280, 24}, {0, 40})
                   ->GetComponent<Text>();
  m.MakeButton(*panel, "CoinsDown", "-", bottom, {30, 28}, {90, 40}, kButton, [](LevelEditor& e) {
    e.BeginEdit();
    e.draft_.coins = std::max(0, e.draft_.coins - 50);
    e.Changed();
  });
  m.MakeButton(*panel, "CoinsUp", "+", bottom, {30, 28}, {126, 40}, kButton, [](LevelEditor& e) {
    e.BeginEdit();
    // Coins move in steps of 50 between 0 and kMaxCoins. The cap is not a multiple of 50: 99950
    // goes up to 99999, and one step down from there gives 99949.
    e.draft_.coins = std::min(LevelDraft::kMaxCoins, e.draft_.coins + 50);
    e.Changed();
  });
}

void LevelEditor::BuildField(GameObject& canvas) {
  Maker m{scene(), Ref<LevelEditor>(this)};
  GameObject* area = m.Object("FieldArea", canvas);
  // Between the tool panels, under the top bar, over the status line.
  Place(*area, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-(220 + 300 + 48), -(56 + 64 + 24)}, {-40, 4});
  fieldArea_ = area->GetComponent<RectTransform>();
  GameObject* field = m.Object("Field", *area);
  // The size of 400 is a start value; Update fits the field to the room between the panels. The
  // grid's cell count and the cells themselves come from MakeCells.
  Place(*field, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400}, {0, 0});
  Paint(*field, {0.08f, 0.1f, 0.12f, 1});
  auto* grid = field->AddComponent<EditorGrid>();
  grid->editor = Ref<LevelEditor>(this);
  grid->colors.highlightedColor = kWhite;
  grid->colors.pressedColor = kWhite;
  field_ = field->GetComponent<RectTransform>();

  GameObject* status = m.Object("StatusBar", canvas);
  Place(*status, {0, 0}, {1, 0}, {0.5f, 0}, {0, 64}, {0, 0});
  Paint(*status, kPanel);
  // The status bar is split in two by its anchors: the verdict of the checks in the upper half and
  // the last message in the lower one, so neither overwrites the other.
  checkText_ = m.Label(*status, "Check", "", 16, TextAnchor::kMiddleLeft, {0, 0.5f}, {1, 1},
                       {0.5f, 0.5f}, {-24, 0}, {0, 0})
                   ->GetComponent<Text>();
  statusText_ = m.Label(*status, "Status", "", 15, TextAnchor::kMiddleLeft, {0, 0}, {1, 0.5f},
                        {0.5f, 0.5f}, {-24, 0}, {0, 0}, {0.82f, 0.85f, 0.92f, 1})
                    ->GetComponent<Text>();
}

void LevelEditor::BuildOverlays(GameObject& canvas) {
  Maker m{scene(), Ref<LevelEditor>(this)};
  // The refusal's marker, over the field at the place it names: on a layer of the field's
  // size in front of its cells.
  GameObject* layer = m.Object("FieldOverlay", *fieldArea_->gameObject());
  // Has to keep the same centre and size as the field, because PlaceMarker gives positions as
  // fractions of it. Update copies the field's size here.
  Place(*layer, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400}, {0, 0});
  overlay_ = layer->GetComponent<RectTransform>();
  GameObject* marker = m.Object("RefusalMarker", *layer);
  // The pivot is the middle of the lower edge, so the marker stands on top of the point its
  // anchors name. PlaceMarker moves those anchors.
  Place(*marker, {0, 0}, {0, 0}, {0.5f, 0}, {190, 30}, {0, 0});
  Paint(*marker, {0.55f, 0.12f, 0.1f, 0.95f}, false);
  markerText_ = m.Label(*marker, "Text", "", 14, TextAnchor::kMiddleCenter, {0, 0}, {1, 1},
                        {0.5f, 0.5f}, {-6, 0}, {0, 0})
                    ->GetComponent<Text>();
  marker_ = marker;
  marker->SetActive(false);

  // The list of the player's files, under the Open button.
  GameObject* list = m.Object("OpenList", canvas);
  Place(*list, {1, 1}, {1, 1}, {1, 1}, {360, 420}, {-160, -60});
  Paint(*list, {0.1f, 0.12f, 0.16f, 0.97f});
  m.Label(*list, "OpenTitle", "Your levels", 18, TextAnchor::kMiddleLeft, {0.5f, 1}, {0.5f, 1},
          {0.5f, 0.5f}, {330, 28}, {0, -20});
  // Ten buttons are the whole list: files after the tenth are not shown here. ShowOpenList fills
  // in the labels and hides the buttons it has no entry for.
  for (int i = 0; i < 10; ++i) {
    GameObject* b = m.MakeButton(*list, "OpenFile" + std::to_string(i), "", {0.5f, 1}, {330, 32},
                                 {0, -56.f - 36.f * static_cast<float>(i)}, kButton,
                                 [i](LevelEditor& e) {
                                   const UserLevels* levels = e.context().Find<UserLevels>();
                                   if (!levels) return;
                                   // The folder is listed again at the press, so the index is
                                   // checked against the files there now and not against those
                                   // shown when the list was filled.
                                   const auto entries = levels->List();
                                   if (i >= static_cast<int>(entries.size())) return;
                                   const auto& entry = entries[static_cast<std::size_t>(i)];
                                   // A file that cannot be read stays in the list, and pressing it
                                   // tells why without touching the draft.
                                   if (!entry.error.empty()) {
                                     e.Say(entry.error);
                                     e.Refresh();
                                     return;
                                   }
                                   e.Open(entry.stem);
                                 }, 15);
    openButtons_.push_back(b);
  }
  openList_ = list;
  list->SetActive(false);

  // The rating card.
  GameObject* card = m.Object("RatingCard", canvas);
  Place(*card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {560, 440}, {0, 0});
  Paint(*card, {0.1f, 0.12f, 0.16f, 1});
  auto* cardCanvas = card->AddComponent<Canvas>();
  cardCanvas->sortingOrder = 5;
  cardTitle_ = m.Label(*card, "CardTitle", "Rating by the bots", 22, TextAnchor::kMiddleCenter,
                       {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {520, 36}, {0, -28})
                   ->GetComponent<Text>();
  GameObject* back = m.Object("BarBack", *card);
  Place(*back, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {480, 22}, {0, -70});
  Paint(*back, {0.25f, 0.27f, 0.33f, 1}, false);
  GameObject* bar = m.Object("Bar", *back);
  Fill(*bar);
  cardBar_ = Paint(*bar, {0.4f, 0.75f, 0.45f, 1}, false);
  cardBar_->type = Image::Type::kFilled;
  cardBar_->fillMethod = Image::FillMethod::kHorizontal;
  cardBar_->fillAmount = 0;
  cardBarBack_ = back;
  cardText_ = m.Label(*card, "CardText", "", 16, TextAnchor::kUpperLeft, {0, 0}, {1, 1},
                      {0.5f, 0.5f}, {-60, -170}, {0, 5})
                  ->GetComponent<Text>();
  // Cancel and Close share one place on the card. RefreshRating shows Cancel while the job runs
  // and Close once it has finished, so they are not seen together.
  cardCancel_ = m.MakeButton(*card, "CancelRating", "Cancel", {0.5f, 0}, {140, 40}, {0, 34}, kDanger,
                             [](LevelEditor& e) { e.CancelRating(); });
  cardClose_ = m.MakeButton(*card, "CloseRating", "Close", {0.5f, 0}, {140, 40}, {0, 34}, kButton,
                            [](LevelEditor& e) {
                              // Hiding comes from ratingShown_, which RefreshRating applies to the
                              // card; dropping the job also drops its result.
                              e.ratingShown_ = false;
                              e.rating_.reset();
                              e.RefreshRating();
                            });
  card_ = card;
  card->SetActive(false);
}

// Rebuilds the field's images for draft_.size. It has to run whenever the size changes, and before
// Changed: Refresh paints cells only if their number equals size * size. Colours are left to that
// Refresh.
void LevelEditor::MakeCells() {
  for (Image* cell : cells_) scene().Destroy(cell->gameObject());
  cells_.clear();
  const int n = draft_.size;
  auto* grid = field_->GetComponent<EditorGrid>();
  grid->cells = n;
  // Cells are anchored by fractions of the field, so they follow when Update resizes it. At 24 a
  // side, cell x = 3 spans 3/24 to 4/24 of the width, and the size of -1 leaves a thin gap between
  // neighbours.
  const float side = 1.0f / static_cast<float>(n);
  for (int z = 0; z < n; ++z) {
    for (int x = 0; x < n; ++x) {
      GameObject* o = scene().CreateObject("Cell", &field_->gameObject()->transform());
      Place(*o, {side * static_cast<float>(x), side * static_cast<float>(z)},
            {side * static_cast<float>(x + 1), side * static_cast<float>(z + 1)}, {0.5f, 0.5f},
            {-1, -1}, {0, 0});
      // Pushed row by row, so the image of (x, z) is at z * n + x, the same index the draft uses
      // for its cells. Refresh relies on this order.
      cells_.push_back(Paint(*o, GroundColour(Ground::kOpen), false));
    }
  }
}

// --- edits ------------------------------------------------------------------------------

void LevelEditor::BeginEdit() {
  // To be called before the draft is changed, since it stores the whole draft as the state to
  // return to. Beyond kMaxUndo steps the oldest is dropped. A new edit ends the redo line, and
  // Back has to ask again.
  undo_.push_back(draft_);
  if (static_cast<int>(undo_.size()) > kMaxUndo) undo_.erase(undo_.begin());
  redo_.clear();
  leavePending_ = false;
  status_.clear();  // the last message was about something before this edit
}

// Undo and Redo move whole drafts between the two stacks and do not use BeginEdit, which would
// clear the redo list. Title, waves and coins are part of the draft and come back with the field.
void LevelEditor::Undo() {
  if (undo_.empty()) {
    Say("Nothing to undo");
    Refresh();
    return;
  }
  redo_.push_back(draft_);
  // Compared before draft_ is overwritten; afterwards both sizes would be equal and the old cells
  // would stay.
  const bool resized = undo_.back().size != draft_.size;
  draft_ = undo_.back();
  undo_.pop_back();
  if (resized) MakeCells();
  // Said before Changed, because the Refresh at its end is what puts the message in the status
  // line.
  Say("Undone");
  Changed();
}

void LevelEditor::Redo() {
  if (redo_.empty()) {
    Say("Nothing to redo");
    Refresh();
    return;
  }
  // The mirror of Undo: the present draft goes on the undo stack, so the two can be pressed in
  // turn without losing a state.
  undo_.push_back(draft_);
  const bool resized = redo_.back().size != draft_.size;
  draft_ = redo_.back();
  redo_.pop_back();
  if (resized) MakeCells();
  Say("Redone");
  Changed();
}

// Replaces everything but the title, as one undo step. arcWidth_ is taken from the new draft so
// the arc tool and buttons start from the arc shown. The message follows BeginEdit, which clears
// the status.
void LevelEditor::NewField(int size) {
  BeginEdit();
  const std::string title = draft_.title;
  draft_ = LevelDraft::New(size);
  draft_.title = title;
  wave_ = 0;
  arcWidth_ = draft_.arcTo - draft_.arcFrom;
  MakeCells();
  Say("A new field of " + std::to_string(draft_.size) + " x " + std::to_string(draft_.size) +
      " cells (Undo brings the last one back)");
  Changed();
}

// Starts a stroke: the one BeginEdit here covers the drags that follow, so a single Undo takes
// back the whole stroke. The pressed cell is kept as the fixed corner for the building area.
void LevelEditor::GridPress(int x, int z) {
  editingName_ = false;
  BeginEdit();
  anchorX_ = x;
  anchorZ_ = z;
  GridDrag(x, z);
}

// Applies the current tool at a cell. It makes no undo step itself, so it depends on GridPress
// having come first. Cells off the field are ignored, which leaves the last valid position in
// force.
void LevelEditor::GridDrag(int x, int z) {
  if (!draft_.OnField(x, z)) return;
  switch (tool_) {
    case Tool::kPaint: {
      // Integer division gives the reach on either side: 1 / 2 = 0 paints one cell, 3 / 2 = 1
      // paints from -1 to 1 on both axes.
      const int r = brushSize_ / 2;
      for (int dz = -r; dz <= r; ++dz) {
        for (int dx = -r; dx <= r; ++dx) {
          if (x + dx == draft_.keepX && z + dz == draft_.keepZ) continue;  // the keep stays clear
          draft_.Set(x + dx, z + dz, brush_);
        }
      }
      break;
    }
    case Tool::kKeep:
      draft_.keepX = x;
      draft_.keepZ = z;
      // The keep's cell is cleared, so an obstacle that stood there does not wall in the keep's
      // own place. Together with the test in the brush this keeps the cell open while painting.
      draft_.Set(x, z, Ground::kOpen);
      break;
    case Tool::kBuildArea:
      // Min and max put the corners in order whichever way the drag goes: pressed at (10, 8) and
      // dragged to (4, 12), the area is x 4 to 10 and z 8 to 12, both ends included.
      draft_.buildX0 = std::min(anchorX_, x);
      draft_.buildX1 = std::max(anchorX_, x);
      draft_.buildZ0 = std::min(anchorZ_, z);
      draft_.buildZ1 = std::max(anchorZ_, z);
      break;
    case Tool::kSpawnArc: {
      // The dragged cell sets the middle of the arc as seen from the keep: its distance becomes
      // the radius and its direction the centre, while the width stays. With the keep at (12, 3),
      // width 60 and the pointer at (12, 20), the radius is 17 and the arc 60 to 120.
      const double dx = x - draft_.keepX, dz = z - draft_.keepZ;
      const int distance = static_cast<int>(std::lround(std::hypot(dx, dz)));
      // On the keep's own cell there is no direction to take, so the arc stays as it was.
      if (distance < 1) break;
      draft_.radius = distance;
      if (arcWidth_ >= 360) {
        draft_.arcFrom = 0;
        draft_.arcTo = 360;
        break;
      }
      // atan2 gives -180 to 180 degrees, from +x towards +z, and the loops below bring the start
      // into 0 to 359. Straight along +x with a width of 60 the start is -30, so the arc becomes
      // 330 to 390.
      int centre = static_cast<int>(std::lround(std::atan2(dz, dx) * 180.0 / 3.14159265358979323846));
      int from = centre - arcWidth_ / 2;
      while (from < 0) from += 360;
      while (from >= 360) from -= 360;
      draft_.arcFrom = from;
      draft_.arcTo = from + arcWidth_;
      break;
    }
  }
  Changed();
}

// Returns the wave being shown, or null if there is none, and pulls wave_ back into range first,
// as an undo or a removal may have shortened the list. The pointer goes into draft_.waves, so it
// must not be kept across an insertion, a removal or a new draft.
DraftWave* LevelEditor::CurrentWave() {
  if (draft_.waves.empty()) return nullptr;
  wave_ = std::clamp(wave_, 0, static_cast<int>(draft_.waves.size()) - 1);
  return &draft_.waves[static_cast<std::size_t>(wave_)];
}

// Ends a change to the draft. The order matters: Refresh draws the refusal, the fault and the
// route that the two calls before it work out. Changes to tools or views alone need only Refresh.
void LevelEditor::Changed() {
  RunChecks();
  FindRoutes();
  Refresh();
}

void LevelEditor::TypeName() {
  const Input* input = context().Find<Input>();
  if (!input || !editingName_) return;
  std::string title = draft_.title;
  // Works on a copy of the title, so the characters typed in one frame make one undo step and a
  // frame that changes nothing makes none.
  for (const char c : input->typedText()) {
    if (c == '\b') {
      // A whole UTF-8 character goes.
      while (!title.empty() && (static_cast<unsigned char>(title.back()) & 0xC0) == 0x80) title.pop_back();
      // Takes the lead byte after the loop has removed the continuation bytes: a two-byte letter
      // C3 A9 loses A9 in the loop and C3 here. On an empty title nothing happens.
      if (!title.empty()) title.pop_back();
    } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f && title.size() < 40) {
      title += c;
    }
  }
  // Return and Escape both end the typing, and both keep what was typed; going back to the old
  // name is a matter for Undo.
  if (input->GetKeyDown(KeyCode::kReturn) || input->GetKeyDown(KeyCode::kEscape)) {
    editingName_ = false;
  }
  if (title != draft_.title) {
    BeginEdit();
    draft_.title = title;
    Changed();
  } else if (!editingName_) {
    // The title is unchanged but typing has just ended, so the view is redrawn to take the "|"
    // away.
    Refresh();
  }
}

void LevelEditor::Update() {
  const Input* input = context().Find<Input>();
  if (input) {
    // While Ctrl is held no text goes to the name, so Ctrl+Z and Ctrl+Y are not typed into it as
    // letters.
    const bool ctrl = input->GetKey(KeyCode::kLeftControl) || input->GetKey(KeyCode::kRightControl);
    if (ctrl && input->GetKeyDown(KeyCode::kZ)) {
      Undo();
    } else if (ctrl && input->GetKeyDown(KeyCode::kY)) {
      Redo();
    } else if (!ctrl) {
      TypeName();
    }
  }
  // The field stays square in the space between the panels.
  if (fieldArea_ && field_) {
    const glm::vec2 room = fieldArea_->rect().size;
    // The shorter side of the free area decides, with a floor of 60 units. The size is written
    // only when it differs, so a frame without a resize leaves the layout untouched.
    const float side = std::max(60.0f, std::min(room.x, room.y));
    if (field_->sizeDelta != glm::vec2(side, side)) field_->sizeDelta = {side, side};
    if (overlay_ && overlay_->sizeDelta != field_->sizeDelta) overlay_->sizeDelta = field_->sizeDelta;
  }
  // The job runs on its own thread and does not call back, so its progress is asked for here every
  // frame while the card is open.
  if (ratingShown_) RefreshRating();
}

void LevelEditor::OnDestroy() {
  // Leaving the editor stops a rating under way; the job's end waits for its thread.
  rating_.reset();
}

// --- checks and route --------------------------------------------------------------------

std::string LevelEditor::AssetsFolder() const {
  // The library's folder is the templates folder inside the assets, so its parent is the assets
  // folder; RunChecks appends "/templates" again. Without a library the result is empty.
  const TemplateLibrary* library = context().Find<TemplateLibrary>();
  if (library) return fs::path(library->folder()).parent_path().string();
  return {};
}

void LevelEditor::RunChecks() {
  // The verdict is reset first, and each early return below sets both a message and a fault. An
  // empty refusal_ means the level passed, and Save and StartRating go by that.
  fault_ = Fault::kNone;
  refusal_.clear();
  if (draft_.waves.empty()) {
    refusal_ = "A level needs at least one wave";
    fault_ = Fault::kOther;
    return;
  }
  // The level file as it would be saved, built as a scene by the game's own loader and held
  // to the checks every level passes when it loads.
  const std::string text = draft_.ToFileText();
  JsonParse parsed = ParseJsonText(text, "Draft");
  if (!parsed.error.empty()) {
    refusal_ = parsed.error;
    fault_ = Fault::kOther;
    return;
  }
  const std::string assets = AssetsFolder();
  // The loader uses the game's own components and templates, so a draft is refused for the same
  // reasons a level file would be. This runs on every change, including each step of a drag.
  SceneLoader loader(context(), &TemplateLibrary::In(context(), assets + "/templates"));
  ObjectsBuild built = loader.BuildScene(parsed.value, "Draft");
  if (!built.error.empty()) {
    refusal_ = Plain(built.error);
    fault_ = Fault::kOther;
    return;
  }
  // A scratch scene that takes over the built objects. It is a local, so they are gone when the
  // check is over and do not join the editor's scene.
  Scene level(context(), "Draft", -1);
  for (auto& root : built.roots) level.AdoptRoot(std::move(root));
  refusal_ = Plain(CheckLevel(level));
  if (refusal_.empty()) return;
  // The place of the fault is read from the names in the message, as CheckLevel returns only text.
  // If the wording there changes, the fault falls back to kOther: the refusal is still shown, but
  // without a marker or tinted cells.
  if (refusal_.find("EnemyFactory") != std::string::npos &&
      (refusal_.find("respDistance") != std::string::npos ||
       refusal_.find("spawnArc") != std::string::npos)) {
    fault_ = Fault::kSpawn;
  } else if (refusal_.find("MainTower") != std::string::npos) {
    fault_ = Fault::kKeep;
  } else if (refusal_.find("RestrictedArea") != std::string::npos) {
    fault_ = Fault::kBuildArea;
  } else {
    fault_ = Fault::kOther;
  }
}

// Works out the gold route for the view only; whether the level is accepted is decided in
// RunChecks. It runs for a refused draft too, so the route can still help to see what is cut off.
void LevelEditor::FindRoutes() {
  route_.clear();
  routeFound_ = false;
  const int n = draft_.size;
  // A true cell in this map is a blocked one. Open ground and bridges stay false, as Blocks
  // defines it.
  BoolGrid map(n, n);
  for (int x = 0; x < n; ++x) {
    for (int z = 0; z < n; ++z) map.Set(x, z, LevelDraft::Blocks(draft_.At(x, z)));
  }
  if (!draft_.OnField(draft_.keepX, draft_.keepZ)) return;
  // The routes from the arc's two ends and its middle, as the route finder walks them.
  const std::vector<std::pair<int, int>> arc = draft_.ArcCells();
  if (arc.empty()) return;
  std::vector<std::pair<int, int>> from = {arc.front(), arc[arc.size() / 2], arc.back()};
  RouteSearch search;
  std::vector<Node> route;
  const Node goal(draft_.keepX, draft_.keepZ);
  for (const auto& [x, z] : from) {
    // Points of the arc may lie off the field, and the map has no cell for them, so such a start
    // is skipped and the others are still tried.
    if (!draft_.OnField(x, z)) continue;
    if (!search.Search(map, Node(x, z), goal)) continue;
    search.Restore(route);
    // One start that reaches the keep is enough. A true value therefore does not say that all
    // three do.
    routeFound_ = true;
    for (const Node& node : route) {
      const std::pair<int, int> cell{node.x(), node.y()};
      // The routes often share their last part, so a cell is added only once. Their cells are
      // merged into one set for colouring, and route_ is not a path to be walked in order.
      if (std::find(route_.begin(), route_.end(), cell) == route_.end()) route_.push_back(cell);
    }
  }
}

// --- views -------------------------------------------------------------------------------

void LevelEditor::Refresh() {
  const int n = draft_.size;
  if (nameText_) nameText_->text = draft_.title + (editingName_ ? "|" : "");
  if (sizeText_) sizeText_->text = std::to_string(newSize_) + " x " + std::to_string(newSize_);
  if (brushText_) brushText_->text = brushSize_ == 1 ? "Brush: one cell" : "Brush: 3 x 3 cells";
  if (arcText_) {
    arcText_->text = "Arc " + std::to_string(draft_.arcTo - draft_.arcFrom) + " deg, " +
                     std::to_string(draft_.radius) + " cells out";
  }
  // The brush is highlighted only while the paint tool is in use; with another tool the brush is
  // remembered but no brush button is lit.
  for (auto& [image, g] : brushMarks_) {
    image->color = tool_ == Tool::kPaint && brush_ == g ? Mix(kButton, kSelected, 0.55f) : kButton;
  }
  for (auto& [image, t] : toolMarks_) {
    image->color = tool_ == t ? Mix(kButton, kSelected, 0.55f) : kButton;
  }
  // Waves.
  DraftWave* wave = CurrentWave();
  if (waveTitle_) {
    waveTitle_->text = wave ? "Wave " + std::to_string(wave_ + 1) + " of " +
                                  std::to_string(draft_.waves.size())
                            : "No waves";
  }
  for (std::size_t g = 0; g < groupRows_.size(); ++g) {
    GroupRow& row = groupRows_[g];
    // Null when there are no waves, in which case all rows are hidden. The loop goes on before
    // touching the groups, as a hidden row has none to read.
    const bool shown = wave && g < wave->groups.size();
    row.row->SetActive(shown);
    if (!shown) continue;
    const DraftGroup& group = wave->groups[g];
    row.kind->text = group.enemy;
    row.count->text = "x " + std::to_string(group.count);
    row.gap->text = Seconds(group.gapTenths);
  }
  // Gone when there is no wave or the wave is full, matching the test in the button's handler.
  if (addGroup_) addGroup_->SetActive(wave && static_cast<int>(wave->groups.size()) < LevelDraft::kMaxGroups);
  if (pauseText_) pauseText_->text = wave ? "Pause after: " + std::to_string(wave->pause) + " s" : "";
  if (coinsText_) coinsText_->text = "Coins: " + std::to_string(draft_.coins);

  // The field: grounds, the building area tinted, the arc, the route, the keep, the fault.
  if (static_cast<int>(cells_.size()) == n * n) {
    // Flags by cell index let the loop below look a cell up directly instead of searching both
    // lists for each of up to 3600 cells. This part is skipped while the images do not match the
    // draft's size.
    std::vector<char> onRoute(cells_.size(), 0), onArc(cells_.size(), 0);
    for (const auto& [x, z] : route_) {
      if (draft_.OnField(x, z)) onRoute[static_cast<std::size_t>(z * n + x)] = 1;
    }
    for (const auto& [x, z] : draft_.ArcCells()) {
      if (draft_.OnField(x, z)) onArc[static_cast<std::size_t>(z * n + x)] = 1;
    }
    const bool areaFault = fault_ == Fault::kBuildArea;
    for (int z = 0; z < n; ++z) {
      for (int x = 0; x < n; ++x) {
        const std::size_t i = static_cast<std::size_t>(z * n + x);
        const Ground g = draft_.At(x, z);
        // The colours are laid over each other from here on, and the later ones win: ground,
        // building area, route, spawn arc, keep. A new mark belongs at the step that fits its
        // weight.
        glm::vec4 c = GroundColour(g);
        const bool inArea = x >= draft_.buildX0 && x <= draft_.buildX1 && z >= draft_.buildZ0 &&
                            z <= draft_.buildZ1;
        // Blocked cells inside the area keep their plain colour, so it shows where nothing can be
        // built. The tint is only 35 percent, which leaves grass and bridge apart.
        if (inArea && !LevelDraft::Blocks(g)) {
          c = Mix(c, areaFault ? kRefusal : glm::vec4{0.62f, 0.78f, 0.42f, 1}, 0.35f);
        }
        if (onRoute[i]) c = Mix(c, {1, 0.78f, 0.2f, 1}, 0.75f);
        if (onArc[i]) c = fault_ == Fault::kSpawn ? kRefusal : glm::vec4{0.85f, 0.3f, 0.75f, 1};
        if (x == draft_.keepX && z == draft_.keepZ) {
          c = fault_ == Fault::kKeep ? glm::vec4{1, 0.2f, 0.15f, 1} : glm::vec4{0.95f, 0.9f, 0.75f, 1};
        }
        cells_[i]->color = c;
      }
    }
  }
  PlaceMarker();
  if (checkText_) {
    if (!refusal_.empty()) {
      checkText_->text = "Refused: " + refusal_;
      checkText_->color = kRefusal;
    } else {
      checkText_->text = routeFound_ ? "The level passes the game's checks; the route is drawn in gold"
                                     : "The level passes the game's checks";
      checkText_->color = kFine;
    }
  }
  if (statusText_) statusText_->text = status_;
  // An open list is read again on each refresh, so a level just saved appears in it at once.
  if (openList_ && openList_->activeSelf()) ShowOpenList(true);
}

void LevelEditor::PlaceMarker() {
  if (!marker_ || !field_) return;
  // kOther covers faults with no place on the field, such as a level without waves; the text in
  // the status bar has to do.
  if (fault_ == Fault::kNone || fault_ == Fault::kOther) {
    marker_->SetActive(false);
    return;
  }
  const int n = draft_.size;
  int x = draft_.keepX, z = draft_.keepZ;
  std::string text = "Keep walled in";
  if (fault_ == Fault::kSpawn) {
    const auto arc = draft_.ArcCells();
    // The first point of the arc that leaves the field, or its middle.
    const auto off = std::find_if(arc.begin(), arc.end(),
                                  [&](const auto& c) { return !draft_.OnField(c.first, c.second); });
    const auto& at = off != arc.end() ? *off : arc[arc.size() / 2];
    // An arc point off the field is shown as the cause if there is one; if the whole arc is on the
    // field, the trouble is the way to the keep, and the middle of the arc is marked.
    x = at.first;
    z = at.second;
    text = off != arc.end() ? "Spawn off the grid" : "Spawn cut off";
  } else if (fault_ == Fault::kBuildArea) {
    // The middle of the area's edge with the largest z: for x 1 to 22 and z 1 to 11 that is cell
    // (11, 11).
    x = (draft_.buildX0 + draft_.buildX1) / 2;
    z = draft_.buildZ1;
    text = "Building area off the grid";
  } else if (refusal_.find("outside") != std::string::npos) {
    text = "Keep off the grid";
  }
  // The place at fault may itself be off the field, so the marker goes to the nearest cell on it.
  x = std::clamp(x, 0, n - 1);
  z = std::clamp(z, 0, n - 1);
  const float side = 1.0f / static_cast<float>(n);
  auto* rect = marker_->GetComponent<RectTransform>();
  // Above the cell, clear of the cells next to it.
  const glm::vec2 at{(static_cast<float>(x) + 0.5f) * side, (static_cast<float>(z) + 2) * side};
  // The two rows added to z leave one cell free under the marker: at 24 a side, cell (12, 3) gives
  // 12.5/24 and 5/24, about (0.52, 0.21). The clamp pulls it in at the edges: for z = 23 the
  // height would be 25/24 and becomes 0.93.
  rect->anchorMin = rect->anchorMax = glm::clamp(at, glm::vec2(0.15f, 0), glm::vec2(0.85f, 0.93f));
  if (markerText_) markerText_->text = text;
  marker_->SetActive(true);
}

// --- files ---------------------------------------------------------------------------------

void LevelEditor::Save() {
  editingName_ = false;
  // The verdict is that of the last Changed, which follows each edit, so it belongs to the draft
  // as it stands and no new check is needed.
  if (!refusal_.empty()) {
    Say("Not saved: the game would refuse this level (see above)");
    Refresh();
    return;
  }
  const UserLevels* levels = context().Find<UserLevels>();
  if (!levels) {
    Say("Not saved: this run has no data folder for levels");
    Refresh();
    return;
  }
  const std::string stem = draft_.FileStem();
  // A file is replaced without a question only if this editor opened or saved it under that name,
  // or if the last Save was told that the file exists. A title changed in between gives another
  // stem, and the question comes again.
  const bool replace = stem == savedStem_ || stem == replacePending_;
  const UserLevels::Saved saved = levels->Save(draft_, replace);
  // Remembers the name that was taken, so a second press of Save confirms the replacement. Any
  // other outcome withdraws the offer.
  replacePending_ = saved.exists ? stem : "";
  if (saved.saved) {
    savedStem_ = stem;
    // The copy Back compares with to tell whether there are changes not saved.
    savedDraft_ = draft_;
    leavePending_ = false;
  }
  Say(saved.message);
  Refresh();
}

// Reads and parses the file completely before BeginEdit, so a missing or faulty file leaves the
// draft, its history and the saved name as they were.
void LevelEditor::Open(const std::string& stem) {
  const UserLevels* levels = context().Find<UserLevels>();
  ShowOpenList(false);
  if (!levels) return;
  const std::string file = levels->PathOf(stem).string();
  const TextFile text = ReadTextFile(file);
  if (text.missing || !text.error.empty()) {
    Say(text.missing ? file + ": no such level file" : text.error);
    Refresh();
    return;
  }
  DraftRead read = LevelDraft::FromFileText(text.text, file);
  if (!read.error.empty()) {
    Say(read.error);
    Refresh();
    return;
  }
  // Opening counts as an edit: Undo brings back the level that was in the editor before.
  BeginEdit();
  draft_ = read.draft;
  // The opened file counts as saved, so Save may write over it without asking and Back does not
  // warn until something changes.
  savedStem_ = stem;
  savedDraft_ = draft_;
  replacePending_.clear();
  wave_ = 0;
  // Brings the tool's width into the range the arc buttons use. The draft's own arc is not altered
  // until an arc tool or button is used.
  arcWidth_ = std::clamp(draft_.arcTo - draft_.arcFrom, 30, 360);
  MakeCells();
  Say("Opened " + file);
  Changed();
}

void LevelEditor::ShowOpenList(bool shown) {
  if (!openList_) return;
  openList_->SetActive(shown);
  if (!shown) return;
  const UserLevels* levels = context().Find<UserLevels>();
  const std::vector<UserLevels::Entry> entries = levels ? levels->List() : std::vector<UserLevels::Entry>{};
  for (std::size_t i = 0; i < openButtons_.size(); ++i) {
    GameObject* b = openButtons_[i];
    b->SetActive(i < entries.size());
    if (i >= entries.size()) continue;
    Text* label = b->children().front()->GetComponent<Text>();
    const auto& e = entries[i];
    // The stem in brackets tells apart files that carry the same title. A file that cannot be read
    // has no title to show, so its stem stands alone on a red button.
    label->text = e.error.empty() ? e.title + "  (" + e.stem + ")" : e.stem + ": cannot be read";
    b->GetComponent<Image>()->color = e.error.empty() ? kButton : kDanger;
  }
  if (entries.empty()) Say("No levels of your own yet: Save writes one");
}

void LevelEditor::Back() {
  // Asks once if the draft differs from the saved one. The undo list is looked at as well because
  // a new field that nobody has edited also differs from the saved draft, yet leaving it loses
  // nothing.
  if (!(draft_ == savedDraft_) && !leavePending_ && !undo_.empty()) {
    leavePending_ = true;
    Say("This level has changes not saved: press Back again to leave without them");
    Refresh();
    return;
  }
  // Stops a rating under way before the scene changes; dropping the job waits for its thread.
  rating_.reset();
  if (auto* scenes = context().Find<SceneManager>()) scenes->LoadScene("MainMenu");
}

// --- rating --------------------------------------------------------------------------------

void LevelEditor::StartRating() {
  editingName_ = false;
  if (!refusal_.empty()) {
    Say("Not rated: the game would refuse this level (see above)");
    Refresh();
    return;
  }
  // One rating at a time. A finished job whose card is still open does not count and is replaced
  // by the new one.
  if (rating()) return;
  // The level as it stands, in a file of its own for the players' runs.
  static int counter = 0;
  // The process id keeps two running editors apart, and the counter keeps the ratings of one
  // editor apart, so no run reads a file that another is writing.
  const fs::path file = fs::temp_directory_path() /
                        ("gridkeep-rating-" + std::to_string(::getpid()) + "-" +
                         std::to_string(++counter) + ".json");
  {
    std::FILE* out = std::fopen(file.string().c_str(), "wb");
    if (!out) {
      Say("Not rated: could not write " + file.string());
      Refresh();
      return;
    }
    const std::string text = draft_.ToFileText();
    const bool whole = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fclose stands first so the file is closed even after a short write. Its result counts too,
    // since buffered data may fail to reach the disk only then.
    if (std::fclose(out) != 0 || !whole) {
      Say("Not rated: could not write " + file.string());
      Refresh();
      return;
    }
  }
  // The job plays the file and not draft_, so edits made meanwhile do not affect the rating; it
  // describes the level as it was at the press.
  rating_ = std::make_shared<RatingJob>(AssetsFolder(), file.string(), true);
  ratingShown_ = true;
  Say("The bots are playing the level");
  RefreshRating();
  Refresh();
}

void LevelEditor::CancelRating() {
  if (rating_) rating_->Cancel();
  rating_.reset();  // waits for the worker: it stops within a frame of its run
  ratingShown_ = false;
  Say("Rating cancelled");
  RefreshRating();
  Refresh();
}

void LevelEditor::RefreshRating() {
  if (!card_) return;
  card_->SetActive(ratingShown_);
  if (!ratingShown_ || !rating_) return;
  // Read once, so the buttons, the bar and the branch below agree within a frame even if the job
  // ends in the middle of it.
  const bool done = rating_->finished();
  cardCancel_->SetActive(!done);
  cardClose_->SetActive(done);
  cardBarBack_->SetActive(!done);
  if (!done) {
    // At least 1, so the division below is defined even when the total is 0.
    const int total = std::max(1, rating_->total());
    cardBar_->fillAmount = static_cast<float>(rating_->done()) / static_cast<float>(total);
    cardTitle_->text = "Rating by the bots";
    // Shows the run in progress, one more than those done, capped at the total: with 9 of 10 done
    // it reads 10, and with 10 done it still reads 10.
    cardText_->text = "\n\nThe built-in players play the level, each on " + std::to_string(5) +
                      " seeds: run " + std::to_string(std::min(total, rating_->done() + 1)) +
                      " of " + std::to_string(total) + ".\nThe editor stays free while they play.";
    return;
  }
  const LevelRatingResult& r = rating_->result();
  // Replaces the message only if it is still the one StartRating set, so a later message is not
  // overwritten by this call in every frame. The text must match the one there letter for letter.
  if (status_ == "The bots are playing the level") {
    status_ = r.error.empty() && !r.cancelled ? "Rated: see the card" : "Not rated";
    if (statusText_) statusText_->text = status_;
  }
  if (!r.error.empty()) {
    cardTitle_->text = "The rating failed";
    cardText_->text = r.error;
    return;
  }
  if (r.cancelled) {
    cardTitle_->text = "Rating cancelled";
    cardText_->text = "";
    return;
  }
  cardTitle_->text = std::string(r.winnable ? "Winnable" : "Not winnable") + "   Difficulty " +
                     std::to_string(r.difficulty) + " of 5";
  std::string text = "Length: " + (r.length ? Length(*r.length) : std::string("no win to time")) + "\n\n";
  for (const PlayerRating& p : r.players) {
    char line[160];
    // Names are padded to ten characters, and snprintf cuts a longer line to fit the buffer, so a
    // long name cannot run past it.
    std::snprintf(line, sizeof line, "%-10s won %d of %d, %.1f stars on the mean\n",
                  p.player.c_str(), p.wins, p.runs, p.meanStars);
    text += line;
  }
  if (!r.warnings.empty()) text += "\nWarnings:\n";
  for (const std::string& w : r.warnings) {
    // The warning's own words: the first quoted string of its JSON members.
    const std::size_t a = w.find('"'), b = w.find('"', a + 1);
    // Takes what stands between the first two quotes; a warning without such a pair is shown
    // whole.
    std::string words = a != std::string::npos && b != std::string::npos ? w.substr(a + 1, b - a - 1) : w;
    if (const std::size_t p = w.find("\"player\":\""); p != std::string::npos) {
      const std::size_t e = w.find('"', p + 10);
      // The searched key with its quotes and colon is 10 characters long, so p + 10 is where the
      // value starts and e is its closing quote. A value of rush adds " (rush)" to the words.
      words += " (" + w.substr(p + 10, e - p - 10) + ")";
    }
    text += "- " + words + "\n";
  }
  cardText_->text = text;
}

}  // namespace gk
