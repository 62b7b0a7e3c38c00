// UiSystem: the layout walk, the draw list, hit testing and pointer handling.
#include "engine/ui/ui_system.h"

#include <algorithm>    // Required for: std::sort, std::find_if, std::remove_if
#include <cmath>        // Required for: std::isfinite
#include <cstring>      // Required for: std::memcmp, std::memcpy
#include <type_traits>  // Required for: std::is_trivially_copyable_v

#include "engine/core/scene.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace gk {

namespace {

constexpr int kListSortingOrder = INT_MAX;  // open dropdown lists draw in front of everything

// The live, enabled component of type T nearest the front of the object's list.
template <class T>
T* EnabledComponent(const GameObject& object) {
  for (const auto& c : object.components()) {
    if (c->destroyed() || !c->enabled()) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

}  // namespace

UiSystem::UiSystem(Scene& scene) : scene_(&scene), events_(&scene.Service<EventSystem>()) {
  // Canvases woken before we were made told nobody: find them once.
  for (Canvas* c : scene.FindObjectsOfType<Canvas>()) {
    if (c->isActiveAndEnabled()) AddCanvas(*c);
  }
  // The event system may outlive us while the scene's services go: it then finds nothing.
  std::weak_ptr<int> alive = life_;
  events_->SetHitTest([this, alive](glm::vec2 point) -> Object* {
    return alive.expired() ? nullptr : HitTest(point);
  });
}

void UiSystem::AddCanvas(Canvas& canvas) {
  for (const Ref<Canvas>& k : known_) {
    if (k.get() == &canvas) return;
  }
  known_.emplace_back(&canvas);
}

void UiSystem::RemoveCanvas(const Canvas& canvas) {
  std::erase_if(known_, [&canvas](const Ref<Canvas>& k) { return k.get() == &canvas; });
}

void UiSystem::CollectTopCanvases() {
  tops_.clear();
  keys_.clear();
  std::erase_if(known_, [](const Ref<Canvas>& k) { return !k; });
  for (const Ref<Canvas>& k : known_) {
    const Canvas* canvas = k.get();
    GameObject* object = canvas->gameObject();
    if (canvas->destroyed() || !canvas->enabled() || object->destroyed() ||
        !object->activeInHierarchy()) {
      continue;
    }
    // With nothing projecting the world (the headless runner), a world-anchored canvas shows
    // nothing, whether it is its object's first canvas or not: its tree is not walked at all.
    // The enemies' overhead panels are many and come and go.
    if (canvas->renderMode == Canvas::RenderMode::kWorldAnchored && !worldToScreen_) continue;
    // The object's first canvas decides for it; a canvas above (even a switched-off one)
    // takes this tree into its own.
    if (Scan(*object).canvas != canvas) continue;
    bool nested = false;
    keyScratch_.clear();
    const GameObject* o = object;
    for (; o->parent(); o = o->parent()) {
      const GameObject* parent = o->parent();
      if (Scan(*parent).canvas) {
        nested = true;
        break;
      }
      const auto& siblings = parent->children();
      std::size_t i = 0;
      while (siblings[i].get() != o) ++i;
      keyScratch_.push_back(i);
    }
    if (nested) continue;
    keyScratch_.push_back(o->rootOrder());
    const auto begin = static_cast<std::uint32_t>(keys_.size());
    keys_.insert(keys_.end(), keyScratch_.rbegin(), keyScratch_.rend());
    tops_.push_back({object, begin, static_cast<std::uint32_t>(keyScratch_.size())});
  }
  // Depth first: a shorter key that is a prefix of a longer one cannot occur (no top canvas
  // lies under another), so the plain lexicographic order is the hierarchy order.
  std::sort(tops_.begin(), tops_.end(), [this](const TopCanvas& a, const TopCanvas& b) {
    return std::lexicographical_compare(
        keys_.begin() + a.keyBegin, keys_.begin() + a.keyBegin + a.keyLength,
        keys_.begin() + b.keyBegin, keys_.begin() + b.keyBegin + b.keyLength);
  });
}

Object* UiSystem::selected() const { return events_->currentSelectedGameObject(); }

unsigned UiSystem::RoleOf(const Component& c) {
  const std::type_info* type = &typeid(c);
  // A small direct-mapped cache in front of the map: the layout asks for every component of
  // every object it walks, every frame.
  RoleSlot& slot = roleCache_[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kRoleCacheSize];
  if (slot.type == type) return slot.role;
  if (auto it = roles_.find(type); it != roles_.end()) {
    slot = {type, it->second};
    return it->second;
  }
  const Component* p = &c;
  unsigned role = 0;
  if (dynamic_cast<const Canvas*>(p)) role |= kCanvas;
  if (dynamic_cast<const RectTransform*>(p)) role |= kRect;
  if (dynamic_cast<const Image*>(p)) role |= kImage;
  if (dynamic_cast<const Text*>(p)) role |= kText;
  if (dynamic_cast<const Selectable*>(p)) role |= kSelectable;
  if (dynamic_cast<const Slider*>(p)) role |= kSlider;
  if (dynamic_cast<const Dropdown*>(p)) role |= kDropdown;
  if (dynamic_cast<const LayoutGroup*>(p)) role |= kLayoutGroup;
  roles_.emplace(type, role);
  slot = {type, role};
  return role;
}

UiSystem::Parts UiSystem::Scan(const GameObject& object) {
  Parts parts;
  for (const auto& owned : object.components()) {
    Component* c = owned.get();
    if (c->destroyed()) continue;
    const unsigned role = RoleOf(*c);
    if (role == 0) continue;
    // The roles were found by dynamic_cast for this very type, so the casts below hold.
    if ((role & kCanvas) && !parts.canvas) parts.canvas = static_cast<Canvas*>(c);
    if (!c->enabled()) continue;
    if ((role & kRect) && !parts.rect) parts.rect = static_cast<RectTransform*>(c);
    if ((role & kLayoutGroup) && !parts.group) parts.group = static_cast<LayoutGroup*>(c);
  }
  return parts;
}

Rect UiSystem::ToScreen(const Frame2D& frame, const Rect& local) const {
  return Rect::FromCorners(frame.offset + frame.scale * local.min,
                           frame.offset + frame.scale * local.max());
}

void UiSystem::Layout(glm::vec2 screenSize) {
  screenSize_ = screenSize;
  layoutFrame_ = scene_->time().frameCount();
  lists_.clear();
  scratchSizes_.clear();
  scratchRects_.clear();
  // Every object above a top canvas is active and has no canvas: the walk from the roots
  // would pass them by without a mark, so it starts at the canvases.
  CollectTopCanvases();
  if (RefreshCaches()) Assemble();
  // A slider's fill follows its value before the fill is drawn, as the walk did it.
  for (Selectable* widget : widgets_) {
    if (RoleOf(*widget) & kSlider) static_cast<Slider*>(widget)->UpdateFill();
  }
  // What a graphic shows but does not place comes from it afresh every time: colours, texts,
  // pictures and fills change often and move nothing.
  items_.assign(sorted_.begin(), sorted_.end());
  for (UiDrawItem& item : items_) {
    const Graphic* graphic = item.graphic;
    item.color = graphic->color;
    item.raycastTarget =
        graphic->raycastTarget && canvases_[static_cast<std::size_t>(item.canvas)].raycasting;
    if (item.kind == UiDrawItem::Kind::kText) {
      const auto* text = static_cast<const Text*>(graphic);
      item.text = text->text;
      item.alignment = text->alignment;
    } else {
      const auto* image = static_cast<const Image*>(graphic);
      item.picture = image->picture;
      item.imageType = image->type;
      item.fillMethod = image->fillMethod;
      item.fillAmount = image->ShownFraction();
    }
  }
  sequence_ = sequences_;
  ApplyTints();
  AddOpenLists();
}

// What a layout read, as bytes: written after a tree's layout, compared (without writing)
// before the next one, which stops at the first difference.
class InputTape final : public FieldVisitor {
 public:
  // Records into `tape` (emptied first), or compares with it.
  InputTape(std::vector<unsigned char>& tape, bool record) : tape_(tape), record_(record) {
    if (record_) tape_.clear();
  }
  // True while comparing and everything so far was the same: walking on is worth it.
  [[nodiscard]] bool same() const { return same_; }
  // True when a comparison found all of the tape, and no more.
  [[nodiscard]] bool matched() const { return same_ && position_ == tape_.size(); }

  template <class T>
  void Put(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>, "only plain values are compared as bytes");
    Bytes(&value, sizeof(T));
  }
  void Bytes(const void* data, std::size_t size) {
    if (record_) {
      const std::size_t at = tape_.size();
      tape_.resize(at + size);
      std::memcpy(tape_.data() + at, data, size);
      return;
    }
    if (!same_) return;
    if (position_ + size > tape_.size() || std::memcmp(tape_.data() + position_, data, size) != 0) {
      same_ = false;
      return;
    }
    position_ += size;
  }

  // Fields of the components no fixed list covers (the layout groups' own settings).
  void Field(const char*, bool& value) override { Put(value); }
  void Field(const char*, int& value) override { Put(value); }
  void Field(const char*, float& value) override { Put(value); }
  void Field(const char*, std::string& value) override {
    Put(value.size());
    Bytes(value.data(), value.size());
  }
  void Field(const char*, glm::vec2& value) override { Put(value); }
  void Field(const char*, glm::vec3& value) override { Put(value); }
  void Field(const char*, glm::vec4& value) override { Put(value); }
  void Field(const char*, glm::ivec2& value) override { Put(value); }
  void Field(const char*, RefBase& ref, RefCast) override { Put(ref.raw()); }
  void Field(const char*, Prefab&) override {}  // templates play no part in a layout
  void Struct(const char*, Reflectable& value) override { value.Reflect(*this); }
  void List(const char*, ListAccess& list) override {
    Put(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) list.VisitElement(*this, i);
  }

 private:
  std::vector<unsigned char>& tape_;  // the recording
  bool record_;                       // writing, or comparing
  bool same_ = true;                  // comparing: no difference yet
  std::size_t position_ = 0;          // comparing: bytes matched so far
};

void UiSystem::Describe(GameObject& object, InputTape& tape) {
  tape.Put(&object);
  const bool shown = object.activeSelf() && !object.destroyed();
  tape.Put(shown);
  if (!shown) return;
  tape.Put(object.transform().localScale());
  Canvas* canvas = nullptr;  // the first canvas, as Scan finds it
  for (const auto& owned : object.components()) {
    Component* c = owned.get();
    const unsigned role = RoleOf(*c);
    tape.Put(c);
    tape.Put(role);
    if (role == 0) continue;
    tape.Put(c->destroyed());
    tape.Put(c->enabled());
    if (role & kCanvas) {
      auto* k = static_cast<Canvas*>(c);
      if (!canvas && !c->destroyed()) canvas = k;
      tape.Put(k->renderMode);
      tape.Put(k->sortingOrder);
      tape.Put(k->ScaleFor(screenSize_));
      tape.Put(k->raycasting);
    }
    if (role & kRect) {
      const auto* rt = static_cast<const RectTransform*>(c);
      tape.Put(rt->anchorMin);
      tape.Put(rt->anchorMax);
      tape.Put(rt->pivot);
      tape.Put(rt->sizeDelta);
      tape.Put(rt->anchoredPosition);
    }
    if (role & kText) tape.Put(static_cast<const Text*>(c)->fontSize);
    if (role & kLayoutGroup) c->Reflect(tape);
  }
  if (!tape.same()) return;
  // Where the layout stops short of the children, so does this.
  if (canvas) {
    if (!canvas->enabled()) return;
    if (canvas->renderMode == Canvas::RenderMode::kWorldAnchored) {
      tape.Put(static_cast<bool>(worldToScreen_));
      if (!worldToScreen_) return;
      const std::optional<glm::vec2> at = worldToScreen_(object.transform().position());
      tape.Put(at.has_value());
      if (!at) return;
      tape.Put(*at);
    }
  }
  const auto& children = object.children();
  tape.Put(children.size());
  for (const auto& child : children) {
    Describe(*child, tape);
    if (!tape.same()) return;
  }
}

bool UiSystem::RefreshCaches() {
  std::swap(caches_, previousCaches_);
  caches_.clear();
  canvasesLaidOut_ = 0;
  bool changed = tops_.size() != previousCaches_.size();
  std::size_t next = 0;  // previousCaches_ are in the last layout's hierarchy order, as tops_
  for (const TopCanvas& top : tops_) {
    // The same canvas is mostly at the same place; a few new or gone ones shift the rest.
    std::size_t found = previousCaches_.size();
    for (std::size_t k = next; k < previousCaches_.size() && k < next + 8; ++k) {
      if (previousCaches_[k].object == top.object) {
        found = k;
        break;
      }
    }
    if (found == previousCaches_.size()) {
      caches_.emplace_back().object = top.object;
      changed = true;
    } else {
      changed = changed || found != next;
      caches_.push_back(std::move(previousCaches_[found]));
      next = found + 1;
    }
    CanvasCache& cache = caches_.back();
    if (!cache.inputs.empty()) {
      InputTape compare(cache.inputs, false);
      compare.Put(screenSize_);
      Describe(*top.object, compare);
      if (compare.matched()) continue;
    }
    // This tree alone, into the scratch lists, then kept.
    items_.clear();
    canvases_.clear();
    widgets_.clear();
    sequence_ = 0;
    Visit(*top.object, nullptr, -1, nullptr);
    std::swap(cache.items, items_);
    std::swap(cache.canvases, canvases_);
    std::swap(cache.widgets, widgets_);
    cache.sequences = sequence_;
    InputTape record(cache.inputs, true);
    record.Put(screenSize_);
    Describe(*top.object, record);
    ++canvasesLaidOut_;
    changed = true;
  }
  return changed;
}

void UiSystem::Assemble() {
  sorted_.clear();
  canvases_.clear();
  widgets_.clear();
  int sequences = 0;
  for (const CanvasCache& cache : caches_) {
    // Numbered as one walk over every tree in hierarchy order would number them.
    const int canvasBase = static_cast<int>(canvases_.size());
    for (UiDrawItem item : cache.items) {
      item.canvas += canvasBase;
      item.sequence += sequences;
      sorted_.push_back(item);
    }
    canvases_.insert(canvases_.end(), cache.canvases.begin(), cache.canvases.end());
    widgets_.insert(widgets_.end(), cache.widgets.begin(), cache.widgets.end());
    sequences += cache.sequences;
  }
  sequences_ = sequences;
  std::sort(sorted_.begin(), sorted_.end(), [](const UiDrawItem& a, const UiDrawItem& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.canvas != b.canvas) return a.canvas < b.canvas;
    return a.sequence < b.sequence;
  });
}

