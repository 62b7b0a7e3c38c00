// PreferenceStore: the engine-wide persistent key-value store of ints and strings, kept in
// `prefs.db` (SQLite, WAL journal) in the data folder.
//
// Reads come from memory: every row is loaded when the store opens. Writes change memory at
// once and reach the disk in one transaction when Flush runs (at the end of every frame, and
// when the store is destroyed at exit). A key set to the value it already holds is not
// written; a frame that changed nothing runs no statement at all.
//
// Types: a key holds either an int or a string. Setting a key with the other type replaces
// it. GetInt of a missing key or of a string key gives the fallback (0 unless given);
// GetString of a missing key or of an int key gives the fallback ("" unless given). The
// stored ints are 32-bit signed.
//
// Failures never stop the game. A damaged or foreign `prefs.db` (one whose schema holds
// anything but the table `prefs`) is renamed aside (`prefs.db.damaged-<UTC time>`, with its
// -wal and -shm files) and a fresh store is started; a row the game cannot read (a type it
// does not know, a value of the wrong kind) is skipped, named once and left in the file, and
// the rest loads; a file that is read-only by itself is read and never set aside;
// a folder that cannot be written or a full disk leaves the store running on its in-memory
// values. Either way a message goes to stderr (once per distinct failure, not every frame)
// and comes back as a PrefsStatus; a failed flush keeps its changes for the next one.
// A file that cannot be opened for writing (a full disk, a read-only file system) is still
// read when it can be; the store runs on those values in memory and tries to open it again
// with a growing pause between tries (1 s, 2 s, 4 s ... up to a minute), and once that
// succeeds it writes every change of the run on top of what the file then holds.
//
// One game per data folder: the store holds an advisory lock on `prefs.lock` beside the file
// for as long as it lives. A second game started on the same folder reads the progress the
// first has saved, says in one line that it is not alone, and keeps its own changes in memory
// only, so neither can overwrite what the other won. A lock that cannot be made or taken at
// all (a folder in its place, a read-only disk) counts the same: the game reads and keeps its
// changes in memory, trying the lock again with the pauses above.
//
// Durability: synchronous=NORMAL under WAL. A flushed transaction is in the operating
// system's hands when Flush returns, so it survives the process being killed at any moment;
// only a power loss or a kernel crash may drop the last transactions (the file stays sound).
// NORMAL rather than FULL keeps an fsync off the game thread on every frame that saves.
//
// Wiring (the programs do this once, before the first scene loads; the folder is --data-dir
// when given, else DefaultDataFolder() of engine/prefs/data_folder.h):
//   auto& prefs = engine.context().Own<PreferenceStore>(dataFolder);
//   engine.endOfFrame.push_back([&prefs] { (void)prefs.Flush(); });
// The context owns the store, so it is destroyed (and flushed a last time) after every scene
// has gone, which also saves what OnDestroy handlers set.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/prefs/folder_lock.h"
#include "engine/prefs/prefs_status.h"
#include "engine/prefs/sqlite_db.h"
#include "engine/prefs/sqlite_statement.h"

namespace gk {

class PreferenceStore {
 public:
  static constexpr const char* kFileName = "prefs.db";
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kFirstRetry = std::chrono::seconds(1);
  static constexpr Clock::duration kLongestRetry = std::chrono::seconds(60);

  // A store that lives in memory only (tests, and runs without a data folder).
  PreferenceStore();
  // Opens `folder`/prefs.db, creating the folder and the file when missing. Never fails:
  // see openStatus() for what happened.
  explicit PreferenceStore(const std::filesystem::path& folder);
  // With kReadOnly: reads `folder`/prefs.db (if there is one) and keeps every change in memory: for a run that
  // plays without being the player's own progress (a replay watched, a script or a bot). It
  // creates nothing, takes no lock and never writes.
  enum class Access { kReadWrite, kReadOnly };
  PreferenceStore(const std::filesystem::path& folder, Access access);
  // The same, with the clock that times the tries to open the file again (tests set theirs).
  PreferenceStore(const std::filesystem::path& folder, std::function<Clock::time_point()> clock);
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;
  // Flushes what is still pending.
  ~PreferenceStore();

