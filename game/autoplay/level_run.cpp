// LevelRun: the headless run's loop, its script actions and its event lines.
#include "game/autoplay/level_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/ray.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/button.h"
#include "game/battlefield/buildable_tower.h"
#include "game/battlefield/tower_builder.h"
#include "game/campaign/progress_keys.h"
#include "game/enemies/enemy.h"
#include "game/level/game_manager.h"
#include "game/level/hud_button.h"
#include "game/level/level_variant.h"
#include "game/campaign/play_choice.h"
#include "game/level/tower_button.h"
#include "game/level/ui_controller.h"
#include "game/towers/tower.h"

namespace gk {

namespace {
// A number with at most three decimals, trailing zeros cut ("4", "4.5", "4.125").
std::string Num(double value) {
  if (std::abs(value) < 0.0005) value = 0;  // no "-0"
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  std::string s(buffer);
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The loop above stops at the point, so 100.000 becomes "100." and then "100", never "1"; 4.500
  // ends as "4.5".
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;  // names never hold control characters
    out += c;
  }
  return out + "\"";
}

// The texts have to equal HudButton's action strings, since Press compares them; note that Next is
// "NextWave" there. A null tells Carry that the kind has no button of its own on the HUD.
const char* HudActionOf(ScriptAction::Kind kind) {
  switch (kind) {
    case ScriptAction::Kind::Play:
      return "Play";
    case ScriptAction::Kind::Pause:
      return "Pause";
    case ScriptAction::Kind::Resume:
      return "Resume";
    case ScriptAction::Kind::Menu:
      return "Menu";
    case ScriptAction::Kind::Retry:
      return "Retry";
    case ScriptAction::Kind::Next:
      return "NextWave";
    case ScriptAction::Kind::Undo:
      return "Undo";
    default:
      return nullptr;
  }
}
}  // namespace

// Looks straight down from a height of 100, so the ray meets the ground at exactly the x and z
// given to AimAt, whatever the camera does.
bool ScriptedPointer::PointerRay(Ray& ray) const {
  ray.origin = glm::vec3(x_, 100, z_);
  ray.direction = glm::vec3(0, -1, 0);
  return true;
}

// Hooks the run into the engine: level events arrive through events_, queued mouse actions are
// applied at the start of a frame, and a defeat is written at its end. The context and both hooks
// hold this object's address, so it must stay where it is for as long as it lives.
LevelRun::LevelRun(Engine& engine, std::ostream& out, std::ostream& err)
    : engine_(engine), out_(out), err_(err) {
  Watch();
  engine_.context().Set<LevelEvents>(&events_);
  // The entry outlives the run (the engine may); it checks the run is still there. Not an
  // index into the list: others' hooks come and go around it (the window's are erased).
  engine_.frameStart.push_back([this, alive = alive_](Scene&) {
    if (!*alive) return;
    // The mouse actions that Point queued before the frame reach the input here, inside the frame
    // they belong to, and the queue is then emptied so that none is applied twice.
    for (const ScriptAction& action : pointerActions_) ApplyPointer(action);
    pointerActions_.clear();
  });
  engine_.endOfFrame.push_back([this, alive = alive_] {
    if (!*alive || !defeatPending_) return;
    // Written at the end of the frame so that what else the level reports in that frame comes
    // before it, but with the time and frame number saved when the defeat came.
    defeatPending_ = false;
    LineAt(defeatTime_, defeatFrame_, "defeat", "");
  });
}

LevelRun::~LevelRun() {
  // Takes back the address of events_ before that member goes away. It clears the entry whoever
  // set it, so two runs must not overlap on one engine.
  engine_.context().Set<LevelEvents>(nullptr);
  *alive_ = false;  // the end-of-frame hook refers to this run; the engine may outlive it
}

