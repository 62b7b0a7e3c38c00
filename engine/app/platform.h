// Platform: what kind of run this is (a desktop player, an editor-like debug run, Android)
// and leaving the application. The program decides the kind at start and passes it in:
// a desktop player by default, the editor kind when it runs with its debug flag. Components
// read it to choose between mouse and touch control. One per run, in the engine's context:
// `engine.context().Own<Platform>(engine, Platform::ForRun(debug))`.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gk {

class Engine;

enum class RuntimePlatform { kDesktopPlayer, kEditor, kAndroid };

// "desktop", "editor" or "android", as the command line spells them.
[[nodiscard]] const char* RuntimePlatformName(RuntimePlatform platform);
// The platform a command-line word names; on an unknown word, empty with `error` naming the
// word and the words that are accepted.
[[nodiscard]] std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view word,
                                                                  std::string& error);

class Platform {
 public:
  // The editor kind for a debug run, the desktop player otherwise.
  [[nodiscard]] static RuntimePlatform ForRun(bool debug) {
    return debug ? RuntimePlatform::kEditor : RuntimePlatform::kDesktopPlayer;
  }

  explicit Platform(Engine& engine, RuntimePlatform running = RuntimePlatform::kDesktopPlayer)
      : engine_(&engine), running_(running) {}

  [[nodiscard]] RuntimePlatform running() const { return running_; }
  [[nodiscard]] bool isAndroid() const { return running_ == RuntimePlatform::kAndroid; }
  [[nodiscard]] bool isEditor() const { return running_ == RuntimePlatform::kEditor; }
  // Mouse and keyboard: the desktop player and the editor kind.
  [[nodiscard]] bool isPC() const { return !isAndroid(); }

  // Asks the engine to end the run: the frame in progress finishes (its end-of-frame work,
  // saving preferences, included) and the front end stops after it.
  void Quit();

 private:
  Engine* engine_;           // the run to end on Quit
  RuntimePlatform running_;  // fixed for the whole run
};

}  // namespace gk
