// GamepadCursor: the pad's cursor, its snapping, its buttons and its look.
#include "game/gamepad/gamepad_cursor.h"

#include <algorithm>  // Required for: std::min, std::max
#include <array>
#include <cmath>  // Required for: std::floor, std::round
#include <limits>

#include "engine/app/engine.h"
#include "engine/core/scene.h"
#include "engine/input/gamepad.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"
#include "game/battlefield/builder_pointer.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/tower_builder.h"
#include "game/cameras/camera_controller.h"
#include "game/cameras/lm_camera_controller.h"
#include "game/campaign/menu_button.h"
#include "game/level/game_manager.h"
#include "game/level/hud_button.h"
#include "game/level/tower_button.h"
#include "game/level/ui_controller.h"

namespace gk {

// The placement tool's pointer while the pad plays: its ray runs through the cursor, and it
// never presses by itself (the cursor calls the tool when A goes down).
class GamepadCursor::Pointer final : public BuilderPointer {
 public:
  explicit Pointer(GamepadCursor& cursor) : cursor_(&cursor) {}

  [[nodiscard]] bool PrimaryButtonDown() const override { return false; }
  [[nodiscard]] int FirstTouchId() const override { return 0; }
  [[nodiscard]] bool IsPointerOverUI(int) const override {
    return cursor_->target_ == Target::kWidget;
  }
  [[nodiscard]] bool PointerRay(Ray& ray) const override {
    Camera* camera = Camera::main(cursor_->scene());
    if (!camera) return false;
    ray = camera->ScreenPointToRay(cursor_->position_);
    return true;
  }

