// UserLevelsRow: the "Your levels" row of the campaign map: "Create" (the level editor) and a
// button for each level file in the data folder's levels/ (see UserLevels), four at a time
// with arrows for more. A press plays the level as any level is played; a file that does not
// load shows a message naming what is wrong, and the rest of the row goes on working. The
// campaign's own levels, locks and stars are not touched.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace gk {

class GameObject;
class Text;

class UserLevelsRow : public Component {
  GK_COMPONENT(UserLevelsRow)

  static constexpr int kShown = 4;  // level buttons at a time

  void Awake() override;

  // The row's actions, as its buttons call them.
  void Create();
  void PlayLevel(int slot);  // the slot-th button of the page shown
  void Page(int by);

  [[nodiscard]] const std::string& message() const { return message_; }

 private:
  void Refresh();

  struct Level {
    std::string stem, title, error;
  };
  std::vector<Level> levels_;
  int first_ = 0;  // the first level shown
  std::string message_;
  std::vector<GameObject*> buttons_;
  Ref<GameObject> row_, previous_, next_;
  Ref<Text> messageText_, emptyText_;
};

}  // namespace gk
