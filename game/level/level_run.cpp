// LevelRun: the headless run's loop, its script actions and its event lines.
#include "game/level/level_run.h"

#include <cmath>
#include <cstdio>

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "game/enemies/enemy.h"
#include "game/level/game_manager.h"
#include "game/level/hud_button.h"

namespace gk {

namespace {
// A number with at most three decimals, trailing zeros cut ("4", "4.5", "4.125").
std::string Num(double value) {
  // Rounds to zero whatever would print as zero: -0.0004 would otherwise come out as "-0.000" and
  // be cut to "-0".
  if (std::abs(value) < 0.0005) value = 0;  // no "-0"
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  // The "%.3f" format puts a point in the text, and the trimming of zeros stops there: "10.000"
  // becomes "10." and then "10", never "1".
  std::string s(buffer);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// Makes a JSON string literal: quotes and backslashes get a backslash in front, so a"b is written
// as "a\"b".
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    // The cast keeps UTF-8 bytes of 0x80 and above, which are negative where char is signed and
    // would otherwise be dropped as control characters.
    if (static_cast<unsigned char>(c) < 0x20) continue;  // names never hold control characters
    out += c;
  }
  return out + "\"";
}

// The returned text must equal a HudButton's action exactly, since Press compares the two. A kind
// without a HUD button gives nullptr, which Carry reports as a failed action.
const char* HudActionOf(ScriptAction::Kind kind) {
  switch (kind) {
    case ScriptAction::Kind::Play: return "Play";
    case ScriptAction::Kind::Pause: return "Pause";
    case ScriptAction::Kind::Resume: return "Resume";
    case ScriptAction::Kind::Menu: return "Menu";
    case ScriptAction::Kind::Retry: return "Retry";
    default: return nullptr;
  }
}
}  // namespace

LevelRun::LevelRun(Engine& engine, std::ostream& out, std::ostream& err)
    : engine_(engine), out_(out), err_(err) {
  Watch();
  engine_.context().Set<LevelEvents>(&events_);
  // The index is taken before the push, so it names the entry added next; the destructor uses it
  // to find that entry again.
  hook_ = engine_.endOfFrame.size();
  engine_.endOfFrame.push_back([this] {
    if (!defeatPending_) return;
    defeatPending_ = false;
    Line("defeat", "");
  });
}

// Takes back both pointers to this object that the engine holds. The hook is replaced by an empty
// one instead of erased, because erasing would shift later entries and make the indexes held by
// other runs wrong.
LevelRun::~LevelRun() {
  engine_.context().Set<LevelEvents>(nullptr);
  // The end-of-frame hook refers to this run; the engine may outlive it.
  engine_.endOfFrame[hook_] = [] {};
}

void LevelRun::Watch() {
  events_.onWave = [this](int wave, int of) {
    Line("wave", "\"wave\":" + std::to_string(wave) + ",\"of\":" + std::to_string(of));
  };
  events_.onSpawn = [this](const GameObject& copy, const std::string& name, glm::vec3 at) {
    // Spawn numbers start at 1 and double as the count of spawned enemies, so the last id written
    // equals summary_.spawned.
    const int id = ++summary_.spawned;
    ids_[&copy] = id;
    Line("spawn", "\"id\":" + std::to_string(id) + ",\"enemy\":" + Quote(name) + ",\"x\":" + Num(at.x) +
                      ",\"z\":" + Num(at.z));
  };
  events_.onDeath = [this](const Enemy& enemy, int coins) {
    ++summary_.killed;
    // The entry is dropped once the enemy is gone, so the map holds just the enemies in play. An
    // enemy whose spawn was not reported reads as id 0.
    const int id = ids_[enemy.gameObject()];
    ids_.erase(enemy.gameObject());
    Line("death", "\"id\":" + std::to_string(id) + ",\"coins\":" + std::to_string(coins));
  };
  events_.onArrival = [this](const Enemy& enemy, float damage, float health) {
    ++summary_.arrived;
    const int id = ids_[enemy.gameObject()];
    ids_.erase(enemy.gameObject());
    Line("arrival", "\"id\":" + std::to_string(id) + ",\"damage\":" + Num(damage) + ",\"health\":" + Num(health));
  };
  events_.onCoins = [this](int after, int change) {
    summary_.coins = after;
    Line("coins", "\"coins\":" + std::to_string(after) + ",\"change\":" + std::to_string(change));
  };
  events_.onPause = [this] { Line("pause", ""); };
  events_.onResume = [this] { Line("resume", ""); };
  events_.onVictory = [this](int stars, float health) {
    summary_.result = "victory";
    summary_.stars = stars;
    ended_ = true;
    Line("victory", "\"stars\":" + std::to_string(stars) + ",\"health\":" + Num(health));
  };
  // The first ending counts: a defeat after a victory changes nothing. ended_ is set at once to
  // stop the loop in Run, while the line itself waits for the end-of-frame hook.
  events_.onDefeat = [this] {
    if (ended_) return;
    summary_.result = "defeat";
    ended_ = true;
    defeatPending_ = true;
  };
}

