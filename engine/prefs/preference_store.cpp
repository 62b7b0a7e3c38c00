// PreferenceStore: keys to ints or strings, read from memory, written to SQLite at the end of
// the frame in which they changed.
#include "engine/prefs/preference_store.h"

#include <stdlib.h>  // Required for: mkdtemp
#include <unistd.h>  // Required for: access

#include <algorithm>  // Required for: std::min
#include <cctype>     // Required for: std::toupper
#include <ctime>      // Required for: std::time, gmtime_r, std::strftime
#include <iostream>   // Required for: std::cerr (the store's messages)
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

namespace gk {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL)";
constexpr const char* kIntType = "int";
constexpr const char* kStringType = "string";

// Codes that mean the file itself is bad, as opposed to the disk or the folder failing.
bool IsDamage(int resultCode) {
  const int primary = resultCode & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Counts the statements SQLite begins on the connection.
int CountStatement(unsigned /*event*/, void* counter, void* /*stmt*/, void* /*sql*/) {
  ++*static_cast<std::int64_t*>(counter);
  return 0;
}

// The current UTC time as 20261223-170131, for the names of set-aside files.
std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

// A key as it appears in messages: quoted, with control characters escaped.
std::string Quoted(std::string_view key) {
  std::string out = "'";
  for (const char c : key) {
    if (static_cast<unsigned char>(c) < 0x20) {
      out += "\\x";
      out += "0123456789abcdef"[(c >> 4) & 0xf];
      out += "0123456789abcdef"[c & 0xf];
    } else {
      out += c;
    }
  }
  return out + "'";
}

// Equal when `value` holds exactly this int (or string).
bool Holds(const std::optional<std::variant<std::int32_t, std::string>>& value, std::int32_t x) {
  const auto* held = value ? std::get_if<std::int32_t>(&*value) : nullptr;
  return held && *held == x;
}
bool Holds(const std::optional<std::variant<std::int32_t, std::string>>& value,
           std::string_view x) {
  const auto* held = value ? std::get_if<std::string>(&*value) : nullptr;
  return held && *held == x;
}

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(const std::filesystem::path& folder) { Open(folder); }

PreferenceStore::PreferenceStore(const std::filesystem::path& folder, Access access) {
  if (access == Access::kReadWrite) {
    Open(folder);
    return;
  }
  if (folder.empty()) return;
  file_ = folder / kFileName;
  // What it reads is as good as it gets; a missing or unreadable file is a fresh player.
  (void)ReadOnlyLoad();
  file_.clear();
}

PreferenceStore::PreferenceStore(const std::filesystem::path& folder,
                                 std::function<Clock::time_point()> clock)
    : clock_(std::move(clock)) {
  Open(folder);
}

PreferenceStore::~PreferenceStore() {
  nextRetry_ = Clock::time_point::min();  // the last chance: no pause before a try
  if (!pending_.empty()) (void)Flush();   // a failure has been reported on stderr already
}

bool PreferenceStore::HasKey(std::string_view key) const {
  auto it = entries_.find(key);
  return it != entries_.end() && it->second.value.has_value();
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t fallback) const {
  auto it = entries_.find(key);
  if (it == entries_.end() || !it->second.value) return fallback;
  const auto* held = std::get_if<std::int32_t>(&*it->second.value);
  return held ? *held : fallback;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
  auto it = entries_.find(key);
  if (it == entries_.end() || !it->second.value) return std::string(fallback);
  const auto* held = std::get_if<std::string>(&*it->second.value);
  return held ? *held : std::string(fallback);
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
  auto it = entries_.find(key);
  if (it != entries_.end() && Holds(it->second.value, value)) return;  // nothing changes
  Pending(key).value = value;
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  auto it = entries_.find(key);
  if (it != entries_.end() && Holds(it->second.value, value)) return;  // nothing changes
  Pending(key).value = std::string(value);
}

void PreferenceStore::DeleteKey(std::string_view key) {
  if (!HasKey(key)) return;
  Pending(key).value.reset();
}

void PreferenceStore::DeleteAll() {
  for (auto& [key, entry] : entries_) {
    if (!entry.value) continue;
    entry.value.reset();
    if (!entry.pending) {
      entry.pending = true;
      pending_.push_back(key);
    }
  }
}

std::string PreferenceStore::PlayerNotice() const {
  // Two short lines: the menu shows them as they are.
  if (openStatus_.ok()) return {};
  if (sharedFolder_) return "Another game is using this data folder:\nprogress made here is not saved";
  if (noLock_) return "The data folder cannot be locked for this game:\nprogress made here is not saved";
  return "Progress cannot be saved to the data folder\n(the terminal says why): it lasts until you quit";
}

bool PreferenceStore::hasPendingChanges() const {
  for (const std::string& key : pending_) {
    const Entry& entry = entries_.find(key)->second;
    if (entry.value != entry.stored) return true;
  }
  return false;
}

PrefsStatus PreferenceStore::Flush() {
  if (!hasPendingChanges()) {
    ForgetWritten();  // keys set back to their stored value need no write
    return PrefsStatus::Ok();
  }
  if (!db_) {
    // A store made for memory only has nothing to save; one whose file failed says so (the
    // same failure, so once), and tries the file again when its pause is over.
    if (openStatus_.ok()) {
      ForgetWritten();
      return PrefsStatus::Ok();
    }
    if (!retrying_ || clock_() < nextRetry_) {
      Report(openStatus_);
      return openStatus_;
    }
    if (PrefsStatus reopened = Reconnect(); !reopened.ok()) {
      Report(reopened);
      return reopened;
    }
  }
  PrefsStatus status = WritePending();
  // A file SQLite will only read although its folder takes writes (a write version from the
  // future in its header, as the fuzz target found) can never be saved to either.
  const bool unwritable = (lastWriteCode_ & 0xff) == SQLITE_READONLY && db_ &&
                          sqlite3_db_readonly(db_.get(), "main") == 1;
  if (!status.ok() && (IsDamage(lastWriteCode_) || unwritable)) {
    status = StartFreshAfterDamage(status);
  }
  Report(status);
  return status;
}

PrefsStatus PreferenceStore::StartFreshAfterDamage(const PrefsStatus& failed) {
  CloseFile();
  auto kept = entries_;  // opening clears what it read on a failure
  std::string aside;
  if (PrefsStatus moved = SetAside(aside); !moved.ok()) {
    openStatus_ =
        PrefsStatus::Error(failed.message() + "; the file is damaged and could not be set aside (" +
                           moved.message() + "); preferences are kept in memory only");
    return openStatus_;
  }
  std::string reason;
  if (OpenFile(reason) != OpenOutcome::kOk) {
    CloseFile();
    entries_ = std::move(kept);
    openStatus_ = PrefsStatus::Error(file_.string() + " was damaged and set aside as " + aside +
                                     ", but a fresh one could not be started (" + reason +
                                     "); preferences are kept in memory only");
    return openStatus_;
  }
  // The fresh file holds nothing yet: every value in memory is written to it.
  entries_ = std::move(kept);
  pending_.clear();
  for (auto& [key, entry] : entries_) {
    entry.stored.reset();
    entry.pending = false;
    if (entry.value) Pending(key);
  }
  std::cerr << "gridkeep: " << file_.string() << " turned out damaged when written ("
            << failed.message() << "); it was moved to " << aside
            << " and a fresh preference store was started with the values in memory\n";
  return WritePending();
}

PreferenceStore::Entry& PreferenceStore::Pending(std::string_view key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) it = entries_.emplace(std::string(key), Entry{}).first;
  if (!it->second.pending) {
    it->second.pending = true;
    pending_.push_back(it->first);
  }
  return it->second;
}

