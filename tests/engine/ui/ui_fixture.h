// A scene with a 1:1 screen overlay canvas and helpers to place elements in it and to drive
// pointers, shared by the user-interface tests.
#pragma once

#include <vector>

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace gk::test {

class UiFixture {
 public:
  static constexpr glm::vec2 kScreen{800, 600};

  UiFixture() { canvas = MakeCanvas("Canvas"); }

  // An overlay canvas at scale 1, so canvas units are pixels.
  GameObject* MakeCanvas(const char* name, int sortingOrder = 0) {
    GameObject* o = scene.CreateObject(name);
    auto* c = o->AddComponent<Canvas>();
    c->scaleWithScreenSize = false;
    c->sortingOrder = sortingOrder;
    return o;
  }

  // An element with its lower-left corner at `min` of its parent and of size `size`, with an
  // Image (and whatever widgets the caller adds after it).
  GameObject* Box(GameObject* parent, const char* name, glm::vec2 min, glm::vec2 size) {
    GameObject* o = scene.CreateObject(name, &parent->transform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = min;
    rt->sizeDelta = size;
    o->AddComponent<Image>();
    return o;
  }
  Button* MakeButton(GameObject* parent, const char* name, glm::vec2 min, glm::vec2 size,
                     int* clicks) {
    auto* b = Box(parent, name, min, size)->AddComponent<Button>();
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }

  UiSystem& ui() { return scene.Service<UiSystem>(); }

  // One frame of layout and one mouse sample.
  void Mouse(glm::vec2 at, bool pressed, bool held, bool released) {
    PointerState s;
    s.position = at;
    s.pressed = pressed;
    s.held = held;
    s.released = released;
    ui().Frame(kScreen, std::vector<PointerState>{s});
  }
  void Down(glm::vec2 at) { Mouse(at, true, true, false); }
  void Drag(glm::vec2 at) { Mouse(at, false, true, false); }
  void Up(glm::vec2 at) { Mouse(at, false, false, true); }
  void Click(glm::vec2 at) {
    Down(at);
    Up(at);
  }

  Context ctx;
  Scene scene{ctx};
  GameObject* canvas = nullptr;
};

}  // namespace gk::test
