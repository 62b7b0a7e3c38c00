// Colliders as scene data: made by name, their fields listed under the names scene files
// use, and copies that keep the fields but count as newly created.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/register_physics_components.h"
#include "engine/physics/sphere_collider.h"

namespace gk {
namespace {

// Collects field names in the order a component lists them.
class NameVisitor final : public FieldVisitor {
 public:
  // Holds one entry per visitor call, in call order. Each name is copied into a string, so the
  // passed pointer need not stay valid.
  std::vector<std::string> names;
  void Field(const char* n, bool&) override { names.emplace_back(n); }
  void Field(const char* n, int&) override { names.emplace_back(n); }
  void Field(const char* n, float&) override { names.emplace_back(n); }
  void Field(const char* n, std::string&) override { names.emplace_back(n); }
  void Field(const char* n, glm::vec2&) override { names.emplace_back(n); }
  void Field(const char* n, glm::vec3&) override { names.emplace_back(n); }
  void Field(const char* n, glm::vec4&) override { names.emplace_back(n); }
  void Field(const char* n, glm::ivec2&) override { names.emplace_back(n); }
  void Field(const char* n, RefBase&, RefCast) override { names.emplace_back(n); }
  void Field(const char* n, Prefab&) override { names.emplace_back(n); }
  // Records the struct's own name without calling its Reflect, so nested fields do not show up in
  // the list.
  void Struct(const char* n, Reflectable&) override { names.emplace_back(n); }
  void List(const char* n, ListAccess&) override { names.emplace_back(n); }
};

// Creates each collider through the context's registry, as only its type name is known here, then
// compares what its Reflect reports.
TEST(ColliderData, MadeByNameWithTheFieldsScenesUse) {
  Context ctx;
  RegisterPhysicsComponents(ctx.components());
  struct Case {
    const char* type;
    std::vector<std::string> fields;
  };
  // Order counts as well as spelling: the vectors are compared element by element, so a swapped,
  // extra or absent field fails the case.
  const Case cases[] = {
      {"SphereCollider", {"center", "isTrigger", "radius"}},
      {"BoxCollider", {"center", "isTrigger", "size"}},
      {"CapsuleCollider", {"center", "isTrigger", "radius", "height", "direction"}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Component> made = ctx.components().Create(c.type);
    // Must be fatal, because the lines below dereference the pointer.
    ASSERT_NE(made, nullptr) << c.type;
    EXPECT_STREQ(made->TypeName(), c.type);
    NameVisitor v;
    made->Reflect(v);
    EXPECT_EQ(v.names, c.fields) << c.type;
  }
}

// Clones through the base interface and checks two kinds of state: field values must carry over,
// while creation order and registration must not.
TEST(ColliderData, ACopyKeepsTheShapeAndIsCreatedAfterItsOriginal) {
  CapsuleCollider original;
  original.center = {1, 2, 3};
  original.radius = 0.25f;
  original.height = 5;
  original.direction = 2;
  original.isTrigger = true;
  std::unique_ptr<Component> copy = original.Clone();
  // The cast yields null if Clone made another type. It only borrows the object, which copy keeps
  // owning.
  auto* c = dynamic_cast<CapsuleCollider*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->center, original.center);
  EXPECT_EQ(c->radius, 0.25f);
  EXPECT_EQ(c->height, 5.0f);
  EXPECT_EQ(c->direction, 2);
  EXPECT_TRUE(c->isTrigger);
  // Strictly greater, so a clone that merely copied the original's number would fail.
  EXPECT_GT(c->creationOrder(), original.creationOrder());
  EXPECT_FALSE(c->registered());
}

}  // namespace
}  // namespace gk
