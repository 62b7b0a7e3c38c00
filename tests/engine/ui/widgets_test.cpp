// Widget rules that hold without any pointer: the slider's kept range and the dropdown's
// change-only notifications.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/ui/dropdown.h"
#include "engine/ui/slider.h"
#include "ui_fixture.h"

namespace gk {
namespace {

// Exercises slider, dropdown and button by calling their methods directly, with no pointer or
// layout pass involved. The slider tests go from the bare Clamp rule to the setters that keep it
// and then to a slider filled in by a field visitor and woken in a scene. Listeners append what
// they hear to a list, so a single comparison at the end covers order, values and the calls that
// must stay silent. The last test copies a button and checks what the copy takes along.
TEST(Slider, ClampKeepsValuesWithinTheRange) {
  struct Case {
    float value, minValue, maxValue;
    bool whole;
    float expected;
  };
  // NaN compares false with everything, so an ordinary min/max clamp could let it through; the
  // rule is that it becomes the lower end.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // With whole numbers on, the result must be both whole and in range: 9.7 in [0, 9.5] gives 9,
  // not 10 or 9.5, and 0.2 in [0.5, 3] gives 1, not 0. Ends given the wrong way round are read as
  // the same range, so 5 in [10, 0] stays 5.
  const Case cases[] = {
      {0.5f, 0, 1, false, 0.5f}, {-3, 0, 1, false, 0},     {7, 0, 1, false, 1},
      {2.6f, 0, 10, true, 3},    {9.7f, 0, 9.5f, true, 9}, {0.2f, 0.5f, 3, true, 1},
      {5, 10, 0, false, 5},      {-1, 10, 0, false, 0},    {nan, 2, 4, false, 2},
      {4, 4, 4, false, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Slider::Clamp(c.value, c.minValue, c.maxValue, c.whole), c.expected)
        << c.value << " in [" << c.minValue << ", " << c.maxValue << "] whole " << c.whole;
  }
}

TEST(Slider, SettersKeepTheValueInRangeAndNotifyOnlyChanges) {
  test::UiFixture f;
  GameObject* o = f.Box(f.canvas, "hp", {0, 0}, {100, 10});
  GameObject* fill = f.Box(o, "fill", {0, 0}, {100, 10});
  auto* slider = o->AddComponent<Slider>();
  slider->fillImage = fill->GetComponent<Image>();
  std::vector<float> heard;
  slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

  // The health bar's start: maximum first, then the value.
  slider->SetMaxValue(120);
  // Values are clamped to the range of the moment, which is why the maximum is raised before this
  // call.
  slider->SetValue(120);
  EXPECT_EQ(slider->value(), 120);
  slider->SetValue(500);  // already at the top: no change, no call
  slider->SetValue(-40);
  EXPECT_EQ(slider->value(), 0);
  slider->SetValue(90);
  // The fill follows the value as a fraction of the range: 90 / 120.
  EXPECT_FLOAT_EQ(fill->GetComponent<Image>()->ShownFraction(), 0.75f);
  slider->SetMaxValue(60);  // the range shrinks under the value
  EXPECT_EQ(slider->value(), 60);
  slider->SetMinValue(80);  // ends the wrong way round: the range is [60, 80] read either way
  EXPECT_EQ(slider->value(), 60);
  slider->SetValueWithoutNotify(95);  // quiet, but still kept
  EXPECT_EQ(slider->value(), 80);
  // The 60 comes from SetMaxValue, since a range change that moves the value notifies too. Raising
  // the maximum to 120 and setting the minimum left the value alone, and the quiet setter adds
  // nothing.
  EXPECT_EQ(heard, (std::vector<float>{120, 0, 90, 60}));
}

TEST(Slider, AValueFromAFileOutsideItsRangeIsClampedWhenItWakes) {
  Context ctx;
  Scene scene(ctx);
  auto made = std::make_unique<GameObject>("s");
  auto slider = std::make_unique<Slider>();
  // Plays the part of a loaded file: Reflect offers each field by name, and the visitor writes
  // straight into it, past the clamping setters. Fields it does not name keep what they had.
  struct Writer : FieldVisitor {
    void Field(const char* n, bool& v) override {
      // Compared as a string because comparing the two char pointers would test addresses.
      if (std::string(n) == "wholeNumbers") v = true;
    }
    void Field(const char*, int&) override {}
    void Field(const char* n, float& v) override {
      const std::string name = n;
      if (name == "minValue") v = 1;
      if (name == "maxValue") v = 5;
      if (name == "value") v = 9.4f;
    }
    void Field(const char*, std::string&) override {}
    void Field(const char*, glm::vec2&) override {}
    void Field(const char*, glm::vec3&) override {}
    void Field(const char*, glm::vec4&) override {}
    void Field(const char*, glm::ivec2&) override {}
    void Field(const char*, RefBase&, RefCast) override {}
    void Field(const char*, Prefab&) override {}
    void Struct(const char*, Reflectable& r) override { r.Reflect(*this); }
    void List(const char*, ListAccess&) override {}
  } writer;
  slider->Reflect(writer);
  // Ownership moves to the object and then to the scene, so this plain pointer is kept for the
  // checks and holds as long as the scene keeps the object.
  Slider* raw = slider.get();
  made->AttachUnawoken(std::move(slider));
  scene.AdoptRoot(std::move(made));
  // Waking is what applies the range: 9.4 in [1, 5] becomes 5.
  scene.AwakeAll();
  EXPECT_EQ(raw->value(), 5);
  EXPECT_TRUE(raw->wholeNumbers());
}

TEST(Dropdown, ListenersRunOnlyWhenTheValueChanges) {
  test::UiFixture f;
  GameObject* o = f.Box(f.canvas, "quality", {0, 0}, {100, 20});
  GameObject* label = f.scene.CreateObject("label", &o->transform());
  auto* caption = label->AddComponent<Text>();
  auto* dropdown = o->AddComponent<Dropdown>();
  // Hooked up before the options are set, because SetOptions already writes the caption.
  dropdown->captionText = caption;
  dropdown->SetOptions({"Low", "Medium", "High", "Ultra"});
  EXPECT_EQ(caption->text, "Low");
  std::vector<int> heard;
  dropdown->onValueChanged.AddListener([&](int v) { heard.push_back(v); });

  dropdown->SetValue(0);  // unchanged
  dropdown->SetValue(2);
  dropdown->SetValue(2);  // unchanged
  dropdown->SetValue(9);  // kept at the last option
  // The comparison is made after clamping: 7 becomes index 3, which is already the value, so no
  // listener runs.
  dropdown->SetValue(7);  // kept at the last option again: unchanged
  dropdown->SetValue(-5);
  dropdown->SetValueWithoutNotify(1);
  EXPECT_EQ(heard, (std::vector<int>{2, 3, 0}));
  EXPECT_EQ(dropdown->value(), 1);
  // The quiet setter skips the listeners but still refreshes the caption.
  EXPECT_EQ(caption->text, "Medium");

  dropdown->SetOptions({"Only"});  // the value shrinks with the options, quietly
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_EQ(caption->text, "Only");
  dropdown->ClearOptions();
  // With no options there is no last index to clamp to, and the value stays at 0 instead of going
  // to -1.
  dropdown->SetValue(3);
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_EQ(caption->text, "");
  EXPECT_EQ(heard.size(), 3u);
}

TEST(Button, CopiesDoNotInheritRunTimeListeners) {
  test::UiFixture f;
  int clicks = 0;
  Button* original = f.MakeButton(f.canvas, "b", {0, 0}, {10, 10}, &clicks);
  GameObject* copy = f.scene.Instantiate(*original->gameObject(), {}, glm::quat(1, 0, 0, 0),
                                         &f.canvas->transform());
  // Press runs the click listeners without a pointer. The original's listener holds the address of
  // clicks, so a copied one would show up in the count.
  copy->GetComponent<Button>()->Press();
  EXPECT_EQ(clicks, 0);
  // Copying must not strip the original either: its own listener still runs.
  original->Press();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(copy->GetComponent<Button>()->targetGraphic.get(), copy->GetComponent<Image>())
      << "the copy's tint target is its own image, not the original's";
}

}  // namespace
}  // namespace gk
