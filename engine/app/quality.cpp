// Quality: the graphics quality levels and the one in force.
#include "engine/app/quality.h"

#include <algorithm>

namespace gk {

const std::vector<QualityLevel>& Quality::Levels() {
  // Each step up costs more than the one before; the finest two differ in sample counts and
  // shadow detail only, which matters on large screens.
  static const std::vector<QualityLevel> levels = {
      {"Very Low", 0.5f, 0, false, 0, 0.25f, 6},   {"Low", 0.75f, 0, false, 0, 0.5f, 8},
      {"Medium", 1.0f, 0, true, 512, 0.75f, 12},    {"High", 1.0f, 2, true, 1024, 1.0f, 18},
      {"Very High", 1.0f, 4, true, 2048, 1.0f, 18}, {"Ultra", 1.0f, 8, true, 4096, 1.0f, 18},
      {"Ultra+", 1.5f, 8, true, 4096, 1.0f, 18},
  };
  return levels;
}

std::vector<std::string> Quality::names() {
  std::vector<std::string> out;
  for (const QualityLevel& level : Levels()) out.push_back(level.name);
  return out;
}

Quality::Quality(int startLevel) : current_(std::clamp(startLevel, 0, kLevelCount - 1)) {}

void Quality::SetQualityLevel(int level) {
  level = std::clamp(level, 0, kLevelCount - 1);
  if (level == current_) return;
  const QualityLevel& before = Levels()[current_];
  current_ = level;
  Tell(before);
}

void Quality::ApplyQualityLevel(int level) {
  const QualityLevel& before = Levels()[current_];
  current_ = std::clamp(level, 0, kLevelCount - 1);
  Tell(before);
}

void Quality::Tell(const QualityLevel& before) {
  // A listener may add or remove listeners; walk a copy so that cannot upset the loop.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) listener(settings(), before);
}

int Quality::AddListener(Listener listener) {
  listeners_.emplace_back(nextListenerId_, std::move(listener));
  return nextListenerId_++;
}

void Quality::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace gk
