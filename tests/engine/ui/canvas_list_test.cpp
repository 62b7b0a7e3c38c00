// The UiSystem's own list of canvases: the layout starts at the canvases it was told of, yet
// draws them in hierarchy order, hides what a switched-off canvas above holds, and follows
// activation, re-parenting and removal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/ui/ui_fixture.h"

namespace gk::test {
namespace {

std::vector<std::string> Drawn(UiSystem& ui) {
  std::vector<std::string> names;
  for (const UiDrawItem& item : ui.drawList()) names.push_back(item.object->name());
  return names;
}

TEST(UiCanvases, DrawInHierarchyOrderAndFollowActivationReparentingAndRemoval) {
  UiFixture f;
  f.Box(f.canvas, "first", {0, 0}, {10, 10});
  // A canvas deep under a plain object, inactive at first, so it shows up after the next one.
  GameObject* holder = f.scene.CreateObject("holder");
  GameObject* deep = f.scene.CreateObject("deep", &holder->transform());
  deep->AddComponent<Canvas>()->scaleWithScreenSize = false;
  f.Box(deep, "inDeep", {0, 0}, {10, 10});
  deep->SetActive(false);
  GameObject* last = f.MakeCanvas("last");
  f.Box(last, "inLast", {0, 0}, {10, 10});
  f.ui().Layout(UiFixture::kScreen);
  EXPECT_EQ(Drawn(f.ui()), (std::vector<std::string>{"first", "inLast"}));

  deep->SetActive(true);
  f.ui().Layout(UiFixture::kScreen);
  EXPECT_EQ(Drawn(f.ui()), (std::vector<std::string>{"first", "inDeep", "inLast"}));

  // Nested in a canvas, it is drawn as part of that one; a switched-off canvas hides it.
  deep->transform().SetParent(&last->transform());
  f.ui().Layout(UiFixture::kScreen);
  EXPECT_EQ(Drawn(f.ui()), (std::vector<std::string>{"first", "inLast", "inDeep"}));
  last->GetComponent<Canvas>()->SetEnabled(false);
  f.ui().Layout(UiFixture::kScreen);
  EXPECT_EQ(Drawn(f.ui()), (std::vector<std::string>{"first"}));
  last->GetComponent<Canvas>()->SetEnabled(true);

  // Back to the top level: a new root comes last.
  deep->transform().SetParent(nullptr);
  f.ui().Layout(UiFixture::kScreen);
  EXPECT_EQ(Drawn(f.ui()), (std::vector<std::string>{"first", "inLast", "inDeep"}));

  f.scene.Destroy(last);
  f.scene.Sweep();
  f.ui().Layout(UiFixture::kScreen);
  EXPECT_EQ(Drawn(f.ui()), (std::vector<std::string>{"first", "inDeep"}));
}

}  // namespace
}  // namespace gk::test
