// Dropdown: a choice of one text from a list. A click on it opens the list below it (above
// it when there is no room below); a click on an option chooses it and closes the list, a
// press anywhere else closes it and does nothing more. The value is an index into the
// options, kept within them; onValueChanged hears of a change of the value, and only of a
// change; onOptionChosen hears of every option the player picks from the list, the one already
// shown included (so a setting can be applied again).
#pragma once

#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace gk {

class Dropdown : public Selectable {
  GK_COMPONENT(Dropdown)

  Ref<Text> captionText;  // shows the chosen option; may stay empty
  float itemHeight = 0;   // height of one row of the open list, canvas units; 0: the
                          // dropdown's own height
  glm::vec4 listColor{0.96f, 0.96f, 0.96f, 1};       // the open list's background
  glm::vec4 itemHighlightColor{0.78f, 0.86f, 1, 1};  // the row of the current value
  UiEvent<int> onValueChanged;                       // the new value
  UiEvent<int> onOptionChosen;                       // the option picked from the list

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnDisable() override;

  [[nodiscard]] int value() const { return value_; }
  [[nodiscard]] const std::vector<std::string>& options() const { return options_; }
  // Chooses an option (brought within the options); listeners run only when it changes.
  void SetValue(int value);
  void SetValueWithoutNotify(int value);
  // The player picked `option` from the open list: SetValue, then onOptionChosen with the value.
  void Choose(int option);
  // Replaces or extends the options; the value is brought within them without notice.
  void SetOptions(std::vector<std::string> options);
  void AddOptions(const std::vector<std::string>& options);
  void ClearOptions();
  // Writes the chosen option's text into the caption.
  void RefreshShownValue();

  [[nodiscard]] bool IsExpanded() const { return expanded_; }
  void Show();
  void Hide() { expanded_ = false; }

  void OnPointerClick() override;

 private:
  [[nodiscard]] int Kept(int value) const;
  void Set(int value, bool notify);

  std::vector<std::string> options_;  // the choices, in list order
  int value_ = 0;                     // index of the chosen option; 0 when there are none
  bool expanded_ = false;             // the list is open
};

}  // namespace gk
