// JSON records: compact declared-order writing, exact float round trips, overwrite-on-read,
// and texts that must change nothing.
#include "engine/data/json_record.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "tests/engine/data/test_components.h"

namespace gk {
namespace {

// Both fields also exist in Entry under the same names, which lets a record written from this type
// be read into that one.
struct Level : Reflectable {
  int starAmount = 0;
  bool isPassed = false;
  void Reflect(FieldVisitor& v) override {
    GK_FIELD(v, starAmount);
    GK_FIELD(v, isPassed);
  }
};

// A selection entry: more fields than the record it reads.
struct Entry : Reflectable {
  std::string levelId = "Level1";
  int starAmount = 0;
  bool isPassed = false;
  int price = 3;
  void Reflect(FieldVisitor& v) override {
    GK_FIELD(v, levelId);
    GK_FIELD(v, starAmount);
    GK_FIELD(v, isPassed);
    GK_FIELD(v, price);
  }
};

// Holds fields of many kinds, with defaults that show in the written text: a negative number, a
// string with quotes to escape, and an enum value other than 0.
struct Everything : Reflectable {
  enum class Kind { kArcher, kWizard, kMortar };
  // Being a friend defined in the class, this is found through the type of its argument, the
  // nested enum. It must be raised along with the list of enumerators.
  friend constexpr int EnumCount(Kind) { return 3; }
  int count = -3;
  float ratio = 0.1f;
  bool on = true;
  std::string text = "a \"b\"";
  Kind kind = Kind::kMortar;
  glm::vec3 where{1.5f, 0, -2};
  std::vector<int> ids{4, 5};
  testdata::WaveRecord wave;
  Ref<GameObject> target;
  void Reflect(FieldVisitor& v) override {
    GK_FIELD(v, count);
    GK_FIELD(v, ratio);
    GK_FIELD(v, on);
    GK_FIELD(v, text);
    GK_FIELD(v, kind);
    GK_FIELD(v, where);
    GK_FIELD(v, ids);
    GK_FIELD(v, wave);
    GK_FIELD(v, target);
  }
};

TEST(JsonRecord, WritesCompactlyInDeclaredOrder) {
  Level level;
  level.starAmount = 2;
  level.isPassed = true;
  EXPECT_EQ(ToJson(level), R"({"starAmount":2,"isPassed":true})");

  Everything all;
  all.wave.relax = 2.5f;
  all.wave.groups.resize(1);
  // The enum is written as its number, vectors as arrays, and floats keep a decimal point even
  // when whole. 0.1f comes out as 0.1, not as the longer digits of its double value. The target
  // gets no member at all, and neither does the group's enemy.
  EXPECT_EQ(
      ToJson(all),
      R"({"count":-3,"ratio":0.1,"on":true,"text":"a \"b\"","kind":2,"where":[1.5,0.0,-2.0],)"
      R"("ids":[4,5],"wave":{"groups":[{"amount":1,"timeBetween":1.0}],"relax":2.5,"done":false}})");