 private:
  GamepadCursor* cursor_;  // the owner; outlives the wiring
};

namespace {

constexpr std::array<const char*, 4> kKinds{"archer", "wizard", "mortar", "sorcerer"};
constexpr glm::vec4 kFrameColor{1.0f, 0.84f, 0.2f, 1.0f};
constexpr float kFrameThickness = 4;  // pixels at 720 px of screen height
constexpr float kArrowSize = 34;      // pixels at 720 px of screen height

// The widget an interface object belongs to: its own, or the nearest one up its parents.
Selectable* WidgetAt(GameObject* object) {
  for (GameObject* o = object; o;) {
    if (auto* s = o->GetComponent<Selectable>(); s && s->isActiveAndEnabled()) return s;
    Transform* up = o->transform().parent();
    o = up ? &up->gameObject() : nullptr;
  }
  return nullptr;
}

// A button's centre, when it is on the screen and the front-most thing there: a widget behind
// a card is not one the D-pad may reach.
bool Reachable(UiSystem& ui, Selectable& widget, glm::vec2 screen, glm::vec2& centre) {
  if (!widget.IsInteractable()) return false;
  const auto* rect = widget.GetComponent<RectTransform>();
  if (!rect || rect->screenRect().size.x <= 0 || rect->screenRect().size.y <= 0) return false;
  centre = rect->screenRect().center();
  if (centre.x < 0 || centre.y < 0 || centre.x > screen.x || centre.y > screen.y) return false;
  return WidgetAt(ui.HitTest(centre)) == &widget;
}

}  // namespace

void GamepadCursor::Reflect(FieldVisitor& v) {
  GK_FIELD(v, speed);
  GK_FIELD(v, turnSpeed);
  GK_FIELD(v, zoomSpeed);
  GK_FIELD(v, mapPanSpeed);
}

void GamepadCursor::Awake() {
  current = this;
  pointer_ = std::make_shared<Pointer>(*this);
  BuildLook();
}

void GamepadCursor::OnDestroy() {
  WirePointer(false);
  if (current.get() == this) current = nullptr;
}

Selectable* GamepadCursor::widget() const {
  return target_ == Target::kWidget ? widget_.get() : nullptr;
}

void GamepadCursor::MoveTo(glm::vec2 screenPoint) {
  free_ = screenPoint;
  Snap();
}

void GamepadCursor::Update() {
  Gamepad& pad = Gamepad::Of(context());
  FollowDevice(pad);
  if (!active_) {
    ShowLook();
    return;
  }
  WirePointer(true);
  const float dt = std::min(context().time().unscaledDeltaTime(), 0.1f);
  Move(pad, dt);
  StepDpad(pad, dt);
  Snap();
  Act(pad);
  TurnCamera(pad, dt);
  Snap();  // the act may have opened a card or picked a tower up
  ShowLook();
}

void GamepadCursor::FollowDevice(const Gamepad& pad) {
  const Input* input = context().Find<Input>();
  const bool pointerUsed =
      input && (input->mouseDelta() != glm::vec2(0) || input->GetMouseButtonDown(0) ||
                input->GetMouseButtonDown(1) || input->touchCount() > 0);
  if (pointerUsed) {
    if (active_) WirePointer(false);
    active_ = false;
    return;
  }
  if (active_ || !pad.usedThisFrame()) return;
  active_ = true;
  // The cursor starts where the mouse was, or mid-screen when it never came in.
  const glm::vec2 screen = input ? input->screenSize() : glm::vec2(1280, 720);
  const glm::vec2 mouse = input ? input->mousePosition() : glm::vec2(0);
  free_ = mouse == glm::vec2(0) ? screen * 0.5f : mouse;
}

void GamepadCursor::Move(const Gamepad& pad, float dt) {
  const Input* input = context().Find<Input>();
  const glm::vec2 screen = input ? input->screenSize() : glm::vec2(1280, 720);
  const glm::vec2 stick = pad.leftStick();
  if (stick == glm::vec2(0)) return;
  free_ += stick * speed * screen.y * dt;
  free_ = glm::clamp(free_, glm::vec2(0), screen - glm::vec2(1));
}

void GamepadCursor::StepDpad(const Gamepad& pad, float dt) {
  constexpr std::array<PadButton, 4> kPad{PadButton::kDpadUp, PadButton::kDpadDown,
                                          PadButton::kDpadLeft, PadButton::kDpadRight};
  constexpr std::array<glm::vec2, 4> kDirections{glm::vec2(0, 1), glm::vec2(0, -1),
                                                 glm::vec2(-1, 0), glm::vec2(1, 0)};
  for (int d = 0; d < 4; ++d) {
    if (pad.GetButtonDown(kPad[d])) {
      dpadHeld_ = d;
      dpadWait_ = kRepeatDelay;
      Step(kDirections[d]);
      return;
    }
  }
  if (dpadHeld_ < 0) return;
  if (!pad.GetButton(kPad[dpadHeld_])) {
    dpadHeld_ = -1;
    return;
  }
  dpadWait_ -= dt;
  if (dpadWait_ > 0) return;
  dpadWait_ += kRepeatEvery;
  Step(kDirections[dpadHeld_]);
}

void GamepadCursor::Step(glm::vec2 direction) {
  Snap();
  // A slider under the cursor takes left and right as its value.
  if (auto* slider = dynamic_cast<Slider*>(widget()); slider && direction.y == 0) {
    const float span = slider->maxValue() - slider->minValue();
    const float step = slider->wholeNumbers() ? std::max(1.0f, std::round(span / 20)) : span / 20;
    slider->SetValue(slider->value() + direction.x * step);
    return;
  }
  Camera* camera = Camera::main(scene());
  if (target_ == Target::kCell && camera) {
    // On the field: to the neighbouring cell whose picture lies most that way.
    const float half = carrying() ? 0.5f : 0.0f;
    const glm::vec3 here(static_cast<float>(cell_.x) + half, 0, static_cast<float>(cell_.y) + half);
    const glm::vec3 here2 = camera->WorldToScreenPoint(here);
    const std::array<glm::vec3, 4> steps{glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0),
                                         glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)};
    float best = 0.3f;  // only a step that goes that way at all
    glm::vec2 to = position_;
    for (const glm::vec3& s : steps) {
      const glm::vec3 there = camera->WorldToScreenPoint(here + s);
      const glm::vec2 delta = glm::vec2(there) - glm::vec2(here2);
      const float length = glm::length(delta);
      if (length <= 0) continue;
      const float along = glm::dot(delta / length, direction);
      if (along > best) {
        best = along;
        to = glm::vec2(there);
      }
    }
    if (to != position_) {
      free_ = to;
      return;
    }
  }
  // Between buttons: the nearest one that way, a sideways offset counting double.
  UiSystem& ui = scene().Service<UiSystem>();
  const glm::vec2 screen = ui.screenSize();
  Selectable* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  glm::vec2 bestCentre{0};
  for (Selectable* s : scene().FindObjectsOfType<Selectable>()) {
    glm::vec2 centre;
    if (s == widget() || !Reachable(ui, *s, screen, centre)) continue;
    const glm::vec2 delta = centre - position_;
    const float along = glm::dot(delta, direction);
    if (along <= 1) continue;
    const float aside = std::abs(glm::dot(delta, glm::vec2(-direction.y, direction.x)));
    const float score = along + 2 * aside;
    if (score < bestScore) {
      bestScore = score;
      best = s;
      bestCentre = centre;
    }
  }
  if (best) free_ = bestCentre;
}

