// TestMenu: a main menu built in code (level selection, star wallet, upgrade shop, panels and
// quality dropdown) over a preference store in a temporary folder, run by the headless driver.
// Levels are empty scenes; tests set the campaign, the shop and the stored records before Load.
// MenuFromFiles: the game's own MainMenu and levels from assets/, over such a store, with
// presses at points of the screen as the window's pointer pass makes them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/app/quality.h"
#include "engine/app/scene_file_source.h"
#include "engine/core/scene.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/campaign/level_data.h"
#include "game/campaign/level_manager.h"
#include "game/campaign/level_stars_ui.h"
#include "game/campaign/levels_controller.h"
#include "game/campaign/lm_ui_controller.h"
#include "game/campaign/upgrade_purchasing.h"
#include "game/campaign/upgrades_data.h"
#include "game/register_components.h"

namespace gk::testing {

// Adds a component without waking it, as a scene loader does.
template <class T>
T* Attach(GameObject& object) {
  return static_cast<T*>(object.AttachUnawoken(std::make_unique<T>()));
}

// A folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gk-campaign-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;  // empty when it could not be made
};

struct LevelSpec {
  std::string id;
  int starCost = 0;
};

class TestMenu {
 public:
  static constexpr const char* kMenu = "MainMenu";
  static constexpr const char* kBroken = "Broken";  // in the scene list, but never loads

  explicit TestMenu(std::vector<std::string> buildOrder = {kMenu, "L1", "L2", "L3", "L4", kBroken})
      : engine_([this](Context& c, const std::string& name,
                       int index) { return Build(c, name, index); },
                std::move(buildOrder)),
        driver_(engine_) {
    prefs_ = &engine_.context().Own<PreferenceStore>(folder_.path());
    engine_.endOfFrame.push_back([this] { (void)prefs_->Flush(); });
    quality_ = &engine_.context().Own<Quality>(3);
    MakeTemplates();
  }

  // ---- set-up, before Load ----
  std::vector<LevelSpec> levels{{"L1", 0}, {"L2", 2}, {"L3", 5}};
  // Each kind's upgrade prices (archer, wizard, mortar, sorcerer).
  std::array<std::vector<int>, 4> shopCosts{{{1, 2}, {1, 3, 5}, {2}, {4}}};
  bool shopShown = false;
  int dropdownValue = 0;  // the dropdown's value as the scene sets it

  // ---- running ----
  void Load() { ASSERT_EQ(engine_.scenes().LoadNow(kMenu), ""); }
  void Frames(int n) { driver_.RunFrames(n); }

  Engine& engine() { return engine_; }
  Scene& scene() { return *engine_.activeScene(); }
  PreferenceStore& prefs() { return *prefs_; }
  Quality& quality() { return *quality_; }
  [[nodiscard]] const std::filesystem::path& folder() const { return folder_.path(); }

  LevelsController& selection() { return *scene().FindObjectOfType<LevelsController>(); }
  LevelManager& wallet() { return *scene().FindObjectOfType<LevelManager>(); }
  LMUIController& menu() { return *scene().FindObjectOfType<LMUIController>(); }
  UpgradePurchasing& shop() { return *scene().FindObjectOfType<UpgradePurchasing>(); }
  GameObject& Object(const std::string& path) {
    GameObject* o = scene().Find(path);
    EXPECT_NE(o, nullptr) << "no object " << path;
    return *o;
  }
  template <class T>
  T& Get(const std::string& path) {
    T* c = Object(path).GetComponent<T>();
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }
  Button& LevelButton(const std::string& id) { return Get<Button>("MainPanel/Level_" + id); }
  // Which of a level's star pictures show, as "011" (one, two, three).
  std::string StarsShown(const std::string& id) {
    const LevelsController::Level* level = Entry(id);
    if (!level || !level->stars) return "none";
    std::string out;
    for (const auto& picture : level->stars->starUI)
      out += picture && picture->activeSelf() ? '1' : '0';
    return out;
  }
  const LevelsController::Level* Entry(const std::string& id) {
    for (const auto& level : selection().levels()) {
      if (level.levelId == id) return &level;
    }
    return nullptr;
  }
  [[nodiscard]] static glm::vec3 ButtonAt(std::size_t i) {
    return {4.0f * static_cast<float>(i) - 6, 1, 2};
  }
  glm::vec3 PanelAt() { return Object("MainPanel/ChoosingPanel").transform().position(); }

