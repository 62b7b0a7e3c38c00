// Frame gathering: batches by shape and shared material, shared and instance material
// colours, what counts as visible, lights, and the overlay.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>

#include "engine/core/scene.h"
#include "engine/render/ambient_light.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/frame_gatherer.h"
#include "engine/render/light.h"
#include "engine/render/material_library.h"
#include "engine/render/material_palette.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "scene_frames.h"

namespace gk {
namespace {

// Builds small scenes, gathers them into a RenderFrame and checks what the drawing side would
// receive. Renderers come in through Add or straight from AddComponent, and Gather then sorts
// their instances into batches by shape and shared material. Materials belong to the context's
// MaterialLibrary, not to the scene, so a name defined by one renderer is found by the next, even
// from a second scene on the same context. What Gather returns is a reference, so a test reads one
// result before it gathers again.
class GatheringTest : public ::testing::Test {
 protected:
  // An empty material name gives the renderer a private colour; with a name, the colour counts
  // only if this renderer is the first to use that name in the context.
  MeshRenderer* Add(MeshKind mesh, const std::string& material,
                    const glm::vec4& color = {1, 1, 1, 1}, const glm::vec3& at = {0, 0, 0}) {
    GameObject* o = scene.CreateObject("thing");
    o->transform().SetPosition(at);
    // Built as a file sets fields: before the component wakes.
    auto r = std::make_unique<MeshRenderer>();
    r->mesh = mesh;
    r->materialName = material;
    r->color = color;
    // After the move r is empty, so the pointer handed to the test has to come from the attached
    // component. The object owns it from here on.
    auto* raw = static_cast<MeshRenderer*>(o->AttachUnawoken(std::move(r)));
    scene.AwakeAll();
    return raw;
  }
  // (shape, material name) -> instances, for the batches that hold any.
  std::map<std::pair<MeshKind, std::string>, std::size_t> Groups() {
    // Instances are added up per key, so two batches with the same shape and material name would
    // count as one group.
    std::map<std::pair<MeshKind, std::string>, std::size_t> out;
    for (const MeshBatch& b : gatherer.Gather(scene).batches) {
      // Empty batches have to be skipped: indexing the map would create a key with the value 0,
      // and the comparison with an expected map would fail.
      if (!b.instances.empty()) out[{b.mesh, b.material->name()}] += b.instances.size();
    }
    return out;
  }
  Context context;
  // Declared after context because members are built in this order and the scene takes the
  // context; it is also destroyed before the context.
  Scene scene{context};
  FrameGatherer gatherer;
};

TEST_F(GatheringTest, RenderersGroupByShapeAndSharedMaterial) {
  for (int i = 0; i < 3; ++i) Add(MeshKind::kCube, "Stone");
  for (int i = 0; i < 2; ++i) Add(MeshKind::kSphere, "Stone");
  for (int i = 0; i < 2; ++i) Add(MeshKind::kCube, "Grass");
  Add(MeshKind::kCube, "Stone")->material().SetColor({1, 0, 0, 1});  // an instance copy
  Add(MeshKind::kCube, "");                                          // a private colour
  Add(MeshKind::kCube, "", {0, 0, 1, 1});
  // Stone cubes make 3 plain ones plus the one with an instance copy, so 4: a copy still groups
  // under the shared material it came from. The two unnamed cubes share the default group although
  // one is white and one blue, which works because colour travels with each instance and not with
  // the batch.
  const std::map<std::pair<MeshKind, std::string>, std::size_t> expected{
      {{MeshKind::kCube, "Stone"}, 4},
      {{MeshKind::kSphere, "Stone"}, 2},
      {{MeshKind::kCube, "Grass"}, 2},
      {{MeshKind::kCube, MaterialLibrary::kDefaultName}, 2}};
  EXPECT_EQ(Groups(), expected);
}

TEST_F(GatheringTest, DrawCallsDoNotGrowWithTheNumberOfObjects) {
  // Each run gets its own context, scene and gatherer, so materials and batches of the 10-enemy
  // run can't influence the 2000-enemy run.
  auto drawCalls = [&](int enemies) {
    Context ctx;
    Scene s(ctx);
    for (int i = 0; i < enemies; ++i) {
      GameObject* body = s.CreateObject("enemy");
      body->AddComponent<MeshRenderer>()->mesh = MeshKind::kCapsule;
      GameObject* head = s.CreateObject("head", &body->transform());
      head->AddComponent<MeshRenderer>()->mesh = MeshKind::kSphere;
    }
    FrameGatherer g;
    const RenderFrame& f = g.Gather(s);
    // A body and a head per enemy: 20 instances for 10 enemies, 4000 for 2000. This proves that
    // the equal batch counts below don't come from objects being left out.
    EXPECT_EQ(f.instanceCount(), static_cast<std::size_t>(2 * enemies));
    return f.drawnBatchCount();
  };
  EXPECT_EQ(drawCalls(10), drawCalls(2000));
}

TEST_F(GatheringTest, SharedColourChangeReachesEveryRendererButNotInstanceCopies) {
  MeshRenderer* a = Add(MeshKind::kCube, "Indicator", {0, 1, 0, 1});
  MeshRenderer* b = Add(MeshKind::kQuad, "Indicator", {0.3f, 0.3f, 0.3f, 1});  // shares the first's
  MeshRenderer* own = Add(MeshKind::kCube, "Indicator");
  // Asking for material() gives this renderer a copy of its own, and it happens before the shared
  // colour changes below, so the copy must stay yellow.
  own->material().SetColor({1, 1, 0, 1});
  EXPECT_EQ(&a->sharedMaterial(), &b->sharedMaterial());
  EXPECT_EQ(b->sharedMaterial().color(), glm::vec4(0, 1, 0, 1));  // the first to name it wins

  // The new alpha of 0.5 also moves the material from opaque to translucent, so the batch flag has
  // to follow a change made after the renderers woke.
  MaterialLibrary::Of(context).Find("Indicator")->SetColor({1, 0, 0, 0.5f});
  std::vector<glm::vec4> colours;
  bool sawTranslucent = false;
  for (const MeshBatch& batch : gatherer.Gather(scene).batches) {
    for (const MeshInstance& i : batch.instances) {
      colours.push_back(i.color);
      if (i.color.a < 1) {
        sawTranslucent = true;
        EXPECT_TRUE(batch.translucent);
      }
    }
  }
  EXPECT_TRUE(sawTranslucent);
  // Two instances carry the changed shared colour, a and b, although b asked for grey; the single
  // yellow one is the instance copy. Exact comparison is fine because the colours are passed on
  // without arithmetic.
  EXPECT_EQ(std::count(colours.begin(), colours.end(), glm::vec4(1, 0, 0, 0.5f)), 2);
  EXPECT_EQ(std::count(colours.begin(), colours.end(), glm::vec4(1, 1, 0, 1)), 1);
}

TEST_F(GatheringTest, FieldsSetAfterAddComponentStillChooseTheMaterial) {
  // Code that builds objects wakes the renderer first and sets its fields after.
  auto* named = scene.CreateObject("body")->AddComponent<MeshRenderer>();
  named->materialName = "EnemyBody";
  named->color = {0.5f, 0.2f, 0.6f, 1};
  auto* own = scene.CreateObject("marker")->AddComponent<MeshRenderer>();
  own->color = {0, 0, 1, 1};
  // This first request settles the definition of EnemyBody with the colour the field holds now,
  // which is why the field has to be set before it.
  EXPECT_EQ(named->sharedMaterial().name(), "EnemyBody");
  EXPECT_EQ(named->drawnMaterial().color(), glm::vec4(0.5f, 0.2f, 0.6f, 1));
  EXPECT_EQ(own->drawnMaterial().color(), glm::vec4(0, 0, 1, 1));
  // Without a material name the colour field stays in charge, so a later change shows at once,
  // unlike the named renderer below.
  own->color = {1, 0, 0, 1};
  EXPECT_EQ(own->drawnMaterial().color(), glm::vec4(1, 0, 0, 1));
  named->color = {1, 1, 0, 1};  // a shared material keeps its first definition
  EXPECT_EQ(named->drawnMaterial().color(), glm::vec4(0.5f, 0.2f, 0.6f, 1));

  // The instance copy is made while the name is still EnemyBody; the changed name then has to win
  // over the copy, or the renderer would keep drawing the old material.
  named->material().SetColor({0, 1, 0, 1});
  named->materialName = "EnemyHead";
  EXPECT_EQ(named->groupMaterial().name(), "EnemyHead");
  EXPECT_FALSE(named->hasInstanceMaterial());  // the copy of the old material is gone

  Material& chosen = MaterialLibrary::Of(context).Acquire("Gold", {1, 0.8f, 0, 1});
  named->SetSharedMaterial(chosen);
  named->materialName = "Ignored";  // chosen in code: the fields no longer decide
  EXPECT_EQ(&named->sharedMaterial(), &chosen);
}

TEST_F(GatheringTest, PaletteDefinesColoursWhicheverWakesFirstAndEachLoadResetsThem) {
  MeshRenderer* ground = Add(MeshKind::kPlane, "Ground", {1, 1, 1, 1});
  auto palette = std::make_unique<MaterialPalette>();
  MaterialEntry entry;
  entry.name = "Ground";
  entry.color = {0.3f, 0.6f, 0.2f, 1};
  entry.unlit = true;
  // Entries are numbered from zero, so the unnamed second one is reported as entry 1.
  palette->materials = {entry, MaterialEntry{}};  // the unnamed one is reported and skipped
  scene.CreateObject("palette")->AttachUnawoken(std::move(palette));
  // Capture has to start before AwakeAll, since the palette reports its bad entry while it wakes.
  testing::internal::CaptureStderr();
  scene.AwakeAll();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("entry 1: no name"), std::string::npos);
  // The renderer woke first and defined Ground as white. The palette overrides that definition,
  // and the renderer sees it without being woken again.
  EXPECT_EQ(ground->drawnMaterial().color(), entry.color);
  EXPECT_TRUE(gatherer.Gather(scene).batches.at(0).unlit);