  [[nodiscard]] bool HasKey(std::string_view key) const;
  [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
  [[nodiscard]] std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  void SetInt(std::string_view key, std::int32_t value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes every key changed since the last successful flush in one transaction. On failure
  // nothing is lost: the keys stay pending and the next Flush tries again.
  PrefsStatus Flush();

  // True while the store has a database file behind it.
  [[nodiscard]] bool persistent() const { return static_cast<bool>(db_); }
  // True when another running game holds the data folder: this store read it and keeps its
  // own changes in memory only.
  [[nodiscard]] bool sharedFolder() const { return sharedFolder_; }
  // What opening the file did: an error (running in memory), a notice (a damaged file was
  // set aside) or a plain success.
  [[nodiscard]] const PrefsStatus& openStatus() const { return openStatus_; }
  // What the player is told on the screen while this game's progress is not being saved (a
  // second game on the folder, a lock or a disk that fails): one short sentence, or empty.
  [[nodiscard]] std::string PlayerNotice() const;
  // The database file, or empty for a store in memory only.
  [[nodiscard]] const std::filesystem::path& file() const { return file_; }
  // Keys changed in memory and not yet on disk.
  [[nodiscard]] bool hasPendingChanges() const;
  // SQL statements run on the connection since it opened (every step that begins a statement,
  // as SQLite's tracing reports it): lets callers see that an idle frame touches nothing.
  [[nodiscard]] std::int64_t statementsRun() const { return statementsRun_; }

 private:
  using Value = std::variant<std::int32_t, std::string>;
  struct Entry {
    std::optional<Value> value;   // what the game sees; empty once deleted
    std::optional<Value> stored;  // what the file holds, as far as this store knows
    bool pending = false;         // listed in pending_
  };
  enum class OpenOutcome { kOk, kDamaged, kIoError };

  void Open(const std::filesystem::path& folder);
  // Takes the folder and opens the file for writing; on failure reads what it can and
  // schedules the next try.
  PrefsStatus Connect();
  // Another try of Connect, keeping the run's changes to apply on top of the file's rows.
  PrefsStatus Reconnect();
  void ScheduleRetry();
  // Reads the file through a read-only connection into entries_; false when it cannot.
  bool ReadOnlyLoad();
  // The same for a folder that cannot hold the journal's shared memory while a journal is
  // left: reads a copy of the file and its journal made elsewhere.
  bool ReadThroughCopy();
  OpenOutcome OpenFile(std::string& reason);
  OpenOutcome LoadRows(std::string& reason);
  // The checks of the file's shape and the reading of its rows; `hasPrefs` says whether the
  // table exists.
  OpenOutcome CheckAndRead(std::string& reason, bool& hasPrefs);
  OpenOutcome ReadEntries(std::string& reason);
  // The line naming the rows the last read skipped; empty when it skipped none.
  [[nodiscard]] std::string SkippedRowsNotice() const;
  PrefsStatus PrepareWriters();
  PrefsStatus SetAside(std::string& asideName);
  Entry& Pending(std::string_view key);
  void ForgetWritten();
  PrefsStatus WritePending();
  // A write that found the file damaged (which the check at opening cannot always see): the
  // file is set aside and a fresh one takes every value in memory.
  PrefsStatus StartFreshAfterDamage(const PrefsStatus& failed);
  void CloseFile();
  void Report(const PrefsStatus& status);

  // Lets string_view keys find entries without building a string.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const {
      return std::hash<std::string_view>{}(key);
    }
  };

  std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>> entries_;  // every key
  std::vector<std::string> pending_;            // keys changed since the last flush
  std::filesystem::path folder_;                // the data folder, or empty in memory
  std::filesystem::path file_;                  // prefs.db, or empty in memory
  PrefsStatus openStatus_ = PrefsStatus::Ok();  // what Open found (or the last try since)
  std::set<std::string> reported_;              // failures already sent to stderr
  FolderLock lock_;                             // this game's claim on the folder
  bool sharedFolder_ = false;                   // another game holds the folder
  bool noLock_ = false;                         // the folder's lock could not be made or taken
  bool retrying_ = false;                       // opening failed and is tried again
  std::function<Clock::time_point()> clock_ = [] { return Clock::now(); };  // times the tries
  Clock::time_point nextRetry_{};                                           // no try before this
  Clock::duration retryDelay_ = kFirstRetry;  // the pause after the next failed try
  std::int64_t statementsRun_ = 0;            // counted by SQLite's trace callback
  static constexpr int kRowsNamed = 3;        // skipped rows named in the notice; the rest counted
  std::vector<std::string> skippedRows_;      // why the last read skipped its first rows
  int skippedCount_ = 0;                      // rows the last read skipped
  int lastWriteCode_ = SQLITE_OK;             // the result of the last failed write step
  SqliteDb db_;                               // the connection; empty in memory
  // Statements live after db_ so they are finalised before it closes.
  SqliteStatement begin_;     // BEGIN IMMEDIATE
  SqliteStatement commit_;    // COMMIT
  SqliteStatement rollback_;  // ROLLBACK
  SqliteStatement upsert_;    // insert or replace one key
  SqliteStatement erase_;     // delete one key
};

}  // namespace gk