  // The shop's button of entry j of a kind, e.g. ShopButton("WizardBtns", 1).
  Button& ShopButton(const std::string& kind, int j) {
    return Get<Button>("UpgradesPanel/" + kind + "/B" + std::to_string(j));
  }
  [[nodiscard]] const Prefab& starsTemplate() const { return starsUI_; }

 private:
  void MakeTemplates() {
    starsRoot_ = std::make_unique<GameObject>("StarsUI");
    auto* display = Attach<LevelStarsUI>(*starsRoot_);
    for (const char* name : {"OneStar", "TwoStars", "ThreeStars"}) {
      auto child = std::make_unique<GameObject>(name);
      child->SetActive(false);
      display->starUI.emplace_back(child.get());
      starsRoot_->AdoptChild(std::move(child));
    }
    starsUI_ = {"StarsUI", starsRoot_.get()};
    lockRoot_ = std::make_unique<GameObject>("Lock");
    lockRoot_->transform().SetLocalPosition({0, 0.5f, 0});
    lock_ = {"Lock", lockRoot_.get()};
    tagRoot_ = std::make_unique<GameObject>("PriceTag");
    Attach<Image>(*tagRoot_);
    auto label = std::make_unique<GameObject>("Label");
    Attach<Text>(*label);
    tagRoot_->AdoptChild(std::move(label));
    tag_ = {"PriceTag", tagRoot_.get()};
  }

  SceneBuild Build(Context& c, const std::string& name, int index) {
    if (name == kBroken) return {nullptr, "scene \"Broken\" cannot be read"};
    auto scene = std::make_unique<Scene>(c, name, index);
    if (name != kMenu) {
      scene->CreateObject("LevelRoot");
      return {std::move(scene), ""};
    }
    Scene& s = *scene;
    GameObject* menuObject = s.CreateObject("Menu");
    auto* data = Attach<LevelData>(*menuObject);
    auto* controller = Attach<LevelsController>(*menuObject);
    auto* wallet = Attach<LevelManager>(*menuObject);
    auto* ui = Attach<LMUIController>(*menuObject);

    GameObject* main = s.CreateObject("MainPanel");
    controller->data = data;
    controller->starsUI = starsUI_;
    controller->LockImage = lock_;
    for (std::size_t i = 0; i < levels.size(); ++i) {
      GameObject* b = s.CreateObject("Level_" + levels[i].id, &main->transform());
      b->transform().SetPosition(ButtonAt(i));
      Attach<Image>(*b);
      LevelsController::Level entry;
      entry.levelId = levels[i].id;
      entry.starCost = levels[i].starCost;
      entry.levelButton = Attach<Button>(*b);
      controller->levels().push_back(entry);
    }
    GameObject* panel = s.CreateObject("ChoosingPanel", &main->transform());
    panel->transform().SetPosition({100, 100, 100});
    controller->ChoosingPanel = Attach<RectTransform>(*panel);
    GameObject* play = s.CreateObject("Play", &main->transform());
    controller->playBtn = Attach<Button>(*play);
    controller->playBtn->interactable = false;
    controller->totalStarAmountText =
        Attach<Text>(*s.CreateObject("TotalStars", &main->transform()));
    GameObject* dropdownObject = s.CreateObject("Quality", &main->transform());
    auto* dropdown = Attach<Dropdown>(*dropdownObject);
    dropdown->SetOptions({"Very Low", "High", "Ultra", "Ultra+"});
    dropdown->SetValueWithoutNotify(dropdownValue);
    ui->qualityDropdown = dropdown;
    ui->mainPanel = main;

    GameObject* loading = s.CreateObject("LoadingScreen");
    loading->SetActive(false);
    controller->loadingScreen = loading;
    controller->loadProgress = Attach<Slider>(*s.CreateObject("Progress", &loading->transform()));

    GameObject* shopPanel = s.CreateObject("UpgradesPanel");
    shopPanel->SetActive(shopShown);
    ui->upgradesPanel = shopPanel;
    auto* shop = Attach<UpgradePurchasing>(*shopPanel);
    shop->levelManager = wallet;
    shop->purchasedColor = {0.2f, 0.8f, 0.3f, 1};
    shop->starsPanel = tag_;
    shop->selectedButtonIndex = -1;
    wallet->starsText = Attach<Text>(*s.CreateObject("Wallet", &shopPanel->transform()));
    const char* kinds[] = {"ArcherBtns", "WizardBtns", "MortarBtns", "SorcererBtns"};
    for (int k = 0; k < 4; ++k) {
      const auto type = static_cast<UpgradesData::Type>(k);
      GameObject* row = s.CreateObject(kinds[k], &shopPanel->transform());
      shop->buttonsOf(type) = Attach<RectTransform>(*row);
      Attach<UpgradesData>(*row)->towerType = type;
      for (std::size_t j = 0; j < shopCosts[k].size(); ++j) {
        GameObject* b = s.CreateObject("B" + std::to_string(j), &row->transform());
        Attach<Image>(*b)->color = {0.5f, 0.5f, 0.5f, 1};
        Attach<Button>(*b);
        UpgradePurchasing::Upgrade entry;
        entry.cost = shopCosts[k][j];
        entry.description = std::string(kinds[k]) + " " + std::to_string(j + 1);
        shop->upgradesOf(type).push_back(entry);
      }
    }
    GameObject* frame = s.CreateObject("Frame", &shopPanel->transform());
    frame->SetActive(false);
    shop->selectedFrame = Attach<Image>(*frame);
    Attach<RectTransform>(*frame)->anchoredPosition = {30, 30};
    shop->descriptionText = Attach<Text>(*s.CreateObject("Description", &shopPanel->transform()));
    shop->buyBtn = Attach<Button>(*s.CreateObject("Buy", &shopPanel->transform()));
    shop->buyBtn->interactable = false;
    return {std::move(scene), ""};
  }

