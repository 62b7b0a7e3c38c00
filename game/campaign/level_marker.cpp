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

void LevelMarker::Step(float seconds, bool hovered, float screenWidth) {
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
  KeepPlateOnScreen(screenWidth);
}

void LevelMarker::KeepPlateOnScreen(float screenWidth) {
  RectTransform* plate = plate_.get();
  const auto* buttonRect = button_ ? button_->GetComponent<RectTransform>() : nullptr;
  if (!plate || !buttonRect || screenWidth <= 0) return;
  const Rect marker = buttonRect->screenRect();
  if (marker.size.x <= 0) return;  // not laid out yet, or behind the view
  const float middle = marker.center().x;
  const bool onScreen = middle >= 0 && middle <= screenWidth;
  if (plate->gameObject()->activeSelf() != onScreen) plate->gameObject()->SetActive(onScreen);
  if (!onScreen) return;
  const Rect r = plate->screenRect();
  if (r.size.x <= 0 || plate->sizeDelta.x <= 0) return;
  const float pixelsPerUnit = r.size.x / plate->sizeDelta.x;
  const float naturalMin = r.min.x - plateShift_ * pixelsPerUnit;
  const float naturalMax = naturalMin + r.size.x;
  float shift = 0;
  if (naturalMin < kScreenMargin) {
    shift = (kScreenMargin - naturalMin) / pixelsPerUnit;
  } else if (naturalMax > screenWidth - kScreenMargin) {
    shift = -(naturalMax - (screenWidth - kScreenMargin)) / pixelsPerUnit;
  }
  if (shift == plateShift_) return;
  plateShift_ = shift;
  plate->anchoredPosition = plateAnchor_ + glm::vec2(shift, 0);
}

}  // namespace gk
