// Reflection as the inspector uses it: a visitor that edits every kind of field through the
// references it is handed, and reference fields that tell which type they take.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "tests/engine/data/test_components.h"

namespace gk {
namespace {

using testdata::Probe;
using testdata::Turret;

// Changes every field it is shown, as an inspector's widgets would.
class Editor final : public FieldVisitor {
 public:
  Editor(Object* candidate, const GameObject* templateRoot)
      : candidate_(candidate), templateRoot_(templateRoot) {}
  std::vector<std::string> refTypes;  // what each reference field said it takes

  void Field(const char*, bool& v) override { v = !v; }
  void Field(const char*, int& v) override { v += 10; }
  void Field(const char*, float& v) override { v *= 2; }
  void Field(const char*, std::string& v) override { v += "!"; }
  void Field(const char*, glm::vec2& v) override { v = {7, 8}; }
  void Field(const char*, glm::vec3& v) override { v = {1, 2, 3}; }
  void Field(const char*, glm::vec4& v) override { v = {0, 0, 0, 1}; }
  void Field(const char*, glm::ivec2& v) override { v = {-1, -2}; }
  void Field(const char*, RefBase& ref, RefCast cast) override {
    refTypes.emplace_back(cast.typeName ? cast.typeName : "?");
    // An inspector offers the candidates the field accepts: the object, or a component on it.
    Object* fit = cast(candidate_);
    if (!fit) {
      for (const auto& c : static_cast<GameObject*>(candidate_)->components()) {
        if ((fit = cast(c.get()))) break;
      }
    }
    ref.Reset(fit);
  }
  void Field(const char*, Prefab& prefab) override { prefab = {"Edited", templateRoot_}; }
  void Struct(const char*, Reflectable& value) override { value.Reflect(*this); }
  void List(const char*, ListAccess& list) override {
    list.resize(list.size() + 1);
    for (std::size_t i = 0; i < list.size(); ++i) list.VisitElement(*this, i);
  }
  void Enum(const char*, int& value, int) override { value = 1; }

 private:
  Object* candidate_;               // what reference fields are pointed at
  const GameObject* templateRoot_;  // what template fields are pointed at
};

TEST(Reflect, AVisitorCanEditEveryKindOfField) {
  Context ctx;
  Scene scene(ctx);
  GameObject* other = scene.CreateObject("other");
  Probe* otherProbe = other->AddComponent<Probe>();
  GameObject templateRoot("Template");
  auto* turret = scene.CreateObject("turret")->AddComponent<Turret>();
  turret->numbers = {1};

  Editor editor(other, &templateRoot);
  turret->Reflect(editor);

  EXPECT_FLOAT_EQ(turret->health, 200);
  EXPECT_EQ(turret->level, 11);
  EXPECT_TRUE(turret->armed);
  EXPECT_EQ(turret->title, "turret!");
  EXPECT_EQ(turret->offset, glm::vec3(1, 2, 3));
  EXPECT_EQ(turret->tint, glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(turret->size, glm::vec2(7, 8));
  EXPECT_EQ(turret->cell, glm::ivec2(-1, -2));
  EXPECT_EQ(turret->mode, testdata::Mode::kAim);
  EXPECT_EQ(turret->target.get(), other);
  EXPECT_EQ(turret->gunProbe.get(), otherProbe);
  EXPECT_EQ(turret->anyProbe.get(), otherProbe);
  EXPECT_EQ(turret->shell.root, &templateRoot);
  EXPECT_EQ(turret->numbers, (std::vector<int>{11, 10}));
  ASSERT_EQ(turret->waves.size(), 1u);  // a new element, itself edited
  EXPECT_FLOAT_EQ(turret->waves[0].relax, 0);
  EXPECT_TRUE(turret->waves[0].done);
  ASSERT_EQ(turret->waves[0].groups.size(), 1u);
  EXPECT_EQ(turret->waves[0].groups[0].amount, 11);
  EXPECT_EQ(turret->waves[0].groups[0].enemy.root, &templateRoot);
  EXPECT_EQ(editor.refTypes, (std::vector<std::string>{"GameObject", "Probe", "?"}));
}

}  // namespace
}  // namespace gk