std::string LevelRun::Load(const std::string& level) {
  level_ = level;
  std::string error = engine_.scenes().LoadNow(level);
  // Gives the summary its starting coins before any coins event arrives. A scene without a game
  // manager leaves them at 0.
  if (error.empty() && GameManager::current) summary_.coins = GameManager::current->GetCoins();
  return error;
}

// `members` is ready JSON text without a leading comma, or "" for an event with no details. The
// time keeps its three decimals, unlike values from Num: 12.34 is written as 12.340.
void LevelRun::Line(const std::string& kind, const std::string& members) {
  const Time& t = engine_.context().time();
  out_ << "{\"t\":" << [&] {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", t.timePrecise());
    return std::string(buffer);
  }() << ",\"frame\":" << t.frameCount() << ",\"event\":\"" << kind << "\"";
  if (!members.empty()) out_ << "," << members;
  out_ << "}\n";
}

// Presses the first button with this action that a player could use now. Hidden, disabled or
// locked ones are passed over and the search goes on; false means that none was left.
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

// A failed action is counted and reported but does not stop the run; the script goes on with its
// next action.
void LevelRun::Carry(const ScriptAction& action) {
  const char* hud = HudActionOf(action.kind);
  if (hud && Press(hud)) {
    if (action.kind == ScriptAction::Kind::Menu) ended_ = true;  // the player left the level
    return;
  }
  ++summary_.failedActions;
  err_ << "gridkeep-sim: script line " << action.line << " (" << ActionName(action.kind) << " at "
       << Num(action.time) << " s): "
       << (hud ? "no " + std::string(hud) + " button on the screen; skipped"
               : std::string("tower actions are not available in this version; skipped"))
       << "\n";
}

// Nothing resets ended_ or the counts, so one LevelRun serves one play: after an ended play, a
// second call would run no frames and only write the summary again.
LevelRunSummary LevelRun::Run(const LevelScript& script, double maxSeconds) {
  HeadlessDriver driver(engine_, kFrameSeconds);
  const bool autoPlay = !script.HasPlay();
  // Rounding matters because the float frame time is slightly above 1/60: 10 seconds divide to
  // just under 600, which truncation would make 599.
  const int maxFrames = static_cast<int>(std::lround(maxSeconds / kFrameSeconds));
  std::size_t next = 0;
  for (int frame = 0; frame <= maxFrames && !ended_; ++frame) {
    if (frame == 0 && autoPlay) Carry({0, 0, 0, ScriptAction::Kind::Play, {}, 0, 0});
    // Carries out everything due by this frame before the frame runs. Actions are taken strictly
    // in list order, so they must be sorted by frame; one with a later frame holds back those
    // behind it.
    while (next < script.actions.size() && script.actions[next].frame <= frame && !ended_) {
      Carry(script.actions[next++]);
    }
    // An action such as Menu can end the play, and then this frame is not run.
    if (ended_) break;
    driver.RunFrames(1);
  }
  if (GameManager::current) summary_.coins = GameManager::current->GetCoins();
  summary_.t = engine_.context().time().timePrecise();
  char t[32];
  std::snprintf(t, sizeof t, "%.3f", summary_.t);
  // failedActions is not part of the written line; callers get it from the returned summary.
  out_ << "{\"event\":\"summary\",\"result\":\"" << summary_.result << "\",\"stars\":" << summary_.stars
       << ",\"t\":" << t << ",\"spawned\":" << summary_.spawned << ",\"killed\":" << summary_.killed
       << ",\"arrived\":" << summary_.arrived << ",\"coins\":" << summary_.coins << "}\n";
  out_.flush();
  return summary_;
}

}  // namespace gk
