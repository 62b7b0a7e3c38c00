// The ground colours of the game's scenes, as their material palettes give them: for tests
// that hold a colour (an enemy's figure, a sign on the field) apart from every ground.
#pragma once

#include <glm/vec3.hpp>
#include <map>
#include <string>
#include <vector>

namespace gk::test {

// The colours of every ground material (meadow, grass, tiles, dirt, water, shore, rock,
// hills) in each scene of `assets`/scenes/scenes.json that names one, by scene.
[[nodiscard]] std::map<std::string, std::vector<glm::vec3>> LevelGrounds(const std::string& assets);

}  // namespace gk::test
