// Grid files and route queries of the route tool: what reads, and the messages for what does not.
#include "game/battlefield/grid_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

namespace gk {
namespace {

// Feeds in-memory text to the grid and query parsers and checks either the parsed cells and
// numbers or the error text. A parse returns a result object: ok() tells success from failure, and
// error carries the place and the reason. The grid tests go from a good grid to malformed ones,
// then to the size limits, and last to a stream without an end, which shows that the limit acts
// during reading. Queries and the printed form of a route close the file.
TEST(GridText, ReadsRowsAsYAndColumnsAsX) {
  std::istringstream in("..#\r\n#..\n\n\n");
  const GridText::GridResult result = GridText::ParseGrid(in);
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.grid.width(), 3);
  EXPECT_EQ(result.grid.height(), 2);
  EXPECT_TRUE(result.grid.Get(2, 0));
  EXPECT_TRUE(result.grid.Get(0, 1));
  EXPECT_FALSE(result.grid.Get(1, 1));
}

TEST(GridText, BadGridsNameTheLine) {
  // Lines and columns in the messages count from 1, while the grid's own cells count from 0. The
  // keys are string views because one text holds a zero byte: its explicit length of 10 keeps the
  // bytes after it, where a plain literal would end at two dots.
  const std::pair<std::string_view, const char*> cases[] = {
      {"", "no rows"},
      {"\n...\n...\n", "line 1, column 1: empty line before the first row"},
      {"...\n.x.\n", "line 2, column 2: \"x\" is neither"},
      {"...\n..\n", "line 2, column 3: row ends after 2 cells, the first row has 3"},
      {"...\n....\n", "line 2, column 4: row is longer than the first row, which has 3 cells"},
      {"...\n\n...\n", "line 2, column 1: empty line between rows"},
      {".\n.\n", "line 1, column 2: the grid is 1 x 2 cells; it needs at least 2"},
      {"..\n", "line 2, column 1: the grid is 2 x 1 cells; it needs at least 2"},
      {"... \n...\n", "line 1, column 4: \" \""},
      // Bytes that would cut or split the message are written as escapes.
      {std::string_view("..\0.\n....\n", 10), "line 1, column 3: \"\\x00\" is neither"},
      {"..\r.\n", "line 1, column 3: \"\\r\" is neither"},
      {"..\xff\n", "line 1, column 3: \"\\xff\" is neither"},
  };
  for (const auto& [text, expected] : cases) {
    // The braces matter: with parentheses this line would declare a function named in.
    std::istringstream in{std::string(text)};
    const GridText::GridResult result = GridText::ParseGrid(in);
    EXPECT_FALSE(result.ok()) << text;
    EXPECT_NE(result.error.find(expected), std::string::npos)
        << "'" << text << "' gave: " << result.error;
  }
  // One cell over the limit, and compared with the whole message rather than a part of it.
  std::istringstream wide(std::string(2001, '.') + "\n" + std::string(2001, '.') + "\n");
  EXPECT_EQ(GridText::ParseGrid(wide).error,
            "line 1, column 2001: row has more than 2000 cells, the most allowed");
  std::string rows;
  for (int i = 0; i < 2001; ++i) rows += "..\n";
  std::istringstream tooTall(rows);
  EXPECT_EQ(GridText::ParseGrid(tooTall).error,
            "line 2001, column 1: more than 2000 rows, the most allowed");
}

// A stream of '.' that never ends its line: the reader stops at the cell past the largest side
// instead of holding the line whole.
class EndlessRow : public std::streambuf {
 public:
  std::size_t given = 0;  // bytes handed out so far

 protected:
  // Called whenever the block is used up. It never reports the end of the stream, so a reader that
  // waited for a newline would not come back.
  int_type underflow() override {
    std::fill(std::begin(block_), std::end(block_), '.');
    setg(block_, block_, block_ + sizeof block_);
    given += sizeof block_;
    return traits_type::to_int_type('.');
  }

 private:
  char block_[64];
};

TEST(GridText, AnEndlessLineIsRefusedAtTheCellPastTheLimit) {
  EndlessRow endless;
  std::istream in(&endless);
  const GridText::GridResult result = GridText::ParseGrid(in);
  EXPECT_EQ(result.error, "line 1, column 2001: row has more than 2000 cells, the most allowed");
  // Reaching cell 2001 takes 32 blocks of 64, or 2048 bytes. The bound is 2065, so one more block,
  // 2112 bytes, would fail.
  EXPECT_LE(endless.given, 2001u + 64) << "read no further than the limit";
}

TEST(GridText, QueriesAndTheirErrors) {
  // Spaces, a tab and a trailing carriage return only separate or surround the four numbers.
  const GridText::QueryResult good = GridText::ParseQuery("  -1 2\t30 -4000 \r");
  ASSERT_TRUE(good.ok()) << good.error;
  EXPECT_EQ(good.start, Node(-1, 2));
  EXPECT_EQ(good.goal, Node(30, -4000));
  // Empty and comment lines set blank, so a caller can skip them without reporting an error.
  EXPECT_TRUE(GridText::ParseQuery("").blank);
  EXPECT_TRUE(GridText::ParseQuery("   # a comment").blank);
  // A query is exactly four whole numbers parted by white space, so "1,2" is one bad word, not two
  // numbers.
  const std::pair<const char*, const char*> bad[] = {
      {"1 2 3", "found 3"},
      {"1 2 3 4 5", "found more"},
      {"1 2 x 4", "\"x\" is not a whole number"},
      {"1 2 3.5 4", "\"3.5\" is not a whole number"},
      {"1 2 3 \x01\x02", "\"\\x01\\x02\" is not a whole number"},
      {"1 2 3 99999999999", "out of the 32-bit range"},
      {"1,2 3,4", "not a whole number"},
  };
  for (const auto& [line, expected] : bad) {
    const GridText::QueryResult result = GridText::ParseQuery(line);
    EXPECT_FALSE(result.ok()) << line;
    EXPECT_NE(result.error.find(expected), std::string::npos) << line << " gave: " << result.error;
  }
  EXPECT_EQ(GridText::FormatRoute({}), "none");
  EXPECT_EQ(GridText::FormatRoute({Node(0, 0), Node(-1, 5)}), "0,0 -1,5");
}

}  // namespace
}  // namespace gk
