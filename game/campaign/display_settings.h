// DisplaySettings: the interface scale, the full screen or window and the signs' colours of the
// Settings panel, as three dropdowns: "100 %", "125 %", "150 %", "200 %", "Full screen",
// "Window" and "Standard", "Colour-blind". A choice
// takes effect at once (the layout follows the new scale in the same frame, the window goes
// full screen or back at the next) and is kept in the preference store; whenever the panel
// shows, the dropdowns show what the run has, so a F11 or a resize is never contradicted.
//
// Also the store's side of these settings: the keys, reading them at start (a bad value is
// named and left alone), and keeping the window's shape when the player changes it (F11, a
// window dragged to a new size) so the next start opens the same way.
#pragma once

#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/dropdown.h"

namespace gk {

class Engine;
class PreferenceStore;

inline constexpr const char* kInterfaceScaleKey = "interfaceScale";  // percent: 100 .. 200
inline constexpr const char* kFullscreenKey = "fullscreen";          // 1 full screen, 0 window
inline constexpr const char* kWindowSizeKey = "windowSize";          // "1280x720", when windowed
// The sign palette's key is kSignPaletteKey (game/level/sign_palette.h): 0 standard, 1
// colour-blind.

struct StoredDisplay {
  std::optional<int> interfaceScale;     // one of UiScale::kSteps
  std::optional<bool> fullscreen;        // as last chosen
  std::optional<glm::ivec2> windowSize;  // the window's size when it was last a window
  std::optional<int> signPalette;        // a SignPaletteKind
  std::vector<std::string> problems;     // stored values ignored, and why
};
[[nodiscard]] StoredDisplay ReadStoredDisplay(const PreferenceStore& store);

// Keeps the full screen and the window size in the store as the run's Display shows them
// (F11, a resize, the panel's choice), once a new size has held for half a second.
void KeepDisplayInStore(Engine& engine, PreferenceStore& store);

class DisplaySettings : public Component {
  GK_COMPONENT(DisplaySettings)

  Ref<Dropdown> scaleDropdown;    // the four steps of UiScale::kSteps, in order
  Ref<Dropdown> displayDropdown;  // 0 full screen, 1 window
  Ref<Dropdown> paletteDropdown;  // the sign palette: 0 standard, 1 colour-blind

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;

  // As the dropdowns do: the run's scale and the store.
  void SetInterfaceScale(int percent);
  // As the dropdown does: asks the window for full screen or a window, and the store.
  void SetFullscreen(bool on);
  // As the dropdown does: the run's sign palette (the signs recolour at once) and the store.
  void SetSignPalette(int kind);

 private:
  void Show();
};

}  // namespace gk