void PreferenceStore::ForgetWritten() {
  for (const std::string& key : pending_) {
    auto it = entries_.find(key);
    it->second.stored = it->second.value;
    it->second.pending = false;
    if (!it->second.value) entries_.erase(it);  // deleted and gone from the file too
  }
  pending_.clear();
}

PrefsStatus PreferenceStore::WritePending() {
  // Runs one statement of the transaction; on failure undoes the transaction and says why.
  const auto run = [this](SqliteStatement& statement, const std::string& what) {
    const int rc = statement.Step();
    const std::string error = db_.ErrorMessage();  // before Reset, which may replace it
    statement.Reset();
    if (rc == SQLITE_DONE) return PrefsStatus::Ok();
    lastWriteCode_ = rc;
    rollback_.Step();  // fails harmlessly when SQLite has rolled back already
    rollback_.Reset();
    return PrefsStatus::Error("cannot save preferences to " + file_.string() + " (" + what + ": " +
                              error + "); they are kept in memory and saving is retried");
  };

  if (PrefsStatus begun = run(begin_, "starting the transaction"); !begun.ok()) return begun;
  for (const std::string& key : pending_) {
    const Entry& entry = entries_.find(key)->second;
    if (entry.value == entry.stored) continue;
    PrefsStatus written = PrefsStatus::Ok();
    if (!entry.value) {
      erase_.BindText(1, key);
      written = run(erase_, "deleting " + Quoted(key));
    } else {
      upsert_.BindText(1, key);
      if (const auto* i = std::get_if<std::int32_t>(&*entry.value)) {
        upsert_.BindText(2, kIntType);
        upsert_.BindInt(3, *i);
      } else {
        upsert_.BindText(2, kStringType);
        upsert_.BindText(3, std::get<std::string>(*entry.value));
      }
      written = run(upsert_, "writing " + Quoted(key));
    }
    if (!written.ok()) return written;
  }
  if (PrefsStatus committed = run(commit_, "committing"); !committed.ok()) return committed;
  ForgetWritten();
  return PrefsStatus::Ok();
}

