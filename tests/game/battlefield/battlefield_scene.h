// A small level for battlefield tests: a grid, a level controller, a main tower with its check
// points, and enemies that walk to it, in a scene run frame by frame by hand.
#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/scene.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/main_tower.h"
#include "game/battlefield/path_finder.h"
#include "game/enemies/enemy.h"
#include "game/level/game_manager.h"

namespace gk::testing {

class BattlefieldScene {
 public:
  // A width x height grid whose blocked cells are given as rows of text ('#'), row y = index.
  BattlefieldScene(int width, int height, const std::vector<std::string>& rows = {})
      : scene_(context_, "BattlefieldTest") {
    GameObject* gridObject = scene_.CreateObject("Grid");
    grid = gridObject->AddComponent<GraphBuilder>();
    grid->gridSize = {width, height};
    manager = scene_.CreateObject("GameManager")->AddComponent<GameManager>();
    towerObject = scene_.CreateObject("MainTower");
    tower = towerObject->AddComponent<MainTower>();
    checkStart = scene_.CreateObject("CheckStart");
    checkEnd = scene_.CreateObject("CheckEnd");
    tower->start = checkStart;
    tower->end = checkEnd;
    tower->GM = manager;
    Frame();  // starts the grid before anything marks it
    for (std::size_t y = 0; y < rows.size(); ++y) {
      for (std::size_t x = 0; x < rows[y].size(); ++x) {
        if (rows[y][x] == '#')
          GraphBuilder::obstaclesMap.Set(static_cast<int>(x), static_cast<int>(y), true);
      }
    }
  }

  // One frame of the scene's phases.
  void Frame(float dt = 1.0f / 60) {
    const int steps = scene_.time().BeginFrame(dt);
    scene_.StartPending();
    for (int i = 0; i < steps; ++i) {
      scene_.time().BeginFixedStep();
      scene_.FixedUpdate();
      scene_.time().EndFixedStep();
    }
    scene_.Update();
    scene_.RunRoutinesAndDelayedCalls();
    scene_.LateUpdate();
    scene_.Sweep();
  }

  // An enemy standing on a cell, walking to the main tower; it registers and searches at its start.
  PathFinder* AddEnemy(int x, int y) {
    GameObject* object = scene_.CreateObject("Enemy");
    object->transform().SetPosition(glm::vec3(static_cast<float>(x), 0, static_cast<float>(y)));
    PathFinder* finder = object->AddComponent<PathFinder>();
    Enemy* enemy = object->AddComponent<Enemy>();
    enemy->SetTarget(towerObject);
    finders.push_back(finder);
    return finder;
  }

  void PlaceTower(float x, float z) { towerObject->transform().SetPosition({x, 0, z}); }
  void PlaceCheck(int sx, int sy, int ex, int ey) {
    checkStart->transform().SetPosition({static_cast<float>(sx), 0, static_cast<float>(sy)});
    checkEnd->transform().SetPosition({static_cast<float>(ex), 0, static_cast<float>(ey)});
  }

  Scene& scene() { return scene_; }
  Context& context() { return context_; }

  GraphBuilder* grid = nullptr;
  GameManager* manager = nullptr;
  GameObject* towerObject = nullptr;
  MainTower* tower = nullptr;
  GameObject* checkStart = nullptr;
  GameObject* checkEnd = nullptr;
  std::vector<PathFinder*> finders;

 private:
  Context context_;  // the run's services
  Scene scene_;      // the level
};

}  // namespace gk::testing
