// UiSystem: the user interface of one scene (scene.Service<UiSystem>()). Each frame it lays
// out every canvas for the screen's size, keeps a draw list in back-to-front order for the
// drawing layer, answers what lies under a screen point, and works the widgets from the
// pointers: a press and a release on the same widget click it, a drag across a slider sets
// its value, a click on a dropdown opens its list and a click on an option chooses it.
//
// It keeps the scene's canvases (each enabled canvas on an active object tells it) and lays
// out only their trees, in hierarchy order, so objects outside any canvas cost nothing. A tree
// is laid out again only when something it reads changed: the game sets widget fields
// directly, so each layout notes what it read (objects, their active flags and children,
// components and their fields, scales, a world-anchored canvas's screen point, the screen's
// size) and the next one compares; a tree that reads the same keeps its draw items.
//
// The front end runs it from the frame loop: before Update (Engine's beforeUpdate), Frame()
// reads the run's Input; when it draws, Layout(screenSize) then drawList(), so the picture
// shows the positions that Update and LateUpdate left:
//
//   engine.beforeUpdate.push_back([](Scene& s) { s.Service<UiSystem>().Frame(); });
//
// Screen coordinates are pixels, origin at the bottom-left, y up (see ui_geometry.h).
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/input/pointer_state.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_geometry.h"

namespace gk {

class Canvas;
class EventSystem;
class InputTape;
class Graphic;
class LayoutGroup;
class RectTransform;
class Scene;

// One thing to draw: a rectangle (an image, or a part of an open dropdown list) or a text.
// The picture and text views point into the components: draw right after Layout, before
// anything changes them.
struct UiDrawItem {
  enum class Kind { kImage, kText };

  Kind kind = Kind::kImage;
  Rect rect;                 // screen pixels
  glm::vec4 color{1};        // the graphic's colour times its widget's state tint
  std::string_view picture;  // kImage: the picture's name, "" for a plain rectangle
  Image::Type imageType = Image::Type::kSimple;
  Image::FillMethod fillMethod = Image::FillMethod::kHorizontal;
  float fillAmount = 1;   // kImage: the part shown, 0..1
  std::string_view text;  // kText: the text, lines split at '\n'
  float fontSize = 0;     // kText: pixels
  TextAnchor alignment = TextAnchor::kUpperLeft;
  const Graphic* graphic = nullptr;  // the drawn component; nullptr for dropdown list parts
  GameObject* object = nullptr;      // what a pointer over the item is over
  bool raycastTarget = false;        // catches pointers
  int sortingOrder = 0;              // of the item's canvas
  int canvas = 0;                    // the canvas's place in hierarchy order
  int sequence = 0;                  // hierarchy order within the frame's walk
  const Dropdown* list = nullptr;    // a row of this dropdown's open list
  int option = -1;                   // the row's option index
};

class UiSystem {
 public:
  // Projects a world point to the screen; nothing when it is behind the view.
  using WorldToScreen = std::function<std::optional<glm::vec2>(const glm::vec3&)>;

  // Plugs the hit test into the scene's EventSystem, so IsPointerOverGameObject answers
  // from this interface.
  explicit UiSystem(Scene& scene);
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // Set by whoever owns the camera. Until it is set, world-anchored canvases are not shown.
  void SetWorldToScreen(WorldToScreen worldToScreen) { worldToScreen_ = std::move(worldToScreen); }

  // A canvas that became enabled on an active object, or stopped being one.
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(const Canvas& canvas);

  // Lays out every active canvas for a screen of that size and rebuilds the draw list.
  void Layout(glm::vec2 screenSize);
  // Layout, then the pointers of the frame: the step the frame loop runs before Update.
  void Frame(glm::vec2 screenSize, std::span<const PointerState> pointers);
  // The same with the screen size and the pointers of the run's Input (context service);
  // without an Input it only lays out, for the last screen size.
  void Frame();
  // Works the widgets from one frame's pointers against the last layout.
  void HandlePointers(std::span<const PointerState> pointers);

