// DemoScene: the objects, placed by hand.
#include "support/demo_scene.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/render/ambient_light.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace gk::test {
namespace {

// Builds free trees and adopts them unwoken, as a scene loader does.
class Builder {
 public:
  explicit Builder(Scene& scene) : scene_(scene) {}

  // The scene takes ownership here; the returned pointer is only borrowed and is used to fill in
  // the object after it has been adopted.
  GameObject* Root(const std::string& name) {
    auto object = std::make_unique<GameObject>(name);
    return scene_.AdoptRoot(std::move(object));
  }
  // The raw pointer is taken before the move, because the unique_ptr is null once the parent has
  // adopted the object.
  GameObject* Child(GameObject& parent, const std::string& name) {
    auto object = std::make_unique<GameObject>(name);
    GameObject* raw = object.get();
    parent.AdoptChild(std::move(object));
    return raw;
  }
  // Attaches a default-constructed component without waking it, so callers can still set its
  // fields through the returned pointer. The object owns the component; the cast gives back its
  // concrete type.
  template <class T>
  T* Add(GameObject& object) {
    return static_cast<T*>(object.AttachUnawoken(std::make_unique<T>()));
  }

  // A shape with a shared material: named materials are grouped into one draw call.
  GameObject* Shape(GameObject* parent, const std::string& name, MeshKind kind,
                    const glm::vec3& position, const glm::vec3& scale, const std::string& material,
                    const glm::vec4& color, const glm::vec3& euler = glm::vec3(0)) {
    // A null parent makes the shape a root, and the local position, scale and angles set below are
    // then world values. Under a parent they are multiplied by the parent's scale.
    GameObject* o = parent ? Child(*parent, name) : Root(name);
    o->transform().SetLocalPosition(position);
    o->transform().SetLocalScale(scale);
    o->transform().SetLocalEulerAngles(euler);
    auto* r = Add<MeshRenderer>(*o);
    r->mesh = kind;
    r->materialName = material;
    r->color = color;
    return o;
  }

  // A UI element: a RectTransform placed by anchors, size and offset (canvas units).
  GameObject* Element(GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 size,
                      glm::vec2 position, glm::vec2 pivot = {0.5f, 0.5f}) {
    GameObject* o = Child(parent, name);
    auto* rt = Add<RectTransform>(*o);
    // Equal anchors pin the element to one point of its parent, so sizeDelta is its real size and
    // does not stretch. CoinsPanel, with anchor and pivot {0, 1} and offset {20, -20}, has its
    // top-left corner 20 units right of and 20 below the canvas's top-left corner.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    rt->anchoredPosition = position;
    return o;
  }
  Image* Panel(GameObject& o, const glm::vec4& color, const std::string& picture = "") {
    auto* image = Add<Image>(o);
    image->color = color;
    image->picture = picture;
    return image;
  }
  Text* Label(GameObject& o, const std::string& text, int size, const glm::vec4& color,
              TextAnchor align) {
    auto* t = Add<Text>(o);
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    // Labels lie on top of buttons: the Play label covers 290 by 70 of a 300 by 84 button. A label
    // that took pointer hits would stand between the pointer and the button.
    t->raycastTarget = false;
    return t;
  }

