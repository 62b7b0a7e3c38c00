// Services of a context and of a scene: each kept by its type, apart from every other
// context's and scene's, whatever order the types are first asked for in.
#include <gtest/gtest.h>

#include "engine/core/context.h"
#include "engine/core/scene.h"

namespace gk {
namespace {

struct Clock {
  int ticks = 0;
};
struct Mixer {
  int voices = 0;
};
// A per-scene service, made from its scene.
struct Grid {
  explicit Grid(Scene& s) : scene(&s) {}
  Scene* scene;
};
struct Canvas {
  explicit Canvas(Scene& s) : scene(&s) {}
  Scene* scene;
};

TEST(Services, EachTypeHasItsOwnServicePerContextAndPerScene) {
  Context first;
  Context second;
  // A type nobody has asked for yet, and one asked for but never set, find nothing.
  EXPECT_EQ(first.Find<Mixer>(), nullptr);
  Clock clock;
  first.Set(&clock);
  EXPECT_EQ(first.Find<Clock>(), &clock);
  EXPECT_EQ(first.Find<Mixer>(), nullptr);
  EXPECT_EQ(second.Find<Clock>(), nullptr);

  Mixer& owned = second.Own<Mixer>();
  owned.voices = 3;
  EXPECT_EQ(second.Find<Mixer>(), &owned);
  EXPECT_EQ(first.Find<Mixer>(), nullptr);
  // Owning one replaces a pointer that was set; setting nullptr takes it away.
  Clock& kept = first.Own<Clock>();
  EXPECT_EQ(first.Find<Clock>(), &kept);
  first.Set<Clock>(nullptr);
  EXPECT_EQ(first.Find<Clock>(), nullptr);

  Scene a(first, "A");
  Scene b(first, "B");
  EXPECT_EQ(a.FindService<Canvas>(), nullptr);
  Grid& grid = b.Service<Grid>();
  EXPECT_EQ(grid.scene, &b);
  EXPECT_EQ(&b.Service<Grid>(), &grid);  // made once
  EXPECT_EQ(b.FindService<Grid>(), &grid);
  EXPECT_EQ(a.FindService<Grid>(), nullptr);
  Canvas& canvas = a.Service<Canvas>();
  EXPECT_EQ(canvas.scene, &a);
  EXPECT_EQ(a.FindService<Canvas>(), &canvas);
  EXPECT_EQ(b.FindService<Canvas>(), nullptr);
  EXPECT_NE(&a.Service<Grid>(), &grid);
}

}  // namespace
}  // namespace gk