void UiSystem::Visit(GameObject& object, const Frame2D* parent, int canvas, const Rect* chosen) {
  if (!object.activeSelf() || object.destroyed()) return;
  Frame2D frame;
  bool placed = false;
  const Parts parts = Scan(object);
  RectTransform* rt = parts.rect;

  if (Canvas* c = parts.canvas) {
    if (!c->enabled()) return;  // a switched-off canvas hides its whole tree
    const float scale = c->ScaleFor(screenSize_);
    if (c->renderMode == Canvas::RenderMode::kWorldAnchored) {
      if (!worldToScreen_) return;
      const std::optional<glm::vec2> at = worldToScreen_(object.transform().position());
      if (!at || !std::isfinite(at->x) || !std::isfinite(at->y)) return;
      const glm::vec2 size = rt ? rt->sizeDelta : glm::vec2(0);
      const glm::vec2 pivot = rt ? rt->pivot : glm::vec2(0.5f);
      const glm::vec2 offset = rt ? rt->anchoredPosition * scale : glm::vec2(0);
      frame = {*at + offset, glm::vec2(scale), Rect{-pivot * size, size}};
      placed = true;
    } else if (!parent) {
      frame = {glm::vec2(0), glm::vec2(scale), Rect{glm::vec2(0), screenSize_ / scale}};
      placed = true;
    }
    canvases_.push_back({c, c->sortingOrder, c->raycasting,
                         placed ? scale : canvases_[static_cast<std::size_t>(canvas)].scale});
    canvas = static_cast<int>(canvases_.size()) - 1;
  }

  if (!placed) {
    if (!parent) {
      // Outside any canvas: nothing here is drawn, but a canvas may sit further down.
      const auto& children = object.children();
      for (std::size_t i = 0; i < children.size(); ++i) Visit(*children[i], nullptr, -1, nullptr);
      return;
    }
    if (rt) {
      const RectTransform::Placement p = chosen ? rt->PlaceAt(*chosen) : rt->PlaceIn(parent->local);
      const glm::vec3 s = object.transform().localScale();
      frame.offset = parent->offset + parent->scale * p.pivotPosition;
      frame.scale = parent->scale * glm::vec2(s.x, s.y);
      frame.local = {p.rect.min - p.pivotPosition, p.rect.size};
      // A row's child is placed by its row: moving it by hand would not hold.
      rt->parentScale_ = chosen ? glm::vec2(0) : parent->scale;
      rt->parentOffset_ = parent->offset;
      rt->anchorReference_ = p.pivotPosition - rt->anchoredPosition;
    } else {
      frame = *parent;  // an object without a rectangle spans its parent's
    }
  }
  if (rt) {
    if (placed) rt->parentScale_ = glm::vec2(0);  // a canvas root moves with its screen or point
    rt->localRect_ = frame.local;
    rt->screenRect_ = ToScreen(frame, frame.local);
    rt->screenPivot_ = frame.offset;
  }

  Emit(object, frame, canvas);
  if (parts.group) {
    ArrangeChildren(object, *parts.group, frame, canvas);
    return;
  }
  const auto& children = object.children();
  for (std::size_t i = 0; i < children.size(); ++i) Visit(*children[i], &frame, canvas, nullptr);
}

