// CampaignRun: a headless run of the whole campaign with a built-in player. It starts on the
// main menu, and for each level of the campaign map in order buys in the shop the upgrades the
// star wallet pays for, presses the level's button and
// Play (the level loads in the background), lets the player win the level, and comes back
// through the victory panel's Menu button, so the stars go through the same progress store and
// open the next levels. Lines, one JSON object each:
//   {"event":"level","level":"Level1","stored":0}   before each level's own event lines and
//                                                   summary; "stored": the stars the store held
//   {"event":"shop","bought":2}   the upgrades bought in the shop before a level, if any
//   {"event":"locked","level":"Level2","stars":2,"needs":3}   a level the stars do not open
//   {"event":"campaign","result":"complete","played":2,"won":2,"stars":5}   always last
// "result" is "complete" (every level the game ships was won), "locked", "defeat", "stopped"
// (the run's limit of levels was reached) or "unfinished" (a level ran out of time, or the
// menu or a level did not come up).
#pragma once

#include <ostream>
#include <string>

#include "engine/app/engine.h"

namespace gk {

struct CampaignSummary {
  std::string result = "unfinished";  // complete, locked, defeat, stopped or unfinished
  int played = 0;                     // levels started
  int won = 0;                        // levels won
  int stars = 0;                      // the stars of the levels won in this run
};

class CampaignRun {
 public:
  static constexpr int kLoadFrames = 600;  // frames a scene switch may take before giving up

  // REQUIRES: `engine` has the campaign's scene source, its components registered and a
  // preference store in its context.
  CampaignRun(Engine& engine, std::ostream& out, std::ostream& err)
      : engine_(engine), out_(out), err_(err) {}

  // Plays the campaign with the built-in player `bot` (a name Bot::Make knows), giving each
  // level at most `maxSeconds` of frames, and writes the last line. With `maxLevels` above 0
  // the run stops on the menu once it has won that many levels.
  CampaignSummary Run(const std::string& bot, double maxSeconds, int maxLevels = 0);

 private:
  // Runs frames until the scene `name` is active; false when it did not come up.
  bool WaitForScene(const std::string& name);
  CampaignSummary Finish(CampaignSummary summary);

  Engine& engine_;     // the run
  std::ostream& out_;  // event lines
  std::ostream& err_;  // diagnostics
};

}  // namespace gk
