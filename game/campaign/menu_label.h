// MenuLabel: a small plate of text made by code on the menu's interface (a marker's star need,
// a refusal's message, an owned upgrade's tag), drawn as the scene's own plates are: a dark
// backing with one centred line on it.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

namespace gk {

class Scene;
class Text;
class Transform;

struct LabelShape {
  glm::vec2 anchor{0.5f, 0.5f};  // on the parent, 0..1 each way
  glm::vec2 pivot{0.5f, 0.5f};   // of the plate
  glm::vec2 at{0, 0};            // offset from the anchor, canvas units
  glm::vec2 size{100, 20};       // canvas units
  glm::vec4 back{0.08f, 0.1f, 0.13f, 0.82f};
  glm::vec4 color{1, 1, 1, 1};   // of the text
  int fontSize = 14;
};

// Makes the plate `name` under `parent` with the text `text`; returns the text (its object's
// parent is the plate). Neither catches the pointer.
Text* AddMenuLabel(Scene& scene, Transform& parent, const std::string& name,
                   const std::string& text, const LabelShape& shape);

}  // namespace gk
