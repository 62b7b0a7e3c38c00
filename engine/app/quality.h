// Quality: the graphics quality levels of the engine and the one in force. Changing the level
// applies all of its settings at once and tells the listeners (the renderer rebuilds its
// targets, the particle systems rescale), even the settings that are costly to change.
// One per run, in the engine's context: `engine.context().Own<Quality>()`. The level is not
// stored between runs; each run starts at kDefaultLevel unless the program passes another.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace gk {

// The settings of one quality level.
struct QualityLevel {
  std::string name;           // shown in the menu's dropdown
  float resolutionScale = 1;  // of the window's size, for the 3D scene
  int msaaSamples = 0;        // 0 turns multisampling off
  bool shadows = false;       // shadow maps drawn at all
  int shadowResolution = 0;   // texels per side of the shadow map; 0 without shadows
  float particleDensity = 1;  // fraction of each particle system's emission kept
  int meshSegments = 18;      // segments around a curved shape's axis (fewer when seen small)
};

class Quality {
 public:
  static constexpr int kLevelCount = 7;
  static constexpr int kDefaultLevel = 3;  // "High": a fair start on unknown hardware

  using Listener = std::function<void(const QualityLevel& now, const QualityLevel& before)>;

  explicit Quality(int startLevel = kDefaultLevel);

  // The levels, from the cheapest (0) to the finest (kLevelCount - 1).
  [[nodiscard]] static const std::vector<QualityLevel>& Levels();
  // The levels' names in order, for a dropdown.
  [[nodiscard]] static std::vector<std::string> names();

  [[nodiscard]] int currentLevel() const { return current_; }
  [[nodiscard]] const QualityLevel& settings() const { return Levels()[current_]; }

  // Switches to `level`, clamped to the levels that exist, and tells every listener. Asking
  // for the level already in force changes nothing and tells no one.
  void SetQualityLevel(int level);
  // Switches to `level` like SetQualityLevel, but tells every listener even when the level is
  // already in force, so all of its settings are applied again.
  void ApplyQualityLevel(int level);

  // True for the numbers of levels that exist (0 .. kLevelCount - 1).
  [[nodiscard]] static bool IsLevel(int level) { return level >= 0 && level < kLevelCount; }

  // Listeners are told in the order they were added. The id removes one again.
  int AddListener(Listener listener);
  void RemoveListener(int id);

 private:
  int current_;                                      // the level in force
  std::vector<std::pair<int, Listener>> listeners_;  // id and callback, in order of adding
  int nextListenerId_ = 1;                           // ids are never reused

  void Tell(const QualityLevel& before);
};

}  // namespace gk
