// CampaignRun: the menu presses between the levels and the campaign's closing line.
#include "game/autoplay/campaign_run.h"

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "game/autoplay/bot.h"
#include "game/autoplay/level_run.h"
#include "game/autoplay/shop_visit.h"
#include "game/campaign/levels_controller.h"
#include "game/campaign/main_menu_manager.h"
#include "game/campaign/menu_button.h"

namespace gk {

// The switch itself is started by the caller's button press; this lets frames pass until the scene
// list names the new scene, for at most kLoadFrames.
bool CampaignRun::WaitForScene(const std::string& name) {
  HeadlessDriver driver(engine_, LevelRun::kFrameSeconds);
  // One more frame once it is there, so its components have started.
  const bool there =
      driver.RunUntil([&] { return engine_.scenes().activeName() == name; }, kLoadFrames);
  if (there) driver.RunFrames(1);
  // The name is compared again because the extra frame runs the new scene's first component code,
  // and the caller goes on to look things up in that scene.
  return there && engine_.scenes().activeName() == name;
}

// Run leaves through here on every path, which is what makes the campaign line the last one. Error
// paths hand over the summary with its default result, "unfinished".
CampaignSummary CampaignRun::Finish(CampaignSummary s) {
  out_ << "{\"event\":\"campaign\",\"result\":\"" << s.result << "\",\"played\":" << s.played
       << ",\"won\":" << s.won << ",\"stars\":" << s.stars << "}\n";
  out_.flush();
  return s;
}

CampaignSummary CampaignRun::Run(const std::string& bot, double maxSeconds, int maxLevels) {
  CampaignSummary summary;
  const std::string menu = MainMenuManager::kMenuScene;
  if (std::string error = engine_.scenes().LoadNow(menu); !error.empty()) {
    err_ << "gridkeep-sim: " << error << "\n";
    return Finish(summary);
  }
  HeadlessDriver(engine_, LevelRun::kFrameSeconds).RunFrames(1);  // the map starts
  // The index i moves on once a level is won and the menu is back, so it equals the number of
  // levels won so far. The map is looked up anew each round because the menu scene has been loaded
  // again since.
  for (std::size_t i = 0;; ++i) {
    Scene* scene = engine_.activeScene();
    LevelsController* map = scene ? scene->FindObjectOfType<LevelsController>() : nullptr;
    if (!map) {
      err_ << "gridkeep-sim: the " << menu << " scene has no campaign map\n";
      return Finish(summary);
    }
    // The levels the game ships, in the map's order; the others only show on the map.
    std::size_t shipped = 0;
    const LevelsController::Level* level = nullptr;
    for (const LevelsController::Level& l : map->levels()) {
      if (engine_.scenes().IndexOf(l.levelId) < 0) continue;
      // Counts shipped levels alone. With a map of A (not shipped), B and C and i = 1, B raises
      // the count to 1 and C then matches.
      if (shipped++ == i) level = &l;
    }
    if (!level) {
      summary.result = "complete";
      return Finish(summary);
    }
    // Tested after "complete", so a campaign of two levels run with a limit of 2 ends as
    // "complete", not "stopped".
    if (maxLevels > 0 && summary.won >= maxLevels) {
      summary.result = "stopped";
      return Finish(summary);
    }
    // Copied out of the map's list because both values are still needed after the level's scene
    // has taken the menu's place.
    const std::string id = level->levelId;
    const int storedStars = level->starAmount;
    if (level->isLocked || !level->levelButton) {
      out_ << "{\"event\":\"locked\",\"level\":\"" << id << "\",\"stars\":" << map->totalStarAmount
           << ",\"needs\":" << level->starCost << "}\n";
      summary.result = "locked";
      return Finish(summary);
    }
    // A player spends the stars in the shop before the next level (the menu stays the scene).
    const int bought = BuyAffordableUpgrades(engine_);
    if (bought > 0) out_ << "{\"event\":\"shop\",\"bought\":" << bought << "}\n";
    level->levelButton->Press();
    // The selected id shows that the press reached the map; without that check Play could start a
    // level chosen earlier.
    if (map->selectedLvlId != id || !PressMenu(*scene, "Play")) {
      err_ << "gridkeep-sim: the map's " << id << " button did not lead to Play\n";
      return Finish(summary);
    }
    if (!WaitForScene(id)) {
      err_ << "gridkeep-sim: " << id << " did not load\n";
      return Finish(summary);
    }
    out_ << "{\"event\":\"level\",\"level\":\"" << id << "\",\"stored\":" << storedStars << "}\n";
    ++summary.played;
    std::string why;
    // Each level gets a new player, so nothing it remembers of one level carries into the next.
    std::unique_ptr<Bot> player = Bot::Make(bot, why);
    if (!player) {
      err_ << "gridkeep-sim: " << why << "\n";
      return Finish(summary);
    }
    LevelRunSummary played;
    bool backToMenu = false;
    {
      // The block keeps the run alive for the press on Menu, then ends it before the wait for the
      // menu scene, so its event hooks are gone by then.
      LevelRun run(engine_, out_, err_);
      run.Attach(id);
      run.SetPlayerPressesPlay(player->PressesPlay());
      played = run.Run({}, maxSeconds, [&](int frame) -> std::optional<ScriptAction> {
        Scene* active = engine_.activeScene();
        return active ? player->Next(*active, frame) : std::nullopt;
      });
      if (played.result == "victory") {
        // The victory panel's Menu button, once the panel is up.
        HeadlessDriver driver(engine_, LevelRun::kFrameSeconds);
        // The condition is itself the press: it stays false while no enabled Menu button is up,
        // and the frames in between let the panel appear.
        backToMenu = driver.RunUntil([&] { return run.Press("Menu"); }, kLoadFrames);
      }
    }
    if (played.result != "victory") {
      summary.result = played.result;
      return Finish(summary);
    }
    ++summary.won;
    summary.stars += played.stars;
    if (!backToMenu || !WaitForScene(menu)) {
      err_ << "gridkeep-sim: no way back to the " << menu << " scene after " << id << "\n";
      return Finish(summary);
    }
  }
}

}  // namespace gk
