// ReplayRecorder: the player's clicks and drags as script lines.
#include "game/autoplay/replay_recorder.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/app/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "game/autoplay/level_run.h"
#include "game/autoplay/level_script.h"
#include "game/battlefield/buildable_tower.h"
#include "game/battlefield/tower_builder.h"
#include "game/level/game_manager.h"
#include "game/level/hud_button.h"
#include "game/level/tower_button.h"
#include "game/level/ui_controller.h"
#include "game/towers/tower.h"

namespace gk {

namespace {

// HUD actions a script can press, and the script's words for them.
struct Word {
  std::string_view hud;
  const char* script;
  bool onSelected;  // acts on the edit panel's tower (written a frame early, with its cell)
};
constexpr std::array<Word, 12> kWords{{{"Play", "play", false},
                                      {"Pause", "pause", false},
                                      {"Resume", "resume", false},
                                      {"Retry", "retry", false},
                                      {"Menu", "menu", false},
                                      {"NextWave", "next", false},
                                      {"Undo", "undo", false},
                                      {"Upgrade", "upgrade", true},
                                      {"BranchA", "upgrade", true},
                                      {"BranchB", "upgrade", true},
                                      {"Remove", "remove", true},
                                      {"Target", "target", true}}};

// The cell of a tower's footprint a script names it by: the lowest (x, y).
void LowestCell(const Component& tower, int& x, int& y) {
  const auto p = tower.gameObject()->transform().position();
  x = static_cast<int>(std::floor(p.x));
  y = static_cast<int>(std::floor(p.z));
}

// The kind of the tower a drag carries, by its template: a drag a digit key began holds no
// tower button. Empty when it is none of the four.
std::string KindDragged(const TowerBuilder& builder) {
  const Component* tower = builder.curSelectedTower.get();
  if (!tower) return {};
  for (const char* kind : {"archer", "wizard", "mortar", "sorcerer"}) {
    const Prefab shape = TowerButton::TemplateOf(kind);
    if (shape && shape.root->name() == tower->gameObject()->name()) return kind;
  }
  return {};
}

}  // namespace

ReplayRecorder::ReplayRecorder(Engine& engine, LevelRun& run, std::ostream& script)
    : engine_(engine), run_(run), script_(script) {}

ReplayRecorder::~ReplayRecorder() {
  *alive_ = false;
  script_.flush();
}

void ReplayRecorder::Begin(std::uint64_t seed, const std::string& level,
                           const TowerUpgrades& upgrades, bool endless, bool variant) {
  script_ << ScriptHeader(seed, level, endless, variant) << "\n"
          << ScriptUpgradesLine(upgrades) << "\n";
  script_.flush();
}

void ReplayRecorder::Write(int frame, const std::string& action) {
  char time[32];
  std::snprintf(time, sizeof time, "%.4f", static_cast<double>(std::max(frame, 0)) / 60);
  script_ << time << " " << action << "\n";
  script_.flush();  // a crash or a kill keeps what was played
  ++written_;
}

void ReplayRecorder::Bind(Scene& scene) {
  bound_ = &scene;
  if (const GameManager* game = GameManager::current.get()) speed_ = game->speed();
  dragging_ = false;
  selected_ = {};
  for (HudButton* hud : scene.FindObjectsOfType<HudButton>()) {
    Button* button = hud->GetComponent<Button>();
    if (!button) continue;
    const std::string action = hud->action;
    // Added after the button's own handler, so this hears of the click once it has acted.
    button->onClick.AddListener([this, alive = alive_, action] {
      if (*alive) OnHudClick(action);
    });
  }
}

void ReplayRecorder::OnHudClick(const std::string& action) {
  if (stopped_) return;
  for (const Word& w : kWords) {
    if (w.hud != action) continue;
    // A click comes in the pointer pass at the frame's start, where a script's action acts; a
    // key (HandleKeys presses the same buttons) in the frame's Update, after its physics: the
    // script's next frame.
    const int frame = run_.frame() + (midFrame_ ? 1 : 0);
    if (!w.onSelected) {
      Write(frame, w.script);
      if (action == "Menu" || action == "Retry") stopped_ = true;  // the play ends there
      return;
    }
    if (!selected_.any) return;  // no tower was shown: the press did nothing
    if (action == "Target") {
      // The line names the mode the button stepped the tower to, read once the press is
      // over, whichever listener the button calls first. The panel stays open for more.
      const Selected was = selected_;
      pendingLine_ = [this, was, frame] {
        const TowerBuilder* builder = TowerBuilder::current.get();
        const auto* tower =
            dynamic_cast<const Tower*>(builder ? builder->curSelectedTower.get() : nullptr);
        if (!tower) return;
        const TargetMode mode = tower->targetMode();
        Write(frame - 1, "target " + std::to_string(was.x) + " " + std::to_string(was.y) + " " +
                             TargetModeWord(mode));
        run_.TargetLine(was.x, was.y, mode);
      };
      return;
    }
    // A branch's upgrade names its letter: "upgrade X Y A".
    const bool fork = action == "BranchA" || action == "BranchB";
    const std::string letter = fork ? action.substr(6) : "";
    Write(frame - 1, std::string(w.script) + " " + std::to_string(selected_.x) + " " +
                         std::to_string(selected_.y) + (fork ? " " + letter : ""));
    // The line follows the coins the button's own handler reports, as for a script: it is
    // written once the pointer pass is over, whichever listener the button calls first.
    const Selected was = selected_;
    if (action == "Remove") {
      pendingLine_ = [this, was] { run_.RemoveLine(was.x, was.y, was.refund); };
    } else if (fork) {
      const std::string to = was.branches[letter == "A" ? 0 : 1];
      if (!to.empty()) pendingLine_ = [this, was, to, letter] { run_.UpgradeLine(was.x, was.y, to, letter); };
    } else if (!was.next.empty()) {
      pendingLine_ = [this, was] { run_.UpgradeLine(was.x, was.y, was.next); };
    }
    selected_.any = false;  // the panel closes with it
    return;
  }
}

void ReplayRecorder::AfterInput() {
  if (pendingLine_) {
    pendingLine_();
    pendingLine_ = nullptr;
  }
  if (stopped_) return;
  Scene* scene = engine_.activeScene();
  if (!scene) return;
  if (scene != bound_) Bind(*scene);
  TowerBuilder* builder = TowerBuilder::current.get();
  const bool pressed = builder && builder->isPressed;
  if (pressed && !dragging_) {
    // The drag began in this pass (the tower button held) or in the last frame's Update (a
    // digit key): its kind.
    dragKind_.clear();
    dropsBefore_ = builder->dropCount();
    UiSystem& ui = scene->Service<UiSystem>();
    for (TowerButton* b : scene->FindObjectsOfType<TowerButton>()) {
      if (ui.IsPressing(*b)) dragKind_ = b->kind;
    }
    if (dragKind_.empty()) dragKind_ = KindDragged(*builder);
  } else if (!pressed && dragging_ && builder && !dragKind_.empty() &&
             builder->dropCount() != dropsBefore_) {
    // Dropped in this pass. A script drags for one frame: pressed a frame before.
    const Component* tower = builder->curSelectedTower.get();
    const bool accepted = tower && !tower->destroyed();
    int x = -1000, y = -1000;  // a drop that never reached the field: well off it
    if (builder->newPoint != glm::vec3(0)) {
      x = static_cast<int>(std::lround(builder->newPoint.x - 0.5f));
      y = static_cast<int>(std::lround(builder->newPoint.z - 0.5f));
    }
    Write(run_.frame() - 1,
          "place " + dragKind_ + " " + std::to_string(x) + " " + std::to_string(y));
    run_.PlaceLine(dragKind_, x, y, accepted ? nullptr : LevelRun::RefusalOf(builder));
  }
  // A drag given up (Esc, a right click) places nothing and costs nothing: no line.
  dragging_ = pressed;
  WatchSpeed(run_.frame());  // a speed button pressed in this pass
  midFrame_ = true;
}

void ReplayRecorder::WatchSpeed(int frame) {
  const GameManager* game = GameManager::current.get();
  if (!game || game->speed() == speed_) return;
  speed_ = game->speed();
  Write(frame, "speed " + std::to_string(speed_));
}

void ReplayRecorder::AfterFrame() {
  midFrame_ = false;
  if (pendingLine_) {  // a key's edit: its line after the frame's own
    pendingLine_();
    pendingLine_ = nullptr;
  }
  // A change made during the frame (a key in Update) is a script's at the next frame's start:
  // its line then bears this frame's number and time, as the window's did.
  if (!stopped_) WatchSpeed(run_.frame() + 1);
  selected_ = {};
  TowerBuilder* builder = TowerBuilder::current.get();
  UIController* hud = UIController::current.get();
  if (!builder || !hud || !hud->towerEditPanel || builder->isPressed) return;
  if (!hud->towerEditPanel->gameObject()->activeInHierarchy()) return;
  Component* tower = builder->curSelectedTower.get();
  const auto* prices = dynamic_cast<const BuildableTower*>(tower);
  if (!prices || tower->destroyed()) return;
  selected_.any = true;
  LowestCell(*tower, selected_.x, selected_.y);
  selected_.refund = prices->RemoveCost();
  const Prefab next = UIController::NextLevelOf(*tower);
  selected_.next = next ? next.name : "";
  for (int b = 0; b < 2; ++b) selected_.branches[b] = prices->BranchTemplate(b).name;
}

}  // namespace gk