  TempFolder folder_;  // holds prefs.db; outlives the engine and its store
  std::unique_ptr<GameObject> starsRoot_, lockRoot_, tagRoot_;  // templates, outside any scene
  Prefab starsUI_, lock_, tag_;                                 // references to them
  Engine engine_;                                               // the run
  HeadlessDriver driver_;                                       // 1/60 s frames
  PreferenceStore* prefs_ = nullptr;                            // owned by the context
  Quality* quality_ = nullptr;                                  // owned by the context
};

// The game's scene files with every component registered, a store in a temporary folder that
// is written at the end of each frame, and quality level 3 ("High").
class MenuFromFiles : public ::testing::Test {
 protected:
  static inline const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";

  MenuFromFiles()
      : list_(ReadSceneList(kAssets)),
        engine_(MakeFileSceneSource(kAssets), list_.scenes),
        driver_(engine_) {
    Context& c = engine_.context();
    RegisterAllComponents(c);
    engine_.scenes().SetStagedSource(MakeStagedFileSceneSource(kAssets));
    prefs_ = &c.Own<PreferenceStore>(folder_.path());
    engine_.endOfFrame.push_back([this] { (void)prefs_->Flush(); });
    c.Own<Quality>(3);
  }

  // Loads the main menu and runs its first frame.
  void Load() {
    ASSERT_EQ(list_.error, "");
    ASSERT_EQ(engine_.scenes().LoadNow("MainMenu"), "");
    driver_.RunFrames(1);
  }
  Scene& scene() { return *engine_.activeScene(); }
  template <class T>
  T& Get(const std::string& path) {
    GameObject* o = scene().Find(path);
    EXPECT_NE(o, nullptr) << path;
    T* c = o ? o->GetComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }

  // Lays the interface out as the window would at 1280 x 720 and presses and releases the
  // mouse, in two pointer passes, at a point of an element: `along` 0 is its left edge, 1 its
  // right, at half its height. World-placed elements (the map's buttons) are seen through the
  // scene's main camera.
  void PressAt(const std::string& path, float along = 0.5f) {
    GameObject* o = scene().Find(path);
    ASSERT_NE(o, nullptr) << path;
    PressAt(*o, along);
  }
  void PressAt(GameObject& o, float along = 0.5f) {
    UiSystem& ui = scene().Service<UiSystem>();
    Scene* s = &scene();
    ui.SetWorldToScreen([s](const glm::vec3& world) { return Camera::MainScreenPoint(*s, world); });
    ui.Layout({1280, 720});
    const auto* rect = o.GetComponent<RectTransform>();
    ASSERT_NE(rect, nullptr) << o.name();
    const Rect r = rect->screenRect();
    ASSERT_GT(r.size.x, 0) << o.name() << " is not on the screen";
    PointerState mouse;
    mouse.position = {r.min.x + r.size.x * along, r.center().y};
    mouse.pressed = mouse.held = true;
    ui.HandlePointers(std::span<const PointerState>(&mouse, 1));
    mouse.pressed = mouse.held = false;
    mouse.released = true;
    ui.HandlePointers(std::span<const PointerState>(&mouse, 1));
  }