void PreferenceStore::Open(const std::filesystem::path& folder) {
  if (folder.empty()) {
    openStatus_ = PrefsStatus::Error(
        "no data folder (neither XDG_DATA_HOME nor HOME names one, and no --data-dir was "
        "given); preferences are kept in memory only");
    Report(openStatus_);
    return;
  }
  folder_ = folder;
  file_ = folder / kFileName;
  openStatus_ = Connect();
  if (const std::string skipped = SkippedRowsNotice(); !skipped.empty()) {
    const std::string& said = openStatus_.message();
    const std::string both = said.empty() ? skipped : said + "; " + skipped;
    openStatus_ = openStatus_.ok() ? PrefsStatus::OkWithNotice(both) : PrefsStatus::Error(both);
  }
  if (!openStatus_.ok()) {
    Report(openStatus_);
  } else if (!openStatus_.message().empty()) {
    std::cerr << "gridkeep: " << openStatus_.message() << '\n';
  }
}

PrefsStatus PreferenceStore::Connect() {
  const std::string kept = "; changes are kept in memory and opening it is tried again";
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) {
    retrying_ = true;
    ScheduleRetry();
    return PrefsStatus::Error("cannot create the data folder " + folder_.string() + " (" +
                              ec.message() + ")" + kept);
  }
  std::string lockError;
  const FolderLock::Outcome claim = lock_.Take(folder_, lockError);
  noLock_ = claim == FolderLock::Outcome::kNoLock;
  if (claim == FolderLock::Outcome::kTaken) {
    // Writing too would overwrite the other game's progress with this one's, key by key.
    sharedFolder_ = true;
    retrying_ = false;
    const bool read = ReadOnlyLoad();
    return PrefsStatus::Error("another game is using the data folder " + folder_.string() +
                              (read ? "; its saved progress was read, but" : ";") +
                              " this game's progress is kept in memory only and not saved");
  }
  if (claim == FolderLock::Outcome::kNoLock) {
    // Without the lock this game cannot know it is alone (a lock file left by another user, a
    // folder in its place, a read-only disk): a second game might be writing the same keys, so
    // this one only reads, as a second game does, and tries the lock again now and then.
    const bool read = ReadOnlyLoad();
    retrying_ = true;
    ScheduleRetry();
    return PrefsStatus::Error(lockError + ", so another game may be using the data folder " +
                              folder_.string() + (read ? "; its preferences were read, but" : ";") +
                              " this game's progress is kept in memory and not saved" +
                              "; taking the folder is tried again");
  }

  std::string reason;
  OpenOutcome outcome = OpenFile(reason);
  if (outcome == OpenOutcome::kOk) {
    retrying_ = false;
    return PrefsStatus::Ok();
  }
  CloseFile();
  if (outcome == OpenOutcome::kIoError) {
    // A sound file on a disk that cannot be written is still the player's progress.
    const bool read = ReadOnlyLoad();
    retrying_ = true;
    ScheduleRetry();
    return PrefsStatus::Error("cannot open " + file_.string() + " for writing (" + reason + ")" +
                              (read ? "; its preferences were read" : "") + kept);
  }

  std::string aside;
  if (PrefsStatus moved = SetAside(aside); !moved.ok()) {
    return PrefsStatus::Error(file_.string() + " is damaged (" + reason +
                              ") and could not be set aside (" + moved.message() +
                              "); preferences are kept in memory only");
  }
  const std::string notice = file_.string() + " was damaged (" + reason + "); it was moved to " +
                             aside + " and a fresh preference store was started";
  std::string freshReason;
  if (OpenFile(freshReason) != OpenOutcome::kOk) {
    CloseFile();
    return PrefsStatus::Error(notice + ", but that failed too (" + freshReason +
                              "); preferences are kept in memory only");
  }
  retrying_ = false;
  return PrefsStatus::OkWithNotice(notice);
}