// Fills the callbacks through which the level reports. They do two jobs, keeping the summary's
// counts and writing one line per event, so the summary needs no second look at the level for
// them.
void LevelRun::Watch() {
  events_.onWave = [this](int wave, int of) {
    summary_.wave = std::max(summary_.wave, wave);
    Line("wave", "\"wave\":" + std::to_string(wave) + ",\"of\":" + std::to_string(of));
  };
  events_.onSpawn = [this](const GameObject& copy, const std::string& name, glm::vec3 at) {
    // Ids count up from 1 in the order of spawning and are tied to the enemy's object, so later
    // lines about the same enemy carry the same number.
    const int id = ++summary_.spawned;
    ids_[&copy] = id;
    Line("spawn", "\"id\":" + std::to_string(id) + ",\"enemy\":" + Quote(name) +
                      ",\"x\":" + Num(at.x) + ",\"z\":" + Num(at.z));
  };
  events_.onDeath = [this](const Enemy& enemy, int coins) {
    ++summary_.killed;
    const int id = ids_[enemy.gameObject()];
    // Forgotten at once, because a later enemy may be created at the same address and must not
    // inherit this id. A strike keeps the entry, as that enemy is still in play.
    ids_.erase(enemy.gameObject());
    Line("death", "\"id\":" + std::to_string(id) + ",\"coins\":" + std::to_string(coins));
  };
  events_.onArrival = [this](const Enemy& enemy, float damage, float health) {
    ++summary_.arrived;
    const int id = ids_[enemy.gameObject()];
    ids_.erase(enemy.gameObject());
    Line("arrival", "\"id\":" + std::to_string(id) + ",\"damage\":" + Num(damage) +
                        ",\"health\":" + Num(health));
  };
  events_.onStrike = [this](const Enemy& enemy, const GameObject& tower, float seconds) {
    const glm::vec3 at = tower.transform().position();
    Line("strike", "\"id\":" + std::to_string(ids_[enemy.gameObject()]) + ",\"x\":" + Num(at.x) +
                       ",\"z\":" + Num(at.z) + ",\"stun\":" + Num(seconds));
  };
  events_.onCoins = [this](int after, int change) {
    summary_.coins = after;
    Line("coins", "\"coins\":" + std::to_string(after) + ",\"change\":" + std::to_string(change));
  };
  events_.onPause = [this] { Line("pause", ""); };
  events_.onSpeed = [this](int speed) { Line("speed", "\"speed\":" + std::to_string(speed)); };
  events_.onResume = [this] { Line("resume", ""); };
  events_.onUndo = [this](int x, int y, int refund, const std::string& now) {
    Line("undo", "\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
                     ",\"refund\":" + std::to_string(refund) + ",\"now\":" + Quote(now));
  };
  events_.onVictory = [this](int stars, float health) {
    summary_.result = "victory";
    summary_.stars = stars;
    ended_ = true;
    // The end time is fixed at this moment, so frames that run afterwards do not lengthen the time
    // in the summary.
    endTime_ = engine_.context().time().timePrecise();
    Line("victory", "\"stars\":" + std::to_string(stars) + ",\"health\":" + Num(health));
  };
  events_.onDefeat = [this] {
    // A defeat reported after the run has ended changes nothing; the first outcome stands and no
    // second line is queued.
    if (ended_) return;
    summary_.result = "defeat";
    ended_ = true;
    defeatPending_ = true;
    defeatTime_ = engine_.context().time().timePrecise();
    endTime_ = defeatTime_;
    defeatFrame_ = engine_.context().time().frameCount();
  };
}

std::string LevelRun::Load(const std::string& level) {
  level_ = level;
  // Set before the scene is loaded, and set to empty for a plain run, so that a variant chosen for
  // an earlier load does not carry over into this one.
  PlayChoice::Of(engine_.context()).variantLevel = variant_ ? level : "";
  std::string error = engine_.scenes().LoadNow(level);
  // Takes the starting purse, since onCoins speaks up on a change and a level without one would
  // leave the summary's coins unset.
  if (error.empty() && GameManager::current) summary_.coins = GameManager::current->GetCoins();
  return error;
}

// For a scene that something else has loaded, as the campaign's Play button does. It must already
// be active, or the coins are not picked up; the variant choice is left as it is.
void LevelRun::Attach(const std::string& level) {
  level_ = level;
  if (GameManager::current) summary_.coins = GameManager::current->GetCoins();
}

void LevelRun::Line(const std::string& kind, const std::string& members) {
  const Time& t = engine_.context().time();
  LineAt(t.timePrecise(), t.frameCount(), kind, members);
}

// The members come as finished JSON without a leading comma and are written as they are, so
// callers have to quote their own strings; an empty text leaves the comma out.
void LevelRun::LineAt(double t, std::int64_t frame, const std::string& kind,
                      const std::string& members) {
  char time[32];
  std::snprintf(time, sizeof time, "%.3f", t);
  out_ << "{\"t\":" << time << ",\"frame\":" << frame << ",\"event\":\"" << kind << "\"";
  if (!members.empty()) out_ << "," << members;
  out_ << "}\n";
}

