// LevelDraft: the field, and the level file written from it and read back.
#include "game/editor/level_draft.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "game/battlefield/node.h"

namespace gk {

namespace {

using Json = nlohmann::ordered_json;

// Keeps a square field of ground cells with its keep, building rectangle, spawn arc and waves, and
// turns it into a level file and back. ToFileText writes an opening comment with a text map, then
// a JSON scene derived from the same draft. FromFileText takes the terrain from the map alone and
// the numbers and title from a few JSON objects found by id. The scenery and obstacles in the JSON
// are never read back. So the map markers, object ids and field names used by the writer and the
// reader must change together.
constexpr const char* kMapIntro = "// The field, far side up";
// Three spaces mark a map row; the other comment lines have a single space after the slashes, so
// they are not taken for rows.
constexpr const char* kMapRow = "//   ";

// Covers the grounds that fall to the default case in ToFileText, where at() throws for a missing
// key. A new kind of ground needs an entry here or a case of its own there.
const std::map<Ground, const char*> kTemplates = {{Ground::kTree, "$FieldTree"},
                                                  {Ground::kPine, "$FieldPine"},
                                                  {Ground::kRuin, "$FieldRuin"},
                                                  {Ground::kBoulder, "$FieldRock"}};

// The colours of the shared scenery materials the written field uses.
const std::vector<std::pair<const char*, std::vector<double>>> kPalette = {
    {"FieldMeadow", {0.4, 0.58, 0.28, 1}},      {"FieldGrass", {0.3, 0.5, 0.24, 1}},
    {"FieldTileA", {0.44, 0.68, 0.32, 1}},      {"FieldDirt", {0.6, 0.46, 0.3, 1}},
    {"FieldTrunk", {0.42, 0.28, 0.16, 1}},      {"FieldLeaves", {0.22, 0.48, 0.2, 1}},
    {"FieldLeavesLight", {0.32, 0.58, 0.24, 1}}, {"FieldPineLeaves", {0.16, 0.38, 0.22, 1}},
    {"FieldRock", {0.58, 0.56, 0.53, 1}},       {"FieldRockDark", {0.42, 0.41, 0.4, 1}},
    {"FieldRuinStone", {0.66, 0.62, 0.55, 1}},  {"FieldWood", {0.45, 0.32, 0.2, 1}},
    {"FieldWoodLight", {0.62, 0.48, 0.32, 1}},  {"FieldHedge", {0.2, 0.42, 0.18, 1}},
    {"FieldKeepStone", {0.8, 0.77, 0.7, 1}},    {"FieldKeepTrim", {0.66, 0.63, 0.58, 1}},
    {"FieldRoof", {0.66, 0.22, 0.16, 1}},       {"FieldBanner", {0.95, 0.8, 0.2, 1}},
    {"FieldWater", {0.25, 0.52, 0.8, 1}},       {"FieldShore", {0.76, 0.7, 0.5, 1}},
    {"FieldCliff", {0.5, 0.46, 0.42, 1}},       {"FieldCliffTop", {0.36, 0.5, 0.28, 1}},
};

Json Vec(double x, double y, double z) { return Json::array({x, y, z}); }

// castShadows is written only when switched off; otherwise the component keeps its own default.
// The thin ground plates pass false.
Json Box(const std::string& name, Json position, Json scale, const char* material,
         bool shadows = true) {
  Json fields = {{"mesh", 0}, {"materialName", material}};
  if (!shadows) fields["castShadows"] = false;
  return {{"name", name},
          {"position", std::move(position)},
          {"scale", std::move(scale)},
          {"components", Json::array({{{"type", "MeshRenderer"}, {"fields", fields}}})}};
}

// A fixed turn per cell, so trees and rocks do not all face one way and the file depends
// on nothing but the field.
int TurnOf(int x, int z) { return ((x * 7 + z * 13) % 24) * 15; }

// Searches the given list only, not the children of its objects, so the objects FromFileText looks
// for must stay at the top level. The pointer returned points into `objects` and lives no longer
// than it.
const Json* FindById(const Json& objects, const std::string& id) {
  for (const Json& o : objects) {
    if (o.is_object() && o.value("id", "") == id) return &o;
  }
  return nullptr;
}

// Takes a null object so that it can wrap FindById directly; a missing object, component or
// "fields" all come out as null.
const Json* FieldsOf(const Json* object, const std::string& type) {
  if (!object || !object->contains("components")) return nullptr;
  for (const Json& c : (*object)["components"]) {
    if (c.value("type", "") == type && c.contains("fields")) return &c["fields"];
  }
  return nullptr;
}

}  // namespace

// Bare names, as a DraftGroup holds them: ToFileText puts "$" in front and FromFileText takes it
// off again.
const std::vector<std::string>& LevelDraft::EnemyKinds() {
  static const std::vector<std::string> kinds = {"Goblin", "Wolf", "Orc",    "Shieldbearer",
                                                 "Troll",  "Ogre", "Bat", "Sapper"};
  return kinds;
}

// This list is also the reader's alphabet: FromFileText accepts a terrain character only if it is
// the value of a ground listed here. A ground left out could be written to a map but not read
// back.
const std::vector<Ground>& LevelDraft::Grounds() {
  static const std::vector<Ground> grounds = {Ground::kOpen,  Ground::kBoulder, Ground::kTree,
                                              Ground::kPine,  Ground::kRuin,    Ground::kWater,
                                              Ground::kBridge, Ground::kCliff};
  return grounds;
}

// kOpen is called "erase" because setting it clears a cell.
const char* LevelDraft::GroundName(Ground g) {
  switch (g) {
    case Ground::kOpen: return "erase";
    case Ground::kWater: return "water";
    case Ground::kBridge: return "bridge";
    case Ground::kCliff: return "cliff";
    case Ground::kTree: return "tree";
    case Ground::kPine: return "pine";
    case Ground::kRuin: return "ruin";
    case Ground::kBoulder: return "rock";
  }
  return "?";
}

// Every measure follows from the clamped size. For 20 cells the keep is at (10, 3), the building
// rectangle covers x 1 to 18 and z 1 to 9, and the radius is 14. The arc's farthest point is then
// z = 3 + 14 = 17, inside the last row, 19.
LevelDraft LevelDraft::New(int size) {
  LevelDraft d;
  d.size = std::clamp(size, kMinSize, kMaxSize);
  const int n = d.size;
  // cells must always hold size * size entries, since At and Set check coordinates against the
  // field and not against the vector.
  d.cells.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), Ground::kOpen);
  d.keepX = n / 2;
  d.keepZ = 3;
  d.buildX0 = 1;
  d.buildZ0 = 1;
  d.buildX1 = n - 2;
  d.buildZ1 = n / 2 - 1;
  d.arcFrom = 60;
  d.arcTo = 120;
  d.radius = n - 6;
  d.coins = 500;
  // The number closing each wave is its pause; the last has 0, as no wave follows it.
  d.waves = {{{{"Goblin", 6, 20}}, 12},
             {{{"Goblin", 8, 15}, {"Orc", 1, 30}}, 12},
             {{{"Orc", 3, 30}, {"Goblin", 8, 12}}, 0}};
  return d;
}

