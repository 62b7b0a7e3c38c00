// LevelMarker: a level button's star need, refusal message, hover lift and name plate.
#include "game/campaign/level_marker.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/campaign/menu_label.h"

namespace gk {

namespace {

constexpr float kLineHeight = 20;   // canvas units of a line under the plate
constexpr float kScreenMargin = 4;  // pixels a plate keeps from the screen's edge

bool HasLetters(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](unsigned char c) { return std::isalpha(c); });
}

// The smallest rectangle holding both; an empty one holds nothing.
Rect Union(const Rect& a, const Rect& b) {
  if (a.size.x <= 0 || a.size.y <= 0) return b;
  if (b.size.x <= 0 || b.size.y <= 0) return a;
  return Rect::FromCorners(glm::min(a.min, b.min), glm::max(a.max(), b.max()));
}

// Overlapping by more than half a pixel each way (touching is not covering).
bool Overlap(const Rect& a, const Rect& b) {
  constexpr float kSlack = 0.5f;
  return a.min.x < b.max().x - kSlack && b.min.x < a.max().x - kSlack &&
         a.min.y < b.max().y - kSlack && b.min.y < a.max().y - kSlack;
}

// The rectangles of an object and its shown descendants as the layout will place them, in
// canvas units of the frame `offset` and `local` describe (as UiSystem's frames), but for
// `skip`'s tree; `shift` moves `shifted`'s tree back to where it stands unshifted.
struct Planned {
  const GameObject* skip = nullptr;
  const GameObject* shifted = nullptr;
  glm::vec2 shift{0};
};
Rect PlanTree(const GameObject& object, glm::vec2 offset, const Rect& local, const Planned& how,
              bool force = false) {
  if (&object == how.skip || (!object.activeSelf() && !force)) return {};
  Rect out{offset + local.min, local.size};
  for (const auto& child : object.children()) {
    const auto* rect = child->GetComponent<RectTransform>();
    if (!rect || child->GetComponent<Canvas>()) continue;  // a canvas of its own is placed apart
    const RectTransform::Placement p = rect->PlaceIn(local);
    glm::vec2 at = offset + p.pivotPosition;
    if (child.get() == how.shifted) at -= how.shift;
    const Rect childLocal{p.rect.min - p.pivotPosition, p.rect.size};
    out = Union(out, PlanTree(*child, at, childLocal, how, child.get() == how.shifted));
  }
  return out;
}
}  // namespace

LevelMarker::LevelMarker(Button& button) : button_(&button) {
  // Under the pointer a marker lights up as well as rising (locked ones too: their need is
  // worth a look).
  button.colors.highlightedColor = {1.3f, 1.3f, 1.3f, 1};
  if (const auto* rect = button.GetComponent<RectTransform>()) buttonAnchor_ = rect->anchoredPosition;
  std::vector<Text*> texts;
  button.gameObject()->GetComponentsInChildren<Text>(texts, true);
  for (Text* t : texts) {
    if (!HasLetters(t->text)) continue;
    // The plate is the text's own rectangle, or the backing it sits on.
    Transform* at = &t->transform();
    if (Transform* up = at->parent(); up && up != &button.transform()) at = up;
    plate_ = at->gameObject().GetComponent<RectTransform>();
    break;
  }
  if (plate_) plateAnchor_ = plate_->anchoredPosition;
}

Text* LevelMarker::AddLine(const std::string& name, const std::string& text, glm::vec4 color) {
  Button* b = button_.get();
  if (!b) return nullptr;
  Scene& scene = b->scene();
  Transform& parent = plate_ ? plate_->transform() : b->transform();
  const float width = plate_ ? std::max(plate_->sizeDelta.x, 120.0f) : 150.0f;
  const float below = plate_ ? 0 : -34;
  LabelShape shape;
  shape.anchor = {0.5f, 0};
  shape.pivot = {0.5f, 1};
  shape.at = {0, below - kLineHeight * static_cast<float>(lines_)};
  shape.size = {width, kLineHeight};
  shape.color = color;
  ++lines_;
  return AddMenuLabel(scene, parent, name, text, shape);
}

Button* LevelMarker::AddButtonLine(const std::string& name, const std::string& text,
                                   glm::vec4 color) {
  Text* line = AddLine(name, text, color);
  if (!line) return nullptr;
  GameObject& plate = line->transform().parent()->gameObject();
  if (auto* back = plate.GetComponent<Image>()) {
    back->color = {0.36f, 0.24f, 0.58f, 0.95f};  // the menu's purple: it can be pressed
    back->raycastTarget = true;
  }
  return plate.AddComponent<Button>();
}

void LevelMarker::Hang(RectTransform& item) {
  Button* b = button_.get();
  if (!b) return;
  Transform& parent = plate_ ? plate_->transform() : b->transform();
  item.transform().SetParent(&parent, false);
  const float below = plate_ ? 0 : -34;
  item.anchorMin = item.anchorMax = {0.5f, 0};
  item.pivot = {0.5f, 1};
  item.anchoredPosition = {0, below - kLineHeight * static_cast<float>(lines_) - 2};
}

