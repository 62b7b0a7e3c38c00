// Reading grids and queries, writing routes.
#include "game/battlefield/grid_text.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/core/excerpt.h"
#include "game/battlefield/graph_builder.h"

namespace gk {

namespace {

std::string StripCarriageReturn(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

GridText::GridResult GridText::ParseGrid(std::istream& in) {
  // Read a byte at a time, so a line is refused at its first bad byte or at the cell past the
  // largest side, never held whole (a line of half a gigabyte costs nothing).
  GridResult result;
  // Reading the buffer directly leaves the stream's own end and fail flags untouched. A stream
  // without a buffer skips the loop and is reported as having no rows.
  std::streambuf* const bytes = in.rdbuf();
  constexpr int kEnd = std::char_traits<char>::eof();
  const auto at = [](int line, std::size_t column) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
  };
  std::vector<std::string> rows;
  int lineNumber = 0;
  int firstBlank = 0;  // line number of a blank line seen after rows, until a row follows
  for (bool more = bytes != nullptr; more;) {
    ++lineNumber;
    std::string row;
    int c = bytes->sbumpc();
    if (c == kEnd) break;  // the last line ended with its newline
    for (; c != kEnd && c != '\n'; c = bytes->sbumpc()) {
      // A '\r' is dropped only right before a newline or the end of input, which sgetc peeks at
      // without consuming. Anywhere else it falls through and is refused as a bad character.
      if (c == '\r' && (bytes->sgetc() == '\n' || bytes->sgetc() == kEnd)) continue;
      const std::size_t column = row.size() + 1;
      if (c != '.' && c != '#') {
        result.error = at(lineNumber, column) + Excerpt(std::string(1, static_cast<char>(c))) +
                       " is neither '.' (free) nor '#' (blocked)";
        return result;
      }
      // Testing before the cell is appended puts the error on the first surplus cell. Later rows
      // are stopped here at the first row's length, so the size limit below can only be met by the
      // first row.
      if (!rows.empty() && row.size() == rows.front().size()) {
        result.error = at(lineNumber, column) + "row is longer than the first row, which has " +
                       std::to_string(rows.front().size()) + " cells";
        return result;
      }
      if (row.size() == static_cast<std::size_t>(GraphBuilder::kMaxSize)) {
        result.error = at(lineNumber, column) + "row has more than " +
                       std::to_string(GraphBuilder::kMaxSize) + " cells, the most allowed";
        return result;
      }
      row += static_cast<char>(c);
    }
    // A line closed by the end of input is the last one, yet its row still has to pass the checks
    // below.
    more = c != kEnd;
    if (row.empty()) {
      if (rows.empty()) {
        result.error = at(lineNumber, 1) + "empty line before the first row";
        return result;
      }
      // A blank line is only remembered here, because it is an error only if another row follows.
      // Keeping the first one makes the message point at where the gap begins.
      if (firstBlank == 0) firstBlank = lineNumber;
      continue;
    }
    if (firstBlank != 0) {
      result.error = at(firstBlank, 1) + "empty line between rows";
      return result;
    }
    // Longer rows were refused while reading, so only a short row gets here. The column is the one
    // where its next cell was expected.
    if (!rows.empty() && row.size() != rows.front().size()) {
      result.error = at(lineNumber, row.size() + 1) + "row ends after " +
                     std::to_string(row.size()) + " cells, the first row has " +
                     std::to_string(rows.front().size());
      return result;
    }
    if (static_cast<int>(rows.size()) == GraphBuilder::kMaxSize) {
      result.error = at(lineNumber, 1) + "more than " + std::to_string(GraphBuilder::kMaxSize) +
                     " rows, the most allowed";
      return result;
    }
    rows.push_back(std::move(row));
  }
  if (rows.empty()) {
    result.error = "the grid has no rows";
    return result;
  }
  const int width = static_cast<int>(rows.front().size());
  const int height = static_cast<int>(rows.size());
  if (width < GraphBuilder::kMinSize || height < GraphBuilder::kMinSize) {
    const std::string where = width < GraphBuilder::kMinSize
                                  ? at(1, static_cast<std::size_t>(width) + 1)
                                  : at(height + 1, 1);
    result.error = where + "the grid is " + std::to_string(width) + " x " + std::to_string(height) +
                   " cells; it needs at least " + std::to_string(GraphBuilder::kMinSize) +
                   " on each side";
    return result;
  }
  result.grid = BoolGrid(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      result.grid.Set(x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#');
    }
  }
  return result;
}

GridText::QueryResult GridText::ParseQuery(const std::string& rawLine) {
  QueryResult result;
  const std::string line = StripCarriageReturn(rawLine);
  const std::size_t first = line.find_first_not_of(" \t");
  // The '#' counts as a comment mark even after leading blanks, though in a grid the same
  // character is a blocked cell.
  if (first == std::string::npos || line[first] == '#') {
    result.blank = true;
    return result;
  }
  int values[4] = {0, 0, 0, 0};
  int count = 0;
  std::size_t pos = first;
  while (pos < line.size()) {
    // For the last word the search finds no blank and returns npos, which min turns into the
    // line's length.
    const std::size_t endOfWord = std::min(line.find_first_of(" \t", pos), line.size());
    const std::string word = line.substr(pos, endOfWord - pos);
    // A fifth word is refused before it is parsed, so "1 2 3 4 x" complains of too many numbers,
    // not of a bad one. This also keeps the write to values in bounds.
    if (count == 4) {
      result.error = "expected four numbers x1 y1 x2 y2, found more (" + Excerpt(word) + ")";
      return result;
    }
    int value = 0;
    const char* begin = word.data();
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // The range is tested first because from_chars reports it for any overlong run of digits, even
    // with letters behind it.
    if (ec == std::errc::result_out_of_range) {
      result.error = Excerpt(word) + " is out of the 32-bit range";
      return result;
    }
    // Stopping short of the word's end means trailing characters, as in "12a" or "1.5". A leading
    // minus is accepted but a leading plus is not.
    if (ec != std::errc() || ptr != end) {
      result.error = Excerpt(word) + " is not a whole number";
      return result;
    }
    values[count++] = value;
    pos = line.find_first_not_of(" \t", endOfWord);
    // Trailing blanks end the loop here, so they never count as a word.
    if (pos == std::string::npos) break;
  }
  if (count < 4) {
    result.error = "expected four numbers x1 y1 x2 y2, found " + std::to_string(count);
    return result;
  }
  // Nothing here compares the cells with a grid, so negative or far-off coordinates pass through
  // to the caller.
  result.start = Node(values[0], values[1]);
  result.goal = Node(values[2], values[3]);
  return result;
}

std::string GridText::FormatRoute(const std::vector<Node>& route) {
  if (route.empty()) return "none";
  std::string out;
  for (const Node& n : route) {
    // The separator goes before every cell but the first, so a route of (0, 0) and (0, 1) prints
    // as "0,0 0,1" with no blank at the end.
    if (!out.empty()) out += ' ';
    out += std::to_string(n.x());
    out += ',';
    out += std::to_string(n.y());
  }
  return out;
}

}  // namespace gk