  ground->sharedMaterial().SetColor({1, 0, 0, 1});  // code changes it during the level
  // The second scene uses the same context, so the library still holds the red Ground until the
  // new palette wakes and sets it back.
  Scene next(context);                              // the level loads again, in the same run
  auto again = std::make_unique<MaterialPalette>();
  again->materials = {entry};
  next.CreateObject("palette")->AttachUnawoken(std::move(again));
  next.AwakeAll();
  EXPECT_EQ(MaterialLibrary::Of(context).Find("Ground")->color(), entry.color);
}

TEST_F(GatheringTest, CopiesOfATemplateShareItsMaterialAndKeepTheirOwnInstances) {
  // A template outside any scene: its renderer resolves when the copy wakes.
  GameObject prefab("Tower");
  auto* r = prefab.AddComponent<MeshRenderer>();
  r->materialName = "Roof";
  r->color = {0.6f, 0.2f, 0.1f, 1};
  // glm takes w first, so this quaternion is the identity: the copy is moved but not turned.
  GameObject* a = scene.Instantiate(prefab, {0, 0, 0}, glm::quat(1, 0, 0, 0));
  GameObject* b = scene.Instantiate(prefab, {2, 0, 0}, glm::quat(1, 0, 0, 0));
  auto* ra = a->GetComponent<MeshRenderer>();
  auto* rb = b->GetComponent<MeshRenderer>();
  EXPECT_EQ(&ra->sharedMaterial(), &rb->sharedMaterial());
  ra->material().SetColor({0, 0, 0, 1});
  // The source now has a black instance material, so the copy must start black too, but in a
  // material of its own; sharing it would let a change to one tower recolour the other.
  GameObject* c = scene.Instantiate(*a, {4, 0, 0}, glm::quat(1, 0, 0, 0));  // copy of a copy
  auto* rc = c->GetComponent<MeshRenderer>();
  EXPECT_NE(&rc->material(), &ra->material());
  EXPECT_EQ(rc->material().color(), glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(rb->drawnMaterial().color(), glm::vec4(0.6f, 0.2f, 0.1f, 1));
}

TEST_F(GatheringTest, OnlyEnabledRenderersOnActiveLiveObjectsAreDrawn) {
  MeshRenderer* shown = Add(MeshKind::kCube, "A", {1, 1, 1, 1}, {1, 2, 3});
  MeshRenderer* inactive = Add(MeshKind::kCube, "A");
  MeshRenderer* disabled = Add(MeshKind::kCube, "A");
  MeshRenderer* destroyed = Add(MeshKind::kCube, "A");
  inactive->gameObject()->SetActive(false);
  disabled->SetEnabled(false);
  // Destroy only marks the object here; it stays in the scene until Sweep, so Gather itself has to
  // leave it out.
  scene.Destroy(destroyed->gameObject());
  const RenderFrame& f = gatherer.Gather(scene);
  ASSERT_EQ(f.instanceCount(), 1u);
  // glm matrices are stored by column, and column 3 holds the translation.
  EXPECT_EQ(glm::vec3(f.batches[0].instances[0].model[3]), glm::vec3(1, 2, 3));

  scene.Sweep();
  inactive->gameObject()->SetActive(true);
  disabled->SetEnabled(true);
  shown->SetEnabled(false);
  // The two switched back on are counted; shown is now disabled and the destroyed one is gone.
  EXPECT_EQ(gatherer.Gather(scene).instanceCount(), 2u);
}

TEST_F(GatheringTest, WorldMatrixIncludesTheParentChain) {
  GameObject* parent = scene.CreateObject("rig");
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetEulerAngles({0, 90, 0});
  parent->transform().SetLocalScale({2, 2, 2});
  GameObject* child = scene.CreateObject("part", &parent->transform());
  // Scale applies first, then rotation, then the parent's position: (0, 0, 1) becomes (0, 0, 2),
  // then (2, 0, 0), then (12, 0, 0).
  child->transform().SetLocalPosition({0, 0, 1});
  child->AddComponent<MeshRenderer>();
  const MeshInstance& i = gatherer.Gather(scene).batches.at(0).instances.at(0);
  const glm::vec3 at(i.model[3]);
  EXPECT_NEAR(at.x, 12, 1e-4f);  // local +z turned to +x, doubled
  EXPECT_NEAR(at.z, 0, 1e-4f);
}

// A renderer keeps its world matrix while nothing above it changes: gathered after each
// change, of the part, of a parent or grandparent, or of the parent itself, every frame
// shows the matrix the transforms give now, and a frame with no change the same one again.
TEST_F(GatheringTest, AKeptWorldMatrixFollowsEveryChangeUpTheChain) {
  GameObject* base = scene.CreateObject("base");
  GameObject* rig = scene.CreateObject("rig", &base->transform());
  GameObject* other = scene.CreateObject("other");
  GameObject* part = scene.CreateObject("part", &rig->transform());
  part->AddComponent<MeshRenderer>();
  Transform& t = part->transform();
  // The steps build on each other and their order matters: each starts from the hierarchy and
  // values the one before left behind.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"nothing yet", [] {}},
      {"the part moves",
       [&] {
         t.SetLocalPosition({0, 0, 1});
       }},
      {"nothing", [] {}},
      {"the parent turns",
       [&] {
         // The part's own local values don't change here, yet its world position goes from (0, 0,
         // 1) to (1, 0, 0).
         rig->transform().SetLocalEulerAngles({0, 90, 0});
       }},
      {"the grandparent grows",
       [&] {
         base->transform().SetLocalScale({2, 2, 2});
       }},
      {"another object moves",
       [&] {
         // Not an ancestor of the part at this point, so the part's matrix must stay as it was.
         other->transform().SetPosition({5, 5, 5});
       }},
      {"a new parent, keeping the world place", [&] { t.SetParent(&other->transform()); }},
      {"that parent moves",
       [&] {
         // The part stood at (2, 0, 0) when it was hung under an object at (5, 5, 5), so its local
         // position became (-3, -5, -5). Moving that parent to (-3, 0, 0) must now carry it to
         // (-6, -5, -5).
         other->transform().SetPosition({-3, 0, 0});
       }},
      {"the old parent moves",
       [&] {
         // The part no longer hangs under rig, so a matrix still tied to the old chain would show
         // up here.
         rig->transform().SetLocalPosition({9, 9, 9});
       }},
      {"back, keeping the local values", [&] { t.SetParent(&rig->transform(), false); }},
      {"no parent", [&] { t.SetParent(nullptr); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    change();
    // With one renderer in the scene, the first instance of the first batch is the part. Gathering
    // comes before the transform is asked, so the frame can't profit from that call.
    const glm::mat4 drawn = gatherer.Gather(scene).batches.at(0).instances.at(0).model;
    const glm::mat4 now = t.localToWorldMatrix();
    for (int c = 0; c < 4; ++c) {
      // Compared exactly, with no tolerance: a kept matrix has to be the very result the transform
      // gives, not one close to it.
      for (int r = 0; r < 4; ++r) EXPECT_EQ(drawn[c][r], now[c][r]) << c << "," << r;
    }
  }
}

TEST_F(GatheringTest, CameraLightsAmbientParticlesAndOverlayReachTheFrame) {
  EXPECT_FALSE(gatherer.Gather(scene).camera.valid);
  GameObject* camObject = scene.CreateObject("cam");
  camObject->tag = Camera::kMainCameraTag;
  auto* cam = camObject->AddComponent<Camera>();
  cam->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
  GameObject* sun = scene.CreateObject("sun");
  sun->transform().SetEulerAngles({90, 0, 0});
  auto* light = sun->AddComponent<Light>();
  light->intensity = 2;
  light->color = {1, 0.5f, 0.25f, 1};
  auto* ambient = scene.CreateObject("env")->AddComponent<AmbientLight>();
  ambient->color = {0.2f, 0.2f, 0.2f, 1};
  auto* fx = scene.CreateObject("fx")->AddComponent<ParticleSystem>();
  // Emit creates the particles at once, so no frame has to run before they can be gathered.
  fx->Emit(5);
  DebugDraw& debug = DebugDraw::Of(context);
  // Has to come before the draw calls, because shapes drawn while debug drawing is off are
  // dropped.
  debug.SetEnabled(true);
  debug.DrawLine({0, 0, 0}, {1, 0, 0}, {0, 1, 0, 1});
  debug.DrawCube({0, 0, 0}, glm::vec3(0.2f), {1, 0, 0, 1});

  const RenderFrame& f = gatherer.Gather(scene);
  EXPECT_TRUE(f.camera.valid);
  EXPECT_EQ(f.camera.clearColor, cam->backgroundColor);
  EXPECT_EQ(f.camera.view, cam->worldToCameraMatrix());
  ASSERT_TRUE(f.hasLight);
  EXPECT_NEAR(f.light.direction.y, -1, 1e-5f);  // pitched 90 degrees: shining straight down
  // Colour times intensity: (1, 0.5, 0.25) times 2, with alpha left out.
  EXPECT_EQ(f.light.color, glm::vec3(2, 1, 0.5f));
  EXPECT_EQ(f.ambient, glm::vec3(0.2f));
  EXPECT_EQ(f.particles.size(), 5u);
  EXPECT_EQ(f.debugLines.size(), 1u);
  EXPECT_EQ(f.debugCubes.size(), 1u);

  sun->SetActive(false);
  ambient->SetEnabled(false);
  EXPECT_FALSE(gatherer.Gather(scene).hasLight);
  // frame() gives the result of the Gather one line up without gathering again. With the only
  // ambient light disabled, the default colour takes its place.
  EXPECT_EQ(gatherer.frame().ambient, glm::vec3(AmbientLight::kDefaultColor));
}

}  // namespace
}  // namespace gk