bool GamepadCursor::GroundPoint(glm::vec2 screen, glm::vec2& ground) const {
  Camera* camera = Camera::main(scene());
  if (!camera) return false;
  const Ray ray = camera->ScreenPointToRay(screen);
  if (std::abs(ray.direction.y) < 1e-5f) return false;
  const float t = -ray.origin.y / ray.direction.y;
  if (t < 0) return false;
  const glm::vec3 p = ray.origin + ray.direction * t;
  ground = {p.x, p.z};
  return true;
}

bool GamepadCursor::InLevel() const { return GraphBuilder::current && TowerBuilder::current; }

bool GamepadCursor::carrying() const {
  return TowerBuilder::current && TowerBuilder::current->isPressed;
}

void GamepadCursor::Snap() {
  UiSystem& ui = scene().Service<UiSystem>();
  target_ = Target::kNone;
  position_ = free_;
  GameObject* over = ui.HitTest(free_);
  if (Selectable* s = WidgetAt(over)) {
    const auto* rect = s->GetComponent<RectTransform>();
    if (rect && rect->screenRect().size.x > 0) {
      target_ = Target::kWidget;
      widget_ = s;
      position_ = rect->screenRect().center();
      return;
    }
  }
  if (over || !InLevel()) return;  // a card, or no field to snap to
  glm::vec2 ground;
  Camera* camera = Camera::main(scene());
  if (!GroundPoint(free_, ground) || !camera) return;
  const glm::ivec2 size = GraphBuilder::current->gridSize;
  glm::vec3 snapped;
  if (carrying()) {
    // The carried tower's centre, as the placement tool snaps it: the corner of four cells.
    cell_ = {static_cast<int>(std::floor(ground.x)), static_cast<int>(std::floor(ground.y))};
    snapped = glm::vec3(static_cast<float>(cell_.x) + 0.5f, 0, static_cast<float>(cell_.y) + 0.5f);
  } else {
    cell_ = {static_cast<int>(std::round(ground.x)), static_cast<int>(std::round(ground.y))};
    snapped = glm::vec3(static_cast<float>(cell_.x), 0, static_cast<float>(cell_.y));
  }
  if (cell_.x < 0 || cell_.y < 0 || cell_.x >= size.x || cell_.y >= size.y) return;
  target_ = Target::kCell;
  position_ = glm::vec2(camera->WorldToScreenPoint(snapped));
}

void GamepadCursor::Act(const Gamepad& pad) {
  if (pad.GetButtonDown(PadButton::kA)) Accept();
  if (pad.GetButtonDown(PadButton::kB)) Back();
  if (pad.GetButtonDown(PadButton::kStart) && !PressAction("Pause") && !PressAction("Resume"))
    PressAction("Play");
  if (pad.GetButtonDown(PadButton::kX)) PressAction("Upgrade");
  if (pad.GetButtonDown(PadButton::kY)) PressAction("Remove");
  if (pad.GetButtonDown(PadButton::kRightShoulder)) CycleTower(1);
  if (pad.GetButtonDown(PadButton::kLeftShoulder)) CycleTower(-1);
}

