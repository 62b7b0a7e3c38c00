// Bestiary: the entries built from the enemy templates, and the page's way in and out.
#include "game/level/bestiary.h"

#include <cmath>
#include <cstdio>

#include "engine/core/scene.h"
#include "engine/render/display.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/enemies/enemy.h"
#include "game/level/kind_mark.h"
#include "game/level/sign_palette.h"
#include "game/level/text_wrap.h"
#include "game/level/tower_button.h"
#include "game/towers/tower.h"

namespace gk {

namespace {
// Builds one list entry for each enemy template and shows or hides the page holding them. Opening
// the page and each update while it is open take the same path: the card and grid are fitted to
// the screen first, because the fit yields the line length the texts are wrapped to. The entries
// are then rebuilt only if that length or the palette version differs from the last fill. The card
// hidden on opening is remembered so that closing can bring it back.
constexpr float kLetterWidth = 6.3f;  // canvas units an entry's letter takes, about, at its size
constexpr float kTextInset = 96;   // an entry's width left of and right of its lines

// One decimal, with a trailing ".0" cut off: 2 gives "2", 1.5 stays "1.5".
std::string Figure(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(value));
  std::string s(buffer);
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  return s;
}

// Takes a fraction, not a percentage: 0.256 gives "26%". Negative shares read as "0%"; there is no
// upper limit, so 1.2 gives "120%".
std::string Percent(float share) {
  return std::to_string(static_cast<int>(std::lround(std::max(0.0f, share) * 100))) + "%";
}

const Enemy* EnemyOf(const Prefab& kind) { return KindMark::EnemyOf(kind); }
}  // namespace

void Bestiary::Reflect(FieldVisitor& v) {
  GK_FIELD(v, page);
  GK_FIELD(v, card);
  GK_FIELD(v, list);
  GK_FIELD(v, entry);
  GK_FIELD(v, kinds);
}

void Bestiary::Awake() { current = this; }

void Bestiary::Update() {
  if (open()) Fill(FitToScreen());
}

