// Grid files and route queries of the route tool: what reads, and the messages for what does not.
#include "game/battlefield/grid_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace gk {
namespace {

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
  const std::pair<const char*, const char*> cases[] = {
      {"", "no rows"},
      {"\n...\n...\n", "line 1: empty line before the first row"},
      {"...\n.x.\n", "line 2, column 2: 'x'"},
      {"...\n..\n", "line 2: row has 2 cells, the first row has 3"},
      {"...\n\n...\n", "line 2: empty line between rows"},
      {".\n.\n", "needs at least 2"},
      {"..\n", "needs at least 2"},
      {"... \n...\n", "line 1, column 4: ' '"},
  };
  for (const auto& [text, expected] : cases) {
    std::istringstream in(text);
    const GridText::GridResult result = GridText::ParseGrid(in);
    EXPECT_FALSE(result.ok()) << text;
    EXPECT_NE(result.error.find(expected), std::string::npos)
        << "'" << text << "' gave: " << result.error;
  }
  std::istringstream wide(std::string(2001, '.') + "\n" + std::string(2001, '.') + "\n");
  EXPECT_NE(GridText::ParseGrid(wide).error.find("at most 2000"), std::string::npos);
}

TEST(GridText, QueriesAndTheirErrors) {
  const GridText::QueryResult good = GridText::ParseQuery("  -1 2\t30 -4000 \r");
  ASSERT_TRUE(good.ok()) << good.error;
  EXPECT_EQ(good.start, Node(-1, 2));
  EXPECT_EQ(good.goal, Node(30, -4000));
  EXPECT_TRUE(GridText::ParseQuery("").blank);
  EXPECT_TRUE(GridText::ParseQuery("   # a comment").blank);
  const std::pair<const char*, const char*> bad[] = {
      {"1 2 3", "found 3"},
      {"1 2 3 4 5", "found more"},
      {"1 2 x 4", "'x' is not a whole number"},
      {"1 2 3.5 4", "'3.5' is not a whole number"},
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
