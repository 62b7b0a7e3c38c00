// TowerButton: the press that starts a drag and the release that drops the tower.
#include "game/level/tower_button.h"

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/touch.h"
#include "game/battlefield/tower_builder.h"
#include "game/level/ui_controller.h"

namespace gk {

void TowerButton::Reflect(FieldVisitor& v) {
  Selectable::Reflect(v);
  GK_FIELD(v, kind);
}

// An empty string means the field is fine. The names accepted here must match those in TemplateOf,
// or a kind would load and then find no template.
std::string TowerButton::CheckLoaded() const {
  if (IsKind(kind)) return {};
  return "field \"kind\": expected archer, wizard, mortar or sorcerer, got \"" + kind + "\"";
}

bool TowerButton::IsKind(const std::string& k) {
  return k == "archer" || k == "wizard" || k == "mortar" || k == "sorcerer";
}

Prefab TowerButton::TemplateOf(const std::string& k) {
  const UIController* hud = UIController::current.get();
  if (!hud) return {};
  if (k == "archer") return hud->archerTwr;
  if (k == "wizard") return hud->wizardTwr;
  if (k == "mortar") return hud->mortarTwr;
  if (k == "sorcerer") return hud->sorcererTwr;
  return {};
}

void TowerButton::SetAffordable(bool affordable) {
  // The children's colours are taken once, on the first call, before this method has dimmed
  // anything. The button's own graphic is left out.
  if (lit_.empty()) {
    std::vector<Graphic*> graphics;
    gameObject()->GetComponentsInChildren<Graphic>(graphics, true);
    for (Graphic* g : graphics) {
      if (g->gameObject() != gameObject()) lit_.emplace_back(g, g->color);
    }
  }
  // Set before the early return: affordable_ starts true, so a first call with true changes no
  // colour but must still set this.
  interactable = affordable;
  if (affordable == affordable_) return;
  affordable_ = affordable;
  for (auto& [graphic, color] : lit_) {
    if (!graphic) continue;
    // Worked out from the stored colour, so repeated dimming does not add up: white (1, 1, 1, 1)
    // becomes (0.6, 0.6, 0.6, 0.55), and lighting up restores it exactly.
    graphic->color = affordable ? color : glm::vec4(glm::vec3(color) * 0.6f, color.a * 0.55f);
  }
}

void TowerButton::OnPointerDown(glm::vec2) { Press(); }

void TowerButton::OnDisable() { dragging_ = false; }

void TowerButton::Press() {
  if (!IsInteractable() || !TowerBuilder::current) return;
  dragging_ = true;
  TowerBuilder::current->PointerDown(TemplateOf(kind));
}

void TowerButton::Release() {
  if (!dragging_) return;
  dragging_ = false;
  if (TowerBuilder::current) TowerBuilder::current->PointerUp();
}

void TowerButton::Update() {
  if (!dragging_) return;
  const Input* input = context().Find<Input>();
  if (!input) return;
  // Polled here because the pointer may be off the button when it lets go. Mouse and first touch
  // may both report the end in one frame; Release still runs once.
  bool released = input->GetMouseButtonUp(0);
  if (input->touchCount() > 0) {
    const TouchPhase phase = input->GetTouch(0).phase;
    released = released || phase == TouchPhase::kEnded || phase == TouchPhase::kCanceled;
  }
  if (released) Release();
}

}  // namespace gk
