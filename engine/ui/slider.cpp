// Slider: the kept range, listeners, pointer dragging, the fill and the handle.
#include "engine/ui/slider.h"

#include <algorithm>  // Required for: std::clamp, std::min, std::max
#include <cmath>      // Required for: std::round, std::isnan, std::ceil, std::floor

#include "engine/ui/rect_transform.h"

namespace gk {

void Slider::Reflect(FieldVisitor& v) {
  Selectable::Reflect(v);
  Visit(v, "minValue", minValue_);
  Visit(v, "maxValue", maxValue_);
  Visit(v, "wholeNumbers", wholeNumbers_);
  Visit(v, "value", value_);
  GK_FIELD(v, fillImage);
  GK_FIELD(v, handleRect);
}

void Slider::Awake() {
  Selectable::Awake();
  // A file may give a value outside the range it gives; the kept value is the clamped one.
  value_ = Clamp(value_, minValue_, maxValue_, wholeNumbers_);
  UpdateFill();
}

float Slider::Clamp(float value, float minValue, float maxValue, bool wholeNumbers) {
  // With the ends the wrong way round, the range is still the span between them.
  float lo = std::min(minValue, maxValue);
  float hi = std::max(minValue, maxValue);
  if (wholeNumbers) {
    lo = std::ceil(lo);
    hi = std::max(lo, std::floor(hi));
  }
  if (std::isnan(value)) value = lo;
  if (wholeNumbers) value = std::round(value);
  return std::clamp(value, lo, hi);
}

float Slider::normalizedValue() const {
  const float span = maxValue_ - minValue_;
  if (span == 0) return 0;
  return std::clamp((value_ - minValue_) / span, 0.0f, 1.0f);
}

void Slider::Set(float value, bool notify) {
  const float kept = Clamp(value, minValue_, maxValue_, wholeNumbers_);
  if (kept == value_) return;
  value_ = kept;
  UpdateFill();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::SetMinValue(float minValue) {
  minValue_ = minValue;
  UpdateFill();
  Set(value_, true);
}

void Slider::SetMaxValue(float maxValue) {
  maxValue_ = maxValue;
  UpdateFill();
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool wholeNumbers) {
  wholeNumbers_ = wholeNumbers;
  Set(value_, true);
}

void Slider::SetNormalizedValue(float fraction) {
  if (std::isnan(fraction)) return;
  SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(fraction, 0.0f, 1.0f));
}

const Rect* Slider::Track() const {
  if (const RectTransform* handle = handleRect.get()) {
    if (const GameObject* area = handle->gameObject()->parent()) {
      const auto* rt = area->GetComponent<RectTransform>();
      if (rt && rt->screenRect().size.x > 0) return &rt->screenRect();
    }
  }
  const auto* rt = GetComponent<RectTransform>();
  if (rt && rt->screenRect().size.x > 0) return &rt->screenRect();
  return nullptr;
}

void Slider::OnPointerDown(glm::vec2 position) {
  grab_ = 0;
  const RectTransform* handle = handleRect.get();
  if (handle && handle->gameObject()->activeInHierarchy()) {
    const Rect& knob = handle->screenRect();
    if (knob.Contains(position)) grab_ = position.x - (knob.min.x + knob.size.x * 0.5f);
  }
  OnDrag(position);
}

void Slider::OnDrag(glm::vec2 position) {
  if (!IsInteractable()) return;
  const Rect* track = Track();
  if (!track) return;
  SetNormalizedValue((position.x - grab_ - track->min.x) / track->size.x);
}

void Slider::UpdateFill() {
  const float fraction = normalizedValue();
  if (RectTransform* handle = handleRect.get()) {
    handle->anchorMin.x = fraction;
    handle->anchorMax.x = fraction;
  }
  Image* fill = fillImage.get();
  if (!fill) return;
  // A plain image as the fill would always show whole; a slider's fill is a bar.
  if (fill->type == Image::Type::kSimple) {
    fill->type = Image::Type::kFilled;
    fill->fillMethod = Image::FillMethod::kHorizontal;
  }
  fill->fillAmount = fraction;
}

}  // namespace gk