PrefsStatus PreferenceStore::Reconnect() {
  // The run's changes go on top of whatever the file holds by now.
  auto keptEntries = std::move(entries_);
  auto keptPending = std::move(pending_);
  entries_.clear();
  pending_.clear();
  PrefsStatus status = Connect();
  if (!status.ok() || !db_) {
    entries_ = std::move(keptEntries);
    pending_ = std::move(keptPending);
    openStatus_ = status;
    return status;
  }
  for (const std::string& key : keptPending) {
    const Entry& was = keptEntries.find(key)->second;
    if (was.value) {
      Pending(key).value = was.value;
    } else if (HasKey(key)) {
      Pending(key).value.reset();
    }
  }
  openStatus_ = status;
  retryDelay_ = kFirstRetry;
  std::cerr << "gridkeep: " << file_.string() << " opened; the preferences are saved again\n";
  return status;
}

void PreferenceStore::ScheduleRetry() {
  nextRetry_ = clock_() + retryDelay_;
  retryDelay_ = std::min(retryDelay_ * 2, kLongestRetry);
}

bool PreferenceStore::ReadOnlyLoad() {
  std::error_code ec;
  if (!fs::is_regular_file(file_, ec)) return false;
  // A plain read-only connection replays a journal left behind. A folder that cannot even
  // hold the journal's shared memory needs the file read as it lies, which is only the
  // player's progress when no journal is left: the last saves may sit in the -wal alone.
  const fs::path wal = file_.string() + "-wal";
  const bool journalLeft = fs::file_size(wal, ec) > 0 && !ec;
  for (const bool immutable : {false, true}) {
    if (immutable && journalLeft) return ReadThroughCopy();
    std::string why;
    int rc = SQLITE_OK;
    db_ = SqliteDb::OpenReadOnly(file_, immutable, why, rc);
    if (!db_) continue;
    sqlite3_busy_timeout(db_.get(), 100);
    bool hasPrefs = false;
    const OpenOutcome read = CheckAndRead(why, hasPrefs);
    CloseFile();
    if (read == OpenOutcome::kOk) return true;
    entries_.clear();
  }
  return false;
}

