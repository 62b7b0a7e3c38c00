// DestroyOverTime: a delayed call of "DestroySelf" on the scaled clock.
#include "game/scenery/destroy_over_time.h"

namespace gk {

void DestroyOverTime::Reflect(FieldVisitor& v) { GK_FIELD(v, overTime); }

void DestroyOverTime::Awake() {
  // Registered per instance: a copy's operation must destroy the copy.
  RegisterOperation("DestroySelf", [this] { DestroySelf(); });
}

void DestroyOverTime::Start() { Invoke("DestroySelf", overTime); }

void DestroyOverTime::DestroySelf() { Destroy(gameObject()); }

}  // namespace gk