// Off the field everything reads as open ground, so callers need no bounds check. Cells are stored
// row by row: with size 20, cell (3, 2) is entry 2 * 20 + 3 = 43.
Ground LevelDraft::At(int x, int z) const {
  if (!OnField(x, z)) return Ground::kOpen;
  return cells[static_cast<std::size_t>(z) * static_cast<std::size_t>(size) +
               static_cast<std::size_t>(x)];
}

void LevelDraft::Set(int x, int z, Ground g) {
  // A write off the field is dropped, so a caller may pass cells beyond the edge.
  if (!OnField(x, z)) return;
  cells[static_cast<std::size_t>(z) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)] =
      g;
}

// Walks the arc one whole degree at a time, arcTo itself left out, and rounds each point to a
// cell. Angle 0 points along +x and 90 along +z: from a keep at (10, 3) with radius 14, 90 degrees
// gives (10, 17). An arc whose end is not above its start gives an empty list. The cells are not
// checked against the field.
std::vector<std::pair<int, int>> LevelDraft::ArcCells() const {
  std::vector<std::pair<int, int>> out;
  for (int d = arcFrom; d < arcTo; ++d) {
    const double t = static_cast<double>(d) * 3.14159265358979323846 / 180.0;
    const std::pair<int, int> cell{
        RoundToCell(static_cast<float>(keepX + radius * std::cos(t))),
        RoundToCell(static_cast<float>(keepZ + radius * std::sin(t)))};
    // At radius 14 a degree is only about a quarter of a cell, so neighbouring degrees often land
    // on the same cell; each is kept once, in order along the arc.
    if (std::find(out.begin(), out.end(), cell) == out.end()) out.push_back(cell);
  }
  return out;
}

