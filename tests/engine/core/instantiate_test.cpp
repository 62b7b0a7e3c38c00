// Instantiate: a deep copy whose references into the original tree point into the copy, while
// references to objects outside the tree stay; and a copy wakes at once, before any Start.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "tests/engine/core/frame_helpers.h"

namespace gk {
namespace {

struct Slot : Reflectable {
  Ref<GameObject> where;
  void Reflect(FieldVisitor& v) override { GK_FIELD(v, where); }
};

class Linker : public Component {
  GK_COMPONENT(Linker)
  Ref<Component> sibling;        // another component on the same object
  Ref<Linker> child;             // a component of its own child
  Ref<GameObject> outside;       // an object outside the tree
  Ref<GameObject> self;          // the tree's root
  std::vector<Slot> slots;       // references inside nested records
  std::vector<Ref<Linker>> all;  // a list of references
  int value = 0;
  void Reflect(FieldVisitor& v) override {
    GK_FIELD(v, sibling);
    GK_FIELD(v, child);
    GK_FIELD(v, outside);
    GK_FIELD(v, self);
    GK_FIELD(v, slots);
    GK_FIELD(v, all);
    GK_FIELD(v, value);
  }
};

class Marker : public Component {
  GK_COMPONENT(Marker)
};

TEST(Instantiate, ReferencesInsideTheTreePointIntoTheCopy) {
  Context ctx;
  Scene scene(ctx);
  GameObject* world = scene.CreateObject("world");

  // The template: a free tree in no scene, as the template library keeps them.
  auto root = std::make_unique<GameObject>("Enemy");
  auto* linker = root->AddComponent<Linker>();
  auto* marker = root->AddComponent<Marker>();
  auto child = std::make_unique<GameObject>("Panel");
  auto* childLinker = child->AddComponent<Linker>();
  child->transform().SetLocalPosition({0, 2, 0});
  root->AdoptChild(std::move(child));
  linker->sibling = marker;
  linker->child = childLinker;
  linker->outside = world;
  linker->self = root.get();
  linker->slots.resize(2);
  linker->slots[0].where = root->children()[0].get();
  linker->slots[1].where = world;
  linker->all = {linker, childLinker};
  linker->value = 5;
  childLinker->self = root.get();

  GameObject* copy =
      scene.Instantiate(*root, {3, 0, 0}, glm::quat(1, 0, 0, 0), &world->transform());
  auto* copyLinker = copy->GetComponent<Linker>();
  GameObject* copyChild = copy->children()[0].get();
  auto* copyChildLinker = copyChild->GetComponent<Linker>();

  EXPECT_NE(copy, root.get());
  EXPECT_EQ(copy->transform().parent(), &world->transform());
  EXPECT_EQ(copyLinker->sibling.get(), copy->GetComponent<Marker>());
  EXPECT_EQ(copyLinker->child.get(), copyChildLinker);
  EXPECT_EQ(copyLinker->self.get(), copy);
  EXPECT_EQ(copyChildLinker->self.get(), copy);
  EXPECT_EQ(copyLinker->slots[0].where.get(), copyChild);
  EXPECT_EQ(copyLinker->all[0].get(), copyLinker);
  EXPECT_EQ(copyLinker->all[1].get(), copyChildLinker);
  EXPECT_EQ(copyLinker->outside.get(), world);  // outside the tree: unchanged
  EXPECT_EQ(copyLinker->slots[1].where.get(), world);
  EXPECT_EQ(copyLinker->value, 5);
  EXPECT_FLOAT_EQ(copyChild->transform().position().y, 2);

  // The template is untouched and still points into itself.
  EXPECT_EQ(linker->child.get(), childLinker);
  EXPECT_EQ(linker->all[0].get(), linker);
  EXPECT_EQ(root->scene(), nullptr);

  // Destroying the copy empties the references to it; the template's stay.
  Ref<Linker> toCopy = copyLinker;
  scene.Destroy(copy);
  testing_core::RunFrame(scene);
  EXPECT_FALSE(toCopy);
  EXPECT_TRUE(linker->child);
}

TEST(Instantiate, InABigTreeEveryReferenceFindsItsOwnPartsCopy) {
  // Many parts made in an order unlike their addresses: each linker refers to every other
  // one in a scrambled order, to its object, to the root, and out of the tree; a destroyed
  // part of the template is left out of the copy and a reference to it is kept as it was.
  Context ctx;
  Scene scene(ctx);
  GameObject* world = scene.CreateObject("world");
  GameObject* root = scene.CreateObject("Figure");
  std::vector<GameObject*> objects{root};
  for (int depth = 0; depth < 3; ++depth) {
    const std::vector<GameObject*> level = objects;
    for (GameObject* parent : level) {
      for (int k = 0; k < 2; ++k) objects.push_back(scene.CreateObject("part", &parent->transform()));
    }
  }
  std::vector<Linker*> linkers;
  for (GameObject* o : objects) {
    linkers.push_back(o->AddComponent<Linker>());
    o->AddComponent<Marker>();
  }
  scene.Destroy(objects.back());  // marked, still there until the end of the frame
  for (std::size_t i = 0; i < linkers.size(); ++i) {
    Linker& l = *linkers[i];
    for (std::size_t k = 0; k < linkers.size(); ++k)
      l.all.push_back(linkers[(k * 7 + i) % linkers.size()]);
    l.self = objects[i];
    l.sibling = objects[i]->GetComponent<Marker>();
    l.outside = world;
    l.value = static_cast<int>(i);
  }

  GameObject* copy = scene.Instantiate(*root, {0, 0, 0}, glm::quat(1, 0, 0, 0));
  std::vector<GameObject*> copied;
  std::vector<GameObject*> stack{copy};
  while (!stack.empty()) {  // the copy's objects in the template's order of making
    GameObject* o = stack.back();
    stack.pop_back();
    copied.push_back(o);
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
      stack.push_back(it->get());
  }
  std::vector<GameObject*> original;
  stack = {root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->destroyed()) continue;
    original.push_back(o);
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
      stack.push_back(it->get());
  }
  ASSERT_EQ(copied.size(), original.size());
  ASSERT_EQ(copied.size(), objects.size() - 1);
  const auto copyOf = [&](const Object* part) -> const Object* {
    for (std::size_t i = 0; i < original.size(); ++i) {
      if (part == original[i]) return copied[i];
      for (std::size_t c = 0; c < original[i]->components().size(); ++c) {
        if (part == original[i]->components()[c].get()) return copied[i]->components()[c].get();
      }
    }
    return part;  // not copied: outside the tree, or left out
  };
  for (std::size_t i = 0; i < copied.size(); ++i) {
    const auto* from = original[i]->GetComponent<Linker>();
    const auto* to = copied[i]->GetComponent<Linker>();
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to->value, from->value);
    EXPECT_EQ(to->self.get(), copied[i]);
    EXPECT_EQ(to->sibling.get(), copied[i]->GetComponent<Marker>());
    EXPECT_EQ(to->outside.get(), world);
    ASSERT_EQ(to->all.size(), from->all.size());
    for (std::size_t k = 0; k < from->all.size(); ++k)
      EXPECT_EQ(to->all[k].get(), copyOf(from->all[k].get())) << "linker " << i << " entry " << k;
  }
}

TEST(Instantiate, AnEmptyTemplateReferenceGivesNothingAndNoCrash) {
  Context ctx;
  Scene scene(ctx, "Level");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(scene.Instantiate(Prefab{"Goblin", nullptr}, {0, 0, 0}, glm::quat(1, 0, 0, 0)),
            nullptr);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("empty template reference \"Goblin\""), std::string::npos) << err;
  EXPECT_TRUE(scene.roots().empty());
}

}  // namespace
}  // namespace gk
