// Dropdown: the kept value, listeners and the open list's state.
#include "engine/ui/dropdown.h"

#include <algorithm>  // Required for: std::clamp

namespace gk {

// Holds the chosen index, its caption and whether the list is open. Reflect can load an index
// outside the options, so Awake corrects it before the caption reads it. SetValue,
// SetValueWithoutNotify and Choose all go through Set, which updates the caption before listeners
// run.
void Dropdown::Reflect(FieldVisitor& v) {
  Selectable::Reflect(v);
  Visit(v, "options", options_);
  Visit(v, "value", value_);
  GK_FIELD(v, captionText);
  GK_FIELD(v, itemHeight);
  GK_FIELD(v, listColor);
  GK_FIELD(v, itemHighlightColor);
}

void Dropdown::Awake() {
  Selectable::Awake();
  value_ = Kept(value_);
  RefreshShownValue();
}

void Dropdown::OnDisable() { expanded_ = false; }

int Dropdown::Kept(int value) const {
  // Needs its own answer: with no options the upper bound would be -1, below the lower one, which
  // std::clamp does not allow.
  if (options_.empty()) return 0;
  return std::clamp(value, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::Set(int value, bool notify) {
  const int kept = Kept(value);
  // Compares the corrected index: with three options and 2 chosen, asking for 9 gives 2 and
  // notifies nobody.
  if (kept == value_) return;
  value_ = kept;
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::SetValue(int value) { Set(value, true); }
void Dropdown::SetValueWithoutNotify(int value) { Set(value, false); }

void Dropdown::Choose(int option) {
  Set(option, true);
  // Passes value_ rather than option, so listeners get the corrected index, after any
  // onValueChanged call.
  onOptionChosen.Invoke(value_);
}

void Dropdown::SetOptions(std::vector<std::string> options) {
  options_ = std::move(options);
  value_ = Kept(value_);
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
  options_.insert(options_.end(), options.begin(), options.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  // Show refuses to open an empty list, so an open one is closed here too.
  expanded_ = false;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  if (!captionText) return;
  captionText->text = options_.empty() ? std::string() : options_[static_cast<std::size_t>(value_)];
}

void Dropdown::Show() {
  if (IsInteractable() && !options_.empty()) expanded_ = true;
}

void Dropdown::OnPointerClick() {
  if (expanded_) {
    Hide();
  } else {
    Show();
  }
}

}  // namespace gk
