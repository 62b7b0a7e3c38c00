// Platform: the kind of run and leaving the application.
#include "engine/app/platform.h"

#include "engine/app/engine.h"

namespace gk {

const char* RuntimePlatformName(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::kDesktopPlayer:
      return "desktop";
    case RuntimePlatform::kEditor:
      return "editor";
    case RuntimePlatform::kAndroid:
      return "android";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "desktop";
}

std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view word, std::string& error) {
  // The kinds are listed by hand, so a new one must be added here too or its word is refused. The
  // match is exact: "Android" fails.
  for (RuntimePlatform p :
       {RuntimePlatform::kDesktopPlayer, RuntimePlatform::kEditor, RuntimePlatform::kAndroid}) {
    if (word == RuntimePlatformName(p)) return p;
  }
  error = "unknown platform '" + std::string(word) + "' (expected desktop, editor or android)";
  return std::nullopt;
}

// Only sets the engine's flag; nothing is torn down here.
void Platform::Quit() { engine_->Quit(); }

}  // namespace gk