  [[nodiscard]] glm::vec2 screenSize() const { return screenSize_; }
  // Top canvases whose trees the last Layout laid out again (the others had not changed).
  [[nodiscard]] int canvasesLaidOut() const { return canvasesLaidOut_; }
  // Back to front: canvas sort order, then hierarchy order; open dropdown lists last, each
  // behind a transparent item over the whole screen that catches the press closing it.
  [[nodiscard]] const std::vector<UiDrawItem>& drawList() const { return items_; }

  // The front-most item under a screen point that catches pointers, or nullptr. A layout
  // from an earlier frame is redone first: objects swept away since then must not be hit.
  [[nodiscard]] const UiDrawItem* Raycast(glm::vec2 screenPoint);
  // The object of that item, or nullptr: what the event system reports as under a point.
  [[nodiscard]] GameObject* HitTest(glm::vec2 screenPoint);

  // What the last HandlePointers found under a pointer (nullptr: not over the interface).
  [[nodiscard]] GameObject* ObjectUnderPointer(int pointerId) const;
  [[nodiscard]] bool IsPointerOverGameObject(int pointerId = PointerState::kMouse) const {
    return ObjectUnderPointer(pointerId) != nullptr;
  }
  // Widget state for tints.
  [[nodiscard]] bool IsPointerOver(const Selectable& widget) const;
  [[nodiscard]] bool IsPressing(const Selectable& widget) const;

  // The event system's selected element: the interactable widget pressed last; cleared by
  // a press on anything else.
  [[nodiscard]] Object* selected() const;

 private:
  // Local coordinates of an element mapped to the screen: screen = offset + scale * local.
  struct Frame2D {
    glm::vec2 offset{0};
    glm::vec2 scale{1};
    Rect local;
  };
  struct CanvasEntry {
    const Canvas* canvas;  // the canvas component
    int sortingOrder;      // copied for sorting
    bool raycasting;       // its items catch pointers
    float scale;           // canvas units to pixels
  };
  struct OpenList {
    Ref<Dropdown> dropdown;  // expanded at layout time
    Rect rows;               // the whole list, screen pixels
    float rowHeight;         // pixels
  };
  struct Tint {
    const Graphic* graphic;  // a widget's target graphic
    glm::vec4 tint;          // the widget's state colour
  };
  struct Pointer {
    int id = PointerState::kMouse;
    glm::vec2 position{0};
    Ref<GameObject> over;        // object of the front-most item under it
    Ref<Selectable> overWidget;  // the widget that item belongs to
    Ref<Selectable> pressedOn;   // the widget it went down on
    Ref<Selectable> refusedOn;   // the widget it went down on that may not be used now
    Ref<Dropdown> listPressed;   // the open list it went down on
    int listOption = -1;         // the row it went down on
    bool down = false;           // held
    bool seen = false;           // listed by the input layer in this frame
  };

  // What a component is to the interface, as bits; found once per component type, since
  // the walk meets every component of the scene every frame.
  enum Role : unsigned {
    kCanvas = 1u << 0,
    kRect = 1u << 1,
    kImage = 1u << 2,
    kText = 1u << 3,
    kSelectable = 1u << 4,
    kSlider = 1u << 5,
    kDropdown = 1u << 6,
    kLayoutGroup = 1u << 7,
  };
  struct Parts {
    Canvas* canvas = nullptr;       // the first canvas, switched on or not
    RectTransform* rect = nullptr;  // the first enabled rectangle
    LayoutGroup* group = nullptr;   // the first enabled layout group
  };
  [[nodiscard]] unsigned RoleOf(const Component& c);
  [[nodiscard]] Parts Scan(const GameObject& object);
  // The canvases whose trees the layout walks: enabled, on active objects, and with no
  // canvas (switched on or not) above them, in hierarchy order.
  void CollectTopCanvases();

