// Route search speed: the literal reference search against the game's finder on the same
// seeded grids, and the game's finder against two breadth-first floors that visit every
// reachable cell once: the leanest walk there is, and one with the finder's own neighbour rule.
#include <benchmark/benchmark.h>

#include <cstdint>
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
  const double counted = static_cast<double>(finder.closed.size() - 1);
  state.counters["picked"] = counted;
  // Time per picked (or visited) cell, so that a search and a floor compare directly.
  state.counters["per_cell"] =
      benchmark::Counter(counted, benchmark::Counter::kIsIterationInvariantRate |
                                    benchmark::Counter::kInvert);
}

void BM_Fast(benchmark::State& state, const std::string& name) {
  const Case& c = Get(name);
  gk::GraphBuilder::obstaclesMap = c.grid;
  gk::PathFinder finder;
  for (auto _ : state) {
    finder.FindPath(c.start, c.goal);
    benchmark::DoNotOptimize(finder.path.data());
  }
  const double counted = static_cast<double>(finder.pickedCount());
  state.counters["picked"] = counted;
  // Time per picked (or visited) cell, so that a search and a floor compare directly.
  state.counters["per_cell"] =
      benchmark::Counter(counted, benchmark::Counter::kIsIterationInvariantRate |
                                    benchmark::Counter::kInvert);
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
  const double counted = static_cast<double>(visited);
  state.counters["picked"] = counted;
  // Time per picked (or visited) cell, so that a search and a floor compare directly.
  state.counters["per_cell"] =
      benchmark::Counter(counted, benchmark::Counter::kIsIterationInvariantRate |
                                    benchmark::Counter::kInvert);
}

// The same walk with the finder's own neighbour rule, as lean as the one above: four
// orthogonal steps, and the four diagonals where both cells beside the step are free, from
// cells away from the grid's outer two rows. A cell's byte says whether it is blocked (bit 0;
// the border is blocked) and whether diagonals may leave it (bit 1). A step writes its cell at
// the queue's end and moves the end on only when the cell is new and the step allowed, so the
// walk makes no guess on a random field: no bounds check, no division, no branch per step.
void BM_BFSFinderRule(benchmark::State& state, const std::string& name) {
  const Case& c = Get(name);
  const BoolGrid& grid = c.grid;
  const int w = grid.width();
  const int h = grid.height();
  const std::size_t stride = static_cast<std::size_t>(h) + 2;
  constexpr std::uint8_t kBlocked = 1;
  constexpr std::uint8_t kDiagonals = 2;
  std::vector<std::uint8_t> cells((static_cast<std::size_t>(w) + 2) * stride, kBlocked);
  std::vector<std::uint8_t> walls(cells.size(), 1);
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      const std::size_t at = (x + 1) * stride + (y + 1);
      const bool blocked = grid.Get(x, y);
      const bool inner = x >= 2 && x <= w - 2 && y >= 2 && y <= h - 2;
      cells[at] = (blocked ? kBlocked : 0) | (inner ? kDiagonals : 0);
      walls[at] = blocked ? 1 : 0;
    }
  }
  std::vector<std::uint8_t> seen(walls.size());
  // Room for the last cell's eight writes past the end of what is queued.
  std::vector<std::uint32_t> queue(static_cast<std::size_t>(w) * h + 8);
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
    const std::uint8_t* info = cells.data();
    s[start] = 1;
    q[tail++] = start;
    auto offer = [&](std::uint32_t next, unsigned allowed) {
      const unsigned fresh = allowed & (s[next] ^ 1u);
      s[next] |= static_cast<std::uint8_t>(fresh);
      q[tail] = next;
      tail += fresh;
    };
    while (head < tail) {
      const std::uint32_t cell = q[head++];
      offer(cell + up, 1);
      offer(cell - up, 1);
      offer(cell + 1, 1);
      offer(cell - 1, 1);
      const unsigned diagonals = (info[cell] >> 1) & 1u;
      const unsigned east = diagonals & ~info[cell + up];
      const unsigned west = diagonals & ~info[cell - up];
      const unsigned north = ~info[cell + 1] & 1u;
      const unsigned south = ~info[cell - 1] & 1u;
      offer(cell + up + 1, east & north);
      offer(cell - up + 1, west & north);
      offer(cell - up - 1, west & south);
      offer(cell + up - 1, east & south);
    }
    visited = tail;
    benchmark::DoNotOptimize(q);
  }
  const double counted = static_cast<double>(visited);
  state.counters["picked"] = counted;
  // Time per picked (or visited) cell, so that a search and a floor compare directly.
  state.counters["per_cell"] =
      benchmark::Counter(counted, benchmark::Counter::kIsIterationInvariantRate |
                                    benchmark::Counter::kInvert);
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