void UiSystem::ArrangeChildren(GameObject& object, const LayoutGroup& group, const Frame2D& frame,
                               int canvas) {
  // The group's slice of the scratch stacks; nested groups push theirs above it and pop
  // them before we read ours again, so indices (not pointers) stay valid.
  const std::size_t base = scratchSizes_.size();
  const auto& children = object.children();
  for (const auto& child : children) {
    if (!child->activeSelf() || child->destroyed()) continue;
    if (const RectTransform* crt = Scan(*child).rect) scratchSizes_.push_back(crt->sizeDelta);
  }
  const std::size_t count = scratchSizes_.size() - base;
  scratchRects_.resize(base + count);
  group.Arrange(frame.local, std::span<const glm::vec2>(scratchSizes_.data() + base, count),
                std::span<Rect>(scratchRects_.data() + base, count));
  std::size_t k = base;
  for (std::size_t i = 0; i < children.size(); ++i) {
    GameObject& child = *children[i];
    if (!child.activeSelf() || child.destroyed()) continue;
    if (Scan(child).rect) {
      const Rect chosen = scratchRects_[k++];
      Visit(child, &frame, canvas, &chosen);
    } else {
      Visit(child, &frame, canvas, nullptr);
    }
  }
  scratchSizes_.resize(base);
  scratchRects_.resize(base);
}

