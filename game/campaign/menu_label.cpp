// MenuLabel: a plate of text made by code.
#include "game/campaign/menu_label.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace gk {

// Builds two objects: the plate with the backing image under `parent`, and a child "Text"
// stretched over it that holds the words.
Text* AddMenuLabel(Scene& scene, Transform& parent, const std::string& name,
                   const std::string& text, const LabelShape& shape) {
  GameObject* plate = scene.CreateObject(name, &parent);
  auto* rect = plate->AddComponent<RectTransform>();
  // Both anchors sit on one point, so sizeDelta is the plate's full size and not a margin added to
  // a stretched one.
  rect->anchorMin = rect->anchorMax = shape.anchor;
  rect->pivot = shape.pivot;
  rect->sizeDelta = shape.size;
  rect->anchoredPosition = shape.at;
  auto* back = plate->AddComponent<Image>();
  back->color = shape.back;
  back->raycastTarget = false;
  GameObject* words = scene.CreateObject("Text", &plate->transform());
  auto* wordsRect = words->AddComponent<RectTransform>();
  // Anchors at opposite corners with a zero sizeDelta make the text area follow the plate's size
  // exactly.
  wordsRect->anchorMin = {0, 0};
  wordsRect->anchorMax = {1, 1};
  wordsRect->sizeDelta = {0, 0};
  auto* label = words->AddComponent<Text>();
  label->text = text;
  label->fontSize = shape.fontSize;
  label->alignment = TextAnchor::kMiddleCenter;
  label->color = shape.color;
  label->raycastTarget = false;
  return label;
}

}  // namespace gk
