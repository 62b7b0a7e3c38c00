// MenuButton: the click listener that finds the menu component an action belongs to.
#include "game/campaign/menu_button.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "engine/app/scene_manager.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "game/campaign/levels_controller.h"
#include "game/campaign/lm_ui_controller.h"
#include "game/campaign/main_menu_manager.h"
#include "game/campaign/upgrade_purchasing.h"
#include "game/campaign/variant_offer.h"
#include "game/editor/user_levels.h"

namespace gk {

namespace {

// Calls `handler` on the scene's first T; false when the scene has none.
template <class T, void (T::*handler)()>
bool On(Scene& scene) {
  // The handler is a template argument, so each instantiation is a plain function taking a Scene&,
  // which is the shape Binding::run stores. The lookup happens at the time of the call, so the
  // component may appear in the scene later than the button.
  T* target = scene.FindObjectOfType<T>();
  if (!target) return false;
  (target->*handler)();
  return true;
}

// "Create": the level editor, a scene of its own.
bool OpenEditor(Scene& scene) {
  auto* scenes = scene.context().Find<SceneManager>();
  return scenes && scenes->LoadScene(UserLevels::kEditorScene);
}

// One row of the action table. The name is a view of a string literal, so it stays valid for the
// whole run.
struct Binding {
  std::string_view action;
  bool (*run)(Scene&);
};
// The size must equal the number of rows. With a larger size the spare rows would have an empty
// name and a null function, and an empty action would then match one of them. CheckLoaded spells
// these names out in its message, so a new row needs adding there too.
constexpr std::array<Binding, 10> kBindings{{
    {"Play", &On<LevelsController, &LevelsController::PlayBtnClick>},
    {"PlayVariant", &On<VariantOffer, &VariantOffer::Play>},
    {"Shop", &On<LMUIController, &LMUIController::ShowUpgradesPanel>},
    {"CloseShop", &On<LMUIController, &LMUIController::HideUpgradesPanel>},
    {"Settings", &On<LMUIController, &LMUIController::ShowSettingsPanel>},
    {"CloseSettings", &On<LMUIController, &LMUIController::HideSettingsPanel>},
    {"Buy", &On<UpgradePurchasing, &UpgradePurchasing::PurchaseUpgrade>},
    {"Quit", &On<LMUIController, &LMUIController::QuitGame>},
    {"MainMenu", &On<MainMenuManager, &MainMenuManager::Play>},
    {"Create", &OpenEditor},
}};

// Exact, case-sensitive match. The pointer goes into the static table, so callers may keep it.
const Binding* Find(const std::string& action) {
  for (const Binding& b : kBindings) {
    if (b.action == action) return &b;
  }
  return nullptr;
}

}  // namespace

void MenuButton::Reflect(FieldVisitor& v) { GK_FIELD(v, action); }

bool MenuButton::IsKnownAction(const std::string& name) { return Find(name) != nullptr; }

std::string MenuButton::CheckLoaded() const {
  if (IsKnownAction(action)) return {};
  return "field \"action\": unknown action \"" + action +
         "\" (expected Play, PlayVariant, Shop, CloseShop, Settings, CloseSettings, Buy, Quit, "
         "MainMenu or Create)";
}

bool MenuButton::Run(Scene& scene, const std::string& action) {
  const Binding* binding = Find(action);
  // An unknown action and a handler with nothing to act on both come out as false.
  return binding && binding->run(scene);
}

void MenuButton::Awake() {
  auto* button = GetComponent<Button>();
  // When both are wrong the missing Button is the one reported. Either way no listener is added.
  if (!button || !IsKnownAction(action)) {
    std::fprintf(stderr, "gridkeep: menu button \"%s\": %s\n", gameObject()->name().c_str(),
                 button ? ("unknown action \"" + action + "\"").c_str() : "no Button to bind");
    return;
  }
  // The listener holds its own copy of the name and the scene's address, not this component, so
  // changing `action` afterwards does not alter what the button does. The scene has to outlive the
  // listener.
  const std::string name = action;
  Scene* owner = &scene();
  button->onClick.AddListener([owner, name] {
    if (!Run(*owner, name)) {
      std::fprintf(stderr, "gridkeep: menu action \"%s\" has nothing to act on\n", name.c_str());
    }
  });
}

}  // namespace gk
