// Canvas: reflected fields and screen-size scaling.
#include "engine/ui/canvas.h"

#include <algorithm>  // Required for: std::clamp
#include <cmath>

#include "engine/core/scene.h"
#include "engine/ui/ui_scale.h"
#include "engine/ui/ui_system.h"

namespace gk {

void Canvas::Reflect(FieldVisitor& v) {
  GK_FIELD(v, renderMode);
  GK_FIELD(v, sortingOrder);
  GK_FIELD(v, scaleWithScreenSize);
  GK_FIELD(v, referenceResolution);
  GK_FIELD(v, matchWidthOrHeight);
  GK_FIELD(v, scaleFactor);
  GK_FIELD(v, raycasting);
}

void Canvas::OnEnable() {
  if (auto* ui = scene().FindService<UiSystem>()) ui->AddCanvas(*this);
}

void Canvas::OnDisable() {
  if (auto* ui = scene().FindService<UiSystem>()) ui->RemoveCanvas(*this);
}

float Canvas::ScaleFor(glm::vec2 screenSize) const {
  if (!scaleWithScreenSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 ||
      screenSize.y <= 0) {
    return 1.0f;
  }
  // Blending in log space keeps the scale symmetric: twice as wide and half as high gives 1.
  const float m =
      std::isnan(matchWidthOrHeight) ? 0.5f : std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logW = std::log2(screenSize.x / referenceResolution.x);
  const float logH = std::log2(screenSize.y / referenceResolution.y);
  const float screenShare = std::exp2(logW + (logH - logW) * m);
  // The player's interface scale caps it (see ui_scale.h).
  const Scene* in = gameObject() ? gameObject()->scene() : nullptr;
  const UiScale* player = in ? in->context().Find<UiScale>() : nullptr;
  return player ? std::min(screenShare, player->factor()) : screenShare;
}

}  // namespace gk