void UiSystem::Emit(GameObject& object, const Frame2D& frame, int canvas) {
  const CanvasEntry& entry = canvases_[static_cast<std::size_t>(canvas)];
  for (const auto& owned : object.components()) {
    Component* c = owned.get();
    if (c->destroyed() || !c->enabled()) continue;
    const unsigned role = RoleOf(*c);
    if (role & kSelectable) {
      auto* widget = static_cast<Selectable*>(c);
      widgets_.push_back(widget);
      if (role & kSlider) static_cast<Slider*>(c)->UpdateFill();
      continue;
    }
    if (!(role & (kImage | kText))) continue;
    auto* graphic = static_cast<Graphic*>(c);
    UiDrawItem item;
    item.rect = ToScreen(frame, frame.local);
    item.color = graphic->color;
    item.graphic = graphic;
    item.object = &object;
    item.raycastTarget = graphic->raycastTarget && entry.raycasting;
    item.sortingOrder = entry.sortingOrder;
    item.canvas = canvas;
    item.sequence = sequence_++;
    if (role & kImage) {
      auto* image = static_cast<Image*>(c);
      item.kind = UiDrawItem::Kind::kImage;
      item.picture = image->picture;
      item.imageType = image->type;
      item.fillMethod = image->fillMethod;
      item.fillAmount = image->ShownFraction();
    } else {
      auto* text = static_cast<Text*>(c);
      item.kind = UiDrawItem::Kind::kText;
      item.text = text->text;
      item.fontSize = static_cast<float>(text->fontSize) * frame.scale.y;
      item.alignment = text->alignment;
    }
    items_.push_back(item);
  }
}