// Presses the first button with this action that is both active and interactable; several may
// share an action, and hidden or dimmed ones are passed over. True means that a button was
// pressed, not that the press had the wished effect.
bool LevelRun::Press(const std::string& hudAction) {
  Scene* scene = engine_.activeScene();
  if (!scene) return false;
  for (HudButton* b : scene->FindObjectsOfType<HudButton>()) {
    if (b->action != hudAction || !b->isActiveAndEnabled()) continue;
    Button* button = b->GetComponent<Button>();
    if (!button || !button->IsInteractable()) continue;
    button->Press();
    return true;
  }
  return false;
}

// A failed action is counted and reported on the diagnostics stream, and the run goes on with the
// next one.
void LevelRun::Fail(const ScriptAction& action, const std::string& why) {
  ++summary_.failedActions;
  err_ << "gridkeep-sim: script line " << action.line << " (" << ActionName(action.kind) << " at "
       << Num(action.time) << " s): " << why << "\n";
}

// Some actions are done on return, while Place and the edits on a tower need a frame in between:
// they leave pending_ set, and BeforeFrame finishes them. Hover and Click wait in a queue for the
// start of the next frame.
void LevelRun::Carry(const ScriptAction& action) {
  switch (action.kind) {
    case ScriptAction::Kind::Place:
      return StartPlace(action);
    case ScriptAction::Kind::Upgrade:
    case ScriptAction::Kind::Remove:
    case ScriptAction::Kind::Target:
    case ScriptAction::Kind::Select:
      return StartSelect(action);
    case ScriptAction::Kind::Hover:
    case ScriptAction::Kind::Click:
      return Point(action);
    case ScriptAction::Kind::Speed:
      // The speed changes how many frames a window shows at once, never the frames: the
      // headless run reports it and plays on as before.
      if (GameManager::current) return GameManager::current->SetSpeed(action.speed);
      return Fail(action, "the level has no controller; skipped");
    default:
      break;
  }
  const char* hud = HudActionOf(action.kind);
  if (!hud) return Fail(action, "not an action of the HUD; skipped");
  if (Press(hud)) {
    // The result keeps its value here and no end time is set, so Finish takes the clock's time.
    if (action.kind == ScriptAction::Kind::Menu) ended_ = true;  // the player left the level
    return;
  }
  if (action.kind == ScriptAction::Kind::Undo) {
    return Fail(action,
                "nothing to take back (no placement or upgrade left standing, or the first "
                "enemy has come); skipped");
  }
  Fail(action, "no " + std::string(hud) + " button on the screen; skipped");
}

// More than a getter: it also puts the scripted pointer into the level's current building tool. A
// loaded level brings a new tool, so the methods here fetch it through this one each time and keep
// no pointer to it.
TowerBuilder* LevelRun::Builder() {
  TowerBuilder* builder = TowerBuilder::current.get();
  if (builder && builder->pointer != &pointer_) builder->pointer = &pointer_;
  return builder;
}

// First half of a placement: aims, presses the tower's button and leaves the drag open for one
// frame. Too few coins is an answer of the game and gives a "place" line with accepted false; a
// missing button is a failed action.
void LevelRun::StartPlace(const ScriptAction& action) {
  TowerButton* button = nullptr;
  bool dimmed = false;  // the kind's button is there, dimmed: the coins do not pay for it
  if (Scene* scene = engine_.activeScene()) {
    for (TowerButton* b : scene->FindObjectsOfType<TowerButton>()) {
      if (b->kind != action.tower) continue;
      if (b->IsInteractable()) button = b;
      // A button counts as dimmed only when it is on the screen and the price is the obstacle. One
      // that is hidden leads to the failure below instead.
      dimmed = dimmed || (b->isActiveAndEnabled() && !b->affordable());
    }
  }
  TowerBuilder* builder = Builder();
  if (!button && dimmed && builder) return PlaceLine(action.tower, action.x, action.y, "coins");
  if (!button || !builder)
    return Fail(action, "no " + action.tower + " button on the screen; skipped");
  // The drop puts the tower's centre at (X + 0.5, Y + 0.5): cells X .. X+1, Y .. Y+1.
  pointer_.AimAt(static_cast<float>(action.x) + 0.5f, static_cast<float>(action.y) + 0.5f);
  button->Press();
  if (!builder->isPressed) {
    // The coins do not cover the tower: no drag starts.
    button->Release();
    PlaceLine(action.tower, action.x, action.y, "coins");
    return;
  }
  pending_ = Pending{action, button};  // dropped after one frame of dragging
}

