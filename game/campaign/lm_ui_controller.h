// LMUIController: the main menu's panels and settings. It switches between the main panel and
// the upgrade shop, offers four graphics quality steps in a dropdown and quits the game.
//
// The dropdown always shows the level the engine runs at: a level outside the four steps (one
// stored by hand, say) shows as a fifth option under its own name, and goes again once one of
// the four is chosen. Picking an option, the one shown included, applies its level (again) and
// keeps it in the preference store for the next start. While the store cannot save (another
// game on the data folder, a lock or a disk that fails) a notice on the menu says so.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/text.h"

namespace gk {

class LMUIController : public Component {
  GK_COMPONENT(LMUIController)

  static constexpr int kQualitySteps = 4;
  // The engine quality level behind each dropdown index.
  static constexpr int kQualityLevels[kQualitySteps] = {0, 3, 5, 6};

  Ref<GameObject> upgradesPanel;  // the upgrade shop
  Ref<GameObject> mainPanel;      // the menu's main panel
  Ref<Dropdown> qualityDropdown;  // four options, index 0 to 3
  Ref<GameObject> settingsPanel;  // the sound settings; may stay empty
  Ref<GameObject> storeNotice;    // shown while progress is not saved (a second game...)
  Ref<Text> storeNoticeText;      // what it says: the store's own words for the player

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void ShowUpgradesPanel();
  void HideUpgradesPanel();
  // The settings panel shows over the main panel, which stays as it is.
  void ShowSettingsPanel();
  void HideSettingsPanel();
  void QuitGame();
  // Switches the engine to the level of dropdown index `qualityLevel` (the fifth option, when
  // shown, is the level running), applies all of its settings even when it is the level in
  // force, and stores it; other indices do nothing.
  void SetQuality(int qualityLevel);

  // The dropdown index of an engine quality level, or -1 when no step offers it.
  [[nodiscard]] static int StepOf(int engineLevel);

 private:
  // Sets the dropdown to show `engineLevel`, with or without the fifth option.
  void ShowLevel(int engineLevel);

  int qualityListener_ = 0;  // our listener on the run's Quality; 0 when none
};

}  // namespace gk
