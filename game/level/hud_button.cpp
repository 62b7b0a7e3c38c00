// HudButton: the click listener that forwards to the level's HUD.
#include "game/level/hud_button.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "engine/ui/button.h"
#include "game/level/ui_controller.h"

namespace gk {

namespace {
using Handler = void (UIController::*)();
// Pairs an action name with the UIController method it stands for. Awake looks the name up once
// through HandlerFor and adds a click listener holding the method pointer, so a click does no
// string search.
struct Binding {
  std::string_view action;
  Handler handler;
};
constexpr std::array<Binding, 16> kBindings{{
    {"Play", &UIController::PlayBtnClick},
    {"Pause", &UIController::PauseBtnClick},
    {"Resume", &UIController::ResumeBtnClick},
    {"Menu", &UIController::MenuBtnClick},
    {"Retry", &UIController::RetryBtnClick},
    {"NextLevel", &UIController::NextLevelBtnClick},
    {"Remove", &UIController::RemoveBtnClick},
    {"Upgrade", &UIController::UpgradeBtnClick},
    {"NextWave", &UIController::NextWaveBtnClick},
    {"Speed", &UIController::SpeedBtnClick},
    {"Target", &UIController::TargetBtnClick},
    {"Undo", &UIController::UndoBtnClick},
    {"BranchA", &UIController::BranchABtnClick},
    {"BranchB", &UIController::BranchBBtnClick},
    {"Bestiary", &UIController::BestiaryBtnClick},
    {"BestiaryBack", &UIController::BestiaryBackBtnClick},
}};

// The match is exact and case-sensitive; nullptr means an unknown name, which IsKnownAction and
// Awake both test for.
Handler HandlerFor(const std::string& action) {
  for (const Binding& b : kBindings) {
    if (b.action == action) return b.handler;
  }
  return nullptr;
}
}  // namespace

void HudButton::Reflect(FieldVisitor& v) { GK_FIELD(v, action); }

bool HudButton::IsKnownAction(const std::string& name) { return HandlerFor(name) != nullptr; }

// The action must be set before this runs, since it is read only here. An unknown action or a
// missing Button is reported to stderr and no listener is added.
void HudButton::Awake() {
  Handler handler = HandlerFor(action);
  if (!handler) {
    std::fprintf(stderr, "gridkeep: HUD button \"%s\": unknown action \"%s\"\n",
                 gameObject()->name().c_str(), action.c_str());
    return;
  }
  auto* button = GetComponent<Button>();
  if (!button) {
    std::fprintf(stderr, "gridkeep: HUD button \"%s\" has no Button\n",
                 gameObject()->name().c_str());
    return;
  }
  // Captures the method pointer alone, not this component. The controller is looked up at each
  // click, so the click reaches whichever is current then, and does nothing when there is none.
  button->onClick.AddListener([handler] {
    if (UIController::current) (UIController::current.get()->*handler)();
  });
}

}  // namespace gk