void LevelRun::FinishPlace() {
  const Pending p = *pending_;
  // Copied and cleared first, so that the placement is over whatever the drop leads to and the
  // next action may start in this same frame.
  pending_.reset();
  TowerBuilder* builder = Builder();
  p.button->Release();
  const Component* tower = builder ? builder->curSelectedTower.get() : nullptr;
  // The tool's selected tower tells the outcome: one that is there and not destroyed after the
  // release has been placed. Otherwise the tool is asked for its reason.
  const bool accepted = tower && !tower->destroyed();
  PlaceLine(p.action.tower, p.action.x, p.action.y, accepted ? nullptr : RefusalOf(builder));
}

const char* LevelRun::RefusalOf(const TowerBuilder* builder) {
  // The test on the first character catches both a missing tool and a refusal without a name;
  // "outside" is then reported, so a refused placement has a reason in its line.
  const char* name = builder ? TowerBuilder::RefusalName(builder->lastRefusal()) : "";
  return *name ? name : "outside";
}

// A null refusal means accepted, and the reason member is then left out. The reason is written
// unescaped, so it has to be a plain word.
void LevelRun::PlaceLine(const std::string& tower, int x, int y, const char* refusal) {
  std::string reason;
  if (refusal) reason = std::string(",\"reason\":\"") + refusal + "\"";
  Line("place", "\"tower\":" + Quote(tower) + ",\"x\":" + std::to_string(x) + ",\"y\":" +
                    std::to_string(y) + ",\"accepted\":" + (refusal ? "false" : "true") + reason);
}

void LevelRun::UpgradeLine(int x, int y, const std::string& to, const std::string& branch) {
  Line("upgrade", "\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
                      ",\"to\":" + Quote(to) +
                      (branch.empty() ? std::string() : ",\"branch\":" + Quote(branch)));
}

void LevelRun::RemoveLine(int x, int y, int refund) {
  Line("remove", "\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
                     ",\"refund\":" + std::to_string(refund));
}

void LevelRun::TargetLine(int x, int y, TargetMode mode) {
  Line("target", "\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
                     ",\"mode\":" + Quote(TargetModeWord(mode)));
}

// Checks for a mouse now, so that the failure names the script line, but leaves the move itself to
// the hook at the start of the frame.
void LevelRun::Point(const ScriptAction& action) {
  if (!engine_.context().Find<Input>()) return Fail(action, "this run has no mouse; skipped");
  pointerActions_.push_back(action);
}

void LevelRun::ApplyPointer(const ScriptAction& action) {
  Input* input = engine_.context().Find<Input>();
  if (!input) return;
  // For these actions x and y are window pixels, not grid cells as in a placement or an edit.
  input->MouseMove(input->FromWindowPixels(static_cast<float>(action.x),
                                           static_cast<float>(action.y)));
  if (action.kind != ScriptAction::Kind::Click) return;
  // Down and up in one frame: the input keeps the release for the next, as a quick click does.
  input->MouseButtonDown(0);
  input->MouseButtonUp(0);
}

// First half of an edit. It aims at the cell itself, without the half cell that StartPlace adds: a
// tower placed at (4, 7) has its centre at (4.5, 7.5), and (4, 7) is its lowest cell. The empty
// button in pending_ tells BeforeFrame to call FinishEdit and not FinishPlace.
void LevelRun::StartSelect(const ScriptAction& action) {
  if (!Builder()) return Fail(action, "the level has no building tool; skipped");
  // A press on the cell's centre selects the tower standing there and opens the edit panel.
  pointer_.AimAt(static_cast<float>(action.x), static_cast<float>(action.y));
  pointer_.PressOnce();
  pending_ = Pending{action, nullptr};
}

