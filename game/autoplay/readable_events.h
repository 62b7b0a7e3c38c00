// ReadableEvents: the headless run's event lines retold for a person: a line a wave (once the
// wave's last enemy is killed or through) and a closing sentence, e.g.
//   Wave 1 of 6: 8 killed, 0 leaked; 455 coins, keep health 100 %
//   Victory with 3 stars in 3:05: 45 of 45 enemies killed, keep health 100 %.
// It reads the same JSON lines gridkeep-sim prints (level_run.h), so both tell one story.
// ReadableStream feeds it from an ostream, for the runs that write their lines to one.
#pragma once

#include <map>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <unordered_map>

namespace gk {

class ReadableEvents {
 public:
  explicit ReadableEvents(std::ostream& out) : out_(out) {}

  // One event line, without its newline. A line that is no event passes through as it is.
  void Line(std::string_view line);

 private:
  struct Wave {
    int spawned = 0;
    int killed = 0;
    int leaked = 0;
    bool spawning = true;  // until the next wave starts or the level ends
  };

  void Reset();  // a new level starts
  void TellFinishedWaves(bool levelOver);
  [[nodiscard]] std::string KeepHealth() const;

  std::ostream& out_;
  std::map<int, Wave> waves_;               // by number, counted from 1
  std::unordered_map<long long, int> waveOf_;  // each enemy's wave, by id
  int wave_ = 0;                            // the wave under way
  int of_ = 0;                              // waves of the level
  int coins_ = -1;                          // -1 until the first coins line
  double keepHealth_ = 0;   // after the last arrival (below 0 once it fell)
  double keepFull_ = 0;     // the keep's full health, learnt at the first arrival; 0 until then
  double victoryHealth_ = -1;               // the victory line's percent
};

// An output stream buffer that hands each finished line to a ReadableEvents.
class ReadableStream final : public std::streambuf {
 public:
  explicit ReadableStream(std::ostream& out) : events_(out) {}
  ~ReadableStream() override;

 protected:
  int_type overflow(int_type c) override;

 private:
  ReadableEvents events_;
  std::string line_;  // the line being written
};

}  // namespace gk
