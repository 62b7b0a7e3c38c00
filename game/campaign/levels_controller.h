// LevelsController: the level selection of the main menu. When the menu starts it reads every
// level's record, adds up the stars, puts a star display over each level's button, locks the
// levels the stars earned so far do not pay for and selects a level; the level buttons change
// the selection, and Play loads the selected level in the background behind a loading screen
// with a progress bar. The map camera, when the scene names one, opens on the selected level
// and as many of the others as fit whole (stars and captions) clear of the menu's panels: the
// open levels first, nearest first, then the locked ones ahead. Each button gets a LevelMarker: a locked level
// shows the stars it needs and says so when pressed, and markers rise under the pointer. A
// level once won offers Endless under its name, with the best wave reached there; choosing it
// makes Play ("ENDLESS") load the level in Endless (PlayChoice).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/cameras/lm_camera_controller.h"
#include "game/campaign/level_data.h"
#include "game/campaign/level_marker.h"
#include "game/campaign/level_stars_ui.h"

namespace gk {

class SceneLoad;
class SceneManager;

class LevelsController : public Component {
  GK_COMPONENT(LevelsController)

  // One level of the campaign. `starAmount` and `isPassed` are named as in the level record.
  struct Level : Reflectable {
    std::string levelId;      // the level's scene, and the key of its record
    int starCost = 0;         // stars (of this level and those before it) that open it
    int starAmount = 0;       // stars of the level's last victory
    bool isPassed = false;    // won at least once
    bool isLocked = false;    // set by the lock test; never cleared while the menu runs
    Ref<Button> levelButton;  // the level's button on the campaign map
    Ref<LevelStarsUI> stars;  // the star display made for this level
    int starsSoFar = 0;       // the running total the lock test saw (not stored)

    void Reflect(FieldVisitor& v) override;
  };

  Ref<Slider> loadProgress;           // the loading screen's progress bar
  Ref<GameObject> loadingScreen;      // shown when loading starts
  Ref<RectTransform> ChoosingPanel;   // marks the selected level's button
  int totalStarAmount = 0;            // sum of every level's stars (added to the scene's value)
  Ref<Button> playBtn;                // made interactable by a level button
  Ref<Text> totalStarAmountText;      // shows totalStarAmount
  std::string selectedLvlId;          // the level Play loads
  bool endlessSelected = false;       // ...in Endless (not stored)
  Ref<LevelData> data;                // reads the level records
  Prefab starsUI;                     // star display template (LevelStarsUI on its root)
  Prefab LockImage;                   // lock picture put on a locked level's button
  Ref<LMCameraController> mapCamera;  // optional: opens on the selected level
  // The menu's panels over the map (title, wallet, bars): the first view keeps the markers
  // clear of them, and a marker's captions hide while one would cover them.
  std::vector<Ref<GameObject>> mapCovers;

  void Reflect(FieldVisitor& v) override;
  [[nodiscard]] std::string CheckLoaded() const override;
  void Start() override;
  void Update() override;

  // Reads the records, sums the stars, makes the star displays and locks, wires the buttons.
  void InitializeLevels();
  // The stars and passed flags from the level records, the running total and the locks;
  // touches no button (InitializeLevels runs it first).
  void ReadProgress();
  // The level after `levelId` in the campaign of the game's menu scene, when the stars
  // stored so far open it; "" when there is none, it is locked, or there is no campaign.
  [[nodiscard]] static std::string NextOpenLevel(SceneManager& scenes, const std::string& levelId);
  // The campaign as the store stands: the stars of every level in all, and the levels the
  // player may open, in order, each with its title (the level's own name, else its id).
  struct Campaign {
    int stars = 0;
    std::vector<std::pair<std::string, std::string>> open;  // level id, title
  };
  [[nodiscard]] static Campaign ReadCampaign(SceneManager& scenes);
  // Selects the level with that id (what each level button calls).
  void LevelBtnClick(const std::string& levelId);
  // Selects the level with that id to play in Endless (its marker's Endless line).
  void EndlessBtnClick(const std::string& levelId);
  // The words of a won level's Endless line: the best wave reached there, if any.
  [[nodiscard]] static std::string EndlessLine(int bestWave);
  // Starts loading the selected level in the background, to be played as it is.
  void PlayBtnClick();
  // The same for its variant (`variant` true) or as it is.
  void PlaySelected(bool variant);

  [[nodiscard]] const std::vector<Level>& levels() const { return levels_; }
  std::vector<Level>& levels() { return levels_; }
  // The marker of the level with that id; nullptr when it has no button.
  [[nodiscard]] const LevelMarker* MarkerOf(const std::string& levelId) const;
  LevelMarker* MarkerOf(const std::string& levelId);
  // The screen rectangles of mapCovers as the last layout drew them (what of each is drawn).
  [[nodiscard]] std::vector<Rect> CoverRects() const;
  // Pans the map camera at once to show the selected level and as many others as fit (see
  // above); what the menu does when it opens and when the window changes size.
  void ShowSelectionOnMap();
  // Pans the map as little as needed, easing, for the selected marker to show whole, clear of
  // the panels (after a line was hung under it, say); nothing when it already does.
  void KeepSelectionClear();
  // What a press on a locked level says.
  [[nodiscard]] static std::string LockedMessage(const Level& level);

 private:
  // The initial selection: the first level not yet passed, or the last open one before it.
  void SelectInitialLevel();
  // The stars a stored record may carry: 0 to 3; others are reported and brought in range.
  [[nodiscard]] static int SaneStars(int stars, const std::string& levelId);
  // True when the running game can load this level's scene (or when there is no list).
  [[nodiscard]] bool IsAvailable(const Level& level) const;
  // Puts the lock on the level's button and makes the button ignore presses.
  void Lock(Level& level, Button& button);
  void MovePanelOnto(const GameObject& target);
  // Play's label: its own word, or the word for Endless.
  void ShowPlayMode();
  // The level's marker says `what` for a moment.
  void SayAt(const std::string& levelId, const std::string& what);
  // A marker's area on the map for the camera at a screen of that size.
  [[nodiscard]] LMCameraController::Area AreaOf(const Level& level, glm::vec2 screen) const;
  // The part of a screen of that size clear of the covers.
  [[nodiscard]] Rect ClearPart(glm::vec2 screen) const;
  [[nodiscard]] Routine LoadAsync();

  std::vector<Level> levels_;                  // the campaign, in order ("levels" in files)
  std::vector<std::pair<std::string, LevelMarker>> markers_;  // by level id, in list order
  std::shared_ptr<const SceneLoad> lastLoad_;  // the newest load asked for; older ones yield
  Ref<Text> playLabel_;                        // the words on Play
  std::string playWord_;                       // what they say for a campaign play
  glm::vec2 shownScreen_{0};                   // the screen size of the last first view
};

}  // namespace gk