// Second half of an edit, one frame after the press, when the selection and the panel show whether
// a tower was hit. Apart from Select and Target, what is reported is read from the tower before
// the button is pressed, because the press may remove or replace it.
void LevelRun::FinishEdit() {
  const ScriptAction action = pending_->action;
  pending_.reset();
  TowerBuilder* builder = Builder();
  Component* tower = builder ? builder->curSelectedTower.get() : nullptr;
  const auto* prices = dynamic_cast<const BuildableTower*>(tower);
  // The cast of a null tower gives null, so the first test also covers "nothing selected", and
  // destroyed() is not called on a null pointer. The panel must be open too, since the presses
  // below go to its buttons.
  if (!prices || tower->destroyed() || !UIController::current ||
      !UIController::current->towerEditPanel ||
      !UIController::current->towerEditPanel->gameObject()->activeInHierarchy()) {
    return Fail(action, "no tower at that cell; skipped");
  }
  if (action.kind == ScriptAction::Kind::Select) return;  // the panel is open: that was all
  if (action.kind == ScriptAction::Kind::Remove) {
    const int refund = prices->RemoveCost();
    if (!Press("Remove")) return Fail(action, "no Remove button on the edit panel; skipped");
    RemoveLine(action.x, action.y, refund);
    return;
  }
  if (action.kind == ScriptAction::Kind::Target) {
    const auto* t = dynamic_cast<const Tower*>(tower);
    if (!t) return Fail(action, "no tower at that cell; skipped");
    // The panel's button steps through the modes: pressed until it shows the one asked for.
    for (int presses = 0; t->targetMode() != action.target && presses < 4; ++presses) {
      if (!Press("Target")) return Fail(action, "no Target button on the edit panel; skipped");
    }
    // Reports the mode the tower now has, not the one asked for, so the line is true even when the
    // presses ran out.
    TargetLine(action.x, action.y, t->targetMode());
    return;
  }
  const int forks = prices->BranchCount();
  // A negative branch means that the script named none. A named one is checked against the tower's
  // forks, so on a tower with two, 0 and 1 pass and 2 is refused.
  if (action.branch >= 0) {
    if (action.branch >= forks) {
      return Fail(action, forks == 0 ? "the tower is at no fork of its line: it takes no branch; skipped"
                                     : "the tower has no such branch; skipped");
    }
    const Prefab to = prices->BranchTemplate(action.branch);
    // Branch 0 becomes "A" and 1 becomes "B", which gives the button actions "BranchA" and
    // "BranchB".
    const std::string letter(1, static_cast<char>('A' + action.branch));
    if (!Press("Branch" + letter)) {
      return Fail(action, "the branch " + letter + " button is disabled (too few coins); skipped");
    }
    UpgradeLine(action.x, action.y, to.name, letter);
    return;
  }
  // At a fork a plain upgrade would leave the choice open, so it is refused and nothing is
  // pressed.
  if (forks > 0) {
    return Fail(action, "the tower is at the fork of its line: say upgrade X Y A or upgrade X Y B; "
                        "skipped");
  }
  // Fetched before the press for two uses: its name goes into the line, and when the press fails
  // it tells a tower at the end of its line from one that costs too much.
  const Prefab next = UIController::NextLevelOf(*tower);
  if (!Press("Upgrade")) {
    return Fail(action, next ? "the upgrade button is disabled (too few coins); skipped"
                             : "the tower has no next level; skipped");
  }
  UpgradeLine(action.x, action.y, next.name);
}

// Call this after Load or Attach, since the upgrades, the endless waves and the variant are taken
// from the level that is active now. The script and the player are copied, and both counters go
// back to 0.
void LevelRun::Begin(const LevelScript& script, const Player& player) {
  // A recording's upgrades, not the store's: the towers play as they did when it was made.
  if (script.upgrades && GameManager::current) GameManager::current->SetUpgrades(*script.upgrades);
  // A recording of a play in Endless says so in its first line.
  if (script.endless) summary_.endless = true;
  ApplyEndless();
  Scene* scene = engine_.activeScene();
  summary_.variant = scene && LevelVariant::PlayedIn(*scene);
  script_ = script;
  player_ = player;
  next_ = 0;
  frame_ = 0;
}

void LevelRun::ApplyEndless() {
  // The window's recording begins before the level wakes: its factory is taken up as soon as
  // it is there, always before its first wave.
  EnemyFactory* factory = EnemyFactory::current.get();
  // Leaves the factory alone when it already has endless waves, so the repeated calls from
  // BeforeFrame do no harm, and once it has started, so the waves never change in the middle of
  // play.
  if (!summary_.endless || !factory || factory->endless || factory->started()) return;
  factory->endless = std::make_shared<const EndlessWaves>(factory->waves);
}

