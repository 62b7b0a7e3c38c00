// UserLevelsRow: the row's buttons and what they do.
#include "game/campaign/user_levels_row.h"

#include <algorithm>
#include <functional>

#include "engine/app/scene_manager.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/editor/user_levels.h"

namespace gk {

namespace {

// Builds a row of buttons in code from the list of level files, then redraws it in place. Awake
// copies the list once, creates a fixed set of slot buttons and wires each to a method of the row.
// Those methods change the shared state, which is the first level shown and the message, and
// Refresh turns that state into colours, captions, widths and visibility. Slots stay the same
// objects while paging; only the level each one stands for changes.
constexpr glm::vec4 kRowColour{0.1f, 0.12f, 0.16f, 0.82f};
constexpr glm::vec4 kLevelColour{0.24f, 0.42f, 0.62f, 1};
constexpr glm::vec4 kBrokenColour{0.55f, 0.26f, 0.24f, 1};
constexpr glm::vec4 kCreateColour{0.45f, 0.32f, 0.62f, 1};

// Both anchors sit on one point, so the size is the plain width and height and `at` is the pivot's
// offset from that point.
RectTransform* Place(GameObject& o, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 size,
                     glm::vec2 at) {
  auto* r = o.AddComponent<RectTransform>();
  r->anchorMin = r->anchorMax = anchor;
  r->pivot = pivot;
  r->sizeDelta = size;
  r->anchoredPosition = at;
  return r;
}

// The label stretches with its parent, 8 units narrower. It takes no raycasts, so a press on the
// words reaches the button under them.
Text* Label(Scene& scene, GameObject& parent, const std::string& name, const std::string& text,
            int size) {
  GameObject* o = scene.CreateObject(name, &parent.transform());
  auto* r = o->AddComponent<RectTransform>();
  r->anchorMin = {0, 0};
  r->anchorMax = {1, 1};
  r->sizeDelta = {-8, 0};
  auto* t = o->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->alignment = TextAnchor::kMiddleCenter;
  t->color = {1, 1, 1, 1};
  t->raycastTarget = false;
  return t;
}

}  // namespace

void UserLevelsRow::Awake() {
  // Without UserLevels the list stays empty and the row shows its "no levels" text.
  if (const UserLevels* files = context().Find<UserLevels>()) {
    for (const UserLevels::Entry& e : files->List()) levels_.push_back({e.stem, e.title, e.error});
  }
  Scene& s = scene();
  GameObject* row = s.CreateObject("Row", &gameObject()->transform());
  // 6 margin, 124 for Create and its gap, 4 more, four slots of 124, two arrows of 40 and 6 at the
  // end make 716. Refresh narrows this to fit the list.
  Place(*row, {0, 1}, {0, 1}, {6 + 124 + 4 + kShown * 124 + 2 * 40 + 6, 50}, {24, -152});
  row_ = row;
  auto* back = row->AddComponent<Image>();
  back->color = kRowColour;
  back->raycastTarget = true;
  // The listeners hold this Ref and ask it again at each press, so a press after the row is gone
  // does nothing.
  Ref<UserLevelsRow> self(this);
  const auto button = [&](const std::string& name, float x, float width, glm::vec4 colour,
                          const std::string& text, std::function<void(UserLevelsRow&)> act) {
    GameObject* o = s.CreateObject(name, &row->transform());
    Place(*o, {0, 0.5f}, {0, 0.5f}, {width, 40}, {x, 0});
    o->AddComponent<Image>()->color = colour;
    o->AddComponent<Button>()->onClick.AddListener([self, act] {
      if (UserLevelsRow* r = self.get()) act(*r);
    });
    Label(s, *o, "Label", text, 17);
    return o;
  };
  button("CreateLevel", 6, 120, kCreateColour, "Create", [](UserLevelsRow& r) { r.Create(); });
  GameObject* caption = s.CreateObject("YourLevels", &row->transform());
  Place(*caption, {0, 1}, {0, 0}, {200, 22}, {6, 2});
  Text* title = Label(s, *caption, "Text", "Your levels", 15);
  title->alignment = TextAnchor::kMiddleLeft;
  // 134 is 6 + 124 + 4, the end of the Create button's share. Slots start at 134, 258, 382 and 506
  // and the arrows at 630 and 670; Refresh computes the width from the same numbers, so change
  // them together.
  float x = 134;
  for (int i = 0; i < kShown; ++i) {
    // The captured i is the slot, not the level; PlayLevel adds first_ to it at the time of the
    // press.
    buttons_.push_back(button("UserLevel" + std::to_string(i), x, 120, kLevelColour, "",
                              [i](UserLevelsRow& r) { r.PlayLevel(i); }));
    x += 124;
  }
  previous_ = button("PreviousLevels", x, 36, {0.27f, 0.33f, 0.45f, 1}, "<",
                     [](UserLevelsRow& r) { r.Page(-1); });
  next_ = button("NextLevels", x + 40, 36, {0.27f, 0.33f, 0.45f, 1}, ">",
                 [](UserLevelsRow& r) { r.Page(1); });
  GameObject* empty = s.CreateObject("NoLevels", &row->transform());
  Place(*empty, {0, 0.5f}, {0, 0.5f}, {kShown * 124, 40}, {134, 0});
  emptyText_ = Label(s, *empty, "Text", "No levels of your own yet: Create makes one", 15);
  GameObject* note = s.CreateObject("RowMessage", &row->transform());
  Place(*note, {0, 0}, {0, 1}, {6 + 124 + 4 + kShown * 124 + 80, 40}, {0, -4});
  note->AddComponent<Image>()->color = {0.5f, 0.14f, 0.12f, 0.92f};
  messageText_ = Label(s, *note, "Text", "", 14);
  Refresh();
}

void UserLevelsRow::Create() {
  if (auto* scenes = context().Find<SceneManager>()) scenes->LoadScene(UserLevels::kEditorScene);
}

void UserLevelsRow::Page(int by) {
  // The last page is kept full instead of starting at a multiple of four. With 6 levels `last` is
  // 2, so ">" goes from 0 to 2 and shows levels 2 to 5, and "<" goes back to 0. With four or fewer
  // it is 0 and paging does nothing.
  const int last = std::max(0, static_cast<int>(levels_.size()) - kShown);
  first_ = std::clamp(first_ + by * kShown, 0, last);
  Refresh();
}

void UserLevelsRow::PlayLevel(int slot) {
  const int i = first_ + slot;
  if (i < 0 || i >= static_cast<int>(levels_.size())) return;
  const Level& level = levels_[static_cast<std::size_t>(i)];
  message_.clear();
  // A file already listed with an error is not built at all; its stored error is shown.
  if (!level.error.empty()) {
    message_ = level.error;
    Refresh();
    return;
  }
  auto* scenes = context().Find<SceneManager>();
  if (!scenes) return;
  // Built once to be read, so a file the game refuses says why here and the menu stays.
  const std::string name = UserLevels::SceneNameFor(level.stem);
  const SceneBuild built = scenes->BuildUnwoken(name);
  if (!built.scene) {
    message_ = built.error;
    Refresh();
    return;
  }
  scenes->LoadScene(name);
}

// Brings every widget in line with levels_, first_ and message_. Anything that changes one of
// these has to call it for the change to be seen.
void UserLevelsRow::Refresh() {
  const int count = static_cast<int>(levels_.size());
  for (int k = 0; k < kShown; ++k) {
    GameObject* b = buttons_[static_cast<std::size_t>(k)];
    const int i = first_ + k;
    b->SetActive(i < count);
    if (i >= count) continue;
    const Level& level = levels_[static_cast<std::size_t>(i)];
    b->GetComponent<Image>()->color = level.error.empty() ? kLevelColour : kBrokenColour;
    // Relies on the label being the button's first child, as Awake creates it.
    Text* label = b->children().front()->GetComponent<Text>();
    label->text = level.error.empty() ? level.title : level.stem + " (broken)";
  }
  // The row as long as what it shows.
  const int shown = std::min(count, kShown);
  // No levels: 134 + 496 = 630, room for the empty text. Two levels: 134 + 248 = 382. Six levels:
  // four slots and the arrows, 710. The right margin of 6 is added below.
  const float width = count == 0   ? 134.f + kShown * 124.f
                      : 134.f + static_cast<float>(shown) * 124.f + (count > kShown ? 80.f : 0.f);
  if (row_) row_->GetComponent<RectTransform>()->sizeDelta.x = width + 6;
  if (previous_) previous_->SetActive(count > kShown);
  if (next_) next_->SetActive(count > kShown);
  if (emptyText_) emptyText_->gameObject()->SetActive(count == 0);
  if (messageText_) {
    messageText_->text = message_;
    // The text's parent is the coloured panel, so hiding that hides both.
    messageText_->gameObject()->parent()->SetActive(!message_.empty());
  }
}

}  // namespace gk
