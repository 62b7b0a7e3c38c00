// The developer inspector, drawn headless (an ImGui context without a renderer): every kind of
// reflected field gets a widget without unbalancing ImGui's stacks, and a chosen object that
// goes away leaves nothing dangling.
#include "engine/sdl/inspector.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/app/engine.h"
#include "engine/core/scene.h"
#include "engine/render/particle_system.h"
#include "support/demo_scene.h"

namespace gk::sdl {
namespace {

using gk::test::DemoScene;

class InspectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 720);
    io.DeltaTime = 1.0f / 60;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);  // builds the atlas NewFrame needs
    ASSERT_EQ(engine_.scenes().LoadNow(DemoScene::kName), "");
    engine_.Frame(1.0f / 60);
  }
  void TearDown() override { ImGui::DestroyContext(); }

  // One ImGui frame with the inspector in it; ImGui asserts (aborts) on unbalanced stacks.
  void DrawFrame() {
    ImGui::NewFrame();
    inspector_.Draw(scene());
    ImGui::Render();
  }
  Scene& scene() { return *engine_.activeScene(); }

  Engine engine_{DemoScene::Source(), {DemoScene::kName}};
  Inspector inspector_;
};

TEST_F(InspectorTest, EveryObjectAndFieldKindDraws) {
  // The demo has floats, ints, bools, strings, vectors, colours, enums, a nested record (a
  // button's colours) and references; a particle system adds a list of records.
  GameObject* sparks = scene().CreateObject("Sparks");
  sparks->AddComponent<ParticleSystem>()->bursts = {ParticleBurst(0, 5), ParticleBurst(0.5f, 8)};
  inspector_.SetVisible(true);
  std::vector<GameObject*> all;
  std::vector<GameObject*> stack;
  for (const auto& root : scene().roots()) stack.push_back(root.get());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    all.push_back(o);
    for (const auto& c : o->children()) stack.push_back(c.get());
  }
  ASSERT_GT(all.size(), 30u);
  for (GameObject* o : all) {
    inspector_.Select(o);
    DrawFrame();
    DrawFrame();  // tree nodes open on the second frame's layout
    EXPECT_EQ(inspector_.selected(), o);
  }
}

TEST_F(InspectorTest, AChosenObjectThatIsRemovedIsLetGo) {
  inspector_.SetVisible(true);
  GameObject* keep = scene().Find(DemoScene::kKeep);
  inspector_.Select(keep);
  DrawFrame();
  scene().Destroy(keep);
  DrawFrame();  // marked but not yet swept: still readable, still shown
  engine_.Frame(1.0f / 60);
  EXPECT_EQ(inspector_.selected(), nullptr);
  DrawFrame();
}

}  // namespace
}  // namespace gk::sdl
