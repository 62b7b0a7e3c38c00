// The enemy card: resting the mouse on an enemy or clicking it shows what it is, from its
// template's figures, and follows it; a click elsewhere lets it go. It stands above the enemy,
// or below it where the HUD's cards along the top would cover it, and never over the keep's bar.
#include "game/enemies/enemy_card.h"

#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/app/platform.h"
#include "engine/app/scene_file_source.h"
#include "engine/data/template_library.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/battlefield/main_tower.h"
#include "game/enemies/enemy.h"
#include "game/level/game_manager.h"
#include "game/level/level_check.h"
#include "game/level/ui_controller.h"
#include "game/register_components.h"
#include "support/hud_band.h"
#include "support/pointer_pass.h"

namespace gk {
namespace {

const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";

// Facts is called directly on a live enemy, so this test needs neither a pointer nor the card
// itself. Each kind is spawned from its template, given one frame, and its text compared while it
// is unhurt, because the expected line has both health numbers equal, as in 45 / 45.
TEST(EnemyCard, ShowsEachKindsFiguresAsItsTemplateHasThem) {
  const SceneList list = ReadSceneList(kAssets);
  Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
  RegisterAllComponents(engine.context());
  engine.context().Own<PreferenceStore>();
  // LoadNow returns an error text and an empty one means success, so comparing with "" also prints
  // the reason when the load fails.
  ASSERT_EQ(engine.scenes().LoadNow("Level1"), "");
  HeadlessDriver driver(engine);
  driver.RunFrames(1);
  struct Case {
    const char* kind;
    const char* facts;  // the card's first three lines
    const char* counter;
  };
  // Adjacent literals join into one string, so each entry's facts are three lines split by \n,
  // wherever the source happens to wrap. The counter is kept apart because it comes somewhere
  // after those lines.
  const Case cases[] = {
      {"Goblin", "Health 45 / 45   Speed 2.2\nArmour 10% of every hit   Evades 15% of arrows\n"
                 "Keep damage 10   Coins 15", "archers catch it"},
      {"Shieldbearer", "Health 120 / 120   Speed 1.5\nArmour 70% of every hit   Evades 0% of "
                       "arrows\nKeep damage 20   Coins 35", "weaken it with a sorcerer"},
      {"Troll", "Health 320 / 320   Speed 0.9\nArmour 45% of every hit   Evades 0% of arrows\n"
                "Keep damage 35   Coins 60", "fire and poison"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const TemplateLibrary::Lookup found =
        TemplateLibrary::In(engine.context(), kAssets + "/templates").Get(c.kind);
    // Checked before the prefab is used, so that a template that failed to load stops the test
    // here with its message.
    ASSERT_EQ(found.error, "");
    const Prefab kind = found.prefab;
    // The quaternion takes w first, so (1, 0, 0, 0) is no rotation.
    GameObject* enemy = engine.activeScene()->Instantiate(kind, {3, 0, 3}, glm::quat(1, 0, 0, 0));
    driver.RunFrames(1);
    const std::string facts = EnemyCard::Facts(*enemy->GetComponent<Enemy>());
    // Only the opening is compared, cut to the expected length. If the facts are shorter, substr
    // returns what there is and the comparison fails without throwing.
    EXPECT_EQ(facts.substr(0, std::string(c.facts).size()), c.facts);
    EXPECT_NE(facts.find(c.counter), std::string::npos) << facts;
  }
}

// One enemy of a running level is taken through the card's states in order: a short hover, a long
// hover, pointer gone, a click that pins, and a click elsewhere. Each step starts from the state
// the last one left, so the order matters.
TEST(EnemyCard, RestingTheMouseOrAClickShowsItAndAClickElsewhereLetsItGo) {
  const SceneList list = ReadSceneList(kAssets);
  Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
  // A fixed seed keeps the engine's random draws the same from run to run.
  engine.context().random().Seed(1);
  RegisterAllComponents(engine.context());
  engine.context().Own<PreferenceStore>();
  engine.context().Own<Platform>(engine, RuntimePlatform::kDesktopPlayer);
  Input& input = engine.context().Own<Input>();
  input.SetScreenSize(1280, 720);
  input.SetDevices(true, false);
  test::HookPointerPass(engine, input);
  ASSERT_EQ(engine.scenes().LoadNow("Level1"), "");
  HeadlessDriver driver(engine);
  driver.RunFrames(1);
  UIController::current->PlayBtnClick();
  // Enemies appear only some time after Play, so frames run until the list has one, up to 3600 of
  // them. The assertion guards the front() below, which must not be called on an empty list.
  ASSERT_TRUE(driver.RunUntil([] { return !GameManager::current->enemies.empty(); }, 60 * 60));
  driver.RunFrames(30);
  Enemy* enemy = GameManager::current->enemies.front();
  EnemyCard* card = engine.activeScene()->FindObjectOfType<EnemyCard>();
  ASSERT_NE(card, nullptr);
  // Aims at the body, 0.45 of the way from the feet to the head point that offset gives. It is
  // worked out anew at each call because the enemy keeps walking, and a stored point would soon
  // miss it.
  auto screenOf = [&](const Enemy& e) {
    return glm::vec2(Camera::main(*engine.activeScene())
                         ->WorldToScreenPoint(e.transform().position() + e.offset * 0.45f));
  };
  // A reference to the live object, so every later activeSelf() reads the card's state at that
  // moment.
  const GameObject& shown = *card->card->gameObject();

  ASSERT_NE(enemy->panel(), nullptr);
  EXPECT_FALSE(enemy->panel()->gameObject()->activeSelf()) << "an unhurt enemy shows no bar";
  input.MouseMove(screenOf(*enemy));
  // Six frames are too few for the card but enough for the health bar. With the 30 frames of the
  // loop below, the card's delay has to end after frame 6 and no later than frame 36.
  driver.RunFrames(6);
  EXPECT_FALSE(shown.activeSelf()) << "not at a passing glance";
  EXPECT_TRUE(enemy->panel()->gameObject()->activeSelf()) << "but its bar shows under the pointer";
  // The pointer is moved again before every frame to stay on the walking enemy. Left still, it
  // could slip off and the rest would be broken.
  for (int i = 0; i < 30; ++i) {
    input.MouseMove(screenOf(*enemy));
    driver.RunFrames(1);
  }
  ASSERT_TRUE(shown.activeSelf()) << "the mouse rested on it";
  EXPECT_EQ(card->shown(), enemy);
  EXPECT_EQ(card->title->text, enemy->Kind());
  EXPECT_EQ(card->facts->text, EnemyCard::Facts(*enemy));
  input.MouseMove({5, 5});
  driver.RunFrames(1);
  EXPECT_FALSE(shown.activeSelf()) << "gone with the mouse";
  EXPECT_FALSE(enemy->panel()->gameObject()->activeSelf()) << "and so is its bar";

  input.MouseMove(screenOf(*enemy));
  // The button stays down for one whole frame before it is released, so that frame sees the press
  // while the pointer is on the enemy.
  input.MouseButtonDown(0);
  driver.RunFrames(1);
  input.MouseButtonUp(0);
  input.MouseMove({5, 5});
  // The pointer has left the enemy for 20 frames, while one frame was enough to hide the hovered
  // card above. A card still showing is therefore held by the click.
  driver.RunFrames(20);
  ASSERT_TRUE(shown.activeSelf()) << "a click pins it";
  EXPECT_EQ(card->shown(), enemy);
  // It follows the enemy as it walks.
  EXPECT_NEAR(card->card->transform().position().x, enemy->transform().position().x, 1e-3f);
  input.MouseMove({640, 10});
  input.MouseButtonDown(0);
  driver.RunFrames(1);
  input.MouseButtonUp(0);
  driver.RunFrames(1);
  EXPECT_FALSE(shown.activeSelf()) << "a click elsewhere lets it go";
}

// A card over an enemy in the middle of the field stands above it; over one near the top of the
// view it would lie under the wave card, so it hangs below the enemy instead, clear of the HUD's
// top cards, of the tower buttons and of the enemy itself, and within the screen.
TEST(EnemyCard, StandsAboveItsEnemyOrBelowItWhereTheTopCardsWouldCoverIt) {
  Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), ReadSceneList(kAssets).scenes);
  engine.context().random().Seed(1);
  RegisterAllComponents(engine.context());
  engine.context().Own<PreferenceStore>();
  ASSERT_EQ(engine.scenes().LoadNow("Level5"), "");
  HeadlessDriver driver(engine);
  driver.RunFrames(2);
  Scene& scene = *engine.activeScene();
  const Camera& camera = *Camera::main(scene);
  const Display& display = Display::Of(engine.context());
  const glm::vec2 screen(static_cast<float>(display.width), static_cast<float>(display.height));
  const TemplateLibrary::Lookup kind =
      TemplateLibrary::In(engine.context(), kAssets + "/templates").Get("Shieldbearer");
  ASSERT_EQ(kind.error, "");
  EnemyCard& card = *scene.FindObjectOfType<EnemyCard>();
  // Both bands are in canvas units, not pixels, and are multiplied by the canvas scale before they
  // are compared with screen positions below.
  const float top = card.topBand;
  const float foot = card.bottomBand;