// The order counts: an action left open is finished first, then the script's due actions are
// carried out, and the player is asked last. An action that opens a pending step holds back
// whatever follows it until the next frame.
void LevelRun::BeforeFrame() {
  if (ended_) return;
  ApplyEndless();
  // Starts the level on the first frame when nobody else will: not for a watched run, not when the
  // script has its own Play, and not when the player presses it.
  if (frame_ == 0 && !watchOnly_ && !script_.HasPlay() && !(player_ && playerPlays_))
    Carry({0, 0, 0, ScriptAction::Kind::Play, {}, 0, 0});
  if (pending_) {
    if (pending_->button) {
      FinishPlace();
    } else {
      FinishEdit();
    }
  }
  // With a place and an upgrade both due at frame 100, the place starts at 100, is finished at
  // 101, where the upgrade starts, and that is finished at 102. The test is "at or before" this
  // frame, so held back actions are not lost.
  while (next_ < script_.actions.size() && script_.actions[next_].frame <= frame_ && !ended_ &&
         !pending_) {
    Carry(script_.actions[next_++]);
  }
  // The player is not asked while an action is pending, so it has to cope with frame numbers it
  // never sees.
  if (player_ && !pending_ && !ended_) {
    if (std::optional<ScriptAction> action = player_(frame_)) Carry(*action);
  }
  if (!ended_ && !watchOnly_) Builder();  // a reloaded level's tool gets the scripted pointer too
}

// Belongs after each frame that follows a BeforeFrame. The frame counter moves on here and nowhere
// else during a run, so a caller with its own loop that left this out would stay on the same
// script frame.
void LevelRun::AfterFrame() {
  pointer_.FrameDone();
  ++frame_;
}

// Expects a level that is loaded or attached. It stops when the run ends or the time is used up;
// in the second case the result is left as it was.
LevelRunSummary LevelRun::Run(const LevelScript& script, double maxSeconds, const Player& player) {
  HeadlessDriver driver(engine_, kFrameSeconds);
  const int maxFrames = static_cast<int>(std::lround(maxSeconds / kFrameSeconds));
  Begin(script, player);
  while (frame_ <= maxFrames && !ended_) {
    BeforeFrame();
    // A Menu action can end the run inside BeforeFrame, and no frame is then played after it.
    if (ended_) break;
    driver.RunFrames(1);
    AfterFrame();
  }
  return Finish();
}

// Writes the summary line and, in an endless run, records the wave in the store, so it is meant to
// be called once, at the end.
LevelRunSummary LevelRun::Finish() {
  std::string towers;
  if (GameManager::current) {
    summary_.coins = GameManager::current->GetCoins();
    for (const GameManager::KindFigures& f : GameManager::current->towerFigures()) {
      towers += (towers.empty() ? "" : ",") + Quote(f.kind) +
                ":{\"kills\":" + std::to_string(f.kills) + ",\"damage\":" + Num(f.damage) + "}";
    }
  }
  // A negative end time means that no victory or defeat came, and the clock is used. A defeat at
  // 84.2 s in a run finished at 90 s is reported as 84.200.
  summary_.t = endTime_ >= 0 ? endTime_ : engine_.context().time().timePrecise();
  char t[32];
  std::snprintf(t, sizeof t, "%.3f", summary_.t);
  out_ << "{\"event\":\"summary\",\"result\":\"" << summary_.result
       << "\",\"stars\":" << summary_.stars << ",\"t\":" << t << ",\"spawned\":" << summary_.spawned
       << ",\"killed\":" << summary_.killed << ",\"arrived\":" << summary_.arrived
       << ",\"coins\":" << summary_.coins << ",\"towers\":{" << towers << "}";
  if (summary_.endless) {
    if (auto* store = engine_.context().Find<PreferenceStore>()) {
      // Endless runs change the stored best here, while the variant star below is merely read back
      // from the store.
      summary_.bestWave = RecordEndlessWave(*store, level_, summary_.wave);
    }
    out_ << ",\"endless\":true,\"wave\":" << summary_.wave << ",\"best\":" << summary_.bestWave;
  }
  if (summary_.variant) {
    const auto* store = engine_.context().Find<PreferenceStore>();
    // Shows whether the store holds the star for this level, so it can be true from an earlier
    // win. Without a store it is false.
    summary_.variantStar = store && HasVariantStar(*store, level_);
    out_ << ",\"variant\":true,\"variantStar\":" << (summary_.variantStar ? "true" : "false");
  }
  out_ << "}\n";
  out_.flush();
  return summary_;
}

}  // namespace gk
