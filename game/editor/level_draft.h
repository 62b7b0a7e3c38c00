// LevelDraft: a level as the editor holds it while it is being made: a square field of cells
// with their obstacles, the keep, the building rectangle, the spawn arc, the waves and the
// starting coins. It writes itself as an ordinary level file (a scene that opens with the
// field as text) and reads such a file back, so a saved level opens in the editor again and
// saves to the same bytes.
#pragma once

#include <string>
#include <vector>

namespace gk {

// One group of a wave: `count` enemies of one kind, each after `gapTenths` tenths of a second.
struct DraftGroup {
  std::string enemy = "Goblin";
  int count = 5;
  int gapTenths = 15;
  bool operator==(const DraftGroup&) const = default;
};

// A wave: its groups, then `pause` seconds before the next wave starts.
struct DraftWave {
  std::vector<DraftGroup> groups;
  int pause = 12;
  bool operator==(const DraftWave&) const = default;
};

// A field cell's content, as the level file's map writes it.
enum class Ground : char {
  kOpen = '.',
  kWater = '~',
  kBridge = '=',  // open: enemies and towers may use it
  kCliff = '#',
  kTree = 'T',
  kPine = 'P',
  kRuin = 'R',
  kBoulder = 'o',
};

struct LevelDraft;

// A draft read from a file, or why it could not be.
struct DraftRead;

struct LevelDraft {
  static constexpr int kMinSize = 18;
  static constexpr int kMaxSize = 60;
  static constexpr int kBuildPeriod = 20;  // seconds from Play to the first wave
  static constexpr int kMaxCoins = 99999;
  static constexpr int kMaxWaves = 30;
  static constexpr int kMaxGroups = 6;
  // The enemy kinds a wave may send (their template names).
  static const std::vector<std::string>& EnemyKinds();
  // Every ground a brush paints, open ground (the eraser) first.
  static const std::vector<Ground>& Grounds();
  // "rock", "tree" ...: what the editor's buttons say.
  static const char* GroundName(Ground g);
  [[nodiscard]] static bool Blocks(Ground g) { return g != Ground::kOpen && g != Ground::kBridge; }

  std::string title = "My Level";
  int size = 24;
  std::vector<Ground> cells;  // size * size, at z * size + x
  int keepX = 12, keepZ = 3;
  int buildX0 = 1, buildZ0 = 1, buildX1 = 22, buildZ1 = 11;  // inclusive cells
  int arcFrom = 60, arcTo = 120;  // whole degrees [from, to), from +x towards +z
  int radius = 18;                // of the spawn circle round the keep, in cells
  int coins = 500;
  std::vector<DraftWave> waves;

  // A fresh field of `size` cells a side (clamped to 18..60) with a keep, a building
  // rectangle, a spawn arc on the far side and three waves of goblins and orcs.
  [[nodiscard]] static LevelDraft New(int size);

  [[nodiscard]] bool OnField(int x, int z) const { return x >= 0 && z >= 0 && x < size && z < size; }
  [[nodiscard]] Ground At(int x, int z) const;
  void Set(int x, int z, Ground g);
  // The cells enemies may spawn on: every whole degree of the arc, rounded to cells (they may
  // lie off the field: the level's checks refuse that).
  [[nodiscard]] std::vector<std::pair<int, int>> ArcCells() const;

  // The scene's file name without ".json": the title's letters and digits, other runs of
  // characters as one '_', at most 40 long; "" when the title holds no letter or digit.
  [[nodiscard]] std::string FileStem() const;
  // The whole level file.
  [[nodiscard]] std::string ToFileText() const;
  // Reads a file this class wrote; `file` names it in messages.
  [[nodiscard]] static DraftRead FromFileText(const std::string& text, const std::string& file);

  bool operator==(const LevelDraft&) const = default;
};

struct DraftRead {
  LevelDraft draft;
  std::string error;  // empty on success
};

}  // namespace gk