void GamepadCursor::Accept() {
  TowerBuilder* builder = TowerBuilder::current.get();
  Selectable* on = widget();
  if (auto* tower = dynamic_cast<TowerButton*>(on)) {
    // Picks that kind up (in place of the one carried), as its digit key does.
    if (!tower->IsInteractable() || !UIController::current) return;
    if (carrying()) builder->CancelDrag();
    UIController::current->PickTowerByKey(tower->kind);
    carried_ = static_cast<int>(std::find(kKinds.begin(), kKinds.end(), tower->kind) - kKinds.begin());
    return;
  }
  if (carrying()) {
    if (target_ == Target::kCell) builder->PointerUp();  // drops where the tower shows
    return;
  }
  if (auto* button = dynamic_cast<Button*>(on)) {
    button->Press();
    return;
  }
  if (auto* dropdown = dynamic_cast<Dropdown*>(on)) {
    // The next option, round to the first: a list needs no opening on a pad.
    const int n = static_cast<int>(dropdown->options().size());
    if (n > 0 && dropdown->IsInteractable()) dropdown->SetValue((dropdown->value() + 1) % n);
    return;
  }
  if (target_ == Target::kCell && builder) builder->Raycasting();
}

void GamepadCursor::Back() {
  if (carrying()) {
    TowerBuilder::current->CancelDrag();
    return;
  }
  if (UIController::current) {
    UIController::current->Escape();
    return;
  }
  if (!PressAction("CloseSettings")) PressAction("CloseShop");
}

void GamepadCursor::CycleTower(int step) {
  const GameManager* gm = GameManager::current.get();
  UIController* hud = UIController::current.get();
  TowerBuilder* builder = TowerBuilder::current.get();
  if (!gm || !hud || !builder || gm->IsPaused() || gm->IsOver()) return;
  // The kind carried now, when the pad picked it up.
  int at = carrying() && carried_ >= 0 ? carried_ : (step > 0 ? -1 : static_cast<int>(kKinds.size()));
  auto affordable = [&](const char* kind) {
    for (TowerButton* b : scene().FindObjectsOfType<TowerButton>()) {
      if (b->kind == kind) return b->IsInteractable();
    }
    return false;
  };
  const int n = static_cast<int>(kKinds.size());
  for (int i = 1; i <= n; ++i) {
    const int k = ((at + step * i) % n + n) % n;
    if (!affordable(kKinds[k])) continue;
    if (k == at && carrying()) return;  // the only one the coins pay for: keep it
    if (carrying()) builder->CancelDrag();
    hud->PickTowerByKey(kKinds[k]);
    carried_ = k;
    return;
  }
}

void GamepadCursor::TurnCamera(const Gamepad& pad, float dt) {
  CameraController* camera = CameraController::current.get();
  const glm::vec2 stick = pad.rightStick();
  if (stick == glm::vec2(0)) return;
  if (!camera) {
    // The campaign map: the stick looks that way, as a drag the other way would.
    if (auto* map = scene().FindObjectOfType<LMCameraController>())
      map->PanBy(-stick.x * mapPanSpeed * dt, -stick.y * mapPanSpeed * dt);
    return;
  }
  if (camera->isBlock) return;
  camera->mouseX += stick.x * turnSpeed * dt;
  if (camera->cameraMode == CameraMode::Game) {
    camera->ZoomTo(camera->ortSize - stick.y * zoomSpeed * dt);
  }
}

bool GamepadCursor::PressAction(const std::string& action) {
  for (Button* button : scene().FindObjectsOfType<Button>()) {
    if (!button->IsInteractable()) continue;
    const auto* hud = button->GetComponent<HudButton>();
    const auto* menu = button->GetComponent<MenuButton>();
    if (!(hud && hud->action == action) && !(menu && menu->action == action)) continue;
    button->Press();
    return true;
  }
  return false;
}

void GamepadCursor::WirePointer(bool on) {
  TowerBuilder* builder = TowerBuilder::current.get();
  if (!builder) return;
  if (on && !builder->pointer) builder->pointer = pointer_.get();
  if (!on && builder->pointer == pointer_.get()) builder->pointer = nullptr;
}