// Only the description, the flying line and the hint are wrapped to `letters`; the two lines of
// figures keep their own length.
std::string Bestiary::Facts(const Enemy& e, std::size_t letters) {
  std::string s;
  if (!e.description.empty()) s += WrapWords(e.description, letters) + "\n";
  s += "Health " + std::to_string(static_cast<int>(std::lround(e.MaxHealth()))) + " · speed " +
       Figure(e.Velocity()) + " · keep damage " +
       std::to_string(static_cast<int>(std::lround(e.damage))) + " · coins " +
       std::to_string(e.deathCost) + "\n";
  // Every tower's hit is physical; the magical guard matters only to what is to come.
  s += "Armour " + Percent(e.PDefence()) + " of every hit · evades " + Percent(e.Agility()) +
       " of arrows\n";
  if (e.flier) {
    // Which of the level's tower kinds can reach it, from their shots.
    std::vector<std::string> reach;
    // A kind without a template or a Tower on its root is passed over.
    for (const char* kind : {"archer", "wizard", "mortar", "sorcerer"}) {
      const Prefab t = TowerButton::TemplateOf(kind);
      const Tower* tower = t ? t.root->GetComponent<Tower>() : nullptr;
      if (tower && tower->HitsFliers()) reach.push_back(std::string(kind) + "s");
    }
    std::string who;
    // Three kinds join as "archers, wizards and sorcerers", two with "and" alone, one stands by
    // itself.
    for (std::size_t i = 0; i < reach.size(); ++i)
      who += (i == 0 ? "" : i + 1 == reach.size() ? " and " : ", ") + reach[i];
    s += WrapWords("Flies over walls and towers" + (who.empty() ? "" : ": only " + who + " reach it"),
              letters) +
         "\n";
  }
  if (!e.counterHint.empty()) s += WrapWords(e.counterHint, letters);
  // Without a counter hint the text ends in the newline of the line before it, which would leave
  // an empty last line.
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

// If the card, the grid or the list's rectangle is missing, nothing is resized and the default
// line length of Facts is returned.
std::size_t Bestiary::FitToScreen() {
  auto* grid = list ? list->GetComponent<GridLayoutGroup>() : nullptr;
  auto* listRect = list ? list->GetComponent<RectTransform>() : nullptr;
  if (!card || !grid || !listRect) return 66;
  // Taken once, before the width is overwritten below; read again later, it would let the card
  // shrink but never grow back.
  if (widest_ <= 0) widest_ = card->sizeDelta.x;
  const auto* canvas = card->gameObject()->GetComponentInParent<Canvas>();
  const Display& display = Display::Of(context());
  const glm::vec2 screen(static_cast<float>(display.width), static_cast<float>(display.height));
  const float scale = canvas ? canvas->ScaleFor(screen) : 1;
  // Screen pixels become canvas units: 1280 pixels at scale 2 are 640 units, less 20, so 620. A
  // scale of 0 or less falls back to the layout width.
  const float room = scale > 0 ? screen.x / scale - 20 : widest_;
  card->sizeDelta.x = std::min(widest_, room);
  listRect->sizeDelta.x = card->sizeDelta.x - 60;
  // At least one column, since the cell width is divided by it. With two columns, a list 840 wide
  // and spacing 20, a cell is 410 wide and holds 49 letters.
  const int columns = std::max(1, grid->constraintCount);
  grid->cellSize.x =
      (listRect->sizeDelta.x - grid->spacing.x * static_cast<float>(columns - 1)) / columns;
  // The floor of 20 keeps a negative width out of the unsigned result, and means the first fill
  // never matches the initial 0 of filledFor_.
  return static_cast<std::size_t>(std::max(20.0f, (grid->cellSize.x - kTextInset) / kLetterWidth));
}

void Bestiary::Fill(std::size_t letters) {
  const SignPalette& palette = SignPalette::Of(context());
  // A missing list or entry returns before the two values are stored, so a later call can still
  // fill the page.
  if ((filledFor_ == letters && filledPalette_ == palette.version()) || !list || !entry) return;
  filledFor_ = letters;
  filledPalette_ = palette.version();
  Transform& parent = list->transform();
  for (std::size_t i = 0; i < parent.childCount(); ++i) Destroy(&parent.GetChild(i)->gameObject());
  for (const Prefab& kind : kinds) {
    const Enemy* e = EnemyOf(kind);
    if (!e) continue;
    GameObject* item = scene().Instantiate(entry, parent.position(), glm::quat(1, 0, 0, 0), &parent);
    item->set_name(kind.root->name());
    const std::string& name = kind.root->name();
    std::vector<Text*> texts;
    item->GetComponentsInChildren<Text>(texts, true);
    for (Text* text : texts) {
      const std::string& part = text->gameObject()->name();
      if (part == "Name") text->text = name;
      if (part == "Facts") {
        text->text = Facts(*e, letters);
        // Reverses the division in FitToScreen, plus 8 units of slack: 49 letters give about 317
        // units.
        if (auto* rect = text->GetComponent<RectTransform>())
          rect->sizeDelta.x = static_cast<float>(letters) * kLetterWidth + 8;
      }
      if (part == "Letter") text->text = name.substr(0, 1);
    }
    std::vector<Image*> images;
    item->GetComponentsInChildren<Image>(images, true);
    for (Image* image : images) {
      if (image->gameObject()->name() != "Icon") continue;
      const KindMark mark = KindMark::Of(kind, palette.kind());
      image->picture = mark.shape;
      image->color = mark.color;
    }
  }
}

void Bestiary::Open(GameObject* from) {
  if (!page) return;
  // Filled before it is shown, so the page does not appear with entries of an old width or
  // palette.
  Fill(FitToScreen());
  from_ = from;
  if (from) from->SetActive(false);
  page->SetActive(true);
}

void Bestiary::Close() {
  // Closing a page that is not showing changes nothing, so the remembered card is not switched on
  // by a stray call.
  if (!page || !page->activeSelf()) return;
  page->SetActive(false);
  if (GameObject* from = from_.get()) from->SetActive(true);
  from_ = nullptr;
}

}  // namespace gk