  // A component writes its own fields only, nothing of the engine's base.
  testdata::Probe probe;
  probe.value = 9;
  probe.SetEnabled(false);
  EXPECT_EQ(ToJson(probe), R"({"value":9})");
}

TEST(JsonRecord, FloatsReadBackBitForBit) {
  // The values include edge cases: 1/3 has no finite decimal form, 16777217 can't be held by a
  // float and becomes 16777216, and both 1e-38 and denorm_min lie below the smallest normal float.
  const float values[] = {0.1f,        1.0f / 3,      -2.5e-7f,
                          16777217.0f, 3.4028235e38f, std::numeric_limits<float>::denorm_min(),
                          1e-38f,      -0.0f,         123456.789f};
  for (float f : values) {
    SCOPED_TRACE(f);
    testdata::Group g;
    g.timeBetween = f;
    const std::string text = ToJson(g);
    testdata::Group back;
    // 42 is none of the values above, so a read that left the field alone would fail the
    // comparison.
    back.timeBetween = 42;
    ASSERT_TRUE(FromJsonOverwrite(text, back));
    // Comparing bits rather than floats catches a lost sign on zero, since -0.0f == 0.0f is true.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back.timeBetween), std::bit_cast<std::uint32_t>(f))
        << text;
  }
}

// The text is a std::string because the deeply nested case is put together at run time.
struct ReadCase {
  const char* what;
  std::string text;
  bool accepted;
  const char* after;  // the entry's record afterwards
};

TEST(JsonRecord, ReadingOverwritesOnlyWhatTheTextHolds) {
  // Empty and null texts count as accepted and change nothing. The deeply nested case has balanced
  // brackets, so it is refused for its depth, not for being cut short. In the last case the valid
  // starAmount of 3 comes before the bad isPassed and still must not arrive: the record is checked
  // whole before a field changes.
  const ReadCase cases[] = {
      {"spaces, lines and another order", "{ \"isPassed\" : true ,\n \"starAmount\" : 3 }", true,
       R"({"levelId":"Level1","starAmount":3,"isPassed":true,"price":3})"},
      {"absent members keep their value", R"({"starAmount":1})", true,
       R"({"levelId":"Level1","starAmount":1,"isPassed":false,"price":3})"},
      {"unknown members are ignored", R"({"starAmount":2,"bonus":[1,2],"isPassed":true})", true,
       R"({"levelId":"Level1","starAmount":2,"isPassed":true,"price":3})"},
      {"a null member keeps its field", R"({"starAmount":null,"isPassed":true})", true,
       R"({"levelId":"Level1","starAmount":0,"isPassed":true,"price":3})"},
      {"empty text", "", true, R"({"levelId":"Level1","starAmount":0,"isPassed":false,"price":3})"},
      {"null text", "null", true,
       R"({"levelId":"Level1","starAmount":0,"isPassed":false,"price":3})"},
      {"an array", "[1,2]", false,
       R"({"levelId":"Level1","starAmount":0,"isPassed":false,"price":3})"},
      {"a number", "42", false,
       R"({"levelId":"Level1","starAmount":0,"isPassed":false,"price":3})"},
      {"not JSON", "{\"starAmount\":3", false,
       R"({"levelId":"Level1","starAmount":0,"isPassed":false,"price":3})"},
      {"nested without end",
       "{\"starAmount\":" + std::string(50000, '[') + std::string(50000, ']') + "}", false,
       R"({"levelId":"Level1","starAmount":0,"isPassed":false,"price":3})"},
      {"one member of the wrong type spoils the whole record",
       R"({"starAmount":3,"isPassed":"yes"})", false,
       R"({"levelId":"Level1","starAmount":0,"isPassed":false,"price":3})"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    Entry entry;
    ::testing::internal::CaptureStderr();
    const bool accepted = FromJsonOverwrite(c.text, entry, "record \"Level1\"");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(accepted, c.accepted);
    // Writing the entry back out checks all four fields in one comparison, including those the
    // text never named.
    EXPECT_EQ(ToJson(entry), c.after);
    if (c.accepted) {
      EXPECT_EQ(err, "");
    } else {
      // The message has to be exactly one line, so one newline in the captured text means one
      // report.
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;  // reported once
      EXPECT_NE(err.find("record \"Level1\" left unchanged"), std::string::npos) << err;
    }
  }
}

TEST(JsonRecord, SavingTwiceKeepsTheSecondAndListsAreReplacedWhole) {
  Level first;
  first.starAmount = 3;
  first.isPassed = true;
  Level second;
  second.starAmount = 1;
  second.isPassed = true;
  std::string stored = ToJson(first);
  stored = ToJson(second);
  Entry entry;
  ASSERT_TRUE(FromJsonOverwrite(stored, entry));
  EXPECT_EQ(entry.starAmount, 1);

  Everything all;
  all.wave.groups.resize(3);
  // An object member is merged, but a list is replaced: the three groups become the single one in
  // the text instead of having their first element overwritten.
  ASSERT_TRUE(FromJsonOverwrite(R"({"ids":[7],"wave":{"groups":[{"amount":4}]}})", all));
  EXPECT_EQ(all.ids, std::vector<int>{7});
  ASSERT_EQ(all.wave.groups.size(), 1u);
  EXPECT_EQ(all.wave.groups[0].amount, 4);
  // A refused record leaves a list as it was, even one the check had to grow.
  EXPECT_FALSE(FromJsonOverwrite(R"({"ids":[1,2,3,"x"]})", all));
  EXPECT_EQ(all.ids, std::vector<int>{7});
}

}  // namespace
}  // namespace gk