void UiSystem::ApplyTints() {
  tints_.clear();
  for (const Selectable* widget : widgets_) {
    if (const Graphic* target = widget->targetGraphic.get()) {
      tints_.push_back({target, widget->CurrentTint()});
    }
  }
  if (tints_.empty()) return;
  // Sorted by graphic, so each item finds its tints by a binary search.
  const auto byGraphic = [](const Tint& a, const Tint& b) { return a.graphic < b.graphic; };
  std::sort(tints_.begin(), tints_.end(), byGraphic);
  for (UiDrawItem& item : items_) {
    if (!item.graphic) continue;
    auto it = std::lower_bound(tints_.begin(), tints_.end(), Tint{item.graphic, {}}, byGraphic);
    for (; it != tints_.end() && it->graphic == item.graphic; ++it) {
      item.color *= it->tint;
    }
  }
}

void UiSystem::AddOpenLists() {
  for (Selectable* widget : widgets_) {
    auto* dropdown = dynamic_cast<Dropdown*>(widget);
    if (!dropdown || !dropdown->IsExpanded()) continue;
    const RectTransform* rt = dropdown->GetComponent<RectTransform>();
    if (!rt || dropdown->options().empty()) continue;
    const Rect& box = rt->screenRect();
    float scale = 1;
    for (const CanvasEntry& e : canvases_) {
      if (e.canvas && dropdown->gameObject()->transform().IsChildOf(e.canvas->transform())) {
        scale = e.scale;  // the innermost canvas comes last in hierarchy order
      }
    }
    const float rowHeight = dropdown->itemHeight > 0 ? dropdown->itemHeight * scale : box.size.y;
    const float height = rowHeight * static_cast<float>(dropdown->options().size());
    // Below the dropdown, unless that runs off the bottom and there is more room above.
    float bottom = box.min.y - height;
    if (bottom < 0 && box.max().y + height <= screenSize_.y) bottom = box.max().y;
    const Rect rows{{box.min.x, bottom}, {box.size.x, height}};
    lists_.push_back({dropdown, rows, rowHeight});

    const Text* caption = dropdown->captionText.get();
    UiDrawItem back;
    back.object = dropdown->gameObject();
    back.raycastTarget = true;
    back.sortingOrder = kListSortingOrder;
    back.list = dropdown;
    // First an invisible blocker over the whole screen: the press that closes the list
    // counts as on the interface, so it does not also reach the world behind it.
    UiDrawItem blocker = back;
    blocker.rect = {glm::vec2(0), screenSize_};
    blocker.color = glm::vec4(0);
    blocker.sequence = sequence_++;
    items_.push_back(blocker);
    back.rect = rows;
    back.color = dropdown->listColor;
    back.sequence = sequence_++;
    items_.push_back(back);
    const auto& options = dropdown->options();
    for (std::size_t i = 0; i < options.size(); ++i) {
      const int option = static_cast<int>(i);
      // Rows count from the top of the list.
      const Rect row{{rows.min.x, rows.max().y - rowHeight * static_cast<float>(i + 1)},
                     {rows.size.x, rowHeight}};
      if (option == dropdown->value()) {
        UiDrawItem mark = back;
        mark.rect = row;
        mark.color = dropdown->itemHighlightColor;
        mark.option = option;
        mark.sequence = sequence_++;
        items_.push_back(mark);
      }
      UiDrawItem label = back;
      label.kind = UiDrawItem::Kind::kText;
      // The words stand in from the list's left edge, as the caption's do in the box.
      const float inset = std::min(8 * scale, row.size.x * 0.25f);
      label.rect = {{row.min.x + inset, row.min.y}, {row.size.x - 2 * inset, row.size.y}};
      label.color = caption ? caption->color : glm::vec4(0.2f, 0.2f, 0.2f, 1);
      label.text = options[i];
      label.fontSize = static_cast<float>(caption ? caption->fontSize : 14) * scale;
      label.alignment = TextAnchor::kMiddleLeft;
      label.option = option;
      label.sequence = sequence_++;
      items_.push_back(label);
    }
  }
}

