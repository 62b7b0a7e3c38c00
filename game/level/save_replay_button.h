// SaveReplayButton: the victory and defeat panels' "Save replay". A press asks the run's
// ReplaySaver (replay_saver.h) to write the recording of the play and shows what it said in a
// pop-up for a few seconds of real time (the game stands still behind the panels). A run that
// records nothing says so in the same pop-up.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace gk {

class SaveReplayButton : public Component {
  GK_COMPONENT(SaveReplayButton)

  Ref<GameObject> notice;   // the pop-up, shown after a press
  Ref<Text> noticeText;     // its text: where the replay went, or why it did not
  float noticeSeconds = 6;  // how long it stays, in real seconds

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Update() override;

  // What a press does.
  void Save();

 private:
  double hideAt_ = -1;  // unscaled time the pop-up goes; below 0 while none is shown
};

}  // namespace gk
