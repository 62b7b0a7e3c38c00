// Slider: a value that always lies within its minimum and maximum, optionally whole numbers
// only. Setting the value, the minimum or the maximum brings the value back into the range;
// listeners hear of every change of the value, and only of a change. A pointer pressed on
// the slider or dragged across it sets the value from its position along the slider. The
// fill image shows the value's fraction of the range; the handle, a knob, sits at that
// fraction of its parent's width (its parent is the track: the slider itself, or an inset
// area matching the fill), so it holds its place at any screen size. A press on the bar
// jumps there; a press on the handle grabs it where it was pressed, so it does not jump.
#pragma once

#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace gk {

class Slider : public Selectable {
  GK_COMPONENT(Slider)

  Ref<Image> fillImage;           // filled horizontally by the value's fraction; may stay empty
  Ref<RectTransform> handleRect;  // the knob, placed by its anchors' x; may stay empty
  UiEvent<float> onValueChanged;  // the new value

  void Reflect(FieldVisitor& v) override;
  void Awake() override;

  [[nodiscard]] float value() const { return value_; }
  [[nodiscard]] float minValue() const { return minValue_; }
  [[nodiscard]] float maxValue() const { return maxValue_; }
  [[nodiscard]] bool wholeNumbers() const { return wholeNumbers_; }
  // The value as a fraction of the range, 0..1 (0 when the range is empty).
  [[nodiscard]] float normalizedValue() const;

  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  void SetMinValue(float minValue);
  void SetMaxValue(float maxValue);
  void SetWholeNumbers(bool wholeNumbers);
  void SetNormalizedValue(float fraction);

  // The value a slider with these settings keeps for a requested one.
  [[nodiscard]] static float Clamp(float value, float minValue, float maxValue, bool wholeNumbers);

  void OnPointerDown(glm::vec2 position) override;
  void OnDrag(glm::vec2 position) override;
  // Brings the fill image and the handle up to the value (the layout runs it every frame,
  // before it places the slider's children).
  void UpdateFill();

 private:
  void Set(float value, bool notify);
  // The screen rectangle a pointer's x is read against: the handle's track, else the slider.
  [[nodiscard]] const Rect* Track() const;

  float minValue_ = 0;         // lower end of the range
  float maxValue_ = 1;         // upper end of the range
  bool wholeNumbers_ = false;  // the value is rounded to an integer
  float value_ = 0;            // always Clamp(value_, minValue_, maxValue_, wholeNumbers_)
  float grab_ = 0;             // pointer x minus the handle's centre when the press took it
};

}  // namespace gk
