// Seeded grids for the route tests: open fields, random blocks, mazes, corridors hugging row 0
// and column 0, and text grids written out by hand.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "game/battlefield/bool_grid.h"

namespace gk::testing {

// A grid from rows of text: '#' blocked, anything else free; row index = y, column = x.
inline BoolGrid GridFromRows(const std::vector<std::string>& rows) {
  const int height = static_cast<int>(rows.size());
  const int width = height ? static_cast<int>(rows[0].size()) : 0;
  BoolGrid grid(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      grid.Set(x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#');
  }
  return grid;
}

inline BoolGrid RandomBlocks(int width, int height, double density, std::mt19937& rng) {
  BoolGrid grid(width, height);
  std::bernoulli_distribution blocked(density);
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) grid.Set(x, y, blocked(rng));
  }
  return grid;
}

// A maze carved by a depth-first walk over the cells with even coordinates; walls elsewhere.
inline BoolGrid Maze(int width, int height, std::mt19937& rng) {
  BoolGrid grid(width, height);
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) grid.Set(x, y, true);
  }
  std::vector<std::pair<int, int>> stack{{0, 0}};
  grid.Set(0, 0, false);
  const int dirs[4][2] = {{2, 0}, {-2, 0}, {0, 2}, {0, -2}};
  while (!stack.empty()) {
    auto [x, y] = stack.back();
    std::vector<int> options;
    for (int d = 0; d < 4; ++d) {
      const int nx = x + dirs[d][0];
      const int ny = y + dirs[d][1];
      if (grid.Contains(nx, ny) && grid.Get(nx, ny)) options.push_back(d);
    }
    if (options.empty()) {
      stack.pop_back();
      continue;
    }
    const int d = options[std::uniform_int_distribution<std::size_t>(0, options.size() - 1)(rng)];
    grid.Set(x + dirs[d][0] / 2, y + dirs[d][1] / 2, false);
    grid.Set(x + dirs[d][0], y + dirs[d][1], false);
    stack.emplace_back(x + dirs[d][0], y + dirs[d][1]);
  }
  return grid;
}

// Everything blocked but row 0 and column 0 (where no diagonal step is allowed), plus a few
// random holes so that searches also leave the corridors.
inline BoolGrid EdgeCorridors(int width, int height, std::mt19937& rng) {
  BoolGrid grid(width, height);
  std::bernoulli_distribution hole(0.15);
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) grid.Set(x, y, x != 0 && y != 0 && !hole(rng));
  }
  return grid;
}

}  // namespace gk::testing
