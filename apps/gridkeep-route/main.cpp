// gridkeep-route: answers route queries on a grid file with the game's own route finder.
//
//   gridkeep-route GRID_FILE < queries
//
// The grid file has one row per line ('.' free, '#' blocked; row y = line index, x = column).
// Each query line "x1 y1 x2 y2" prints the route from (x1, y1) to (x2, y2) as "x,y x,y ..."
// or "none". A bad query line is reported on standard error with its line number and the
// program goes on; the exit code is then 1. A grid file that does not read gives exit code 2.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <string>

#include "game/battlefield/graph_builder.h"
#include "game/battlefield/grid_text.h"
#include "game/battlefield/path_finder.h"

int main(int argc, char** argv) {
  CLI::App app{
      "Routes on a Gridkeep grid file, one query \"x1 y1 x2 y2\" per line of standard input"};
  std::string gridPath;
  app.add_option("grid", gridPath, "grid file: '.' free, '#' blocked, one row per line")
      ->required();
  CLI11_PARSE(app, argc, argv);

  std::ifstream file(gridPath);
  if (!file) {
    std::cerr << "gridkeep-route: cannot open grid file '" << gridPath << "'\n";
    return 2;
  }
  gk::GridText::GridResult grid = gk::GridText::ParseGrid(file);
  if (!grid.ok()) {
    std::cerr << "gridkeep-route: " << gridPath << ": " << grid.error << '\n';
    return 2;
  }
  gk::GraphBuilder::obstaclesMap = std::move(grid.grid);

  gk::PathFinder finder;
  std::string line;
  int lineNumber = 0;
  bool anyBad = false;
  while (std::getline(std::cin, line)) {
    ++lineNumber;
    const gk::GridText::QueryResult query = gk::GridText::ParseQuery(line);
    if (query.blank) continue;
    if (!query.ok()) {
      std::cerr << "gridkeep-route: query line " << lineNumber << ": " << query.error << '\n';
      anyBad = true;
      continue;
    }
    finder.FindPath(query.start, query.goal);
    std::cout << gk::GridText::FormatRoute(finder.path) << '\n';
  }
  return anyBad ? 1 : 0;
}
