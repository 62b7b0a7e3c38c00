// EnemyFactory: the level's wave spawner. After the build period that follows Play, runs the
// waves one after another; each spawns its groups one enemy at a time at a random point of a
// circle around the main tower, or of the arc of it that the level's enemies come from.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/battlefield/node.h"
#include "game/level/endless_waves.h"
#include "game/level/wave.h"

namespace gk {

class EnemyFactory : public Component {
  GK_COMPONENT(EnemyFactory)

  // The level's instance, published when the component is created.
  static thread_local Ref<EnemyFactory> current;

  Ref<GameObject> target;   // the main tower's object: spawn-circle centre, every enemy's goal
  float respDistance = 10;  // radius of the spawn circle
  int waveCounter = 0;      // index of the wave that runs now (or ran last)
  std::vector<Wave> waves;  // in play order; at least one
  float buildPeriod = 0;    // seconds from Play to the first wave, for building
  // The arc of the spawn circle the enemies come from, in whole degrees [from, to) counted
  // from +x towards +z; the whole circle by default. REQUIRES from < to <= from + 360.
  glm::vec2 spawnArc{0, 360};
  // Set for a play in Endless (before Play): the waves after the level's own come from it.
  std::shared_ptr<const EndlessWaves> endless;

  // A point of the spawn circle: where it lies and the cell it is in.
  struct SpawnPoint {
    glm::vec3 at{0};
    Node cell;
  };
  // The spawn circle's point `degrees` round from +x towards +z, the circle laid around
  // `centre` (the main tower's position).
  [[nodiscard]] SpawnPoint SpawnPointAt(const glm::vec3& centre, int degrees) const;
  // The cells of an arc of the spawn circle around `centre` (the level's spawnArc, or a group's
  // own), one every `everyDegrees` degrees from its first (its last excluded): where the routes
  // the enemies walk begin.
  [[nodiscard]] std::vector<Node> SpawnArcCells(const glm::vec3& centre, int everyDegrees) const {
    return SpawnArcCells(centre, everyDegrees, spawnArc);
  }
  [[nodiscard]] std::vector<Node> SpawnArcCells(const glm::vec3& centre, int everyDegrees,
                                                const glm::vec2& arc) const;

  void Reflect(FieldVisitor& v) override;
  // Refuses a level without waves, negative delays and groups without an enemy template.
  [[nodiscard]] std::string CheckLoaded() const override;
  // The checks of every wave's pause and groups, the messages naming the list as `name`
  // ("waves"); "" when they pass.
  [[nodiscard]] static std::string CheckWaves(const std::vector<Wave>& waves,
                                              const std::string& name);
  void Awake() override;

  // Runs the wave at `waveCounter` and shows its number, after the build period if there is
  // one.
  void StartGenerate();
  // Ends the build period now: the first wave begins at once. Nothing once it has begun.
  void EndBuildPeriod();
  // Seconds of building left before the first wave; 0 once it has begun or before Play.
  [[nodiscard]] float BuildTimeLeft() const;
  // Moves on to the next wave, if there is one.
  void NextWave();
  // Ends the relax period before the next wave early ("next wave now"): the next wave starts
  // at once and the relax period's own end does nothing. False outside a relax period or
  // when no wave follows.
  // Pays NextWaveBonus() first.
  bool NextWaveNow();
  // The coins "next wave now" pays for the time it cuts: 1 for every whole 2 s left of the
  // build or relax period; 0 when it cannot be called.
  [[nodiscard]] int NextWaveBonus() const;
  // The first wave has begun.
  [[nodiscard]] bool started() const { return started_; }
  // An enemy of the level has spawned.
  [[nodiscard]] bool spawnedAny() const { return spawnedAny_; }
  // In the build period, or in a relax period with a wave after it.
  [[nodiscard]] bool CanCallNextWave() const;
  // Seconds of game time until the build or relax period ends (0 outside one).
  [[nodiscard]] double SecondsToNextWave() const;
  // Spawns a copy of `enemy` at `position` under the factory's object.
  GameObject* Generate(const Prefab& enemy, const glm::vec3& position);
  // A random point of the spawn circle: a whole number of degrees in [0, 360).
  [[nodiscard]] glm::vec3 RandomPosition();
  // The same on `arc`, whole degrees [from, to).
  [[nodiscard]] glm::vec3 RandomPosition(glm::vec2 arc);
  // The arcs the enemies still to come arrive from: the level's own, then each arc of its own
  // that a group of the waves left comes from, once each in the waves' order.
  [[nodiscard]] std::vector<glm::vec2> Arcs() const;

 private:
  friend struct Wave;
  // Shows the running wave's number on the HUD and reports it.
  void ShowWave();
  // Runs the wave at `waveCounter`.
  void BeginWaves();
  // Waits out the build period, then BeginWaves unless EndBuildPeriod came first.
  Routine BuildPeriod();

  bool building_ = false;    // between Play and the end of the build period
  float buildEnds_ = 0;      // the game time at which the build period ends
  bool started_ = false;     // the first wave has begun
  bool spawnedAny_ = false;  // the first enemy has spawned
  bool relaxing_ = false;    // a wave's relax period runs
  int relaxTicket_ = 0;      // numbers the relax periods, so a skipped one's end does nothing
  double relaxEnds_ = 0;     // game time at which it ends
};

inline thread_local Ref<EnemyFactory> EnemyFactory::current;

}  // namespace gk