// Reduces the title to ASCII letters and digits, with one underscore for each run of anything else
// between them: "My  level!" becomes "My_level". Bytes of accented letters count as gaps. A title
// with no letter or digit gives an empty stem.
std::string LevelDraft::FileStem() const {
  std::string stem;
  bool gap = false;
  for (const char c : title) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!word) {
      // A gap counts only after the first word character and is written only before the next one,
      // so the stem neither starts nor ends with an underscore.
      gap = !stem.empty();
      continue;
    }
    if (gap) stem += '_';
    gap = false;
    stem += c;
    // The limit is tested after adding, and a gap adds two characters at once, so a stem can reach
    // 41.
    if (stem.size() >= 40) break;
  }
  return stem;
}

// Writes the text map first, then gathers scenery and obstacles in one pass over the cells, then
// lists the scene's objects. The text depends on nothing but the draft: sets sort their contents,
// ids are counted and ordered_json keeps keys in the order given, so an unchanged draft gives an
// unchanged file.
std::string LevelDraft::ToFileText() const {
  const int n = size;
  // Cells are centred on whole coordinates, so 20 cells span -0.5 to 19.5 and their middle is 9.5.
  const double mid = (n - 1) / 2.0;

  // The field as text, far side (high z) up, as every level file opens.
  std::set<std::pair<int, int>> arc;
  for (const auto& c : ArcCells()) arc.insert(c);
  std::ostringstream head;
  std::set<std::string> kinds;
  int enemies = 0;
  for (const DraftWave& w : waves) {
    for (const DraftGroup& g : w.groups) {
      // The set names each kind once, in alphabetical order, however many groups use it.
      kinds.insert(g.enemy);
      enemies += g.count;
    }
  }
  std::string kindList;
  for (const std::string& k : kinds) kindList += (kindList.empty() ? "" : ", ") + k;
  head << "// " << FileStem() << ": \"" << title << "\", " << n << " x " << n
       << " cells, made in the level editor.\n"
       << "// " << waves.size() << " waves, " << enemies << " enemies (" << kindList << "), "
       << coins << " coins to start, " << kBuildPeriod << " s to build before the first wave.\n"
       << kMapIntro << " (K keep, * spawn arc, : building rectangle, ~ water,\n"
       << "// = bridge, # cliff, T P trees, R ruin, o boulder):\n";
  // The highest z is written first; FromFileText counts the rows back the same way.
  for (int z = n - 1; z >= 0; --z) {
    std::string row;
    for (int x = 0; x < n; ++x) {
      const Ground g = At(x, z);
      // The value of each Ground is its map character, so terrain needs no table here.
      char c = static_cast<char>(g);
      // The keep's mark covers whatever ground lies under it, and that cell reads back as open.
      // The arc and rectangle marks go on open cells only, because the map is the one place the
      // reader gets terrain from; the arc wins where the two overlap.
      if (x == keepX && z == keepZ) {
        c = 'K';
      } else if (g == Ground::kOpen) {
        if (arc.count({x, z})) {
          c = '*';
        } else if (x >= buildX0 && x <= buildX1 && z >= buildZ0 && z <= buildZ1) {
          c = ':';
        }
      }
      row += c;
    }
    head << kMapRow << row << "\n";
  }

  // Scenery: the ground, the building area's plate, water, bridges, cliffs, the keep's yard
  // and a fence round the field.
  Json scenery = Json::array();
  // One counter serves the "d", "w" and "t" ids, so numbers are not reused between scenery and
  // obstacles.
  int next = 1;
  // Rebuilds the object with its id as the first key, since ordered_json would otherwise put an id
  // added later at the end.
  const auto add = [&](Json o) {
    Json withId = {{"id", "d" + std::to_string(next++)}};
    for (auto it = o.begin(); it != o.end(); ++it) withId[it.key()] = it.value();
    scenery.push_back(std::move(withId));
  };
  // The meadow's top is at -0.02, the field's at 0 and the build plate's at 0.01. Surfaces at the
  // same height would flicker where they overlap, so keep these steps apart.
  add(Box("Meadow", Vec(mid, -0.12, mid), Vec(n + 40, 0.2, n + 36), "FieldMeadow", false));
  add(Box("Field", Vec(mid, -0.1, mid), Vec(n, 0.2, n), "FieldGrass", false));
  // The corners are cell numbers and both belong to the rectangle, hence the + 1: x from 1 to 18
  // is 18 wide with its centre at 9.5.
  add(Box("BuildArea", Vec((buildX0 + buildX1) / 2.0, 0.005, (buildZ0 + buildZ1) / 2.0),
          Vec(buildX1 - buildX0 + 1, 0.01, buildZ1 - buildZ0 + 1), "FieldTileA", false));
  Json obstacles = Json::array();
  for (int z = 0; z < n; ++z) {
    for (int x = 0; x < n; ++x) {
      const Ground g = At(x, z);
      const Json at = Vec(x, 0, z);
      switch (g) {
        case Ground::kWater:
          // Slightly larger than a cell, so neighbouring water tiles overlap and leave no seam.
          add(Box("River", Vec(x, 0.03, z), Vec(1.02, 0.02, 1.02), "FieldWater", false));
          // The box above is only the picture; this entry under the ObstacleController object is
          // what lists the cell as an obstacle.
          obstacles.push_back({{"id", "w" + std::to_string(next++)}, {"name", "Water"}, {"position", at}});
          break;
        case Ground::kCliff:
          add(Box("Cliff", Vec(x, 0.7, z), Vec(1.04, 1.4, 1.04), "FieldCliff"));
          obstacles.push_back({{"id", "w" + std::to_string(next++)}, {"name", "Rock"}, {"position", at}});
          break;
        // A bridge draws water with a plank over it and adds no obstacle, which is what sets it
        // apart from a water cell.
        case Ground::kBridge:
          add(Box("River", Vec(x, 0.03, z), Vec(1.02, 0.02, 1.02), "FieldWater", false));
          add(Box("Plank", Vec(x, 0.14, z), Vec(1.0, 0.08, 0.92), "FieldWoodLight"));
          break;
        case Ground::kOpen: break;
        default:
          // Trees, pines, ruins and boulders are a single object each, picture and obstacle in
          // one. The turn comes from the cell: (3, 2) gives (21 + 26) % 24 = 23, times 15 is 345
          // degrees.
          obstacles.push_back({{"id", "t" + std::to_string(next++)},
                               {"template", kTemplates.at(g)},
                               {"position", at},
                               {"rotation", Vec(0, TurnOf(x, z), 0)}});
          break;
      }
    }
  }
  add(Box("Yard", Vec(keepX, 0.035, keepZ), Vec(3.6, 0.01, 3.6), "FieldDirt", false));
  // One piece for every two cells, centred between them at i + 0.5. The lines stand 0.4 outside
  // the field's edges: -0.9 against -0.5, and n - 0.1 against n - 0.5. The two sides along z are
  // turned by 90 degrees.
  for (int i = 0; i < n; i += 2) {
    add({{"template", "$FieldFence"}, {"position", Vec(i + 0.5, 0, -0.9)}});
    add({{"template", "$FieldFence"}, {"position", Vec(i + 0.5, 0, n - 0.1)}});
    add({{"template", "$FieldFence"}, {"position", Vec(-0.9, 0, i + 0.5)}, {"rotation", Vec(0, 90, 0)}});
    add({{"template", "$FieldFence"}, {"position", Vec(n - 0.1, 0, i + 0.5)}, {"rotation", Vec(0, 90, 0)}});
  }

  Json palette = Json::array();
  for (const auto& [name, colour] : kPalette) palette.push_back({{"name", name}, {"color", colour}});

  // The main tower's route check starts at the middle of the arc.
  const double midAngle = (arcFrom + arcTo) / 2.0 * 3.14159265358979323846 / 180.0;
  const int startX = RoundToCell(static_cast<float>(keepX + radius * std::cos(midAngle)));
  const int startZ = RoundToCell(static_cast<float>(keepZ + radius * std::sin(midAngle)));

  Json waveList = Json::array();
  for (const DraftWave& w : waves) {
    Json groups = Json::array();
    for (const DraftGroup& g : w.groups) {
      // The draft counts gaps in whole tenths, so 15 is written as 1.5 and the reader multiplies
      // by 10 again.
      groups.push_back({{"amount", g.count}, {"timeBetween", g.gapTenths / 10.0}, {"enemy", "$" + g.enemy}});
    }
    waveList.push_back({{"enemyList", groups}, {"relaxPeriod", w.pause}});
  }
  // For 20 cells this is 9.5. The controller and the camera below get the same value, so they
  // start in agreement.
  const double ort = std::round((n / 2.0 - 0.5) * 10) / 10;
  Json objects = Json::array();
  // A value starting with "@" refers to another object by id, with a component after the colon
  // where one is meant. Renaming an id means changing each reference to it. The "@ui/" paths lead
  // into the interface template added last under the id "ui".
  objects.push_back(
      {{"id", "cameraRig"},
       {"name", "CameraRig"},
       {"position", Vec(mid, 0, std::round((mid + 0.8) * 100) / 100)},
       {"rotation", Vec(50, 0, 0)},
       {"components", Json::array({{{"type", "CameraController"},
                                    {"fields",
                                     {{"mainCamera", "@camera:Camera"},
                                      {"mouseX", 0},
                                      {"mouseY", 50},
                                      {"ortSize", ort},
                                      {"minAngle", 35},
                                      {"maxAngle", 75},
                                      {"frameArea", "@buildArea:RestrictedArea"},
                                      {"keep", "@tower"},
                                      {"hud", "@ui/HUD:Canvas"}}}}})},
       {"children",
        Json::array({{{"id", "camera"},
                      {"name", "Main Camera"},
                      {"position", Vec(0, 0, -60)},
                      {"components", Json::array({{{"type", "Camera"},
                                                   {"fields",
                                                    {{"orthographic", true},
                                                     {"orthographicSize", ort},
                                                     {"backgroundColor", {0.56, 0.74, 0.88, 1}},
                                                     {"farClipPlane", 240}}}}})}}})}});
  objects.push_back(
      {{"id", "scenery"},
       {"name", "Scenery"},
       {"components",
        Json::array({{{"type", "MaterialPalette"}, {"fields", {{"materials", palette}}}},
                     {{"type", "AmbientLight"},
                      {"fields", {{"color", {0.55, 0.58, 0.68, 1}}, {"intensity", 0.85}}}}})},
       {"children", scenery}});
  objects.push_back({{"id", "sun"},
                     {"name", "Sun"},
                     {"rotation", Vec(52, -35, 0)},
                     {"components", Json::array({{{"type", "Light"},
                                                  {"fields",
                                                   {{"intensity", 1.1},
                                                    {"shadows", true},
                                                    {"color", {1, 0.93, 0.8, 1}}}}}})}});
  // Same centre and size as the "Field" box, so the collider's top lies at height 0, level with
  // the grass that is seen.
  objects.push_back(
      {{"id", "ground"},
       {"name", "Ground"},
       {"position", Vec(mid, -0.1, mid)},
       {"scale", Vec(n, 0.2, n)},
       {"components", Json::array({{{"type", "BoxCollider"}, {"fields", {{"size", {1, 1, 1}}}}}})}});
  // gridSize is where FromFileText gets the field's size, which the map's rows must then match.
  objects.push_back({{"id", "grid"},
                     {"name", "Grid"},
                     {"components", Json::array({{{"type", "GraphBuilder"},
                                                  {"fields", {{"gridSize", {n, n}}}}}})}});
  objects.push_back({{"id", "obstacles"},
                     {"name", "Obstacles"},
                     {"components", Json::array({{{"type", "ObstacleController"}}})},
                     {"children", obstacles}});
  objects.push_back({{"id", "checkStart"}, {"name", "CheckStart"}, {"position", Vec(startX, 0, startZ)}});
  objects.push_back({{"id", "checkEnd"}, {"name", "CheckEnd"}, {"position", Vec(keepX, 0, keepZ)}});
  // The corners are written as cell numbers, with x first and z third, and are read back from the
  // same places.
  objects.push_back({{"id", "buildArea"},
                     {"name", "BuildArea"},
                     {"components", Json::array({{{"type", "RestrictedArea"},
                                                  {"fields",
                                                   {{"pointA", Vec(buildX0, 0, buildZ0)},
                                                    {"pointB", Vec(buildX1, 0, buildZ1)}}}}})}});
  // The reader takes the keep's cell from this position, not from the K on the map.
  objects.push_back({{"id", "tower"},
                     {"name", "MainTower"},
                     {"tag", "MainTower"},
                     {"position", Vec(keepX, 0, keepZ)},
                     {"components", Json::array({{{"type", "MainTower"},
                                                  {"fields",
                                                   {{"GM", "@gm"},
                                                    {"health", 100},
                                                    {"offset", Vec(0, 5.6, 0)},
                                                    {"healthBar", "@ui/TowerHealthBar:RectTransform"},
                                                    {"start", "@checkStart"},
                                                    {"end", "@checkEnd"}}}}})},
                     {"children", Json::array({{{"id", "keep"}, {"template", "$FieldKeep"}}})}});
  objects.push_back({{"id", "gm"},
                     {"name", "GameManager"},
                     {"components", Json::array({{{"type", "LevelData"}},
                                                 {{"type", "GameManager"},
                                                  {"fields",
                                                   {{"data", "@gm:LevelData"},
                                                    {"cameraController", "@cameraRig:CameraController"},
                                                    {"enemyFactory", "@factory"},
                                                    {"FPS", 40},
                                                    {"coins", coins},
                                                    {"mainTower", "@tower"},
                                                    {"title", title},
                                                    {"hint", "A level made in the level editor."}}}}})}});
  // radius and the arc's two angles are stored as they are, so the draft gets them back without
  // working them out from the map's stars.
  objects.push_back({{"id", "factory"},
                     {"name", "EnemyFactory"},
                     {"components", Json::array({{{"type", "EnemyFactory"},
                                                  {"fields",
                                                   {{"target", "@tower"},
                                                    {"respDistance", radius},
                                                    {"waves", waveList},
                                                    {"buildPeriod", kBuildPeriod},
                                                    {"spawnArc", {arcFrom, arcTo}}}}}})}});
  objects.push_back({{"id", "builder"},
                     {"name", "TowerBuilder"},
                     {"components", Json::array({{{"type", "TowerBuilder"},
                                                  {"fields",
                                                   {{"GM", "@gm"},
                                                    {"UIController", "@ui/HUD:UIController"},
                                                    {"aColor", {0.45, 1, 0.5, 0.55}},
                                                    {"bColor", {0.6, 0.05, 0.05, 0.65}},
                                                    {"rectMaterial", "PlacementIndicator"},
                                                    {"rect", "@ui/PlacementIndicator"},
                                                    {"restrictedArea", "@buildArea"}}}}})}});
  objects.push_back({{"id", "ui"}, {"template", "$LevelInterface"}});
  const Json scene = {{"objects", objects}};
  // The comment goes in front of the JSON, so the file can be parsed only by a reader that allows
  // comments.
  return head.str() + scene.dump(1) + "\n";
}