 private:
  Scene& scene_;  // receives the roots
};

// Colours are RGBA from 0 to 1. Shapes that share a material name are also given the same colour,
// which must stay so while they are drawn together.
const glm::vec4 kGrass{0.36f, 0.62f, 0.30f, 1};
const glm::vec4 kDirt{0.66f, 0.52f, 0.34f, 1};
const glm::vec4 kKeepRed{0.86f, 0.18f, 0.16f, 1};
const glm::vec4 kStone{0.62f, 0.62f, 0.60f, 1};
const glm::vec4 kTrunk{0.45f, 0.30f, 0.18f, 1};
const glm::vec4 kLeaves{0.20f, 0.48f, 0.24f, 1};
const glm::vec4 kRoof{0.28f, 0.32f, 0.55f, 1};

void BuildWorld(Builder& b) {
  GameObject* camera = b.Root("Main Camera");
  camera->tag = Camera::kMainCameraTag;
  const glm::vec3 target(0, 0.4f, 0);
  const glm::quat look = EulerToQuat({38, 45, 0});
  camera->transform().SetLocalRotation(look);
  // Backing away from the target along the view direction keeps it at the centre of the picture
  // whatever the angles are. The projection is orthographic, so the distance of 30 does not change
  // sizes; it only has to keep the scene between the clip planes at 0.5 and 80.
  camera->transform().SetLocalPosition(target - (look * kForward) * 30.0f);
  auto* cam = b.Add<Camera>(*camera);
  cam->orthographic = true;
  cam->orthographicSize = 4.6f;
  cam->nearClipPlane = 0.5f;
  cam->farClipPlane = 80;
  cam->backgroundColor = {0.53f, 0.71f, 0.86f, 1};

  GameObject* sun = b.Root("Sun");
  sun->transform().SetLocalEulerAngles({52, -35, 0});
  b.Add<Light>(*sun)->intensity = 1.05f;
  GameObject* sky = b.Root("Ambient");
  auto* ambient = b.Add<AmbientLight>(*sky);
  ambient->color = {0.55f, 0.60f, 0.70f, 1};

  GameObject* ground =
      b.Shape(nullptr, "Ground", MeshKind::kPlane, {0, 0, 0}, {2.4f, 1, 2.4f}, "Grass", kGrass);
  // Nothing in the scene stands below the ground, so it has nothing to cast a shadow on.
  ground->GetComponent<MeshRenderer>()->castShadows = false;
  // A road from the far corner to the keep, in slabs that barely rise above the grass.
  GameObject* road = b.Root("Road");
  // Slabs one unit long at whole-number steps meet edge to edge. Index 0 is left out in both runs
  // because the keep stands there: the slab at -1 ends at -0.5, just under the keep's wall at
  // -0.6. With height 0.04 and centre 0.02 each slab rests on the grass.
  for (int i = -9; i <= -1; ++i) {
    b.Shape(road, "Slab", MeshKind::kCube, {static_cast<float>(i), 0.02f, 0}, {1.0f, 0.04f, 1.3f},
            "Dirt", kDirt);
  }
  for (int i = 1; i <= 9; ++i) {
    b.Shape(road, "Slab", MeshKind::kCube, {0, 0.02f, static_cast<float>(i)}, {1.3f, 0.04f, 1.0f},
            "Dirt", kDirt);
  }

  GameObject* keep = b.Shape(nullptr, DemoScene::kKeep, MeshKind::kCube, {0, 0.6f, 0},
                             {1.2f, 1.2f, 1.2f}, "", kKeepRed);
  // The two low bits of i pick the signs of x and z, so 0 to 3 give the four corners. Positions
  // are in the keep's scaled space: 0.58 less half the height of 0.16 is 0.5, exactly the top face
  // of the cube.
  for (int i = 0; i < 4; ++i) {
    const float x = (i & 1) ? 0.45f : -0.45f, z = (i & 2) ? 0.45f : -0.45f;
    b.Shape(keep, "Battlement", MeshKind::kCube, {x, 0.58f, z}, {0.18f, 0.16f, 0.18f}, "KeepTrim",
            {0.70f, 0.14f, 0.12f, 1});
  }

  // Watchtowers at two corners of the keep's yard.
  for (const glm::vec3 at : {glm::vec3(2.6f, 0, -2.2f), glm::vec3(-2.4f, 0, 2.6f)}) {
    GameObject* tower = b.Root("Watchtower");
    tower->transform().SetLocalPosition(at);
    b.Shape(tower, "Base", MeshKind::kCylinder, {0, 0.55f, 0}, {0.7f, 0.55f, 0.7f}, "Stone",
            kStone);
    b.Shape(tower, "Roof", MeshKind::kCone, {0, 1.45f, 0}, {0.95f, 0.7f, 0.95f}, "Roof", kRoof);
  }

  // Trees and rocks scattered on a fixed pattern (no randomness: tests look at pixels).
  const glm::vec3 trees[] = {
      {-5.5f, 0, -3.5f}, {-4.2f, 0, -5.2f}, {4.8f, 0, 4.1f},  {5.6f, 0, 2.2f},  {3.9f, 0, 5.6f},
      {-6.2f, 0, 4.9f},  {6.4f, 0, -5.0f},  {-3.4f, 0, 6.4f}, {2.3f, 0, -5.8f}, {-6.8f, 0, -0.9f}};
  int n = 0;
  for (const glm::vec3& t : trees) {
    GameObject* tree = b.Root("Tree");
    tree->transform().SetLocalPosition(t);
    // The factor runs 0.8, 0.9, 1.0, 1.1 and starts over, so the tenth tree gets 0.9. It scales
    // heights and offsets alike, which keeps trunk and crown joined and the foot on the ground.
    const float s = 0.8f + 0.1f * static_cast<float>(n++ % 4);
    b.Shape(tree, "Trunk", MeshKind::kCylinder, {0, 0.35f * s, 0},
            {0.22f * s, 0.35f * s, 0.22f * s}, "Trunk", kTrunk);
    b.Shape(tree, "Crown", MeshKind::kSphere, {0, 1.05f * s, 0}, glm::vec3(1.0f * s), "Leaves",
            kLeaves);
  }
  const glm::vec3 rocks[] = {
      {1.8f, 0.12f, 1.6f}, {-1.9f, 0.1f, -1.7f}, {4.1f, 0.1f, -0.8f}, {-0.9f, 0.1f, 4.3f}};
  for (const glm::vec3& r : rocks) {
    b.Shape(nullptr, "Rock", MeshKind::kSphere, r, {0.55f, 0.3f, 0.45f}, "Rock",
            {0.52f, 0.52f, 0.50f, 1}, {0, 30, 0});
  }
}

// Walkers on the road, each with a health bar floating over it (a world-anchored canvas).
void BuildWalkers(Builder& b) {
  // Both arrays are read with the same index and the loop bound is a literal 3, so adding a walker
  // means changing all three. The first two stand on the road's x run, the third on its z run.
  const glm::vec3 spots[] = {{-6.5f, 0, 0.1f}, {-4.6f, 0, -0.2f}, {0.1f, 0, 5.2f}};
  const float health[] = {0.9f, 0.55f, 0.3f};
  for (int i = 0; i < 3; ++i) {
    GameObject* walker = b.Root("Walker");
    walker->tag = "Enemy";
    walker->transform().SetLocalPosition(spots[i]);
    // This scale also shrinks the children's offsets: the health panel at 3.4 floats about 1.43
    // units above the ground.
    walker->transform().SetLocalScale(glm::vec3(0.42f));
    b.Shape(walker, "Body", MeshKind::kCapsule, {0, 1, 0}, glm::vec3(1), "EnemyBody",
            {0.55f, 0.25f, 0.62f, 1});
    b.Shape(walker, "Head", MeshKind::kSphere, {0, 2.3f, 0}, glm::vec3(0.8f), "EnemyHead",
            {0.93f, 0.80f, 0.62f, 1});
    GameObject* panel = b.Child(*walker, "HealthPanel");
    panel->transform().SetLocalPosition({0, 3.4f, 0});
    auto* canvas = b.Add<Canvas>(*panel);
    canvas->renderMode = Canvas::RenderMode::kWorldAnchored;
    // The bars are display only and take no part in pointer hits.
    canvas->raycasting = false;
    auto* rt = b.Add<RectTransform>(*panel);
    rt->sizeDelta = {56, 9};
    GameObject* back = b.Element(*panel, "Back", {0.5f, 0.5f}, {56, 9}, {0, 0});
    b.Panel(*back, {0.08f, 0.08f, 0.10f, 0.85f});
    // Four units smaller than Back both ways and centred on it, so a dark border of 2 units shows
    // all round.
    GameObject* fill = b.Element(*panel, "Fill", {0.5f, 0.5f}, {52, 5}, {0, 0});
    // Green above half health, red at half or below: 0.9 and 0.55 come out green, 0.3 red.
    Image* bar = b.Panel(*fill, health[i] > 0.5f ? glm::vec4(0.35f, 0.85f, 0.30f, 1)
                                                 : glm::vec4(0.95f, 0.35f, 0.20f, 1));
    // The fill amount only counts for a filled image. At 0.55 about 28.6 of the 52 units are
    // shown.
    bar->type = Image::Type::kFilled;
    bar->fillAmount = health[i];
  }
}

// Smoke curling up from the watchtower by the road.
void BuildSmoke(Builder& b) {
  GameObject* smoke = b.Root("Smoke");
  // Same x and z as the second watchtower in BuildWorld, above its roof; move the two together.
  smoke->transform().SetLocalPosition({-2.4f, 1.9f, 2.6f});
  smoke->transform().SetLocalEulerAngles({-90, 0, 0});  // the cone points up
  auto* ps = b.Add<ParticleSystem>(*smoke);
  ps->looping = true;
  ps->duration = 2;
  ps->rateOverTime = 14;
  // The burst puts 12 puffs out at once, so the plume does not start empty. The steady rate of 14
  // a second, with lives of 1.6 to 2.4 s, keeps roughly 22 to 34 more in the air.
  ps->bursts = {ParticleBurst(0, 12)};
  ps->startLifetime = {1.6f, 2.4f};
  ps->startSpeed = {0.5f, 0.9f};
  ps->startSize = {0.25f, 0.4f};
  ps->endSize = 2.2f;
  ps->startColor = {0.85f, 0.85f, 0.88f, 0.75f};
  // Alpha ends at 0, so a puff fades out instead of vanishing at the end of its life.
  ps->endColor = {0.7f, 0.7f, 0.75f, 0};
  ps->angle = 12;
  ps->radius = 0.08f;
}

void BuildHud(Builder& b) {
  GameObject* canvasObject = b.Root("HUD");
  auto* canvas = b.Add<Canvas>(*canvasObject);
  // The sizes and offsets below are in units of this 1280 by 720 layout.
  canvas->referenceResolution = {1280, 720};
  b.Add<RectTransform>(*canvasObject);

  const glm::vec4 panel{0.10f, 0.12f, 0.16f, 0.78f};
  const glm::vec4 white{0.97f, 0.96f, 0.92f, 1};
  // Top-left counters: coins and health.
  GameObject* coins = b.Element(*canvasObject, "CoinsPanel", {0, 1}, {190, 54}, {20, -20}, {0, 1});
  b.Panel(*coins, panel);
  // The icon is centred 28 units from the panel's left edge and spans 10 to 46. The label has its
  // pivot on the left, so its text area starts at 56 and ends at 176, inside the 190 of the panel.
  b.Panel(*b.Element(*coins, "CoinIcon", {0, 0.5f}, {36, 36}, {28, 0}), {1.0f, 0.80f, 0.22f, 1},
          "coin");
  b.Label(*b.Element(*coins, "Coins", {0, 0.5f}, {120, 40}, {56, 0}, {0, 0.5f}), "250", 28, white,
          TextAnchor::kMiddleLeft);
  // The offset of 222 is the coins panel's 20 plus its width of 190 and a gap of 12; it must
  // follow if that panel is resized.
  GameObject* health =
      b.Element(*canvasObject, "HealthPanel", {0, 1}, {190, 54}, {222, -20}, {0, 1});
  b.Panel(*health, panel);
  b.Panel(*b.Element(*health, "HeartIcon", {0, 0.5f}, {34, 34}, {28, 0}), {0.92f, 0.26f, 0.30f, 1},
          "heart");
  b.Label(*b.Element(*health, "Health", {0, 0.5f}, {120, 40}, {56, 0}, {0, 0.5f}), "20 / 20", 26,
          white, TextAnchor::kMiddleLeft);
  // Wave banner at the top centre.
  GameObject* wave =
      b.Element(*canvasObject, "WavePanel", {0.5f, 1}, {260, 46}, {0, -24}, {0.5f, 1});
  b.Panel(*wave, panel);
  b.Label(*b.Element(*wave, "Wave", {0.5f, 0.5f}, {250, 40}, {0, 0}), "Wave 1 of 5", 24, white,
          TextAnchor::kMiddleCenter);
  // Pause, top right.
  GameObject* pause = b.Element(*canvasObject, "PauseButton", {1, 1}, {58, 58}, {-20, -20}, {1, 1});
  b.Panel(*pause, panel);
  b.Add<Button>(*pause);
  b.Panel(*b.Element(*pause, "PauseIcon", {0.5f, 0.5f}, {30, 30}, {0, 0}), white, "pause");
  // The big Play button, bottom centre.
  GameObject* play =
      b.Element(*canvasObject, DemoScene::kPlayButton, {0.5f, 0}, {300, 84}, {0, 70}, {0.5f, 0});
  b.Panel(*play, {0.20f, 0.62f, 0.26f, 1});
  b.Add<Button>(*play);
  b.Label(*b.Element(*play, DemoScene::kPlayLabel, {0.5f, 0.5f}, {290, 70}, {0, 0}), "Play", 40,
          white, TextAnchor::kMiddleCenter);
}

}  // namespace

