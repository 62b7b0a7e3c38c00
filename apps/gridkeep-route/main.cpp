// gridkeep-route: answers route queries on a grid file with the game's own route finder.
//
//   gridkeep-route GRID_FILE < queries
//
// The grid file has one row per line ('.' free, '#' blocked; row y = line index, x = column).
// Each query line "x1 y1 x2 y2" prints the route from (x1, y1) to (x2, y2) as "x,y x,y ..."
// or "none". A bad query line is reported on standard error with its line number and the
// program goes on; the exit code is then 1. A grid file that does not read (or is no regular
// file) gives exit code 2, as does a failed read of standard input.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "apps/common/option_values.h"
#include "engine/core/input_file.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/grid_text.h"
#include "game/battlefield/path_finder.h"

int main(int argc, char** argv) {
  CLI::App app{
      "Routes on a Gridkeep grid file, one query \"x1 y1 x2 y2\" per line of standard input"};
  std::string gridPath;
  app.add_option("grid", gridPath, "grid file: '.' free, '#' blocked, one row per line")
      ->required();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);  // prints the help, or what is wrong with the options
    return code == 0 ? 0 : 2;      // CLI11's own codes (106, 109, ...) mean bad options here
  }

  const std::string shownPath = gk::options::Quote(gridPath, 200);
  if (gridPath.empty()) {
    std::cerr << "gridkeep-route: grid: " << gk::options::ReadNonEmpty(gridPath) << '\n';
    return 2;
  }
  // A regular file only: a FIFO would hang the program, a device pass for a grid.
  if (std::string problem = gk::InputFileProblem(gridPath); !problem.empty()) {
    std::cerr << "gridkeep-route: cannot open grid file " << shownPath << ": it " << problem
              << '\n';
    return 2;
  }
  std::ifstream file(gridPath, std::ios::binary);
  if (!file.is_open()) {
    std::cerr << "gridkeep-route: cannot open grid file " << shownPath << '\n';
    return 2;
  }
  gk::GridText::GridResult grid;
  try {
    grid = gk::GridText::ParseGrid(file);
  } catch (const std::ios_base::failure& e) {
    // The stream library reports a failed read (an I/O error) by throwing.
    grid.error = "cannot read the file (" + std::string(e.what()) + ")";
  }
  if (grid.ok() && file.bad()) grid.error = "cannot read the file";
  if (!grid.ok()) {
    std::cerr << "gridkeep-route: " << shownPath << ": " << grid.error << '\n';
    return 2;
  }
  gk::GraphBuilder::obstaclesMap = std::move(grid.grid);

  gk::PathFinder finder;
  std::string line;
  int lineNumber = 0;
  bool anyBad = false;
  while (true) {
    try {
      if (!std::getline(std::cin, line)) break;
    } catch (const std::ios_base::failure& e) {
      std::cerr << "gridkeep-route: cannot read standard input (" << e.what() << ")\n";
      return 2;
    }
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
  if (std::cin.bad()) {
    std::cerr << "gridkeep-route: cannot read standard input\n";
    return 2;
  }
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "gridkeep-route: cannot write standard output\n";
    return 2;
  }
  return anyBad ? 1 : 0;
}