// Reads the map first, then the JSON, and stops at the first problem with an error that starts
// with the file's name. The draft is filled in as the reading goes, so after an error it may be
// half done; look at the error before using it.
DraftRead LevelDraft::FromFileText(const std::string& text, const std::string& file) {
  DraftRead out;
  const auto fail = [&](const std::string& why) {
    out.error = file + ": " + why;
    return out;
  };
  // The map of the field, from the opening comment.
  std::istringstream lines(text);
  std::string line;
  std::vector<std::string> rows;
  bool inMap = false;
  while (std::getline(lines, line)) {
    // Only the unbroken run of comment lines at the very top is searched, so nothing may come
    // before it.
    if (line.rfind("//", 0) != 0) break;
    // Compared by its beginning, because the legend follows on the same line.
    if (line.rfind(kMapIntro, 0) == 0) {
      inMap = true;
      std::getline(lines, line);  // the legend's second line
      continue;
    }
    if (inMap && line.rfind(kMapRow, 0) == 0) rows.push_back(line.substr(std::string(kMapRow).size()));
  }
  if (rows.empty()) return fail("no map of the field in its opening comment (not a level made in the editor)");
  // The last two arguments turn exceptions off and comments on: bad JSON comes back as a discarded
  // value, and the opening comment is skipped.
  const Json scene = Json::parse(text, nullptr, false, true);
  if (scene.is_discarded() || !scene.is_object() || !scene.contains("objects") ||
      !scene["objects"].is_array()) {
    return fail("not a scene file (expected {\"objects\": [...]})");
  }
  const Json& objects = scene["objects"];
  const Json* grid = FieldsOf(FindById(objects, "grid"), "GraphBuilder");
  const Json* tower = FindById(objects, "tower");
  const Json* area = FieldsOf(FindById(objects, "buildArea"), "RestrictedArea");
  const Json* factory = FieldsOf(FindById(objects, "factory"), "EnemyFactory");
  const Json* gm = FieldsOf(FindById(objects, "gm"), "GameManager");
  if (!grid || !tower || !area || !factory || !gm) {
    return fail("expected the objects grid, tower, buildArea, factory and gm of an editor's level");
  }
  LevelDraft& d = out.draft;
  // get throws when a value has the wrong type; the catch below turns that into an ordinary error
  // result.
  try {
    d.size = (*grid)["gridSize"][0].get<int>();
    // Checked before the size is used, so the cells allocated below stay within kMaxSize squared.
    if (d.size < kMinSize || d.size > kMaxSize || (*grid)["gridSize"][1].get<int>() != d.size) {
      return fail("the editor makes square fields of 18 to 60 cells, not this grid");
    }
    // With the number of rows and each row's length equal to the size, the indexing below stays
    // inside the text.
    if (static_cast<int>(rows.size()) != d.size) return fail("the map's rows do not match the grid");
    d.cells.assign(static_cast<std::size_t>(d.size) * static_cast<std::size_t>(d.size), Ground::kOpen);
    for (int r = 0; r < d.size; ++r) {
      const std::string& row = rows[static_cast<std::size_t>(r)];
      if (static_cast<int>(row.size()) != d.size) {
        return fail("map row " + std::to_string(r + 1) + " is not " + std::to_string(d.size) + " cells long");
      }
      for (int x = 0; x < d.size; ++x) {
        const char c = row[static_cast<std::size_t>(x)];
        // The first row is the far side: with 20 rows, row 0 is z 19 and row 19 is z 0.
        const int z = d.size - 1 - r;
        // These marks carry no terrain. The cell stays open from the assign above, and the keep,
        // arc and rectangle come from the JSON.
        if (c == 'K' || c == '*' || c == ':' || c == '.') continue;
        const auto& grounds = Grounds();
        const auto it = std::find_if(grounds.begin(), grounds.end(),
                                     [c](Ground g) { return static_cast<char>(g) == c; });
        if (it == grounds.end()) {
          return fail("map row " + std::to_string(r + 1) + ": unknown cell '" + std::string(1, c) + "'");
        }
        d.Set(x, z, *it);
      }
    }
    const Json& at = (*tower)["position"];
    // Entry 0 is x and entry 2 is z; entry 1, the height, is not used. Rounding accepts both 10
    // and 10.0.
    d.keepX = static_cast<int>(std::lround(at[0].get<double>()));
    d.keepZ = static_cast<int>(std::lround(at[2].get<double>()));
    d.buildX0 = static_cast<int>(std::lround((*area)["pointA"][0].get<double>()));
    d.buildZ0 = static_cast<int>(std::lround((*area)["pointA"][2].get<double>()));
    d.buildX1 = static_cast<int>(std::lround((*area)["pointB"][0].get<double>()));
    d.buildZ1 = static_cast<int>(std::lround((*area)["pointB"][2].get<double>()));
    d.radius = static_cast<int>(std::lround((*factory)["respDistance"].get<double>()));
    d.arcFrom = static_cast<int>(std::lround((*factory)["spawnArc"][0].get<double>()));
    d.arcTo = static_cast<int>(std::lround((*factory)["spawnArc"][1].get<double>()));
    d.coins = (*gm)["coins"].get<int>();
    d.title = (*gm)["title"].get<std::string>();
    d.waves.clear();
    for (const Json& w : (*factory)["waves"]) {
      DraftWave wave;
      wave.pause = static_cast<int>(std::lround(w["relaxPeriod"].get<double>()));
      for (const Json& g : w["enemyList"]) {
        DraftGroup group;
        group.count = g["amount"].get<int>();
        // Rounded, not cut off, so a product that falls just under a whole number does not lose a
        // tenth.
        group.gapTenths = static_cast<int>(std::lround(g["timeBetween"].get<double>() * 10));
        const std::string enemy = g["enemy"].get<std::string>();
        // "$Orc" becomes "Orc"; an empty name or one without the "$" is kept as it is.
        group.enemy = enemy.empty() || enemy[0] != '$' ? enemy : enemy.substr(1);
        wave.groups.push_back(group);
      }
      d.waves.push_back(wave);
    }
  } catch (const Json::exception& e) {
    return fail(std::string("a field of the level is not what the editor writes (") + e.what() + ")");
  }
  return out;
}

}  // namespace gk
