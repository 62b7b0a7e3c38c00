// ReplayKeeper: a recording per level play, and saving one to the data folder.
#include "game/autoplay/replay_keeper.h"

#include <cerrno>
#include <cstdio>
#include <cstring>  // Required for: std::strerror
#include <iostream>
#include <system_error>

#include "engine/app/engine.h"
#include "engine/app/scene_manager.h"
#include "engine/core/input_file.h"
#include "engine/core/scene.h"
#include "engine/prefs/preference_store.h"
#include "game/autoplay/level_run.h"
#include "game/autoplay/replay_recorder.h"
#include "game/campaign/play_choice.h"
#include "game/level/game_manager.h"
#include "game/level/level_variant.h"
#include "game/towers/tower_upgrades.h"

namespace gk {

namespace fs = std::filesystem;

namespace {

// Writes to two buffers at once; the second may be missing.
class TeeBuf final : public std::streambuf {
 public:
  TeeBuf(std::streambuf* first, std::streambuf* second) : first_(first), second_(second) {}

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    first_->sputc(static_cast<char>(c));
    if (second_ && second_->sputc(static_cast<char>(c)) == traits_type::eof()) Failed();
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    first_->sputn(s, n);
    if (second_ && second_->sputn(s, n) != n) Failed();
    return n;
  }
  int sync() override {
    if (second_ && second_->pubsync() != 0) Failed();
    return 0;  // the recording in memory goes on whatever the file does
  }

 public:
  // True once a write to the file failed (a full disk, say).
  [[nodiscard]] bool secondFailed() const { return secondFailed_; }
  // Why, as the system said at the first failure.
  [[nodiscard]] int why() const { return why_; }

 private:
  void Failed() {
    if (!secondFailed_) why_ = errno;
    secondFailed_ = true;
  }

  std::streambuf* first_;      // the recording in memory
  std::streambuf* second_;     // the --record file, or nullptr
  bool secondFailed_ = false;  // a write to second_ failed
  int why_ = 0;                // errno at the first failure
};

// Swallows what it is given: the event lines nobody asked for.
class NullBuf final : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Where a saved replay is, for the pop-up: short lines, the file's name first.
std::string SavedWhere(const fs::path& file) {
  return "as " + file.filename().string() + "\nin " + file.parent_path().string();
}

std::ostream& Discard() {
  static NullBuf buffer;
  static std::ostream stream(&buffer);
  return stream;
}

}  // namespace

ReplayKeeper::ReplayKeeper(Engine& engine, Options options)
    : engine_(engine), options_(std::move(options)), seeds_(options_.seed) {
  engine_.scenes().onSceneLoaded = [this](Scene& scene) { OnSceneLoaded(scene); };
  engine_.endOfFrame.push_back([this, alive = alive_] {
    if (*alive) AfterFrame();
  });
}

ReplayKeeper::~ReplayKeeper() {
  (void)Finish();
  engine_.scenes().onSceneLoaded = nullptr;
  *alive_ = false;  // the engine may outlive us
}

fs::path ReplayKeeper::RecordPathOf(int n) const {
  const fs::path given(options_.recordPath);
  if (n <= 1) return given;
  return given.parent_path() /
         (given.stem().string() + "-" + std::to_string(n) + given.extension().string());
}

std::string ReplayKeeper::OpenRecordFile() {
  if (options_.recordPath.empty()) return {};
  // A FIFO would hang the game at its first frame, a device would swallow the play.
  if (std::string problem = OutputFileProblem(RecordPathOf(1).string()); !problem.empty()) {
    return problem;
  }
  file_.open(RecordPathOf(1), std::ios::binary | std::ios::trunc);
  if (!file_) return "cannot be written (" + std::string(std::strerror(errno)) + ")";
  filePath_ = RecordPathOf(1).string();
  return {};
}

void ReplayKeeper::CheckRecordFile() {
  const auto* tee = dynamic_cast<const TeeBuf*>(tee_.get());
  if (!recordError_.empty() || !tee || !tee->secondFailed()) return;
  recordError_ = "--record: cannot write " + filePath_ + " (" + std::strerror(tee->why()) +
                 "); the play is kept in memory, and the panel's Save replay can still save it";
  std::fprintf(stderr, "gridkeep: %s\n", recordError_.c_str());
}

void ReplayKeeper::CloseRecordFile() {
  if (!file_.is_open()) return;
  CheckRecordFile();
  file_.close();  // the last bytes go out here: a full disk may say so only now
  if (file_.fail() && recordError_.empty()) {
    recordError_ = "--record: cannot write " + filePath_ + " (" + std::strerror(errno) + ")";
    std::fprintf(stderr, "gridkeep: %s\n", recordError_.c_str());
  }
  file_.clear();
}

std::string ReplayKeeper::Finish() {
  EndPlay();
  CloseRecordFile();
  return recordError_;
}

void ReplayKeeper::OnSceneLoaded(Scene& scene) {
  EndPlay();
  // Components are made but not awake yet: a level is known by its controller.
  if (scene.FindObjectOfType<GameManager>()) BeginPlay(scene);
}

