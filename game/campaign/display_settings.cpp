// DisplaySettings: the Settings panel's scale and window choices, and their keys in the store.
#include "game/campaign/display_settings.h"

#include <charconv>  // Required for: std::from_chars
#include <memory>

#include "engine/app/engine.h"
#include "engine/core/scene.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/display.h"
#include "engine/ui/ui_scale.h"
#include "game/campaign/progress_keys.h"
#include "game/level/sign_palette.h"

namespace gk {

namespace {

// "1280x720" within the sizes a window may have, else nothing.
std::optional<glm::ivec2> ReadSize(const std::string& text) {
  // With "1280x720", `x` is 4: the first parse must end exactly at the separator and the second at
  // the end of the text.
  const auto x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  int w = 0, h = 0;
  const char* begin = text.data();
  const auto [wEnd, wErr] = std::from_chars(begin, begin + x, w);
  const auto [hEnd, hErr] = std::from_chars(begin + x + 1, begin + text.size(), h);
  // Both end checks matter because from_chars stops quietly at the first character it can't use:
  // "1280x720px" would otherwise pass as 720. An empty half, as in "1280x", fails through its
  // error code.
  if (wErr != std::errc() || hErr != std::errc() || wEnd != begin + x ||
      hEnd != begin + text.size())
    return std::nullopt;
  // Both limits are inclusive. A minus sign gets through from_chars, so negative sizes are turned
  // away here.
  if (w < 160 || h < 120 || w > 16384 || h > 16384) return std::nullopt;
  return glm::ivec2(w, h);
}

// An int key that holds a number (GetInt answers the fallback for a text).
std::optional<int> StoredInt(const PreferenceStore& store, const char* key) {
  if (!store.HasKey(key)) return std::nullopt;
  // Two different fallbacks tell a number from a text: a stored 125 answers 125 twice, and even a
  // stored -1 answers -1 twice, while a text answers -1 and then -2.
  const int a = store.GetInt(key, -1);
  if (a != store.GetInt(key, -2)) return std::nullopt;
  return a;
}

}  // namespace

// Each key is judged on its own, so one bad value doesn't cost the others. A missing key leaves
// its field empty without a problem; a bad one leaves it empty and adds a line to `problems`.
StoredDisplay ReadStoredDisplay(const PreferenceStore& store) {
  StoredDisplay out;
  if (store.HasKey(kInterfaceScaleKey)) {
    const std::optional<int> percent = StoredInt(store, kInterfaceScaleKey);
    if (percent && UiScale::IsStep(*percent)) {
      out.interfaceScale = percent;
    } else {
      // A number that is no step, such as 110, is quoted as that number; a value that isn't a
      // number is quoted as its stored text.
      out.problems.push_back(
          std::string("stored ") + kInterfaceScaleKey + " \"" +
          (percent ? std::to_string(*percent) : store.GetString(kInterfaceScaleKey)) +
          "\" is not 100, 125, 150 or 200; ignored");
    }
  }
  if (store.HasKey(kFullscreenKey)) {
    const std::optional<int> on = StoredInt(store, kFullscreenKey);
    if (on && (*on == 0 || *on == 1)) {
      out.fullscreen = *on == 1;
    } else {
      out.problems.push_back(std::string("stored ") + kFullscreenKey + " \"" +
                             (on ? std::to_string(*on) : store.GetString(kFullscreenKey)) +
                             "\" is not 0 or 1; ignored");
    }
  }
  if (store.HasKey(kSignPaletteKey)) {
    const std::optional<int> kind = StoredInt(store, kSignPaletteKey);
    if (kind && *kind >= 0 && *kind < kSignPaletteKinds) {
      out.signPalette = kind;
    } else {
      out.problems.push_back(std::string("stored ") + kSignPaletteKey + " \"" +
                             (kind ? std::to_string(*kind) : store.GetString(kSignPaletteKey)) +
                             "\" is not 0 (standard) or 1 (colour-blind); ignored");
    }
  }
  if (store.HasKey(kWindowSizeKey)) {
    out.windowSize = ReadSize(store.GetString(kWindowSizeKey));
    if (!out.windowSize) {
      out.problems.push_back(std::string("stored ") + kWindowSizeKey + " \"" +
                             store.GetString(kWindowSizeKey) +
                             "\" is not a window size from 160x120 to 16384x16384; ignored");
    }
  }
  return out;
}

// The callback holds `engine` and `store` by reference, so both must live as long as it can still
// run.
void KeepDisplayInStore(Engine& engine, PreferenceStore& store) {
  struct Seen {
    bool fullscreen = false;
    glm::ivec2 size{0};
    int heldFrames = 0;
    bool first = true;
  };
  // The lambda isn't mutable, so what it remembers between frames sits behind a pointer, which
  // copies of the callback share.
  auto seen = std::make_shared<Seen>();
  engine.endOfFrame.push_back([&engine, &store, seen] {
    const Display& d = Display::Of(engine.context());
    const glm::ivec2 size(d.windowWidth, d.windowHeight);
    if (seen->first) {  // the shape the run opened with is no change by the player
      *seen = {d.fullscreen, size, 0, false};
      return;
    }
    // Written on the frame the change is seen, with no wait, and before the full screen return
    // below.
    if (d.fullscreen != seen->fullscreen) {
      seen->fullscreen = d.fullscreen;
      store.SetInt(kFullscreenKey, d.fullscreen ? 1 : 0);
    }
    // A full screen size is not taken as the window's: `seen->size` stays as it was, so coming
    // back to a window of that same size writes nothing.
    if (d.fullscreen || size == seen->size) {
      seen->heldFrames = 0;
      return;
    }
    // A window dragged to a new size passes many sizes: the one it keeps is written.
    if (++seen->heldFrames < 30) return;
    seen->size = size;
    seen->heldFrames = 0;
    // The same form ReadSize parses at the next start.
    store.SetString(kWindowSizeKey, std::to_string(size.x) + "x" + std::to_string(size.y));
  });
}

void DisplaySettings::Reflect(FieldVisitor& v) {
  GK_FIELD(v, scaleDropdown);
  GK_FIELD(v, displayDropdown);
  GK_FIELD(v, paletteDropdown);
}

void DisplaySettings::Awake() {
  if (Dropdown* d = scaleDropdown.get()) {
    d->onValueChanged.AddListener([this](int index) {
      if (index >= 0 && index < static_cast<int>(std::size(UiScale::kSteps)))
        SetInterfaceScale(UiScale::kSteps[index]);
    });
  }
  if (Dropdown* d = displayDropdown.get())
    d->onValueChanged.AddListener([this](int index) { SetFullscreen(index == 0); });
  // The index goes on unchecked because SetSignPalette does its own range check.
  if (Dropdown* d = paletteDropdown.get())
    d->onValueChanged.AddListener([this](int index) { SetSignPalette(index); });
}

void DisplaySettings::OnEnable() { Show(); }

// The setters end by calling this, so the dropdowns are set without notifying: a notification
// would run the listeners from Awake and enter the setters again.
void DisplaySettings::Show() {
  const UiScale& scale = UiScale::Of(context());
  if (Dropdown* d = scaleDropdown.get()) {
    // A scale that matches no step leaves the dropdown where it was.
    for (int i = 0; i < static_cast<int>(std::size(UiScale::kSteps)); ++i) {
      if (UiScale::kSteps[i] == scale.percent) d->SetValueWithoutNotify(i);
    }
  }
  const Display& display = Display::Of(context());
  // A request still waiting wins over the present state. Right after SetFullscreen(true) in a
  // window, `display.fullscreen` may still be false, and the dropdown would jump back to "Window"
  // without this.
  const bool fullscreen = display.fullscreenRequest.value_or(display.fullscreen);
  if (Dropdown* d = displayDropdown.get()) d->SetValueWithoutNotify(fullscreen ? 0 : 1);
  if (Dropdown* d = paletteDropdown.get())
    d->SetValueWithoutNotify(static_cast<int>(SignPalette::Of(context()).kind()));
}

void DisplaySettings::SetInterfaceScale(int percent) {
  if (!UiScale::IsStep(percent)) return;
  UiScale::Of(context()).percent = percent;
  // Without a store the scale still holds for this run; it just isn't kept.
  if (PreferenceStore* store = ProgressStore(context(), "the interface scale"))
    store->SetInt(kInterfaceScaleKey, percent);
  Show();
}

void DisplaySettings::SetSignPalette(int kind) {
  // Checked before the cast below, so no value outside the enum's kinds reaches the palette.
  if (kind < 0 || kind >= kSignPaletteKinds) return;
  SignPalette::Of(context()).Set(static_cast<SignPaletteKind>(kind));
  if (PreferenceStore* store = ProgressStore(context(), "the colours of the signs"))
    store->SetInt(kSignPaletteKey, kind);
  Show();
}

void DisplaySettings::SetFullscreen(bool on) {
  // Only a request: `Display::fullscreen` is not touched here. Once it follows, the callback of
  // KeepDisplayInStore sets the same key to the same value.
  Display::Of(context()).fullscreenRequest = on;
  if (PreferenceStore* store = ProgressStore(context(), "the full screen choice"))
    store->SetInt(kFullscreenKey, on ? 1 : 0);
  Show();
}

}  // namespace gk
