// ReplayKeeper: the window game's recording of the level being played, kept in memory always,
// so the victory and defeat panels can save it (SaveTo) and `gridkeep --record FILE` can write
// it as it grows.
//
// One recording is one level play, from the level's load to its end, a Retry or a return to
// the menu: each time a level scene becomes the running one, however it was reached (the
// campaign map, Retry, --level), a new recording starts. The keeper gives that play a fresh
// game clock (frame 0 at time 0, time scale 1) and a seed of its own before the level wakes, so
// the play starts from the very state a headless run of the recording starts from
// (`gridkeep-sim --script FILE` reads the seed and level from its first line). The first play
// takes the program's --seed; each later one the next number of a sequence that seed starts.
//
// Hooks: the keeper sets the scene manager's onSceneLoaded and adds its own end-of-frame work;
// the program calls AfterInput at every frame's start, after the interface's pointer pass.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>

namespace gk {

class Engine;
class LevelRun;
class ReplayRecorder;
class Scene;

struct ReplaySave {
  bool saved = false;   // the file is written (now or by an earlier save of the same play)
  std::string path;     // where, when saved
  std::string message;  // for the player: where it went and how to watch it, or what failed
};

class ReplayKeeper {
 public:
  struct Options {
    std::uint64_t seed = 1;          // the first play's seed
    std::ostream* events = nullptr;  // the plays' event lines; nullptr: none
    std::string recordPath;          // --record: the first play's file; later plays add -2, -3...
  };

  ReplayKeeper(Engine& engine, Options options);
  ReplayKeeper(const ReplayKeeper&) = delete;
  ReplayKeeper& operator=(const ReplayKeeper&) = delete;
  ~ReplayKeeper();

  // Opens the --record file before anything runs: "" or what is wrong with it (it must be a
  // regular file or a new name in a folder that may be written).
  [[nodiscard]] std::string OpenRecordFile();
  // Ends the play under way and closes its --record file: "" when every write to the record
  // files went out whole (flush and close included), else what failed (said on stderr too).
  [[nodiscard]] std::string Finish();

  // At every frame's start, right after the interface's pointer pass.
  void AfterInput();

  // The recording of the play under way, or of the last one: a script of the headless runner.
  [[nodiscard]] std::string recording() const { return memory_.str(); }
  // Its level; empty before any level was played.
  [[nodiscard]] const std::string& level() const { return level_; }
  // Plays begun so far.
  [[nodiscard]] int plays() const { return plays_; }

  // Writes the recording to `dataFolder`/replays/LEVEL-YYYYMMDD-HHMMSS.txt (`local` gives the
  // time; a name taken already gets -2, -3...). Saving the same play again names the file it
  // went to and writes nothing.
  [[nodiscard]] ReplaySave SaveTo(const std::filesystem::path& dataFolder, const std::tm& local);
  // The same at the local time now.
  [[nodiscard]] ReplaySave Save(const std::filesystem::path& dataFolder);

 private:
  void OnSceneLoaded(Scene& scene);
  void BeginPlay(Scene& scene);
  void EndPlay();
  // Writes the run's summary line, once a play.
  void FinishRun();
  void AfterFrame();
  // Notes (once) a write to the --record file that failed.
  void CheckRecordFile();
  void CloseRecordFile();
  // The --record file of play `n` (from 1): the given path, then stem-n.ext beside it.
  [[nodiscard]] std::filesystem::path RecordPathOf(int n) const;

  Engine& engine_;                            // the window game's engine
  Options options_;                           // as given
  std::mt19937_64 seeds_;                     // the seeds of the plays after the first
  std::ostringstream memory_;                 // the recording of the play under way
  std::ofstream file_;                        // its --record file, when recording to one
  std::unique_ptr<std::ostream> script_;      // writes to memory_ and file_ alike
  std::unique_ptr<std::streambuf> tee_;       // script_'s buffer
  std::unique_ptr<LevelRun> run_;             // watches the play: frames and event lines
  std::unique_ptr<ReplayRecorder> recorder_;  // the player's actions as script lines
  std::string level_;                         // the level of the recording
  std::string savedPath_;                     // where this play's recording was saved, if it was
  std::string filePath_;                      // the --record file open now
  std::string recordError_;                   // the first failed write to a --record file
  int plays_ = 0;                             // plays begun
  bool finished_ = false;                     // the play under way has its summary line
  bool endSeen_ = false;                      // its victory or defeat has come
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // our end-of-frame hook's check
};

}  // namespace gk
