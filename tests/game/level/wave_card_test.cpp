// The wave card in play: where the level stands, what of the running wave is still to come
// and still walking, and a preview row that says it is the next wave, or that none follows.
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/campaign/progress_keys.h"
#include "game/level/endless_waves.h"
#include "game/level/test_level.h"

namespace gk::testing {
namespace {

// The preview row's entries, label first: "Next:", "2 Orc", ...
std::vector<std::string> RowOf(const UIController& hud) {
  std::vector<std::string> out;
  const Transform& row = hud.wavePreview->transform();
  for (std::size_t i = 0; i < row.childCount(); ++i) {
    const GameObject& item = row.GetChild(i)->gameObject();
    // A destroyed entry can still be among the row's children. Without this skip, entries of an
    // earlier preview could be read together with the new ones.
    if (item.destroyed()) continue;
    const Text* t = item.GetComponentInChildren<Text>(true);
    // An entry without a Text is kept as "?" instead of being dropped, so it shows up in a failed
    // comparison.
    out.push_back(t ? t->text : "?");
  }
  return out;
}

// A group's delay comes before each of its spawns, and the relax period follows a wave's last
// spawn. Wave one's goblins are due at 1, 2 and 3 s; 4 s of relaxing put wave two at 7 s, with
// spawns at 8, 9 and 10 s, and wave three at 14 s.
TEST(WaveCard, CountsTheWaveItsEnemiesToComeAndWalkingAndNamesTheNextOrTheFinal) {
  TestLevel level;
  // The wide circle and the slow walk keep early enemies on the field while later waves start; the
  // walking counts below rely on that.
  level.respDistance = 9;
  const Prefab goblin = level.EnemyTemplate("Goblin", {.velocity = 0.5f});
  const Prefab orc = level.EnemyTemplate("Orc", {.velocity = 0.5f});
  level.waves = {TestLevel::MakeWave({TestLevel::Group(goblin, 3, 1)}, 4),
                 TestLevel::MakeWave({TestLevel::Group(orc, 2, 1), TestLevel::Group(goblin, 1, 1)},
                                     4),
                 TestLevel::MakeWave({TestLevel::Group(orc, 1, 1)}, 0)};
  GameObject& item = level.templates().Root("Item");
  Attach<RectTransform>(item);
  Attach<Image>(level.templates().Child(item, "Icon"));
  GameObject& words = level.templates().Child(item, "Text");
  Attach<RectTransform>(words);
  Attach<Text>(words);
  level.extra = [](Scene& s) {
    Attach<Text>(*s.CreateObject("WaveStatus"));
    Attach<RectTransform>(*s.CreateObject("Preview"));
  };
  level.Load();
  UIController& hud = level.hud();
  // These fields are set by hand after Load, when the objects made by `extra` can be found. The
  // frames that follow let the HUD write into them.
  hud.waveStatus = level.scene().Find("WaveStatus")->GetComponent<Text>();
  hud.wavePreview = level.scene().Find("Preview");
  hud.wavePreviewItem = TemplateLibrary::PrefabOf(item);
  level.Frames(2);
  // The two escapes are the middle dot in UTF-8. The space after them matters: a hex escape
  // swallows every hex digit that follows, and the b of "build" is one.
  EXPECT_EQ(level.TextOf("WaveStatus"), "3 waves \xC2\xB7 build before the first");
  EXPECT_EQ(RowOf(hud), (std::vector<std::string>{"Next:", "3 Goblin"}));

  level.Play();
  level.Seconds(2.5);  // two of the first wave's three are out
  EXPECT_EQ(level.TextOf("WaveText"), "Wave:1/3");
  EXPECT_EQ(level.TextOf("WaveStatus"), "Wave 1 of 3 \xC2\xB7 1 to come \xC2\xB7 2 walking");
  EXPECT_EQ(RowOf(hud), (std::vector<std::string>{"Next:", "2 Orc", "1 Goblin"}));

  ASSERT_TRUE(level.RunUntil([&] { return EnemyFactory::current->waveCounter == 1; }));
  level.Seconds(1.5);
  EXPECT_EQ(level.TextOf("WaveText"), "Wave:2/3");
  // One orc has come out, 1 s into wave two. The other orc and the goblin make 2 to come; wave
  // one's three goblins and that orc make 4 walking.
  EXPECT_EQ(level.TextOf("WaveStatus"), "Wave 2 of 3 \xC2\xB7 2 to come \xC2\xB7 4 walking");
  EXPECT_EQ(RowOf(hud), (std::vector<std::string>{"Next:", "1 Orc"}));

  ASSERT_TRUE(level.RunUntil([&] { return EnemyFactory::current->waveCounter == 2; }));
  level.Frames(2);
  EXPECT_EQ(level.TextOf("WaveText"), "Wave:3/3");
  // Searching backwards from position 0 can match only at the start, so this tests a prefix and
  // leaves the number still walking open.
  EXPECT_EQ(level.TextOf("WaveStatus").rfind("Final wave \xC2\xB7 1 to come", 0), 0u)
      << level.TextOf("WaveStatus");
  EXPECT_EQ(RowOf(hud), (std::vector<std::string>{"No more waves after this one"}));
}

// In Endless there is no last wave: the counter reads "Wave N · best B" with the level's best
// there before this play, the level's last wave is no "Final wave", and another follows it.
TEST(WaveCard, InEndlessCountsOnWithTheBestWave) {
  TestLevel level;
  level.respDistance = 9;
  const Prefab goblin = level.EnemyTemplate("Goblin", {.velocity = 0.5f});
  level.waves = {TestLevel::MakeWave({TestLevel::Group(goblin, 2, 1)}, 2),
                 TestLevel::MakeWave({TestLevel::Group(goblin, 2, 1)}, 2)};
  GameObject& item = level.templates().Root("Item");
  Attach<RectTransform>(item);
  GameObject& words = level.templates().Child(item, "Text");
  Attach<RectTransform>(words);
  Attach<Text>(words);
  level.extra = [](Scene& s) {
    Attach<Text>(*s.CreateObject("WaveStatus"));
    Attach<RectTransform>(*s.CreateObject("Preview"));
  };
  level.Load();
  // The key is built from the loaded scene's name, so the best wave is written after Load, and
  // before Play so that the counter can show it.
  level.prefs().SetInt(EndlessBestKey(level.scene().name()), 7);
  EnemyFactory::current->endless = std::make_shared<const EndlessWaves>(EnemyFactory::current->waves);
  UIController& hud = level.hud();
  hud.waveStatus = level.scene().Find("WaveStatus")->GetComponent<Text>();
  hud.wavePreview = level.scene().Find("Preview");
  hud.wavePreviewItem = TemplateLibrary::PrefabOf(item);
  level.Frames(2);
  EXPECT_EQ(level.TextOf("WaveStatus"), "Endless \xC2\xB7 build before the first wave");
  level.Play();
  level.Frames(2);
  EXPECT_EQ(level.TextOf("WaveText"), "Wave 1 \xC2\xB7 best 7");
  ASSERT_TRUE(level.RunUntil([&] { return EnemyFactory::current->waveCounter == 1; }));
  level.Frames(2);
  EXPECT_EQ(level.TextOf("WaveText"), "Wave 2 \xC2\xB7 best 7");
  EXPECT_EQ(level.TextOf("WaveStatus").rfind("Wave 2 \xC2\xB7 best 7 \xC2\xB7 ", 0), 0u)
      << level.TextOf("WaveStatus");
  EXPECT_EQ(RowOf(hud),
            (std::vector<std::string>{"Next: made to answer your towers once this wave is out"}))
      << "the level's last wave, with the next not made yet";
  // The level lists only two waves, so the counter can reach 2 only if a third one follows them.
  ASSERT_TRUE(level.RunUntil([&] { return EnemyFactory::current->waveCounter == 2; }));
  level.Frames(2);
  EXPECT_EQ(level.TextOf("WaveText"), "Wave 3 \xC2\xB7 best 7");
}

}  // namespace
}  // namespace gk::testing
