// Route search speed: the literal reference search against the game's finder on the same
// seeded grids, and the game's finder against two breadth-first floors that visit every
// reachable cell once: the leanest walk there is, and one with the finder's own neighbour rule.
#include <benchmark/benchmark.h>

#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "game/battlefield/bool_grid.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/literal_route_finder.h"
#include "game/battlefield/path_finder.h"

namespace {

using gk::BoolGrid;
using gk::Node;

struct Case {
  BoolGrid grid;
  Node start;
  Node goal;
};

// A free field, corner to corner.
Case OpenField(int side) { return {BoolGrid(side, side), Node(0, 0), Node(side - 1, side - 1)}; }

// 30% random blocks; the goal free but walled in by its eight neighbours, so the search picks
// every cell it can reach before it gives up. The start's own corner is cleared so that it
// joins the field's large connected part.
Case WalledBlocks(int side) {
  std::mt19937 rng(301);
  std::bernoulli_distribution blocked(0.30);
  Case c{BoolGrid(side, side), Node(1, 1), Node(side / 2, side / 2)};
  for (int x = 0; x < side; ++x) {
    for (int y = 0; y < side; ++y) c.grid.Set(x, y, blocked(rng));
  }
  for (int x = 0; x < 6; ++x) {
    for (int y = 0; y < 6; ++y) c.grid.Set(x, y, false);
  }
  const int gx = c.goal.x();
  const int gy = c.goal.y();
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) c.grid.Set(gx + dx, gy + dy, !(dx == 0 && dy == 0));
  }
  return c;
}

const Case& Get(const std::string& name) {
  static std::map<std::string, Case> cases;
  auto it = cases.find(name);
  if (it != cases.end()) return it->second;
  Case c = name == "open100"     ? OpenField(100)
           : name == "blocks300" ? WalledBlocks(300)
           : name == "open2000"  ? OpenField(2000)
                                 : WalledBlocks(2000);
  return cases.emplace(name, std::move(c)).first->second;
}

void BM_Literal(benchmark::State& state, const std::string& name) {
  const Case& c = Get(name);
  gk::literal::LiteralRouteFinder finder(c.grid);
  for (auto _ : state) {
    finder.FindPath(c.start, c.goal);
    benchmark::DoNotOptimize(finder.path.data());
  }
  state.counters["picked"] = static_cast<double>(finder.closed.size() - 1);
}

void BM_Fast(benchmark::State& state, const std::string& name) {
  const Case& c = Get(name);
  gk::GraphBuilder::obstaclesMap = c.grid;
  gk::PathFinder finder;
  for (auto _ : state) {
    finder.FindPath(c.start, c.goal);
    benchmark::DoNotOptimize(finder.path.data());
  }
  state.counters["picked"] = static_cast<double>(finder.pickedCount());
}

// The floor: breadth-first over the four orthogonal steps, on a copy of the grid with a
// blocked border, so a step is one add and one test, with no bounds check and no division.
// Under the finder's rule a diagonal step needs both cells beside it free, so this reaches
// exactly the cells the finder can: every reachable cell visited once, as cheaply as can be.
void BM_BFS(benchmark::State& state, const std::string& name) {
  const Case& c = Get(name);
  const BoolGrid& grid = c.grid;
  const int w = grid.width();
  const int h = grid.height();
  const std::size_t stride = static_cast<std::size_t>(h) + 2;
  // 1 = blocked or seen; the border is blocked.
  std::vector<std::uint8_t> walls((static_cast<std::size_t>(w) + 2) * stride, 1);
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) walls[(x + 1) * stride + (y + 1)] = grid.Get(x, y) ? 1 : 0;
  }
  std::vector<std::uint8_t> seen(walls.size());
  std::vector<std::uint32_t> queue(static_cast<std::size_t>(w) * h);
  const std::uint32_t start =
      static_cast<std::uint32_t>((c.start.x() + 1) * stride + (c.start.y() + 1));
  const std::uint32_t up = static_cast<std::uint32_t>(stride);
  std::size_t visited = 0;
  for (auto _ : state) {
    std::copy(walls.begin(), walls.end(), seen.begin());
    std::uint32_t* q = queue.data();
    std::size_t head = 0;
    std::size_t tail = 0;
    std::uint8_t* s = seen.data();
    s[start] = 1;
    q[tail++] = start;
    while (head < tail) {
      const std::uint32_t cell = q[head++];
      for (const std::uint32_t next : {cell + up, cell - up, cell + 1, cell - 1}) {
        if (s[next]) continue;
        s[next] = 1;
        q[tail++] = next;
      }
    }
    visited = tail;
    benchmark::DoNotOptimize(q);
  }
  state.counters["picked"] = static_cast<double>(visited);
}

// The same walk with the finder's own neighbour rule: four orthogonal steps, and the four
// diagonals where both cells beside the step are free, away from the grid's outer two rows.
// Cells carry their coordinates (x in the high half), so nothing is divided.
void BM_BFSFinderRule(benchmark::State& state, const std::string& name) {
  const Case& c = Get(name);
  const BoolGrid& grid = c.grid;
  const int w = grid.width();
  const int h = grid.height();
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(w) * h);
  std::vector<std::uint32_t> queue(static_cast<std::size_t>(w) * h);
  const std::uint8_t* blocked = grid.data();
  std::size_t visited = 0;
  for (auto _ : state) {
    std::fill(seen.begin(), seen.end(), 0);
    std::size_t head = 0;
    std::size_t tail = 0;
    auto offer = [&](int x, int y) {
      if (x < 0 || x >= w || y < 0 || y >= h) return;
      const std::size_t cell = static_cast<std::size_t>(x) * h + y;
      if (blocked[cell] || seen[cell]) return;
      seen[cell] = 1;
      queue[tail++] = static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(y);
    };
    auto freeAt = [&](int x, int y) { return blocked[static_cast<std::size_t>(x) * h + y] == 0; };
    offer(c.start.x(), c.start.y());
    while (head < tail) {
      const std::uint32_t packed = queue[head++];
      const int i = static_cast<int>(packed >> 16);
      const int j = static_cast<int>(packed & 0xffff);
      offer(i + 1, j);
      offer(i - 1, j);
      offer(i, j + 1);
      offer(i, j - 1);
      if (i >= 2 && i <= w - 2 && j >= 2 && j <= h - 2) {
        if (freeAt(i + 1, j) && freeAt(i, j + 1)) offer(i + 1, j + 1);
        if (freeAt(i, j + 1) && freeAt(i - 1, j)) offer(i - 1, j + 1);
        if (freeAt(i - 1, j) && freeAt(i, j - 1)) offer(i - 1, j - 1);
        if (freeAt(i, j - 1) && freeAt(i + 1, j)) offer(i + 1, j - 1);
      }
    }
    visited = tail;
    benchmark::DoNotOptimize(queue.data());
  }
  state.counters["picked"] = static_cast<double>(visited);
}

BENCHMARK_CAPTURE(BM_Literal, open100, std::string("open100"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Fast, open100, std::string("open100"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Literal, blocks300, std::string("blocks300"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Fast, blocks300, std::string("blocks300"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Fast, open2000, std::string("open2000"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Fast, blocks2000, std::string("blocks2000"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BFS, blocks300, std::string("blocks300"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BFS, blocks2000, std::string("blocks2000"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BFSFinderRule, blocks300, std::string("blocks300"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BFSFinderRule, blocks2000, std::string("blocks2000"))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
