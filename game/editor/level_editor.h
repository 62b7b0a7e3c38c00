// LevelEditor: the level editor's scene ("Create" in the main menu). It builds its own
// interface: a top bar (back, the level's name, the field's size, undo and redo, open, save,
// rate), the tools on the left (obstacle brushes and the eraser, the keep, the building
// rectangle, the spawn arc), the field in the middle, the waves and the coins on the right, and
// a status line. The field shows the enemies' route from the spawn arc to the keep as it is
// painted, and the game's own level checks run on the level as it stands: what they refuse is
// marked on the field and said in the status line, and Save is refused while it stands.
// Saving writes an ordinary level file into the data folder's levels/ (see UserLevels); Rate
// lets the built-in players play the level on a worker thread (see RatingJob) and shows a card.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/editor/level_draft.h"

namespace gk {

class Button;
class EditorGrid;
class GameObject;
class Image;
class RatingJob;
class RectTransform;
class Text;

class LevelEditor : public Component {
  GK_COMPONENT(LevelEditor)

 public:
  enum class Tool { kPaint, kKeep, kBuildArea, kSpawnArc };
  static constexpr int kMaxUndo = 200;

  LevelEditor();
  ~LevelEditor() override;

  void Reflect(FieldVisitor&) override {}
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // The field's pointer, from EditorGrid: a press or a drag over cell (x, z).
  void GridPress(int x, int z);
  void GridDrag(int x, int z);

  [[nodiscard]] const LevelDraft& draft() const { return draft_; }
  // What the level checks refuse in the draft as it stands ("" when it passes).
  [[nodiscard]] const std::string& refusal() const { return refusal_; }
  // The status line's message.
  [[nodiscard]] const std::string& status() const { return status_; }
  // Cells of the shown routes from the spawn arc to the keep.
  [[nodiscard]] const std::vector<std::pair<int, int>>& routeCells() const { return route_; }
  [[nodiscard]] bool rating() const;

 private:
  struct GroupRow {
    GameObject* row = nullptr;
    Text* kind = nullptr;
    Text* count = nullptr;
    Text* gap = nullptr;
  };

  void Build();
  void BuildTopBar(GameObject& canvas);
  void BuildTools(GameObject& canvas);
  void BuildWaves(GameObject& canvas);
  void BuildField(GameObject& canvas);
  void BuildOverlays(GameObject& canvas);
  void MakeCells();

  // An edit: the draft before it goes onto the undo list.
  void BeginEdit();
  void Undo();
  void Redo();
  void Changed();  // the draft changed: checks, route and views again
  void NewField(int size);
  void Save();
  void StartRating();
  void CancelRating();
  void ShowOpenList(bool shown);
  void Open(const std::string& stem);
  void Back();
  void TypeName();

  void RunChecks();
  void FindRoutes();
  void Refresh();         // texts and cell colours from the draft
  void RefreshRating();   // the card while the rating runs and when it is done
  void PlaceMarker();     // the refusal's marker over the field
  void Say(const std::string& message) { status_ = message; }
  [[nodiscard]] std::string AssetsFolder() const;
  [[nodiscard]] DraftWave* CurrentWave();

  LevelDraft draft_;
  std::vector<LevelDraft> undo_, redo_;
  Tool tool_ = Tool::kPaint;
  Ground brush_ = Ground::kBoulder;
  int brushSize_ = 1;
  int newSize_ = 24;
  int arcWidth_ = 60;
  int wave_ = 0;  // the wave the right panel shows
  int anchorX_ = 0, anchorZ_ = 0;  // where a building-rectangle drag began
  bool editingName_ = false;
  std::string refusal_;  // the level checks' message, "" when the draft passes
  enum class Fault { kNone, kKeep, kSpawn, kBuildArea, kOther } fault_ = Fault::kNone;
  std::string status_;
  std::vector<std::pair<int, int>> route_;
  bool routeFound_ = false;
  std::string savedStem_;      // the file this draft was opened from or saved to
  LevelDraft savedDraft_;      // what that file holds
  std::string replacePending_;  // a file Save was refused for because it exists
  bool leavePending_ = false;   // Back was pressed once with unsaved changes
  std::shared_ptr<RatingJob> rating_;  // shared only so the component stays copyable
  bool ratingShown_ = false;

  // The interface.
  Ref<RectTransform> fieldArea_, field_, overlay_;
  std::vector<Image*> cells_;
  Ref<Text> nameText_, sizeText_, statusText_, checkText_, waveTitle_, pauseText_, coinsText_,
      arcText_, brushText_;
  std::vector<std::pair<Image*, Tool>> toolMarks_;
  std::vector<std::pair<Image*, Ground>> brushMarks_;
  std::vector<GroupRow> groupRows_;
  Ref<GameObject> addGroup_, marker_, openList_, card_;
  Ref<Text> markerText_, cardText_, cardTitle_;
  Ref<Image> cardBar_;
  Ref<GameObject> cardCancel_, cardClose_, cardBarBack_;
  std::vector<GameObject*> openButtons_;
};

}  // namespace gk