void LevelMarker::Say(const std::string& what) {
  Button* b = button_.get();
  if (!b) return;
  if (!message_) {
    LabelShape shape;
    shape.anchor = {0.5f, 1};
    shape.pivot = {0.5f, 0};
    shape.at = {0, 30};
    shape.size = {340, 28};
    shape.color = {1, 0.88f, 0.45f, 1};
    shape.fontSize = 14;
    Text* text = AddMenuLabel(b->scene(), b->transform(), "Message", what, shape);
    messageText_ = text;
    message_ = &text->transform().parent()->gameObject();
    // Above the neighbouring markers, whatever their order.
    auto* canvas = message_->AddComponent<Canvas>();
    canvas->sortingOrder = 8;
    canvas->raycasting = false;
  }
  messageText_->text = what;
  message_->SetActive(true);
  messageLeft_ = kMessageSeconds;
}

void LevelMarker::Step(float seconds, bool hovered, const View& view) {
  Button* b = button_.get();
  if (!b) return;
  if (messageLeft_ > 0) {
    messageLeft_ -= seconds;
    if (messageLeft_ <= 0 && message_) message_->SetActive(false);
  }
  if (hovered != lifted_) {
    lifted_ = hovered;
    if (auto* rect = b->GetComponent<RectTransform>()) {
      rect->anchoredPosition = buttonAnchor_ + glm::vec2(0, hovered ? kHoverLift : 0);
    }
  }
  KeepPlateOnScreen(view);
}

Rect LevelMarker::Extent() const {
  const Button* b = button_.get();
  const auto* rect = b ? b->GetComponent<RectTransform>() : nullptr;
  if (!rect) return {};
  // A world-anchored canvas puts its pivot at the point, moved by its anchored position: the
  // one at rest, not lifted by the pointer (which leaves as soon as the map moves).
  const Rect local{-rect->pivot * rect->sizeDelta, rect->sizeDelta};
  const Planned how{message_.get(), plate_ ? plate_->gameObject() : nullptr,
                    glm::vec2(plateShift_, 0)};
  return PlanTree(*b->gameObject(), buttonAnchor_, local, how, true);
}

Rect LevelMarker::LabelsExtent() const {
  const Button* b = button_.get();
  const auto* rect = b ? b->GetComponent<RectTransform>() : nullptr;
  const RectTransform* plate = plate_.get();
  if (!rect || !plate) return {};
  // From the button down to the plate, frame by frame.
  std::vector<const RectTransform*> chain;
  for (const Transform* t = &plate->transform(); t && t != &b->transform(); t = t->parent()) {
    const auto* r = t->gameObject().GetComponent<RectTransform>();
    if (!r) return {};
    chain.push_back(r);
  }
  glm::vec2 offset = rect->anchoredPosition;
  Rect local{-rect->pivot * rect->sizeDelta, rect->sizeDelta};
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const RectTransform::Placement p = (*it)->PlaceIn(local);
    offset += p.pivotPosition;
    local = {p.rect.min - p.pivotPosition, p.rect.size};
  }
  offset.x -= plateShift_;
  const Planned how{message_.get(), nullptr, glm::vec2(0)};
  return PlanTree(*plate->gameObject(), offset, local, how, true);
}

bool LevelMarker::labelsShown() const {
  return plate_ && plate_->gameObject()->activeInHierarchy();
}

void LevelMarker::KeepPlateOnScreen(const View& view) {
  RectTransform* plate = plate_.get();
  const auto* buttonRect = button_ ? button_->GetComponent<RectTransform>() : nullptr;
  const float screenWidth = view.screen.x;
  if (!plate || !buttonRect || screenWidth <= 0) return;
  const Rect marker = buttonRect->screenRect();
  if (marker.size.x <= 0 || buttonRect->sizeDelta.x <= 0) return;  // not laid out, or behind
  const float pixelsPerUnit = marker.size.x / buttonRect->sizeDelta.x;
  const float middle = marker.center().x;
  bool show = middle >= 0 && middle <= screenWidth;
  if (!show) {
    if (plate->gameObject()->activeSelf()) plate->gameObject()->SetActive(false);
    return;
  }
  // The plate and its lines where they would stand unshifted, in pixels: the button's own
  // rectangle says where the marker's point is.
  const Rect units = LabelsExtent();
  const glm::vec2 point =
      marker.min - (buttonRect->anchoredPosition - buttonRect->pivot * buttonRect->sizeDelta) *
                       pixelsPerUnit;
  const Rect natural{point + units.min * pixelsPerUnit, units.size * pixelsPerUnit};
  float shift = 0;
  if (natural.min.x < kScreenMargin) {
    shift = (kScreenMargin - natural.min.x) / pixelsPerUnit;
  } else if (natural.max().x > screenWidth - kScreenMargin) {
    shift = -(natural.max().x - (screenWidth - kScreenMargin)) / pixelsPerUnit;
  }
  // Half under a bar is no label: it shows again once the map moves it clear.
  Rect placed = natural;
  placed.min.x += shift * pixelsPerUnit;
  for (const Rect& cover : view.covers) show = show && !Overlap(placed, cover);
  if (plate->gameObject()->activeSelf() != show) plate->gameObject()->SetActive(show);
  if (!show || shift == plateShift_) return;
  plateShift_ = shift;
  plate->anchoredPosition = plateAnchor_ + glm::vec2(shift, 0);
}

}  // namespace gk
