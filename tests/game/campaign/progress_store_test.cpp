// Level records in the preference store: the compact text, replacement on save, reading by
// field name into objects with more or fewer fields, and what a damaged record does.
#include <gtest/gtest.h>

#include "game/campaign/progress_keys.h"
#include "game/level/level_record.h"
#include "tests/game/campaign/test_menu.h"

namespace gk::testing {
namespace {

// An object with more fields than a record: reading must leave the others alone.
struct Wider : Reflectable {
  std::string levelId = "keep";
  int starCost = 9;
  int starAmount = 0;
  bool isPassed = false;
  void Reflect(FieldVisitor& v) override {
    GK_FIELD(v, levelId);
    GK_FIELD(v, starCost);
    GK_FIELD(v, starAmount);
    GK_FIELD(v, isPassed);
  }
};

class ProgressStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    menu.Load();
    data = menu.scene().FindObjectOfType<LevelData>();
    ASSERT_NE(data, nullptr);
  }
  TestMenu menu;
  LevelData* data = nullptr;
};

TEST_F(ProgressStoreTest, SavesCompactRecordsAndKeepsOnlyTheLastOne) {
  data->starAmount = 3;
  data->isPassed = true;
  data->Save("L1");
  EXPECT_EQ(menu.prefs().GetString("L1"), R"({"starAmount":3,"isPassed":true})");
  data->starAmount = 1;  // a later victory with fewer stars replaces the record whole
  data->Save("L1");
  EXPECT_EQ(menu.prefs().GetString("L1"), R"({"starAmount":1,"isPassed":true})");

  // The level controller writes its record with the same names, in the same order.
  LevelRecord fromLevel;
  fromLevel.starAmount = 1;
  fromLevel.isPassed = true;
  EXPECT_EQ(LevelRecordJson(fromLevel), menu.prefs().GetString("L1"));

  // The record survives the store being closed and opened again.
  menu.Frames(1);
  PreferenceStore reopened(menu.folder());
  EXPECT_EQ(reopened.GetString("L1"), R"({"starAmount":1,"isPassed":true})");
}

TEST_F(ProgressStoreTest, ReadingOverwritesOnlyTheFieldsTheRecordNames) {
  struct Case {
    const char* stored;  // nullptr: no key at all
    int stars;
    bool passed;
  };
  const Case cases[] = {
      {nullptr, 0, false},  // never won: unchanged
      {R"({"starAmount":2,"isPassed":true})", 2, true},
      {R"({"starAmount":3})", 3, false},  // a missing member keeps its field
      {R"({"isPassed":true,"bonus":7,"starAmount":1})", 1, true},  // unknown members are ignored
      {"", 0, false},
      {"null", 0, false},
  };
  for (const Case& c : cases) {
    if (c.stored)
      menu.prefs().SetString("L2", c.stored);
    else
      menu.prefs().DeleteKey("L2");
    Wider entry;
    EXPECT_TRUE(data->Load("L2", entry)) << (c.stored ? c.stored : "missing");
    EXPECT_EQ(entry.starAmount, c.stars) << (c.stored ? c.stored : "missing");
    EXPECT_EQ(entry.isPassed, c.passed) << (c.stored ? c.stored : "missing");
    EXPECT_EQ(entry.levelId, "keep");
    EXPECT_EQ(entry.starCost, 9);
  }
}

TEST_F(ProgressStoreTest, DamagedRecordsChangeNothing) {
  const char* damaged[] = {
      "{starAmount:2",                            // not JSON
      "[1,2]",                                    // not an object
      R"({"starAmount":"two","isPassed":true})",  // wrong type: nothing of it applies
      R"({"starAmount":2,"isPassed":1})",
      R"({"starAmount":1e40})",
  };
  for (const char* text : damaged) {
    menu.prefs().SetString("L1", text);
    Wider entry;
    entry.starAmount = 1;
    EXPECT_FALSE(data->Load("L1", entry)) << text;
    EXPECT_EQ(entry.starAmount, 1) << text;
    EXPECT_FALSE(entry.isPassed) << text;
  }
  menu.prefs().SetInt("L1", 3);  // a number where a record belongs reads as no record
  Wider entry;
  EXPECT_TRUE(data->Load("L1", entry));
  EXPECT_EQ(entry.starAmount, 0);
}

TEST_F(ProgressStoreTest, ReservedKeysAreNeverWrittenAsLevelRecords) {
  menu.prefs().SetInt("stars", 12);
  data->starAmount = 3;
  data->Save("stars");
  data->Save("wizardUpgrades");
  EXPECT_EQ(menu.prefs().GetInt("stars"), 12);
  EXPECT_FALSE(menu.prefs().HasKey("wizardUpgrades"));
  // The settings share the key space too: a level named "quality" overwrote the graphics
  // level with its record, and the scene list let such a level through.
  for (const char* setting : {"quality", "masterVolume", "effectsVolume", "musicVolume"}) {
    SCOPED_TRACE(setting);
    menu.prefs().SetInt(setting, 2);
    data->Save(setting);
    EXPECT_EQ(menu.prefs().GetInt(setting), 2);
    EXPECT_NE(ReservedSceneNameProblem({"MainMenu", "Level1", setting}).find("entry 2"),
              std::string::npos);
  }
  EXPECT_EQ(ReservedSceneNameProblem({"MainMenu", "Level1", "Quality"}), "");
}

}  // namespace
}  // namespace gk::testing