// Returns a complete scene owned by the caller. Its components have been attached but not woken
// here, so they must not be expected to have run yet.
std::unique_ptr<Scene> DemoScene::Build(Context& context, int buildIndex) {
  auto scene = std::make_unique<Scene>(context, kName, buildIndex);
  Builder b(*scene);
  BuildWorld(b);
  BuildWalkers(b);
  BuildSmoke(b);
  BuildHud(b);
  return scene;
}

// The returned function captures nothing, so it can be kept and called at any time. An unknown
// name is reported through the error text with no scene set, and each matching call builds a new
// scene.
SceneSource DemoScene::Source() {
  return [](Context& context, const std::string& name, int buildIndex) {
    SceneBuild built;
    if (name != kName) {
      built.error =
          "scene \"" + name + "\" is not available in this build (only \"" + kName + "\")";
      return built;
    }
    built.scene = Build(context, buildIndex);
    return built;
  };
}

// Unlike the builders above, this goes through the scene's own CreateObject and AddComponent. The
// pattern restarts at index 0 on each call, so a second call puts its walkers on top of the first
// ones. A count of zero or less adds none.
void DemoScene::AddEnemies(Scene& scene, int count) {
  // Rings of walkers on the grass around the keep, in a fixed pattern.
  for (int i = 0; i < count; ++i) {
    // Seven rings from 2.0 to 7.4 units, the innermost clear of the keep; index 7 is back on the
    // first.
    const float ring = 2.0f + static_cast<float>(i % 7) * 0.9f;
    // Walkers on the same ring are seven steps apart, about 242.6 degrees after full turns are
    // taken off, so they do not line up: index 0 is at 0 degrees, index 7 at 242.6.
    const float angle = static_cast<float>(i) * 2.39996f;  // golden angle: evenly spread
    GameObject* enemy = scene.CreateObject("Enemy");
    enemy->tag = "Enemy";
    enemy->transform().SetPosition({std::cos(angle) * ring, 0, std::sin(angle) * ring});
    enemy->transform().SetLocalScale(glm::vec3(0.35f));
    GameObject* body = scene.CreateObject("Body", &enemy->transform());
    body->transform().SetLocalPosition({0, 1, 0});
    auto* bodyRenderer = body->AddComponent<MeshRenderer>();
    bodyRenderer->mesh = MeshKind::kCapsule;
    // Material name and colour repeat those in BuildWalkers, so these bodies join the same draw
    // group; change both places together.
    bodyRenderer->materialName = "EnemyBody";
    bodyRenderer->color = {0.55f, 0.25f, 0.62f, 1};
    GameObject* head = scene.CreateObject("Head", &enemy->transform());
    head->transform().SetLocalPosition({0, 2.3f, 0});
    head->transform().SetLocalScale(glm::vec3(0.8f));
    auto* headRenderer = head->AddComponent<MeshRenderer>();
    headRenderer->mesh = MeshKind::kSphere;
    headRenderer->materialName = "EnemyHead";
    headRenderer->color = {0.93f, 0.80f, 0.62f, 1};
  }
}

}  // namespace gk::test
