// SaveReplayButton: a press, the saver, the pop-up.
#include "game/level/save_replay_button.h"

#include <cstdio>

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "game/level/replay_saver.h"

namespace gk {

void SaveReplayButton::Reflect(FieldVisitor& v) {
  GK_FIELD(v, notice);
  GK_FIELD(v, noticeText);
  GK_FIELD(v, noticeSeconds);
}

void SaveReplayButton::Awake() {
  auto* button = GetComponent<Button>();
  if (!button) {
    std::fprintf(stderr, "gridkeep: Save replay button \"%s\" has no Button\n",
                 gameObject()->name().c_str());
    return;
  }
  // The listener holds a Ref instead of a bare `this`, so a press after this component is gone
  // does nothing.
  Ref<SaveReplayButton> self(this);
  button->onClick.AddListener([self] {
    if (SaveReplayButton* b = self.get()) b->Save();
  });
}

void SaveReplayButton::Save() {
  const ReplaySaver* saver = context().Find<ReplaySaver>();
  // A missing saver, an unset function and an empty answer all end in the same "not recorded"
  // text.
  const std::string said = saver && saver->save ? saver->save() : std::string();
  if (noticeText) noticeText->text = said.empty() ? "This play is not recorded" : said;
  if (notice) notice->SetActive(true);
  // A further press restarts the wait: with 6 seconds, presses at 100 and 103 hide the pop-up at
  // 109.
  hideAt_ = time().unscaledTime() + noticeSeconds;
}

void SaveReplayButton::Update() {
  if (hideAt_ < 0 || time().unscaledTime() < hideAt_) return;
  // Back to the idle value, so the pop-up is switched off once and not every frame.
  hideAt_ = -1;
  if (notice) notice->SetActive(false);
}

}  // namespace gk
