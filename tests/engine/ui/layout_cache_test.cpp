// The UiSystem lays a canvas's tree out again only when something it places by changed (or
// the screen did), and otherwise keeps the tree's draw items. Whatever changed, the draw list
// must be the one a layout from scratch gives: each case changes one thing, then compares
// with a fresh UiSystem's list and counts the trees laid out again.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace gk::test {
namespace {

// Where a stand-in camera shows a world point: screen = (x, z) * 10.
std::optional<glm::vec2> FakeCamera(const glm::vec3& world) {
  return glm::vec2(world.x, world.z) * 10.0f;
}

// Two overlay canvases and a world-anchored one, with a label, a row and a slider.
struct Hud {
  UiFixture f;
  GameObject* panel = nullptr;
  Text* label = nullptr;
  HorizontalLayoutGroup* row = nullptr;
  GameObject* cell = nullptr;
  Slider* slider = nullptr;
  GameObject* other = nullptr;
  GameObject* marker = nullptr;  // the world-anchored canvas
  glm::vec3 markerAt{0};         // where the fake camera shows it: screen = (x, z) * 10

  Hud() {
    panel = f.Box(f.canvas, "panel", {10, 10}, {300, 200});
    GameObject* caption = f.Box(panel, "caption", {0, 170}, {300, 30});
    label = caption->AddComponent<Text>();
    label->text = "a caption long enough to live on the heap, not in the string";
    GameObject* rowObject = f.Box(panel, "row", {0, 0}, {300, 50});
    row = rowObject->AddComponent<HorizontalLayoutGroup>();
    row->spacing = 5;
    cell = f.Box(rowObject, "cell", {0, 0}, {40, 40});
    f.Box(rowObject, "cell2", {0, 0}, {60, 40});
    GameObject* bar = f.Box(panel, "bar", {0, 60}, {200, 20});
    GameObject* fill = f.Box(bar, "fill", {0, 0}, {200, 20});
    slider = bar->AddComponent<Slider>();
    slider->fillImage = fill->GetComponent<Image>();
    other = f.MakeCanvas("other", 1);
    f.Box(other, "inOther", {400, 400}, {50, 50});
    marker = f.scene.CreateObject("marker");
    auto* anchored = marker->AddComponent<Canvas>();
    anchored->renderMode = Canvas::RenderMode::kWorldAnchored;
    anchored->scaleWithScreenSize = false;
    f.Box(marker, "tag", {0, 0}, {20, 8});
    f.ui().SetWorldToScreen(FakeCamera);
  }
};

// A layout from scratch of the same scene, for the same screen.
std::vector<UiDrawItem> Fresh(Scene& scene, glm::vec2 screen) {
  UiSystem fresh(scene);
  fresh.SetWorldToScreen(FakeCamera);
  fresh.Layout(screen);
  return fresh.drawList();
}

void ExpectSameList(const std::vector<UiDrawItem>& got, const std::vector<UiDrawItem>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "item " << i << " of " << want[i].object->name());
    const UiDrawItem& a = got[i];
    const UiDrawItem& b = want[i];
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.rect.min, b.rect.min);
    EXPECT_EQ(a.rect.size, b.rect.size);
    EXPECT_EQ(a.color, b.color);
    EXPECT_EQ(a.picture, b.picture);
    EXPECT_EQ(a.imageType, b.imageType);
    EXPECT_EQ(a.fillAmount, b.fillAmount);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.fontSize, b.fontSize);
    EXPECT_EQ(a.alignment, b.alignment);
    EXPECT_EQ(a.graphic, b.graphic);
    EXPECT_EQ(a.object, b.object);
    EXPECT_EQ(a.raycastTarget, b.raycastTarget);
    EXPECT_EQ(a.sortingOrder, b.sortingOrder);
    EXPECT_EQ(a.canvas, b.canvas);
    EXPECT_EQ(a.sequence, b.sequence);
  }
}