bool PreferenceStore::ReadThroughCopy() {
  // The file and its journal are copied to a folder of our own, where SQLite can replay the
  // journal as it reads; the player's files are not touched.
  std::string pattern = (fs::temp_directory_path() / "gridkeep-prefs-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return false;
  const fs::path scratch = pattern;
  const fs::path copy = scratch / kFileName;
  std::error_code ec;
  bool read = false;
  fs::copy_file(file_, copy, ec);
  if (!ec) fs::copy_file(file_.string() + "-wal", copy.string() + "-wal", ec);
  if (!ec) {
    std::string why;
    int rc = SQLITE_OK;
    db_ = SqliteDb::OpenReadOnly(copy, false, why, rc);
    if (db_) {
      bool hasPrefs = false;
      read = CheckAndRead(why, hasPrefs) == OpenOutcome::kOk;
      CloseFile();
    }
    if (!read) entries_.clear();
  }
  fs::remove_all(scratch, ec);
  return read;
}

PreferenceStore::OpenOutcome PreferenceStore::OpenFile(std::string& reason) {
  int rc = SQLITE_OK;
  db_ = SqliteDb::Open(file_, reason, rc);
  if (!db_) return IsDamage(rc) ? OpenOutcome::kDamaged : OpenOutcome::kIoError;
  // Another instance of the game may hold the write lock for a moment; wait a little, not
  // a frame's worth.
  sqlite3_busy_timeout(db_.get(), 100);
  sqlite3_trace_v2(db_.get(), SQLITE_TRACE_STMT, &CountStatement, &statementsRun_);
  const OpenOutcome outcome = LoadRows(reason);
  if (outcome != OpenOutcome::kOk) entries_.clear();
  return outcome;
}

PreferenceStore::OpenOutcome PreferenceStore::LoadRows(std::string& reason) {
  bool hasPrefs = false;
  if (const OpenOutcome read = CheckAndRead(reason, hasPrefs); read != OpenOutcome::kOk) {
    return read;
  }
  const auto sqliteFailure = [&](const char* what, int code) {
    reason = std::string(what) + ": " + db_.ErrorMessage();
    return IsDamage(code) ? OpenOutcome::kDamaged : OpenOutcome::kIoError;
  };
  // A file the player made read-only (or one of another user's) is sound: it is read, and
  // never taken for damage and set aside when the first write fails.
  if (sqlite3_db_readonly(db_.get(), "main") == 1 && ::access(file_.c_str(), W_OK) != 0) {
    reason = "the file is read-only";
    return OpenOutcome::kIoError;
  }
  // Only now, with the file known to be ours (or new), may its journal mode change: a file
  // set aside must keep every byte it had.
  if (db_.ExecFixed("PRAGMA journal_mode = WAL") != SQLITE_OK ||
      db_.ExecFixed("PRAGMA synchronous = NORMAL") != SQLITE_OK) {
    return sqliteFailure("setting up its journal", sqlite3_errcode(db_.get()));
  }
  if (!hasPrefs && db_.ExecFixed(kCreateTable) != SQLITE_OK) {
    return sqliteFailure("creating the table 'prefs'", sqlite3_errcode(db_.get()));
  }

  if (PrefsStatus prepared = PrepareWriters(); !prepared.ok()) {
    reason = prepared.message();
    return OpenOutcome::kIoError;
  }
  return OpenOutcome::kOk;
}

PreferenceStore::OpenOutcome PreferenceStore::CheckAndRead(std::string& reason, bool& hasPrefs) {
  int rc = SQLITE_OK;
  // Every step below reads through SQLite, so a file that is not a database shows at once.
  const auto sqliteFailure = [&](const char* what, int code) {
    reason = std::string(what) + ": " + db_.ErrorMessage();
    return IsDamage(code) ? OpenOutcome::kDamaged : OpenOutcome::kIoError;
  };

  std::vector<std::string> tables;
  std::string stranger;  // the first schema object that is not the store's, as "the trigger 'x'"
  {
    // SQLite itself reads the schema's types without regard to case ("Table" is a table too,
    // as the fuzz target found): so must the store, or the player's rows go unread. Anything
    // but the table itself is someone else's: a trigger or a view would act on the player's
    // rows behind the game's back (a foreign file's trigger deleted saved progress).
    SqliteStatement list = SqliteStatement::Prepare(
        db_.get(), "SELECT lower(type), name FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%'",
        rc);
    if (!list) return sqliteFailure("reading its tables", rc);
    while ((rc = list.Step()) == SQLITE_ROW) {
      const std::string type = list.ColumnText(0);
      const std::string name = list.ColumnText(1);
      if (type == "table") tables.push_back(name);
      if ((type != "table" || name != "prefs") && stranger.empty())
        stranger = "the " + type + " " + Quoted(name);
    }
    if (rc != SQLITE_DONE) return sqliteFailure("reading its tables", rc);
  }
  {
    // The full check: the quick one does not compare the key index with the rows, and a file
    // whose index has lost a row reads and writes as sound while keys go missing (found by
    // fuzzing). A preference store is small enough for it.
    SqliteStatement check = SqliteStatement::Prepare(db_.get(), "PRAGMA integrity_check", rc);
    if (!check) return sqliteFailure("checking it", rc);
    rc = check.Step();
    if (rc != SQLITE_ROW) return sqliteFailure("checking it", rc);
    if (const std::string verdict = check.ColumnText(0); verdict != "ok") {
      // The check lists every problem it finds; the first says enough.
      reason = "integrity check: " + verdict.substr(0, verdict.find('\n'));
      return OpenOutcome::kDamaged;
    }
  }

  hasPrefs = false;
  for (const std::string& name : tables) hasPrefs = hasPrefs || name == "prefs";
  if (!hasPrefs && !tables.empty()) {
    reason = "it is an SQLite file of something else: it has the table '" + tables.front() +
             "' and no table 'prefs'";
    return OpenOutcome::kDamaged;
  }
  if (!stranger.empty()) {
    reason = "it is an SQLite file of something else: besides a table 'prefs' it holds " +
             stranger;
    return OpenOutcome::kDamaged;
  }
  if (hasPrefs) {
    // Our shape exactly: key TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL.
    SqliteStatement info = SqliteStatement::Prepare(db_.get(), "PRAGMA table_info(prefs)", rc);
    if (!info) return sqliteFailure("reading the table 'prefs'", rc);
    struct Column {
      const char* name;
      const char* type;
      bool notNull;
      int primaryKey;
    };
    const Column expected[] = {
        {"key", "TEXT", false, 1}, {"type", "TEXT", true, 0}, {"value", "", true, 0}};
    int count = 0;
    bool matches = true;
    while ((rc = info.Step()) == SQLITE_ROW) {
      if (count >= 3) {
        matches = false;
        break;
      }
      const Column& want = expected[count++];
      std::string type = info.ColumnText(2);
      for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      const bool notNull = info.ColumnInt(3) != 0;
      matches = matches && info.ColumnText(1) == want.name && type == want.type &&
                (notNull || !want.notNull) && info.ColumnInt(5) == want.primaryKey;
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
      return sqliteFailure("reading the table 'prefs'", rc);
    if (!matches || count != 3) {
      reason = "its table 'prefs' does not have the columns key, type and value";
      return OpenOutcome::kDamaged;
    }
  }

  if (hasPrefs) return ReadEntries(reason);
  return OpenOutcome::kOk;
}

PreferenceStore::OpenOutcome PreferenceStore::ReadEntries(std::string& reason) {
  int rc = SQLITE_OK;
  SqliteStatement rows =
      SqliteStatement::Prepare(db_.get(), "SELECT key, type, value FROM prefs", rc);
  if (!rows) {
    reason = "reading its rows: " + db_.ErrorMessage();
    return IsDamage(rc) ? OpenOutcome::kDamaged : OpenOutcome::kIoError;
  }
  skippedRows_.clear();
  skippedCount_ = 0;
  // A row the game cannot read (a type a later version may add, a value of the wrong kind) is
  // left in the file untouched and named; the rest of the player's progress loads.
  const auto skip = [this](std::string why) {
    if (++skippedCount_ <= kRowsNamed) skippedRows_.push_back(std::move(why));
  };
  while ((rc = rows.Step()) == SQLITE_ROW) {
    if (rows.ColumnType(0) != SQLITE_TEXT) {
      skip("a row whose key is not text");
      continue;
    }
    std::string key = rows.ColumnText(0);
    const std::string type = rows.ColumnType(1) == SQLITE_TEXT ? rows.ColumnText(1) : "";
    Value value;
    if (type == kIntType) {
      // The type is asked first: reading a value as an int may convert it in place.
      const bool integer = rows.ColumnType(2) == SQLITE_INTEGER;
      const std::int64_t wide = integer ? rows.ColumnInt(2) : 0;
      if (!integer || wide < std::numeric_limits<std::int32_t>::min() ||
          wide > std::numeric_limits<std::int32_t>::max()) {
        skip("the row " + Quoted(key) + " is marked 'int' but does not hold a 32-bit integer");
        continue;
      }
      value = static_cast<std::int32_t>(wide);
    } else if (type == kStringType) {
      if (rows.ColumnType(2) != SQLITE_TEXT) {
        skip("the row " + Quoted(key) + " is marked 'string' but does not hold text");
        continue;
      }
      value = rows.ColumnText(2);
    } else {
      skip("the row " + Quoted(key) + " has the type " + Quoted(type) +
           ", which is neither 'int' nor 'string'");
      continue;
    }
    Entry& entry = entries_[std::move(key)];
    entry.value = value;
    entry.stored = std::move(value);
  }
  if (rc != SQLITE_DONE) {
    reason = "reading its rows: " + db_.ErrorMessage();
    return IsDamage(rc) ? OpenOutcome::kDamaged : OpenOutcome::kIoError;
  }
  return OpenOutcome::kOk;
}

std::string PreferenceStore::SkippedRowsNotice() const {
  if (skippedCount_ == 0) return {};
  std::string said;
  for (const std::string& row : skippedRows_) said += (said.empty() ? "" : "; ") + row;
  if (skippedCount_ > static_cast<int>(skippedRows_.size())) {
    said += "; and " + std::to_string(skippedCount_ - static_cast<int>(skippedRows_.size())) +
            " more";
  }
  return file_.string() + ": " + std::to_string(skippedCount_) +
         (skippedCount_ == 1 ? " row this game cannot read was" : " rows this game cannot read were") +
         " skipped and left in the file (" + said + "); the rest was read";
}

PrefsStatus PreferenceStore::PrepareWriters() {
  int rc = SQLITE_OK;
  const auto prepare = [&](SqliteStatement& into, const char* sql) {
    if (rc != SQLITE_OK) return;
    into = SqliteStatement::Prepare(db_.get(), sql, rc);
  };
  prepare(begin_, "BEGIN IMMEDIATE");
  prepare(commit_, "COMMIT");
  prepare(rollback_, "ROLLBACK");
  prepare(upsert_,
          "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
          "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
  prepare(erase_, "DELETE FROM prefs WHERE key = ?1");
  if (rc != SQLITE_OK) return PrefsStatus::Error("preparing its statements: " + db_.ErrorMessage());
  return PrefsStatus::Ok();
}

PrefsStatus PreferenceStore::SetAside(std::string& asideName) {
  const std::string base = file_.string() + ".damaged-" + UtcStamp();
  std::error_code ec;
  fs::path target = base;
  for (int n = 2; fs::exists(target, ec) || fs::exists(target.string() + "-wal", ec); ++n) {
    target = base + "-" + std::to_string(n);
  }
  fs::rename(file_, target, ec);
  if (ec) return PrefsStatus::Error(ec.message());
  // The journal files go with it: a stale -wal beside a fresh file would be replayed into it.
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path from = file_.string() + suffix;
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, target.string() + suffix, ec);
    if (ec) return PrefsStatus::Error("moving " + from.string() + ": " + ec.message());
  }
  asideName = target.string();
  return PrefsStatus::Ok();
}

void PreferenceStore::CloseFile() {
  rollback_ = {};
  commit_ = {};
  begin_ = {};
  upsert_ = {};
  erase_ = {};
  db_.Close();
}

void PreferenceStore::Report(const PrefsStatus& status) {
  // Once per distinct failure, however often it comes back or alternates with another.
  if (status.ok() || !reported_.insert(status.message()).second) return;
  std::cerr << "gridkeep: " << status.message() << '\n';
}

}  // namespace gk
