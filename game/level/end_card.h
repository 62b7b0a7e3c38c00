// EndCard: the words of the victory and defeat cards, from what the level kept of the run:
// what each star asks and which were met, what the win earned and opened, the kinds that
// leaked most with a hint drawn from the run, and every tower kind built with its figures.
#pragma once

#include <string>
#include <vector>

namespace gk {

struct EndCard {
  // "3 stars: the keep unharmed (100%)" ... with each line marked met or not, then why a
  // star was lost: "Lost: 2 enemies reached the keep (keep at 80%)".
  [[nodiscard]] static std::string StarNeeds(int stars, float healthPercent, int leaked);
  // "+2 stars, 5 in all" (or "No new stars: your best here is 3, 5 in all"), then
  // "Tumbled Stones unlocked" for each level this win opened.
  [[nodiscard]] static std::string Earned(int gained, int total,
                                          const std::vector<std::string>& unlocked);

  // One enemy kind's leaks in the run, with the tower kinds that counter it and its hint.
  struct Leak {
    std::string kind;  // "Shieldbearer"
    int count = 0;
    std::vector<std::string> counteredBy;  // tower kinds, "sorcerer"
    std::string counterHint;               // "Arrows glance off its shield: ..."
  };
  // What the defeat card teaches: "Leaked most: 6 Shieldbearer, 3 Orc", then one hint: a kind
  // that leaked with none of the towers that counter it built; else coins left unspent; else
  // the wave where most leaked. `leaks` by kind, in any order; `leaksByWave` counted from
  // wave 1; `built` the tower kinds built; `coins` those left; `cheapest` the cheapest tower.
  [[nodiscard]] static std::string DefeatLesson(std::vector<Leak> leaks,
                                                const std::vector<int>& leaksByWave,
                                                const std::vector<std::string>& built, int coins,
                                                int cheapest);

  // One tower kind's figures: "Mortar: 0 kills, 0 damage, 100 coins".
  struct Kind {
    std::string kind;  // "mortar"
    int kills = 0;
    double damage = 0;
    int spent = 0;  // coins spent building and upgrading it
    bool built = false;
  };
  // Every kind that was built or dealt damage, one line each.
  [[nodiscard]] static std::string KindLines(const std::vector<Kind>& kinds);
  // "mortar" > "Mortar".
  [[nodiscard]] static std::string Capitalised(std::string word);
};

}  // namespace gk
