// Bestiary: the HUD's page of enemy kinds, reached from the start card and the pause card.
// One entry a kind (the fliers too): its mark (the shape and colour the wave card shows it by), its
// health, speed, defences, evasion, damage to the keep, coins, and what counters it, all read
// from the kinds' templates. Back returns to the card it was opened from. While open, the page
// follows the window (a change of size or full screen fits it again) and the colour palette.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"

namespace gk {

class Enemy;

class Bestiary : public Component {
  GK_COMPONENT(Bestiary)

  // The level's instance, published when the component is created.
  static Ref<Bestiary> current;

  Ref<GameObject> page;        // the page, hidden until opened
  Ref<RectTransform> card;     // the page's card: as wide as the screen allows, up to its own
  Ref<GameObject> list;        // the entries' parent (a grid)
  Prefab entry;                // one entry: an Image "Icon" with a Text "Letter", Texts "Name" and "Facts"
  std::vector<Prefab> kinds;   // the enemy templates, in the order they are shown

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  // While open: fitted to the screen again, and the entries written again when the line length
  // or the palette has changed since.
  void Update() override;

  // Shows the page in place of `from` (the start or the pause card), which Back shows again.
  void Open(GameObject* from);
  void Close();
  [[nodiscard]] bool open() const { return page && page->activeSelf(); }

  // The entry's lines for a kind: what it is, its figures, how it moves, what counters it.
  // Lines run to at most `letters` letters.
  [[nodiscard]] static std::string Facts(const Enemy& kind, std::size_t letters = 66);

 private:
  // Fits the card and its grid's cells to the screen's width; the letters a line then holds.
  std::size_t FitToScreen();
  void Fill(std::size_t letters);
  Ref<GameObject> from_;  // the card the page stands in for
  std::size_t filledFor_ = 0;  // the line length the entries were written for; 0: none yet
  std::uint64_t filledPalette_ = 0;  // the sign palette's version the marks were coloured in
  float widest_ = 0;           // the card's own width, from its layout
};

inline Ref<Bestiary> Bestiary::current;

}  // namespace gk