const UiDrawItem* UiSystem::FrontItemAt(glm::vec2 point) const {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (it->raycastTarget && it->rect.Contains(point)) return &*it;
  }
  return nullptr;
}

const UiDrawItem* UiSystem::Raycast(glm::vec2 screenPoint) {
  if (layoutFrame_ != scene_->time().frameCount()) {
    const Input* input = scene_->context().Find<Input>();
    Layout(input ? input->screenSize() : screenSize_);
  }
  return FrontItemAt(screenPoint);
}

GameObject* UiSystem::HitTest(glm::vec2 screenPoint) {
  const UiDrawItem* item = Raycast(screenPoint);
  return item ? item->object : nullptr;
}

const UiSystem::OpenList* UiSystem::ListAt(glm::vec2 point, int* option) const {
  for (auto it = lists_.rbegin(); it != lists_.rend(); ++it) {
    if (!it->dropdown || !it->dropdown->IsExpanded() || !it->rows.Contains(point)) continue;
    const int row = static_cast<int>((it->rows.max().y - point.y) / it->rowHeight);
    *option = std::clamp(row, 0, static_cast<int>(it->dropdown->options().size()) - 1);
    return &*it;
  }
  return nullptr;
}

Selectable* UiSystem::WidgetOf(GameObject* object) const {
  // The press goes to the nearest widget on the object or up its parents.
  for (GameObject* o = object; o; o = o->parent()) {
    if (auto* widget = EnabledComponent<Selectable>(*o)) return widget;
  }
  return nullptr;
}

