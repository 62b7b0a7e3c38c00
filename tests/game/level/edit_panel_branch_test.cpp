// The edit panel of a tower at its fork, on Level8 (the widest field) through the HUD's own
// events: the two branch buttons stand inside the panel, the grown panel keeps clear of the
// HUD's cards, the keep's bar and its tower wherever the tower stands, and every branch's text
// fits its button in the typeface the painter draws it with, at three screen sizes.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/app/engine.h"
#include "engine/app/scene_file_source.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/sdl/ui_fonts.h"
#include "engine/sdl/ui_painter.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/autoplay/level_run.h"
#include "game/autoplay/level_script.h"
#include "game/battlefield/main_tower.h"
#include "game/battlefield/tower_builder.h"
#include "game/level/game_manager.h"
#include "game/level/hud_button.h"
#include "game/level/level_check.h"
#include "game/level/placement_view.h"
#include "game/level/tower_button.h"
#include "game/level/tower_tooltip.h"
#include "game/level/ui_controller.h"
#include "game/register_components.h"
#include "game/towers/tower.h"
#include "game/towers/tower_upgrades.h"
#include "support/pointer_pass.h"

namespace gk {
namespace {

const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";

bool Overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.min.x >= outer.min.x - 0.5f && inner.min.y >= outer.min.y - 0.5f &&
         inner.max().x <= outer.max().x + 0.5f && inner.max().y <= outer.max().y + 0.5f;
}

std::string Str(const Rect& r) {
  std::ostringstream os;
  os << "[" << r.min.x << ", " << r.min.y << " .. " << r.max().x << ", " << r.max().y << "]";
  return os.str();
}

// Level8 on a screen of `screen` pixels, its purse kept full so that any tower can be built
// and raised to its fork.
struct Field {
  Engine engine{CheckedLevelSource(MakeFileSceneSource(kAssets)), ReadSceneList(kAssets).scenes};
  std::ostringstream out, err;
  LevelRun run{engine, out, err};
  glm::vec2 screen;

