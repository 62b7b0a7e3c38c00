// The ground colours of the game's scenes, read from their material palettes.
#include "support/level_grounds.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/data/json_file.h"

namespace gk::test {

namespace {
// Goes from the scene list to each scene's JSON and gathers palette colours whose material names
// are in a fixed set. Read records a file or parse error as a non-fatal test failure and still
// returns the parse, so the caller carries on with the value it holds.
JsonParse Read(const std::string& path) {
  const TextFile text = ReadTextFile(path);
  EXPECT_EQ(text.error, "") << path;
  JsonParse parse = ParseJsonText(text.text, path);
  EXPECT_EQ(parse.error, "") << path;
  return parse;
}
}  // namespace

std::map<std::string, std::vector<glm::vec3>> LevelGrounds(const std::string& assets) {
  const std::set<std::string> kGround = {
      "FieldMeadow", "FieldGrass", "FieldTileA", "FieldTileB",    "FieldDirt", "FieldDirtDark",
      "FieldWater",  "FieldShore", "FieldRock",  "FieldRockDark", "FieldHill", "FieldHillDark"};
  std::map<std::string, std::vector<glm::vec3>> found;
  const JsonParse list = Read(assets + "/scenes/scenes.json");
  for (const auto& name : list.value) {
    const std::string scene = name.get<std::string>();
    const JsonParse file = Read(assets + "/scenes/" + scene + ".json");
    // The palette can sit on any object; walk the whole tree.
    std::vector<const Json*> stack;
    // The stack keeps pointers into this copy, so it must stay alive and unchanged for the whole
    // walk.
    const Json objects = file.value.value("objects", Json::array());
    for (const auto& o : objects) stack.push_back(&o);
    while (!stack.empty()) {
      // Refers to the JSON node, not the stack's slot, so it stays valid after the pop.
      const Json& o = *stack.back();
      stack.pop_back();
      if (!o.is_object()) continue;
      const Json components = o.value("components", Json::array());
      for (const auto& c : components) {
        if (c.value("type", "") != "MaterialPalette") continue;
        for (const auto& m : c["fields"]["materials"]) {
          if (!kGround.count(m.value("name", ""))) continue;
          const auto& rgb = m["color"];
          // The scene's entry is made at its first match, so a scene without one is absent;
          // repeated colours are kept.
          found[scene].emplace_back(rgb[0].get<float>(), rgb[1].get<float>(), rgb[2].get<float>());
        }
      }
      // find gives the node in place; value() would return a copy, leaving the pushed pointers
      // dangling.
      if (const auto children = o.find("children"); children != o.end()) {
        for (const auto& child : *children) stack.push_back(&child);
      }
    }
  }
  return found;
}

}  // namespace gk::test
