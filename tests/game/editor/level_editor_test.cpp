// The level editor through its interface: presses on its buttons and pointer strokes over its
// field, laid out as a 1280 x 720 window lays it out.
#include "game/editor/level_editor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <span>
#include <thread>

#include "engine/app/engine.h"
#include "engine/app/scene_file_source.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/autoplay/bot.h"
#include "game/autoplay/level_run.h"
#include "game/editor/editor_grid.h"
#include "game/editor/user_levels.h"
#include "game/level/level_check.h"
#include "game/register_components.h"

namespace gk {
namespace {

namespace fs = std::filesystem;

const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";

class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "gk-editor-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  [[nodiscard]] const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The game's scenes, the editor and the player's levels in a temporary data folder.
class EditorTest : public ::testing::Test {
 protected:
  EditorTest()
      : list_(ReadSceneList(kAssets)),
        engine_(UserLevelSource(CheckedLevelSource(MakeFileSceneSource(kAssets)), kAssets),
                list_.scenes),
        driver_(engine_) {
    Context& c = engine_.context();
    RegisterAllComponents(c);
    c.Own<PreferenceStore>(folder_.path());
    levels_ = &c.Own<UserLevels>(folder_.path() / "levels");
    input_ = &c.Own<Input>();
  }

  void Open() {
    ASSERT_EQ(engine_.scenes().LoadNow(UserLevels::kEditorScene), "");
    driver_.RunFrames(2);
    ASSERT_NE(editor(), nullptr);
  }
  Scene& scene() { return *engine_.activeScene(); }
  LevelEditor* editor() { return scene().FindObjectOfType<LevelEditor>(); }

  // One pointer pass over the laid-out interface.
  void Pointer(glm::vec2 at, bool pressed, bool held, bool released) {
    UiSystem& ui = scene().Service<UiSystem>();
    ui.Layout({1280, 720});
    PointerState mouse;
    mouse.position = at;
    mouse.pressed = pressed;
    mouse.held = held;
    mouse.released = released;
    ui.HandlePointers(std::span<const PointerState>(&mouse, 1));
  }
  void Press(const std::string& name) {
    GameObject* o = scene().Find(name);
    ASSERT_NE(o, nullptr) << name;
    scene().Service<UiSystem>().Layout({1280, 720});
    const Rect r = o->GetComponent<RectTransform>()->screenRect();
    ASSERT_GT(r.size.x, 0) << name << " is not on the screen";
    Pointer(r.center(), true, true, false);
    Pointer(r.center(), false, false, true);
    driver_.RunFrames(1);
  }
  // The screen point of a cell's centre.
  glm::vec2 CellPoint(int x, int z) {
    scene().Service<UiSystem>().Layout({1280, 720});
    const Rect r = scene().Find("Field")->GetComponent<RectTransform>()->screenRect();
    const float n = static_cast<float>(editor()->draft().size);
    return {r.min.x + r.size.x * (static_cast<float>(x) + 0.5f) / n,
            r.min.y + r.size.y * (static_cast<float>(z) + 0.5f) / n};
  }
  // A pointer stroke through cells, pressed at the first and released after the last.
  void Stroke(const std::vector<std::pair<int, int>>& cells) {
    ASSERT_FALSE(cells.empty());
    Pointer(CellPoint(cells[0].first, cells[0].second), true, true, false);
    for (std::size_t i = 1; i < cells.size(); ++i) {
      Pointer(CellPoint(cells[i].first, cells[i].second), false, true, false);
    }
    Pointer(CellPoint(cells.back().first, cells.back().second), false, false, true);
    driver_.RunFrames(1);
  }
  void PaintCells(const std::string& brush, const std::vector<std::pair<int, int>>& cells) {
    Press("Brush_" + brush);
    Stroke(cells);
  }
  std::string MarkerText() {
    GameObject* marker = scene().Find("RefusalMarker");
    if (!marker || !marker->activeInHierarchy()) return "";
    return marker->children().front()->GetComponent<Text>()->text;
  }