UiSystem::Pointer& UiSystem::PointerFor(int id) {
  auto it = std::find_if(pointers_.begin(), pointers_.end(),
                         [id](const Pointer& p) { return p.id == id; });
  if (it != pointers_.end()) return *it;
  pointers_.push_back(Pointer{});
  pointers_.back().id = id;
  return pointers_.back();
}

void UiSystem::HandlePointers(std::span<const PointerState> samples) {
  for (Pointer& p : pointers_) p.seen = false;
  for (const PointerState& s : samples) {
    Pointer& p = PointerFor(s.id);
    p.seen = true;
    const bool moved = p.position != s.position;
    p.position = s.position;
    const UiDrawItem* item = FrontItemAt(s.position);
    GameObject* over = item ? item->object : nullptr;
    p.over = over;
    p.overWidget = WidgetOf(over);
    if (s.pressed) Press(p);
    if (p.down && !s.pressed && moved) {
      if (Selectable* w = p.pressedOn.get()) w->OnDrag(s.position);
    }
    if (s.released || s.canceled) {
      Release(p, s.canceled);
    } else if (!s.held && p.down) {
      Release(p, true);  // the input layer lost the release; never click on a guess
    }
  }
  // A finger the input layer no longer lists is gone without a release: it never clicks.
  for (Pointer& p : pointers_) {
    if (!p.seen && p.id != PointerState::kMouse && p.down) Release(p, true);
  }
  // Touches end with their finger; only the mouse keeps hovering.
  std::erase_if(pointers_,
                [](const Pointer& p) { return p.id != PointerState::kMouse && !p.down; });
}