  explicit Field(glm::ivec2 size) : screen(size) {
    engine.context().random().Seed(1);
    RegisterAllComponents(engine.context());
    engine.context().Own<PreferenceStore>();
    Input& input = engine.context().Own<Input>();
    input.SetScreenSize(size.x, size.y);
    test::HookPointerPass(engine, input);
    Display& display = Display::Of(engine.context());
    display.width = display.windowWidth = size.x;
    display.height = display.windowHeight = size.y;
    EXPECT_EQ(run.Load("Level8"), "");
  }
  // Starts a script; RunTo carries it out up to a moment.
  void Start(const std::string& script) {
    const LevelScript parsed = LevelScript::Parse(script, "s");
    ASSERT_EQ(parsed.error, "");
    run.Begin(parsed, [](int) {
      if (GameManager::current) GameManager::current->SetCoins(5000);
      return std::optional<ScriptAction>{};
    });
  }
  void RunTo(double seconds) {
    HeadlessDriver driver(engine, LevelRun::kFrameSeconds);
    while (run.frame() <= std::lround(seconds / LevelRun::kFrameSeconds) && !run.ended()) {
      run.BeforeFrame();
      driver.RunFrames(1);
      run.AfterFrame();
    }
    EXPECT_EQ(err.str(), "");
  }
  // A tower of `kind` on cells x, y raised to its fork, its edit panel open at 1.2 s;
  // `before` and `after` add to the script around that.
  void OpenAtFork(const std::string& kind, int x, int y, const std::string& before = "",
                  const std::string& after = "") {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    Start("0 play\n" + before + "0.2 place " + kind + " " + at + "\n0.4 upgrade " + at +
          "\n0.6 upgrade " + at + "\n0.8 select " + at + "\n" + after);
    RunTo(1.2);
  }
  Scene& scene() { return *engine.activeScene(); }
  // The rectangle the interface drew `object`'s picture (or text) in; nothing when not drawn.
  std::optional<Rect> Drawn(const GameObject* object, UiDrawItem::Kind kind = UiDrawItem::Kind::kImage) {
    for (const UiDrawItem& item : scene().Service<UiSystem>().drawList()) {
      if (item.object == object && item.kind == kind) return item.rect;
    }
    return std::nullopt;
  }
  const UiDrawItem* DrawnText(const Text& text) {
    for (const UiDrawItem& item : scene().Service<UiSystem>().drawList()) {
      if (item.graphic == &text) return &item;
    }
    return nullptr;
  }
};

// The branch buttons' pictures and the panel's, as drawn; fails the test when one is missing.
struct ForkPanel {
  Rect panel, a, b;
};
std::optional<ForkPanel> DrawnForkPanel(Field& field) {
  UIController& hud = *UIController::current;
  const auto panel = field.Drawn(hud.towerEditPanel->gameObject());
  const auto a = field.Drawn(hud.branchAButton->gameObject());
  const auto b = field.Drawn(hud.branchBButton->gameObject());
  EXPECT_TRUE(panel && a && b) << "the panel and both branch buttons are drawn";
  if (!panel || !a || !b) return std::nullopt;
  return ForkPanel{*panel, *a, *b};
}

constexpr glm::ivec2 kScreens[] = {{800, 600}, {1280, 720}, {1920, 1080}};

TEST(EditPanelAtAFork, TheBranchesStandInsideAPanelThatKeepsClearOfTheCardsAndItsTower) {
  struct Case {
    const char* where;
    const char* kind;
    int x, y;
  };
  // Level8's cells at the edges of its view (its keep stands at 20, 4).
  const Case cases[] = {
      {"left", "archer", 2, 14},     {"right", "wizard", 36, 14},  {"top", "mortar", 22, 22},
      {"bottom", "sorcerer", 12, 2}, {"top right", "archer", 36, 22}, {"bottom left", "wizard", 2, 2},
  };
  for (const glm::ivec2 screen : kScreens) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.where) + " at " + std::to_string(screen.x) + "x" +
                   std::to_string(screen.y));
      Field field(screen);
      field.OpenAtFork(c.kind, c.x, c.y);
      UIController& hud = *UIController::current;
      ASSERT_TRUE(hud.towerEditPanel->gameObject()->activeInHierarchy());
      const auto* tower = dynamic_cast<const Tower*>(TowerBuilder::current->curSelectedTower.get());
      ASSERT_TRUE(tower && tower->BranchCount() == 2) << "a tower at its fork is selected";
      const auto drawn = DrawnForkPanel(field);
      ASSERT_TRUE(drawn);
      const Rect& panel = drawn->panel;

      // Both branches, Remove and the targeting button inside the panel, none over another.
      const auto remove = field.Drawn(hud.removeTwrBtn->gameObject());
      const auto target = field.Drawn(hud.targetTwrBtn->gameObject());
      ASSERT_TRUE(remove && target);
      for (const Rect& r : {drawn->a, drawn->b, *remove, *target})
        EXPECT_TRUE(Inside(r, panel)) << Str(r) << " outside the panel " << Str(panel);
      const Rect parts[] = {drawn->a, drawn->b, *remove, *target};
      for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = i + 1; j < 4; ++j)
          EXPECT_FALSE(Overlap(parts[i], parts[j])) << Str(parts[i]) << " over " << Str(parts[j]);
      if (const auto facts = field.Drawn(hud.editFacts->gameObject(), UiDrawItem::Kind::kText)) {
        EXPECT_GE(facts->min.y, target->max().y - 0.5f) << "the figures stay over the buttons";
      }

      // On the screen, over none of the HUD's cards along the top and the tower buttons
      // along the foot, nor the keep's bar, nor the tower's own point.
      EXPECT_TRUE(Inside(panel, {{0, 0}, field.screen})) << Str(panel);
      int cards = 0;
      const Transform& game = hud.gamePanel->transform();
      for (std::size_t i = 0; i < game.childCount(); ++i) {
        const GameObject& card = game.GetChild(i)->gameObject();
        if (!card.activeInHierarchy() || &card == hud.towerEditPanel->gameObject()) continue;
        const auto rect = field.Drawn(&card);
        if (!rect) continue;
        ++cards;
        EXPECT_FALSE(Overlap(panel, *rect)) << "over " << card.name() << " " << Str(*rect);
      }
      EXPECT_GE(cards, 7) << "the status and wave cards, speed, pause and four tower buttons";
      const auto bar = field.Drawn(MainTower::current->healthBar->gameObject());
      ASSERT_TRUE(bar);
      EXPECT_FALSE(Overlap(panel, *bar)) << "over the keep's bar " << Str(*bar);
      const UiDrawItem* hint =
          field.DrawnText(*field.scene().FindObjectOfType<PlacementView>()->routesLabel);
      ASSERT_NE(hint, nullptr) << "the routes hint is drawn";
      EXPECT_FALSE(Overlap(panel, hint->rect)) << "over the routes hint " << Str(hint->rect);
      Camera* camera = Camera::main(field.scene());
      glm::vec3 foot = tower->transform().position();
      foot.y = 0;
      const glm::vec2 point(camera->WorldToScreenPoint(foot));
      EXPECT_FALSE(panel.Contains(point)) << "over its tower";
      // Off the ring of its range.
      const float range = EffectiveFigures(*tower).range;
      Rect ring{point, {0, 0}};
      for (int i = 0; i < 24; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 24;
        const glm::vec2 p(camera->WorldToScreenPoint(foot + glm::vec3(std::cos(a), 0, std::sin(a)) * range));
        ring = Rect::FromCorners(glm::min(ring.min, p), glm::max(ring.max(), p));
      }
      EXPECT_FALSE(Overlap(panel, ring)) << "over the ring " << Str(ring) << ", panel " << Str(panel);
    }
  }
}