  // What one top canvas's tree gave at its last layout, and what that layout read.
  struct CanvasCache {
    const GameObject* object = nullptr;  // the top canvas's object
    std::vector<unsigned char> inputs;   // what the layout read, as Describe puts it
    std::vector<UiDrawItem> items;       // unsorted; canvas and sequence count from 0 here
    std::vector<CanvasEntry> canvases;   // the tree's canvases, in hierarchy order
    std::vector<Selectable*> widgets;    // the tree's widgets
    int sequences = 0;                   // items numbered in the tree
  };
  // Puts on the tape what the layout of the tree at `object` reads to place things, in the
  // order it reads it (what a graphic only shows is taken afresh every time).
  void Describe(GameObject& object, InputTape& tape);
  // Lays out the trees whose inputs changed; true when the draw list must be put together
  // again (a tree was laid out, or the set of top canvases changed).
  bool RefreshCaches();
  // The trees' items in draw order, with the canvases and widgets, from the caches.
  void Assemble();

  void Visit(GameObject& object, const Frame2D* parent, int canvas, const Rect* chosen);
  void Emit(GameObject& object, const Frame2D& frame, int canvas);
  void ArrangeChildren(GameObject& object, const LayoutGroup& group, const Frame2D& frame,
                       int canvas);
  void AddOpenLists();
  void ApplyTints();
  [[nodiscard]] Rect ToScreen(const Frame2D& frame, const Rect& local) const;
  [[nodiscard]] const OpenList* ListAt(glm::vec2 point, int* option) const;
  [[nodiscard]] const UiDrawItem* FrontItemAt(glm::vec2 point) const;
  [[nodiscard]] Selectable* WidgetOf(GameObject* object) const;
  Pointer& PointerFor(int id);
  void Press(Pointer& p);
  void Release(Pointer& p, bool canceled);

  Scene* scene_;                       // the scene whose canvases this lays out
  WorldToScreen worldToScreen_;        // from the camera's owner
  glm::vec2 screenSize_{0};            // of the last layout
  std::vector<UiDrawItem> items_;      // the draw list, back to front
  std::vector<CanvasEntry> canvases_;  // canvases met in the last layout, in hierarchy order
  std::vector<Ref<Canvas>> known_;     // enabled canvases on active objects, in no order
  struct TopCanvas {
    GameObject* object;      // the canvas's object
    std::uint32_t keyBegin;  // its place in the hierarchy: keys_[keyBegin, keyBegin + keyLength)
    std::uint32_t keyLength;
  };
  std::vector<TopCanvas> tops_;            // the layout's starting points, in hierarchy order
  std::vector<std::uint64_t> keys_;        // tops_'s places: root order, then child indices
  std::vector<std::uint64_t> keyScratch_;  // one place, built leaf first
  std::vector<OpenList> lists_;            // dropdown lists open at the last layout
  std::vector<Selectable*> widgets_;       // widgets met in the last layout, for tints
  std::vector<Tint> tints_;                // the widgets' tints by target graphic
  std::vector<glm::vec2> scratchSizes_;    // layout groups' child sizes, stacked by depth
  std::vector<Rect> scratchRects_;         // layout groups' chosen rectangles, stacked by depth
  std::vector<Pointer> pointers_;          // the mouse and the touches down
  std::vector<PointerState> samples_;      // this frame's pointers from Input, reused each frame
  std::unordered_map<const std::type_info*, unsigned> roles_;  // component type -> Role bits
  struct RoleSlot {
    const std::type_info* type = nullptr;  // the type whose role this is, or nullptr
    unsigned role = 0;
  };
  static constexpr std::size_t kRoleCacheSize = 64;
  std::array<RoleSlot, kRoleCacheSize> roleCache_{};      // roles_ by a hash of the type's address
  EventSystem* events_;                                   // the scene's; keeps the selected element
  std::shared_ptr<int> life_ = std::make_shared<int>(0);  // the hit test's check that we live
  int sequence_ = 0;                                      // items emitted in this layout
  std::vector<CanvasCache> caches_;                       // one per top canvas, in tops_'s order
  std::vector<CanvasCache> previousCaches_;  // the last layout's, matched against tops_
  std::vector<UiDrawItem> sorted_;           // every tree's items in draw order, untinted
  int sequences_ = 0;                        // items numbered over all trees
  int canvasesLaidOut_ = 0;                  // by the last Layout
  std::int64_t layoutFrame_ = -1;            // the frame of the last layout
};

}  // namespace gk