void UiSystem::Press(Pointer& p) {
  p.down = true;
  p.pressedOn = nullptr;
  p.refusedOn = nullptr;
  p.listPressed = nullptr;
  p.listOption = -1;
  bool anyOpen = false;
  for (const OpenList& l : lists_) anyOpen = anyOpen || (l.dropdown && l.dropdown->IsExpanded());
  if (anyOpen) {
    int option = -1;
    if (const OpenList* l = ListAt(p.position, &option)) {
      p.listPressed = l->dropdown;
      p.listOption = option;
      return;
    }
    // A press beside an open list only closes it.
    for (const OpenList& l : lists_) {
      if (Dropdown* d = l.dropdown.get()) d->Hide();
    }
    return;
  }
  Selectable* widget = p.overWidget.get();
  if (!widget || !widget->IsInteractable()) {
    events_->SetSelectedGameObject(nullptr);
    if (widget && widget->isActiveAndEnabled()) p.refusedOn = widget;
    return;
  }
  p.pressedOn = widget;
  events_->SetSelectedGameObject(widget->gameObject());
  widget->OnPointerDown(p.position);
}

void UiSystem::Release(Pointer& p, bool canceled) {
  p.down = false;
  Ref<Dropdown> list = p.listPressed;
  const int listOption = p.listOption;
  Ref<Selectable> pressed = p.pressedOn;
  Ref<Selectable> refused = p.refusedOn;
  p.listPressed = nullptr;
  p.listOption = -1;
  p.pressedOn = nullptr;
  p.refusedOn = nullptr;
  if (canceled) return;
  if (Selectable* w = refused.get(); w && w == p.overWidget.get() && !w->IsInteractable()) {
    w->OnRefusedClick();
    return;
  }
  if (Dropdown* d = list.get()) {
    int option = -1;
    const OpenList* l = ListAt(p.position, &option);
    if (l && l->dropdown == d && option == listOption) {
      d->Hide();
      d->Choose(option);
    }
    return;
  }
  Selectable* widget = pressed.get();
  if (widget && widget == p.overWidget.get() && widget->IsInteractable()) widget->OnPointerClick();
}

GameObject* UiSystem::ObjectUnderPointer(int pointerId) const {
  for (const Pointer& p : pointers_) {
    if (p.id == pointerId) return p.over.get();
  }
  return nullptr;
}

bool UiSystem::IsPointerOver(const Selectable& widget) const {
  return std::any_of(pointers_.begin(), pointers_.end(),
                     [&](const Pointer& p) { return p.overWidget.get() == &widget; });
}

bool UiSystem::IsPressing(const Selectable& widget) const {
  return std::any_of(pointers_.begin(), pointers_.end(),
                     [&](const Pointer& p) { return p.down && p.pressedOn.get() == &widget; });
}

void UiSystem::Frame(glm::vec2 screenSize, std::span<const PointerState> pointers) {
  Layout(screenSize);
  HandlePointers(pointers);
}

void UiSystem::Frame() {
  const Input* input = scene_->context().Find<Input>();
  if (!input) {
    Layout(screenSize_);
    return;
  }
  // A copy, not a view: a click listener may feed the input. The list keeps its buffer.
  input->GetPointers(samples_);
  const std::span<const PointerState> pointers(samples_);
  Frame(input->screenSize(), pointers);
}

}  // namespace gk
