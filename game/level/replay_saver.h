// ReplaySaver: how the victory and defeat panels' "Save replay" button reaches the program that
// keeps the recording of the level play. The window game puts one in the run's context; a run
// without one (headless, tests) has nothing to save.
#pragma once

#include <functional>
#include <string>

namespace gk {

struct ReplaySaver {
  // Writes the recording of the play; returns what to tell the player (where it went and how
  // to watch it, or what failed).
  std::function<std::string()> save;
};

}  // namespace gk