// Each tower button's tooltip, at three screen sizes, keeps off the routes hint, and the hint
// lies whole on the screen clear of the HUD's cards.
TEST(EditPanelAtAFork, TheRoutesHintShowsClearOfTheCardsAndEveryTooltip) {
  for (const glm::ivec2 size : kScreens) {
    SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
    Field field(size);
    field.Start("0 play\n");
    field.RunTo(0.5);
    const UiDrawItem* hint =
        field.DrawnText(*field.scene().FindObjectOfType<PlacementView>()->routesLabel);
    ASSERT_NE(hint, nullptr) << "the routes hint is drawn";
    const Rect shown = hint->rect;
    EXPECT_TRUE(Inside(shown, {{0, 0}, field.screen})) << Str(shown);
    UIController& hud = *UIController::current;
    const Transform& game = hud.gamePanel->transform();
    for (std::size_t i = 0; i < game.childCount(); ++i) {
      const GameObject& card = game.GetChild(i)->gameObject();
      if (const auto rect = card.activeInHierarchy() ? field.Drawn(&card) : std::nullopt) {
        EXPECT_FALSE(Overlap(shown, *rect)) << "under " << card.name() << " " << Str(*rect);
      }
    }
    Input& input = *field.engine.context().Find<Input>();
    const TowerTooltip& tooltip = *field.scene().FindObjectOfType<TowerTooltip>();
    double now = 0.5;
    for (const TowerButton* button : field.scene().FindObjectsOfType<TowerButton>()) {
      SCOPED_TRACE(button->kind);
      const auto middle = field.Drawn(button->gameObject());
      ASSERT_TRUE(middle);
      input.MouseMove(middle->center());
      field.RunTo(now += 1.0);
      ASSERT_EQ(tooltip.shownKind(), button->kind);
      const auto card = field.Drawn(tooltip.card->gameObject());
      ASSERT_TRUE(card) << "the tooltip is drawn";
      EXPECT_FALSE(Overlap(shown, *card)) << "under the tooltip " << Str(*card);
    }
  }
}

// The painter's own typeface, without a window: the lines it would break a text into.
struct Typeface {
  sdl::UiFonts fonts;
  Typeface() {
    ImGui::CreateContext();
    EXPECT_EQ(fonts.Load(), "") << "the HUD's typeface (fonts-dejavu-core)";
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }
  ~Typeface() { ImGui::DestroyContext(); }
  Typeface(const Typeface&) = delete;
  Typeface& operator=(const Typeface&) = delete;
};