  // Ground points whose heads the screen shows at these heights (pixels from the bottom).
  auto groundAt = [&](float height) {
    // Stays at the origin if no scanned point lies in front of the camera.
    glm::vec3 best(0);
    float bestMiss = 1e9f;
    // Walks along z at x = 15 in steps of 0.1 and keeps the point with the smallest miss. The
    // result is the nearest sample, not an exact solution.
    for (float z = -10; z <= 50; z += 0.1f) {
      const glm::vec3 p(15, 0, z);
      const glm::vec3 s = camera.WorldToScreenPoint(p + glm::vec3(0, 2, 0));
      // A point behind the camera has no positive depth, yet its projection can still give a
      // believable height, so it is left out.
      if (s.z > 0 && std::abs(s.y - height) < bestMiss) {
        bestMiss = std::abs(s.y - height);
        best = p;
      }
    }
    return best;
  };
  struct Case {
    const char* what;
    // Multiplied by the screen's height to get pixels from the bottom: on a screen 720 high, 0.86
    // asks for a head at about 619.
    float headHeight;  // share of the screen's height
    bool above;
  };
  const Case cases[] = {{"mid-field: above it", 0.5f, true},
                        {"under the wave card: below it", 0.86f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Enemy* enemy =
        scene.Instantiate(kind.prefab, groundAt(screen.y * c.headHeight), glm::quat(1, 0, 0, 0))
            ->GetComponent<Enemy>();
    driver.RunFrames(1);
    // Pin chooses the enemy without any pointer input. The frame after it lets the card take its
    // place before its rectangle is read.
    card.Pin(enemy);
    driver.RunFrames(1);
    const RectTransform& rect = *card.card;
    const float scale = rect.GetComponent<Canvas>()->ScaleFor(screen);
    // The card's lower left corner in pixels: its world position projected, plus the scaled
    // anchored offset, minus the pivot's share of the scaled size. With a pivot of 0.5, a width of
    // 200 and a scale of 2, the corner lies 200 pixels left of the pivot point.
    const glm::vec2 at = glm::vec2(camera.WorldToScreenPoint(rect.transform().position())) +
                         rect.anchoredPosition * scale - rect.pivot * rect.sizeDelta * scale;
    const Rect shown{at, rect.sizeDelta * scale};
    const glm::vec2 head(camera.WorldToScreenPoint(enemy->transform().position() + enemy->offset));
    const glm::vec2 feet(camera.WorldToScreenPoint(enemy->transform().position()));
    // Half a pixel of slack here and in the next check absorbs rounding in the projection and
    // scaling.
    EXPECT_LE(shown.max().y, screen.y - top * scale + 0.5f) << "under the top cards";
    EXPECT_GE(shown.min.y, foot * scale - 0.5f) << "over the tower buttons";
    EXPECT_GE(shown.min.x, 0);
    EXPECT_LE(shown.max().x, screen.x);
    if (c.above) {
      EXPECT_GE(shown.min.y, head.y) << "above its head";
    } else {
      EXPECT_LE(shown.max().y, feet.y) << "below its feet";
    }
    // The card lets go before the enemy is destroyed, so it is not left pinned to an object that
    // is going away. The frame that follows separates this case from the next.
    card.Pin(nullptr);
    scene.Destroy(enemy->gameObject());
    driver.RunFrames(1);
  }
}

// Enemies all round the keep, pinned in turn, at a 4:3, a 16:9 and a full-HD window: the card
// never lies over the keep's health bar, nor over the HUD's cards along the top (coins, lives,
// the wave) or its tower buttons, and stays on the screen.
TEST(EnemyCard, NeverCoversTheKeepsBarOrTheHudsCards) {
  const glm::ivec2 screens[] = {{800, 600}, {1280, 720}, {1920, 1080}};
  for (const glm::ivec2 size : screens) {
    SCOPED_TRACE(::testing::Message() << size.x << " x " << size.y);
    Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), ReadSceneList(kAssets).scenes);
    engine.context().random().Seed(1);
    RegisterAllComponents(engine.context());
    engine.context().Own<PreferenceStore>();
    // The size is set before the level loads, so loading and the first frames already work with
    // this window. Each size gets an engine of its own and nothing carries over.
    Display& display = Display::Of(engine.context());
    display.width = size.x;
    display.height = size.y;
    ASSERT_EQ(engine.scenes().LoadNow("Level1"), "");
    HeadlessDriver driver(engine);
    driver.RunFrames(2);
    Scene& scene = *engine.activeScene();
    const Camera& camera = *Camera::main(scene);
    const glm::vec2 screen(size);
    const test::ClearRows rows = test::HudClearRows(scene, screen);
    const TemplateLibrary::Lookup kind =
        TemplateLibrary::In(engine.context(), kAssets + "/templates").Get("Goblin");
    ASSERT_EQ(kind.error, "");
    EnemyCard& card = *scene.FindObjectOfType<EnemyCard>();
    const glm::vec3 keep = MainTower::current->transform().position();
    int nearBar = 0;  // cards that would have stood on the bar where they first fall
    // Nine steps each way, 81 spots including the keep's own. The step of 1.5 is exact in floating
    // point, so the last value, 6, is reached.
    for (float dx = -6; dx <= 6; dx += 1.5f) {
      for (float dz = -6; dz <= 6; dz += 1.5f) {
        const glm::vec3 at = keep + glm::vec3(dx, 0, dz);
        const glm::vec3 seen = camera.WorldToScreenPoint(at);
        // The clear rows are in pixels from the bottom, like the projected point, and are compared
        // without scaling.
        if (seen.z <= 0 || seen.x < 0 || seen.x > screen.x || seen.y < rows.bottom ||
            seen.y > rows.top)
          continue;  // an enemy the player cannot see or pick
        Enemy* enemy =
            scene.Instantiate(kind.prefab, at, glm::quat(1, 0, 0, 0))->GetComponent<Enemy>();
        driver.RunFrames(1);
        card.Pin(enemy);
        driver.RunFrames(1);
        const RectTransform& rect = *card.card;
        const float scale = rect.GetComponent<Canvas>()->ScaleFor(screen);
        const glm::vec2 from(camera.WorldToScreenPoint(rect.transform().position()));
        const Rect shown{from + rect.anchoredPosition * scale - rect.pivot * rect.sizeDelta * scale,
                         rect.sizeDelta * scale};
        // Asked for again with each enemy, and the value must be present before the checks below
        // dereference it.
        const std::optional<Rect> bar = MainTower::BarOnScreen(camera, screen);
        ASSERT_TRUE(bar.has_value());
        const glm::vec2 head(camera.WorldToScreenPoint(enemy->transform().position() + enemy->offset));
        // Sideways, the head counts as near when a card centred on it would overlap the bar: for a
        // card 200 wide and a bar 100 wide, within 150 pixels. Upwards the full heights are added,
        // because the card may stand wholly above or below the head.
        if (std::abs(head.x - bar->center().x) < shown.size.x / 2 + bar->size.x / 2 &&
            std::abs(head.y - bar->center().y) < shown.size.y + bar->size.y)
          ++nearBar;
        SCOPED_TRACE(::testing::Message() << "enemy at " << dx << ", " << dz << " from the keep");
        // Two rectangles are apart when one ends before the other begins on either axis, so one
        // true term is enough. Edges that just touch count as apart.
        const bool apart = shown.min.x >= bar->max().x || bar->min.x >= shown.max().x ||
                           shown.min.y >= bar->max().y || bar->min.y >= shown.max().y;
        EXPECT_TRUE(apart) << "card " << shown.min.x << ", " << shown.min.y << " size "
                           << shown.size.x << " x " << shown.size.y << "; bar " << bar->min.x
                           << ", " << bar->min.y;
        EXPECT_LE(shown.max().y, rows.top + 0.5f) << "under the top cards";
        EXPECT_GE(shown.min.y, rows.bottom - 0.5f) << "over the tower buttons";
        EXPECT_GE(shown.min.x, 0);
        EXPECT_LE(shown.max().x, screen.x);
        card.Pin(nullptr);
        scene.Destroy(enemy->gameObject());
        driver.RunFrames(1);
      }
    }
    // Keeps the test from passing emptily: at each window size at least four enemies must have
    // been near enough for the card to have had to avoid the bar.
    EXPECT_GT(nearBar, 3) << "enemies close enough to the bar for their cards to fall on it";
  }
}

}  // namespace
}  // namespace gk