  Folder folder_;
  SceneList list_;
  Engine engine_;
  HeadlessDriver driver_;
  UserLevels* levels_ = nullptr;
  Input* input_ = nullptr;
};

// A brook across the field with one bridge: the route must take the bridge.
TEST_F(EditorTest, BuildsSavesReopensPlaysAndRatesALevel) {
  Open();
  const int n = editor()->draft().size;
  const int keepX = editor()->draft().keepX;
  std::vector<std::pair<int, int>> brook;
  for (int x = 0; x < n; ++x) brook.emplace_back(x, 12);
  PaintCells("water", brook);
  PaintCells("bridge", {{4, 12}});
  PaintCells("tree", {{keepX + 3, 6}, {keepX + 3, 7}, {keepX + 3, 8}});
  EXPECT_EQ(editor()->refusal(), "");
  const auto& route = editor()->routeCells();
  EXPECT_NE(std::find(route.begin(), route.end(), std::pair{4, 12}), route.end())
      << "the live route crosses the brook at its bridge";
  // Undo takes the trees away, redo brings them back.
  Press("Undo");
  EXPECT_EQ(editor()->draft().At(keepX + 3, 7), Ground::kOpen);
  Press("Redo");
  EXPECT_EQ(editor()->draft().At(keepX + 3, 7), Ground::kTree);
  // The same from the keyboard: Ctrl+Z, then Ctrl+Y.
  for (const KeyCode key : {KeyCode::kZ, KeyCode::kY}) {
    input_->KeyDown(KeyCode::kLeftControl);
    input_->KeyDown(key);
    driver_.RunFrames(1);
    input_->EndFrame();
    input_->KeyUp(key);
    input_->KeyUp(KeyCode::kLeftControl);
    EXPECT_EQ(editor()->draft().At(keepX + 3, 7), key == KeyCode::kZ ? Ground::kOpen : Ground::kTree);
  }
  // A wave more, of wolves.
  Press("WaveNext");
  Press("WaveNext");
  Press("AddWave");
  Press("Group0/Kind");
  Press("Group0/CountUp");
  ASSERT_EQ(editor()->draft().waves.size(), 4u);
  EXPECT_EQ(editor()->draft().waves[3].groups[0].enemy, "Wolf");
  EXPECT_EQ(editor()->draft().waves[3].groups[0].count, 6);

  // The name typed into its field: "My Level" rubbed out and a new one written.
  Press("Name");
  input_->TypeText(std::string(8, '\b') + "Brook/../Crossing");
  driver_.RunFrames(1);
  input_->EndFrame();
  EXPECT_EQ(editor()->draft().title, "Brook/../Crossing");
  Press("Save");
  const fs::path file = levels_->PathOf("Brook_Crossing");
  ASSERT_TRUE(fs::exists(file)) << editor()->status();
  const std::string saved = Slurp(file);
  EXPECT_EQ(saved.rfind("// Brook_Crossing: \"Brook/../Crossing\"", 0), 0u);
  EXPECT_NE(saved.find("//   " + std::string(static_cast<std::size_t>(4), '~') + "=~"), std::string::npos)
      << "the file opens with the field as text";

  // A fresh field, then the saved file opened again and saved: the same bytes.
  Press("New");
  EXPECT_EQ(editor()->draft().At(4, 12), Ground::kOpen);
  Press("Open");
  Press("OpenFile0");
  EXPECT_EQ(editor()->draft().waves.size(), 4u);
  EXPECT_EQ(editor()->draft().At(4, 12), Ground::kBridge);
  Press("Save");
  EXPECT_EQ(Slurp(file), saved);

  // The level plays as any level, with the paced player in a person's seat.
  {
    std::ostringstream out, err;
    Engine play(UserLevelSource(CheckedLevelSource(MakeFileSceneSource(kAssets)), kAssets),
                list_.scenes);
    RegisterAllComponents(play.context());
    play.context().Own<PreferenceStore>();
    play.context().Own<UserLevels>(folder_.path() / "levels");
    play.context().random().Seed(1);
    LevelRun run(play, out, err);
    ASSERT_EQ(run.Load(UserLevels::SceneNameFor("Brook_Crossing")), "");
    std::string why;
    std::unique_ptr<Bot> bot = Bot::Make("paced", why);
    ASSERT_NE(bot, nullptr) << why;
    run.SetPlayerPressesPlay(bot->PressesPlay());
    const LevelRunSummary summary = run.Run({}, 1200, [&](int frame) -> std::optional<ScriptAction> {
      Scene* s = play.activeScene();
      return s ? bot->Next(*s, frame) : std::nullopt;
    });
    EXPECT_NE(summary.result, "unfinished") << err.str();
    EXPECT_GT(summary.spawned, 0);
  }

  // Rated on a worker while the editor's frames go on.
  Press("Rate");
  ASSERT_TRUE(editor()->rating());
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(8);
  while (editor()->rating() && std::chrono::steady_clock::now() < until) {
    driver_.RunFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  driver_.RunFrames(1);
  ASSERT_FALSE(editor()->rating());
  GameObject* card = scene().Find("RatingCard");
  ASSERT_TRUE(card && card->activeInHierarchy());
  const std::string title = scene().Find("RatingCard/CardTitle")->GetComponent<Text>()->text;
  EXPECT_NE(title.find("Difficulty"), std::string::npos) << title;
  const std::string text = scene().Find("RatingCard/CardText")->GetComponent<Text>()->text;
  EXPECT_NE(text.find("paced"), std::string::npos) << text;
  EXPECT_NE(text.find("Length"), std::string::npos) << text;
}

// What the level checks refuse is marked on the field, and Save writes nothing while it stands.
TEST_F(EditorTest, RefusesAWalledKeepAndASpawnOffTheGrid) {
  Open();
  const int kx = editor()->draft().keepX, kz = editor()->draft().keepZ;
  PaintCells("cliff", {{kx - 1, kz}, {kx + 1, kz}, {kx, kz - 1}, {kx, kz + 1}});
  EXPECT_NE(editor()->refusal().find("wall in the main tower"), std::string::npos)
      << editor()->refusal();
  EXPECT_EQ(MarkerText(), "Keep walled in");
  Press("Save");
  EXPECT_FALSE(fs::exists(levels_->folder() / "My_Level.json"));
  EXPECT_NE(editor()->status().find("Not saved"), std::string::npos) << editor()->status();
  // The stroke undone, the keep is free again.
  Press("Undo");
  EXPECT_EQ(editor()->refusal(), "");

  // The arc dragged out to the field's corner and pushed further out.
  Press("Tool_Spawn_arc");
  const int n = editor()->draft().size;
  Stroke({{n - 1, n - 1}});
  for (int i = 0; i < 6; ++i) Press("RadiusUp");
  EXPECT_NE(editor()->refusal().find("leaves the"), std::string::npos) << editor()->refusal();
  EXPECT_EQ(MarkerText(), "Spawn off the grid");
  Press("Save");
  EXPECT_FALSE(fs::exists(levels_->folder() / "My_Level.json"));
  Press("Rate");
  EXPECT_FALSE(editor()->rating());
}

// Leaving the editor while the bots play stops them: the worker ends with the editor.
TEST_F(EditorTest, LeavingStopsARatingUnderWay) {
  Open();
  Press("Rate");
  ASSERT_TRUE(editor()->rating());
  Press("Back");  // nothing edited: leaves at once
  driver_.RunFrames(2);
  EXPECT_EQ(scene().name(), "MainMenu");
}

// The map's row plays a good file and, for a broken one, says what is wrong and goes on working.
TEST_F(EditorTest, TheMapRowPlaysYourLevelsAndNamesABrokenOne) {
  LevelDraft good = LevelDraft::New(20);
  good.title = "Good One";
  ASSERT_TRUE(levels_->Save(good, false).saved);
  std::ofstream(levels_->PathOf("Broken")) << "{ \"objects\": [ oops";
  // Passes the editor's reading but not the game's checks: its keep is walled in.
  LevelDraft walled = LevelDraft::New(20);
  walled.title = "Walled";
  for (const auto& [dx, dz] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
    walled.Set(walled.keepX + dx, walled.keepZ + dz, Ground::kCliff);
  }
  std::ofstream(levels_->PathOf("Walled")) << walled.ToFileText();
  ASSERT_EQ(engine_.scenes().LoadNow("MainMenu"), "");
  driver_.RunFrames(2);
  const auto label = [&](int i) {
    return scene().Find("YourLevelsRow/Row/UserLevel" + std::to_string(i) + "/Label")->GetComponent<Text>()->text;
  };
  EXPECT_EQ(label(0), "Broken (broken)");
  EXPECT_EQ(label(1), "Good One");
  EXPECT_EQ(label(2), "Walled");
  const auto message = [&] {
    return scene().Find("YourLevelsRow/Row/RowMessage/Text")->GetComponent<Text>()->text;
  };
  Press("YourLevelsRow/Row/UserLevel0");
  EXPECT_NE(message().find("Broken.json"), std::string::npos) << message();
  Press("YourLevelsRow/Row/UserLevel2");
  EXPECT_NE(message().find("wall in the main tower"), std::string::npos) << message();
  EXPECT_EQ(scene().name(), "MainMenu");
  Press("YourLevelsRow/Row/UserLevel1");
  driver_.RunFrames(1);
  EXPECT_EQ(scene().name(), UserLevels::SceneNameFor("Good_One"));
}

// Saving never replaces another file unasked, and the names are made safe.
TEST(UserLevelsTest, SavesUnderSafeNamesAndAsksBeforeReplacing) {
  const std::pair<const char*, const char*> names[] = {
      {"My Level", "My_Level"}, {"../../etc/passwd", "etc_passwd"}, {"a/b\\c..d", "a_b_c_d"},
      {"  ", ""},               {"..", ""},                         {"Level 2!", "Level_2"}};
  for (const auto& [title, stem] : names) {
    LevelDraft d = LevelDraft::New(18);
    d.title = title;
    EXPECT_EQ(d.FileStem(), stem) << title;
  }
  Folder folder;
  UserLevels levels(folder.path() / "levels");
  LevelDraft d = LevelDraft::New(30);
  d.title = "..";
  EXPECT_FALSE(levels.Save(d, false).saved);
  d.title = "Twin";
  ASSERT_TRUE(levels.Save(d, false).saved);
  d.coins = 900;
  const UserLevels::Saved again = levels.Save(d, false);
  EXPECT_FALSE(again.saved);
  EXPECT_TRUE(again.exists);
  EXPECT_EQ(LevelDraft::FromFileText(Slurp(levels.PathOf("Twin")), "Twin").draft.coins, 500);
  EXPECT_TRUE(levels.Save(d, true).saved);
  EXPECT_EQ(LevelDraft::FromFileText(Slurp(levels.PathOf("Twin")), "Twin").draft, d);

  // A broken file is listed with what is wrong with it, beside the good one.
  std::ofstream(levels.PathOf("Broken")) << "{ not json";
  const auto entries = levels.List();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].stem, "Broken");
  EXPECT_NE(entries[0].error.find("Broken"), std::string::npos) << entries[0].error;
  EXPECT_EQ(entries[1].title, "Twin");
  EXPECT_EQ(entries[1].error, "");
}

}  // namespace
}  // namespace gk