TEST(UiLayoutCache, ATreeIsLaidOutAgainOnlyWhenWhatPlacesItChangedAndAlwaysShowsTheChange) {
  struct Case {
    const char* what;
    std::function<void(Hud&)> change;
    int laidOut;  // of the three trees
    glm::vec2 screen = UiFixture::kScreen;
  };
  const std::vector<Case> cases = {
      {"nothing", [](Hud&) {}, 0},
      {"a rectangle's size",
       [](Hud& h) { h.panel->GetComponent<RectTransform>()->sizeDelta.x = 320; }, 1},
      {"a rectangle's anchor",
       [](Hud& h) {
         h.cell->GetComponent<RectTransform>()->anchorMax = {1, 1};
       },
       1},
      {"an element's scale",
       [](Hud& h) {
         h.panel->transform().SetLocalScale({0.5f, 0.5f, 1});
       },
       1},
      {"a row's spacing", [](Hud& h) { h.row->spacing = 12; }, 1},
      {"a font size", [](Hud& h) { h.label->fontSize = 20; }, 1},
      {"an active flag", [](Hud& h) { h.cell->SetActive(false); }, 1},
      {"a disabled image", [](Hud& h) { h.cell->GetComponent<Image>()->SetEnabled(false); }, 1},
      {"a component added", [](Hud& h) { h.cell->AddComponent<Text>()->text = "new"; }, 1},
      {"a parent", [](Hud& h) { h.cell->transform().SetParent(&h.other->transform()); }, 2},
      {"a destroyed object", [](Hud& h) { h.f.scene.Destroy(h.cell); }, 1},
      {"a canvas's sort order", [](Hud& h) { h.other->GetComponent<Canvas>()->sortingOrder = -1; },
       1},
      {"a world point",
       [](Hud& h) {
         h.marker->transform().SetPosition({3, 0, 4});
       },
       1},
      {"the screen's size", [](Hud&) {}, 3, {1024, 768}},
      // What a graphic only shows moves nothing: it is read afresh without a new layout.
      {"a text", [](Hud& h) { h.label->text = "another caption, as long as the first one was"; },
       0},
      {"a colour and a picture",
       [](Hud& h) {
         auto* image = h.cell->GetComponent<Image>();
         image->color = {1, 0, 0, 1};
         image->picture = "coin";
       },
       0},
      {"a slider's value", [](Hud& h) { h.slider->SetValue(0.25f); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Hud h;
    h.f.ui().Layout(UiFixture::kScreen);
    const std::vector<UiDrawItem> before = h.f.ui().drawList();
    h.f.ui().Layout(UiFixture::kScreen);
    EXPECT_EQ(h.f.ui().canvasesLaidOut(), 0) << "a second layout of the same scene";
    c.change(h);
    h.f.ui().Layout(c.screen);
    EXPECT_EQ(h.f.ui().canvasesLaidOut(), c.laidOut);
    ExpectSameList(h.f.ui().drawList(), Fresh(h.f.scene, c.screen));
    if (c.laidOut == 0 && c.screen == UiFixture::kScreen && std::string(c.what) != "nothing") {
      // Shown all the same: the list is not the one before.
      bool differs = false;
      for (std::size_t i = 0; i < before.size(); ++i) {
        const UiDrawItem& a = before[i];
        const UiDrawItem& b = h.f.ui().drawList()[i];
        differs = differs || a.text != b.text || a.color != b.color || a.picture != b.picture ||
                  a.fillAmount != b.fillAmount;
      }
      EXPECT_TRUE(differs);
    }
    // And the change is kept, not laid out again and again.
    h.f.ui().Layout(c.screen);
    EXPECT_EQ(h.f.ui().canvasesLaidOut(), 0);
  }
}

TEST(UiLayoutCache, ARemovedTreeAndAnObjectSweptAwayLeaveNothingBehind) {
  Hud h;
  h.f.ui().Layout(UiFixture::kScreen);
  h.f.scene.Destroy(h.cell);
  h.f.scene.Destroy(h.other);
  h.f.scene.Sweep();
  h.f.ui().Layout(UiFixture::kScreen);
  ExpectSameList(h.f.ui().drawList(), Fresh(h.f.scene, UiFixture::kScreen));
  for (const UiDrawItem& item : h.f.ui().drawList()) {
    EXPECT_NE(item.object->name(), "cell");
    EXPECT_NE(item.object->name(), "inOther");
  }
}

TEST(UiLayoutCache, ATextGivenTheSameValueInANewStringShowsFromTheNewString) {
  Hud h;
  h.f.ui().Layout(UiFixture::kScreen);
  const std::string value = h.label->text;
  for (int i = 0; i < 3; ++i) {
    h.label->text = std::string(value);  // a fresh heap buffer each time; the old one is freed
    h.f.ui().Layout(UiFixture::kScreen);
    EXPECT_EQ(h.f.ui().canvasesLaidOut(), 0);
    int found = 0;
    for (const UiDrawItem& item : h.f.ui().drawList()) {
      if (item.graphic != h.label) continue;
      ++found;
      EXPECT_EQ(item.text.data(), h.label->text.data());
      EXPECT_EQ(item.text, value);
    }
    EXPECT_EQ(found, 1);
  }
}

}  // namespace
}  // namespace gk::test
