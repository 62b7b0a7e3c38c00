// GridText: the plain-text form of a battlefield grid and of route queries, as the route tool
// reads and writes them. A grid is one row per line, row y = line index, column x = character
// index, '.' free and '#' blocked; a query is "x1 y1 x2 y2"; a route prints as "x,y x,y ..." or
// "none".
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "game/battlefield/bool_grid.h"
#include "game/battlefield/node.h"

namespace gk {

class GridText {
 public:
  struct GridResult {
    BoolGrid grid;      // the grid read; empty when `error` is set
    std::string error;  // what is wrong and on which line; empty on success
    [[nodiscard]] bool ok() const { return error.empty(); }
  };
  struct QueryResult {
    Node start;          // x1 y1
    Node goal;           // x2 y2
    bool blank = false;  // an empty or comment line: nothing to answer
    std::string error;   // what is wrong with the line; empty on success
    [[nodiscard]] bool ok() const { return error.empty(); }
  };

  // Reads a whole grid. Lines may end in "\r\n"; blank lines after the last row are ignored.
  // Refused: no rows, a blank line between rows, rows of different lengths, a character other
  // than '.' and '#', and sides outside the game's 2 .. 2000 cells.
  [[nodiscard]] static GridResult ParseGrid(std::istream& in);
  // Reads one query line: four whole numbers in 32-bit range, separated by blanks. An empty line
  // or one starting with '#' is blank.
  [[nodiscard]] static QueryResult ParseQuery(const std::string& line);
  // "x,y x,y ..." for a route, "none" for an empty one.
  [[nodiscard]] static std::string FormatRoute(const std::vector<Node>& route);
};

}  // namespace gk