  // Lays the interface out as the window does before it draws each frame, at a display of
  // that size, for `frames` frames (a marker's captions move or hide in the frame after).
  void ShowAt(glm::ivec2 screen, int frames = 2) {
    Display& display = Display::Of(engine_.context());
    display.width = screen.x;
    display.height = screen.y;
    UiSystem& ui = scene().Service<UiSystem>();
    Scene* s = &scene();
    ui.SetWorldToScreen([s](const glm::vec3& world) { return Camera::MainScreenPoint(*s, world); });
    for (int frame = 0; frame < frames; ++frame) {
      ui.Layout(glm::vec2(screen));
      driver_.RunFrames(1);
    }
    ui.Layout(glm::vec2(screen));
  }
  // The words shown under an object (those with letters: captions, not numbers) and where the
  // last layout put them.
  struct ShownText {
    std::string text;
    Rect rect;
  };
  static std::vector<ShownText> LabelsUnder(const GameObject& object) {
    std::vector<Text*> texts;
    object.GetComponentsInChildren<Text>(texts, false);
    std::vector<ShownText> out;
    for (const Text* t : texts) {
      if (!std::any_of(t->text.begin(), t->text.end(), ::isalpha)) continue;
      if (const auto* rect = t->GetComponent<RectTransform>()) out.push_back({t->text, rect->screenRect()});
    }
    return out;
  }
  // Overlapping by more than a pixel each way.
  static bool Overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.max().x - 1 && b.min.x < a.max().x - 1 && a.min.y < b.max().y - 1 &&
           b.min.y < a.max().y - 1;
  }
  static bool Inside(const Rect& r, glm::ivec2 screen) {
    return r.min.x >= 0 && r.min.y >= 0 && r.max().x <= static_cast<float>(screen.x) &&
           r.max().y <= static_cast<float>(screen.y);
  }

  // The mouse at a point of the screen, not pressed, as the window's pointer pass sees it.
  void PointerAt(glm::vec2 at) {
    PointerState mouse;
    mouse.position = at;
    scene().Service<UiSystem>().HandlePointers(std::span<const PointerState>(&mouse, 1));
  }
  // Whether a level's marker shows whole at the last layout: its button and captions on the
  // screen, its captions shown, none of them under one of the panels over the map.
  ::testing::AssertionResult ShowsWhole(const std::string& levelId, glm::ivec2 screen) {
    auto& map = *scene().FindObjectOfType<LevelsController>();
    const LevelMarker* marker = map.MarkerOf(levelId);
    if (!marker || !marker->button()) return ::testing::AssertionFailure() << "no marker";
    if (!marker->labelsShown()) return ::testing::AssertionFailure() << "its captions hide";
    std::vector<ShownText> parts = LabelsUnder(*marker->button()->gameObject());
    parts.push_back({"its button", marker->button()->GetComponent<RectTransform>()->screenRect()});
    for (const ShownText& part : parts) {
      const Rect& r = part.rect;
      if (!Inside(r, screen))
        return ::testing::AssertionFailure() << part.text << " is cut: " << r.min.x << ", "
                                             << r.min.y << " size " << r.size.x << " x " << r.size.y;
      for (const Rect& cover : map.CoverRects()) {
        if (Overlap(r, cover))
          return ::testing::AssertionFailure() << part.text << " is under the panel at "
                                               << cover.min.x << ", " << cover.min.y;
      }
    }
    return ::testing::AssertionSuccess();
  }

  TempFolder folder_;                 // prefs.db; outlives the engine
  SceneList list_;                    // the game's scene list
  Engine engine_;                     // the run, over the game's files
  HeadlessDriver driver_;             // 1/60 s frames
  PreferenceStore* prefs_ = nullptr;  // owned by the context
};

}  // namespace gk::testing