TEST(EditPanelAtAFork, EachBranchsTextAndTheTitleFitAtEveryScreenSizeAndAPlainPanelComesBack) {
  Typeface face;
  const sdl::UiPainter painter(face.fonts);
  for (const glm::ivec2 screen : kScreens) {
    for (const char* kind : {"archer", "wizard", "mortar", "sorcerer"}) {
      SCOPED_TRACE(std::string(kind) + " at " + std::to_string(screen.x) + "x" +
                   std::to_string(screen.y));
      Field field(screen);
      // A second tower, still at its first level (on 8 16), is selected afterwards.
      field.OpenAtFork(kind, 14, 14, "0.1 place " + std::string(kind) + " 8 16\n", "1.5 select 8 16\n");
      UIController& hud = *UIController::current;
      const auto* tower = dynamic_cast<const Tower*>(TowerBuilder::current->curSelectedTower.get());
      ASSERT_TRUE(tower && tower->BranchCount() == 2);
      const glm::vec2 grown = hud.towerEditPanel->sizeDelta;
      for (const Ref<Button>* button : {&hud.branchAButton, &hud.branchBButton}) {
        const std::size_t b = button == &hud.branchAButton ? 0 : 1;
        const Text* label = (*button)->gameObject()->GetComponentInChildren<Text>(true);
        ASSERT_NE(label, nullptr);
        const TowerBranch& branch = tower->branches[b];
        // Every word of the name, the price and the effect, in order.
        std::string words = label->text;
        std::replace(words.begin(), words.end(), '\n', ' ');
        std::string joined;
        for (char ch : words)
          if (ch != ' ' || (!joined.empty() && joined.back() != ' ')) joined += ch;
        EXPECT_EQ(joined, branch.name + " " + std::to_string(branch.cost) + " " + branch.effect);

        const UiDrawItem* item = field.DrawnText(*label);
        ASSERT_NE(item, nullptr) << branch.name << " is drawn";
        const auto box = field.Drawn((*button)->gameObject());
        ASSERT_TRUE(box);
        EXPECT_TRUE(Inside(item->rect, *box)) << "the label inside its button";
        const sdl::UiPainter::TextLines lines = painter.BreakText(*item);
        ASSERT_NE(lines.font, nullptr);
        const auto written = 1 + std::count(label->text.begin(), label->text.end(), '\n');
        EXPECT_EQ(lines.count, written) << "the painter breaks no line further: " << label->text;
        EXPECT_LE(static_cast<float>(lines.count) * lines.lineHeight, item->rect.size.y + 0.5f)
            << "the lines fit the label's height: " << label->text;
        for (int i = 0; i < lines.count; ++i) {
          EXPECT_LE(lines.line[i].width, item->rect.size.x + 0.5f)
              << std::string(lines.line[i].begin, lines.line[i].end);
        }
      }

      // The title ("Sorcerer tower, level 3", the longest) holds on one line.
      const UiDrawItem* title = field.DrawnText(*hud.editTitle);
      ASSERT_NE(title, nullptr);
      EXPECT_EQ(painter.BreakText(*title).count, 1) << hud.editTitle->text;

      // A tower that is not at a fork gets the panel as the template made it.
      field.RunTo(1.8);
      ASSERT_TRUE(hud.towerEditPanel->gameObject()->activeInHierarchy());
      EXPECT_FALSE(hud.branchAButton->gameObject()->activeSelf());
      EXPECT_LT(hud.towerEditPanel->sizeDelta.y, grown.y) << "the branch row is gone";
      const auto upgrade = field.Drawn(hud.upgradeTwrBtn->gameObject());
      const auto remove = field.Drawn(hud.removeTwrBtn->gameObject());
      ASSERT_TRUE(upgrade && remove);
      EXPECT_FALSE(Overlap(*upgrade, *remove)) << "Remove is back beside Upgrade";
      EXPECT_NEAR(upgrade->min.y, remove->min.y, 0.5f);
    }
  }
}

// A branch chosen from the panel keeps the panel open on the tower that took its place, as an
// upgrade does: its branch named on a second line of the title, which fits the title's box and
// pushes the figures down, and without branch buttons.
TEST(EditPanelAtAFork, ChoosingABranchKeepsThePanelOpenOnTheNewTower) {
  Typeface face;
  const sdl::UiPainter painter(face.fonts);
  for (const glm::ivec2 screen : kScreens) {
    for (const char* button : {"BranchA", "BranchB"}) {
      SCOPED_TRACE(std::string(button) + " at " + std::to_string(screen.x) + "x" +
                   std::to_string(screen.y));
      Field field(screen);
      field.OpenAtFork("sorcerer", 14, 14);
      UIController& hud = *UIController::current;
      const auto* fork = dynamic_cast<const Tower*>(TowerBuilder::current->curSelectedTower.get());
      ASSERT_TRUE(fork && fork->BranchCount() == 2);
      const TowerBranch branch = fork->branches[button == std::string("BranchA") ? 0 : 1];
      HudButton* press = nullptr;
      for (HudButton* b : field.scene().FindObjectsOfType<HudButton>()) {
        if (b->action == button && b->isActiveAndEnabled()) press = b;
      }
      ASSERT_NE(press, nullptr);
      press->GetComponent<Button>()->Press();
      field.RunTo(1.5);
      ASSERT_TRUE(hud.towerEditPanel->gameObject()->activeInHierarchy()) << "the panel stays";
      const auto* now = dynamic_cast<const Tower*>(TowerBuilder::current->curSelectedTower.get());
      ASSERT_NE(now, nullptr);
      EXPECT_NE(now, fork);
      EXPECT_EQ(now->branch, branch.name);
      EXPECT_EQ(hud.editTitle->text, "Sorcerer tower, level 4\n" + branch.name);
      EXPECT_FALSE(hud.branchAButton->gameObject()->activeSelf());

      const UiDrawItem* title = field.DrawnText(*hud.editTitle);
      const UiDrawItem* facts = field.DrawnText(*hud.editFacts);
      const auto panel = field.Drawn(hud.towerEditPanel->gameObject());
      ASSERT_TRUE(title && facts && panel);
      const sdl::UiPainter::TextLines lines = painter.BreakText(*title);
      EXPECT_EQ(lines.count, 2) << "the painter breaks neither line further";
      EXPECT_LE(static_cast<float>(lines.count) * lines.lineHeight, title->rect.size.y + 0.5f);
      EXPECT_LE(facts->rect.max().y, title->rect.min.y + 0.5f) << "the figures under the title";
      EXPECT_TRUE(Inside(title->rect, *panel));
    }
  }
}

}  // namespace
}  // namespace gk
