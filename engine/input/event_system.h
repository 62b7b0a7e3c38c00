// EventSystem: a scene's answer to "is this pointer over the user interface?" and its
// currently selected element. Reached through scene.Service<EventSystem>(). The user
// interface layer plugs in the hit test (what interactive element lies under a screen
// point); the input layer knows where each pointer is.
//
// Pointer ids: -1 (and -2, -3) is the mouse, at Input::mousePosition(); 0 and up are finger
// ids of the current touches. A finger that is not on the screen is over nothing.
#pragma once

#include <functional>
#include <glm/vec2.hpp>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace gk {

class Input;
class Scene;

class EventSystem {
 public:
  static constexpr int kMousePointerId = -1;
  // The interactive element under a screen point (pixels, origin bottom-left), or nullptr.
  using HitTest = std::function<Object*(glm::vec2 screenPoint)>;

  explicit EventSystem(Scene& scene);
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // Set by the user interface layer; until then no pointer is over anything.
  void SetHitTest(HitTest hitTest) { hitTest_ = std::move(hitTest); }
  void ClearHitTest() { hitTest_ = nullptr; }
  [[nodiscard]] bool hasHitTest() const { return static_cast<bool>(hitTest_); }

  // Whether that pointer is over an interactive element of the user interface.
  [[nodiscard]] bool IsPointerOverGameObject(int pointerId = kMousePointerId) const {
    return ObjectUnderPointer(pointerId) != nullptr;
  }
  // The element under that pointer, or nullptr (no hit test, no Input, no such finger).
  [[nodiscard]] Object* ObjectUnderPointer(int pointerId) const;

  // The currently selected element (empty once it is removed).
  Ref<Object> selected;
  [[nodiscard]] Object* currentSelectedGameObject() const { return selected.get(); }
  void SetSelectedGameObject(Object* element) { selected = element; }

 private:
  [[nodiscard]] const Input* input() const;

  Scene* scene_;     // whose context holds the run's Input
  HitTest hitTest_;  // from the user interface layer
};

}  // namespace gk