void ReplayKeeper::BeginPlay(Scene& scene) {
  ++plays_;
  const std::uint64_t seed = plays_ == 1 ? options_.seed : seeds_();
  // As a headless run starts: this seed, and frame 0 at time 0.
  engine_.context().random().Seed(seed);
  engine_.context().time().RestartClock();
  level_ = scene.name();
  savedPath_.clear();
  finished_ = false;
  endSeen_ = false;
  memory_.str("");
  memory_.clear();
  if (!options_.recordPath.empty() && plays_ > 1) {
    CloseRecordFile();
    const fs::path path = RecordPathOf(plays_);
    if (OutputFileProblem(path.string()).empty()) file_.open(path, std::ios::binary | std::ios::trunc);
    filePath_ = path.string();
    if (file_.is_open() && file_) {
      std::fprintf(stderr, "gridkeep: recording this play of %s to %s\n", level_.c_str(),
                   path.string().c_str());
    } else {
      std::fprintf(stderr,
                   "gridkeep: --record: %s cannot be written; this play of %s is kept "
                   "in memory only\n",
                   path.string().c_str(), level_.c_str());
    }
  }
  tee_ = std::make_unique<TeeBuf>(memory_.rdbuf(), file_.is_open() ? file_.rdbuf() : nullptr);
  script_ = std::make_unique<std::ostream>(tee_.get());

  run_ = std::make_unique<LevelRun>(engine_, options_.events ? *options_.events : Discard(),
                                    std::cerr);
  run_->Attach(level_);
  // The player plays; the run only counts frames and writes the event lines.
  run_->SetWatchOnly(true);
  // Endless, when the map chose it for this level: the run makes the waves and keeps the best.
  const bool endless = PlayChoice::Of(engine_.context()).IsEndless(level_);
  run_->SetEndless(endless);
  recorder_ = std::make_unique<ReplayRecorder>(engine_, *run_, *script_);
  // The upgrades the level reads from the store as it wakes, written down for its replay.
  recorder_->Begin(seed, level_, TowerUpgrades::Read(engine_.context().Find<PreferenceStore>()),
                   endless, LevelVariant::AskedFor(scene));
  run_->Begin({}, {});
  run_->BeforeFrame();
}

void ReplayKeeper::FinishRun() {
  if (!run_ || finished_) return;
  finished_ = true;
  recorder_->Stop();
  (void)run_->Finish();
}

void ReplayKeeper::EndPlay() {
  if (!run_) return;
  FinishRun();
  recorder_.reset();  // flushes the script
  CheckRecordFile();
  run_.reset();
  script_.reset();
  tee_.reset();
}

void ReplayKeeper::AfterInput() {
  if (!recorder_ || finished_) return;
  recorder_->AfterInput();
  // Retry or Menu was pressed: the scene switches in this frame; the summary is written while
  // the level is still there.
  if (recorder_->stopped()) FinishRun();
}

void ReplayKeeper::AfterFrame() {
  CheckRecordFile();
  if (!run_ || finished_) return;
  if (run_->ended()) {
    // The victory or defeat came in this frame: nothing after it belongs to a replay of the
    // play. The summary waits a frame, until the run has written this frame's lines (a
    // defeat's comes at the frame's very end).
    if (endSeen_) return FinishRun();
    endSeen_ = true;
    recorder_->Stop();
    return;
  }
  recorder_->AfterFrame();
  run_->AfterFrame();
  run_->BeforeFrame();
}

ReplaySave ReplayKeeper::SaveTo(const fs::path& dataFolder, const std::tm& local) {
  ReplaySave result;
  if (level_.empty() || !SceneManager::IsValidSceneName(level_)) {
    result.message = "No level play to save";
    return result;
  }
  if (!savedPath_.empty()) {
    result.saved = true;
    result.path = savedPath_;
    result.message = "Replay already saved " + SavedWhere(savedPath_);
    return result;
  }
  if (dataFolder.empty()) {
    result.message = "Replay not saved: there is no data folder (set --data-dir)";
    return result;
  }
  const fs::path folder = dataFolder / "replays";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    result.message = "Replay not saved: cannot make " + folder.string() + ": " + ec.message();
    return result;
  }
  // The name is made of the checked level id and digits only.
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = level_ + "-" + stamp;
  fs::path path = folder / (base + ".txt");
  for (int n = 2; fs::exists(path, ec) && n < 1000; ++n)
    path = folder / (base + "-" + std::to_string(n) + ".txt");
  // Written beside, then put in place: a crash leaves no half replay under the name.
  const fs::path partial = path.string() + ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << memory_.str();
    out.close();
    if (!out) {
      fs::remove(partial, ec);
      result.message = "Replay not saved: cannot write " + path.string();
      return result;
    }
  }
  fs::rename(partial, path, ec);
  if (ec) {
    fs::remove(partial, ec);
    result.message = "Replay not saved: cannot write " + path.string();
    return result;
  }
  savedPath_ = path.string();
  result.saved = true;
  result.path = savedPath_;
  result.message = "Replay saved " + SavedWhere(path) + "\nWatch it with: gridkeep --script FILE";
  return result;
}

ReplaySave ReplayKeeper::Save(const fs::path& dataFolder) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return SaveTo(dataFolder, local);
}

}  // namespace gk
