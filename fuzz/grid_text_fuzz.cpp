// Fuzz target: the grid text of gridkeep-route and its query lines. A grid that reads is
// searched once between two of its cells with the game's route finder.
#include <sstream>
#include <string>

#include "fuzz/fuzz_target.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/grid_text.h"
#include "game/battlefield/path_finder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) (void)gk::GridText::ParseQuery(line);
  std::istringstream in(text);
  gk::GridText::GridResult grid = gk::GridText::ParseGrid(in);
  if (!grid.ok()) return 0;
  gk::GraphBuilder::obstaclesMap = std::move(grid.grid);
  const int w = gk::GraphBuilder::obstaclesMap.width();
  const int h = gk::GraphBuilder::obstaclesMap.height();
  gk::PathFinder finder;
  finder.FindPath(gk::Node(0, 0), gk::Node(w - 1, h - 1));
  (void)gk::GridText::FormatRoute(finder.path);
  return 0;
}