void GamepadCursor::BuildLook() {
  GameObject* root = scene().CreateObject("GamepadCursorLook", &gameObject()->transform());
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = kSortingOrder;
  canvas->scaleWithScreenSize = false;
  canvas->raycasting = false;  // never under a pointer: it must not hide what it points at
  auto* rootRect = root->AddComponent<RectTransform>();
  rootRect->anchorMin = {0, 0};
  rootRect->anchorMax = {1, 1};
  rootRect->sizeDelta = {0, 0};
  auto part = [&](const char* name, const std::string& picture, glm::vec4 color) {
    GameObject* o = scene().CreateObject(name, &root->transform());
    auto* rect = o->AddComponent<RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {0, 0};
    auto* image = o->AddComponent<Image>();
    image->picture = picture;
    image->color = color;
    image->raycastTarget = false;
    return rect;
  };
  const char* sides[4] = {"FrameBottom", "FrameTop", "FrameLeft", "FrameRight"};
  for (int i = 0; i < 4; ++i) frame_[i] = part(sides[i], "", kFrameColor);
  arrow_ = part("Arrow", "pointer", glm::vec4(1));
  look_ = root;
  root->SetActive(false);
}

void GamepadCursor::ShowLook() {
  GameObject* look = look_.get();
  if (!look) return;
  if (look->activeSelf() != active_) look->SetActive(active_);
  if (!active_) return;
  const UiSystem& ui = scene().Service<UiSystem>();
  const float scale = std::max(0.5f, ui.screenSize().y / 720.0f);
  // The frame: round the button, or round the cell (the carried tower's four cells).
  Rect box{position_, glm::vec2(0)};
  bool framed = false;
  if (const Selectable* w = widget()) {
    box = w->GetComponent<RectTransform>()->screenRect();
    framed = true;
  } else if (Camera* camera = Camera::main(scene()); camera && target_ == Target::kCell) {
    // Round the cell, or round the four cells where the carried tower would stand.
    const TowerBuilder* builder = TowerBuilder::current.get();
    const bool tower = carrying() && builder->hasCentre();
    const float half = tower ? 1.0f : 0.5f;
    const glm::vec3 centre =
        tower ? builder->newPoint
              : glm::vec3(static_cast<float>(cell_.x), 0, static_cast<float>(cell_.y));
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (float dx : {-half, half}) {
      for (float dz : {-half, half}) {
        const glm::vec2 p(camera->WorldToScreenPoint(centre + glm::vec3(dx, 0, dz)));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
    }
    box = Rect{lo, hi - lo};
    framed = true;
  }
  const float t = kFrameThickness * scale;
  const glm::vec2 lo = box.min - glm::vec2(t);
  const glm::vec2 size = box.size + glm::vec2(2 * t);
  const std::array<Rect, 4> bars{Rect{lo, {size.x, t}}, Rect{{lo.x, lo.y + size.y - t}, {size.x, t}},
                                 Rect{lo, {t, size.y}}, Rect{{lo.x + size.x - t, lo.y}, {t, size.y}}};
  for (int i = 0; i < 4; ++i) {
    RectTransform* bar = frame_[i].get();
    if (!bar) continue;
    if (bar->gameObject()->activeSelf() != framed) bar->gameObject()->SetActive(framed);
    bar->pivot = {0, 0};
    bar->anchoredPosition = bars[i].min;
    bar->sizeDelta = bars[i].size;
  }
  if (RectTransform* arrow = arrow_.get()) {
    // The arrow's tip (its picture's top-left) on the point; on a button a little off its
    // middle, so the label stays readable.
    const float side = kArrowSize * scale;
    arrow->pivot = {0, 1};
    arrow->anchoredPosition =
        widget() ? position_ + glm::vec2(box.size.x * 0.3f, -box.size.y * 0.15f) : position_;
    arrow->sizeDelta = {side, side};
  }
}

void AddGamepadPlay(Engine& engine) {
  engine.beforeUpdate.push_back([](Scene& scene) {
    if (GamepadCursor::current && &GamepadCursor::current->scene() == &scene) return;
    scene.CreateObject("GamepadCursor")->AddComponent<GamepadCursor>();
  });
}

}  // namespace gk
