// The preference store: what survives a reopen, what a frame writes, types, literal keys,
// damaged files, failing disks and the data folder.
#include "engine/prefs/preference_store.h"

#include <gtest/gtest.h>
#include <signal.h>  // Required for: signal, SIGXFSZ
#include <sqlite3.h>
#include <stdlib.h>        // Required for: mkdtemp
#include <sys/resource.h>  // Required for: setrlimit (a full disk, in a child process)
#include <sys/wait.h>      // Required for: waitpid
#include <unistd.h>        // Required for: fork, _exit

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/prefs/data_folder.h"

namespace gk {
namespace {

namespace fs = std::filesystem;

// A fresh folder for one test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp replaces the XXXXXX in place, so it needs a writable string of our own and not a
    // literal. The path then copies the finished name, and the string may go.
    std::string pattern = (fs::temp_directory_path() / "gk-prefs-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    // The overload with an error code does not throw when removal fails; an exception leaving a
    // destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  [[nodiscard]] const fs::path& path() const { return path_; }
  [[nodiscard]] fs::path db() const { return path_ / PreferenceStore::kFileName; }

 private:
  fs::path path_;  // the folder
};

// A connection of its own to the store's file, as another process would have.
class Outside {
 public:
  explicit Outside(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
  ~Outside() { sqlite3_close(db_); }
  // A copy would close the same connection a second time in its destructor.
  Outside(const Outside&) = delete;
  Outside& operator=(const Outside&) = delete;

  void Exec(const char* sql) {
    // A failure here returns from Exec only, and the calling test goes on. One call may carry
    // several statements separated by semicolons, as the table-and-row cases below do.
    ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  // The first column of the first row as an integer.
  std::int64_t Query(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
    // Stays -1 when there is no row or the statement could not be prepared, so a failed query
    // cannot pass for a count, which is zero or more.
    std::int64_t result = -1;
    if (sqlite3_step(stmt) == SQLITE_ROW) result = sqlite3_column_int64(stmt, 0);
    // An unfinished read would keep a read transaction open on the store's file and get in the way
    // of later checks.
    sqlite3_finalize(stmt);
    return result;
  }

 private:
  sqlite3* db_ = nullptr;  // the outside connection
};

// Reads bytes untranslated, so two results can be compared exactly. A file that cannot be opened
// reads as an empty string.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

std::vector<fs::path> SetAsideFiles(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& item : fs::directory_iterator(folder)) {
    const std::string name = item.path().filename().string();
    // The first test is for a prefix. The -wal and -shm companions that SQLite keeps beside a
    // database are left out, so one damaged store counts once even if they were moved along with
    // it.
    if (name.rfind("prefs.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos) {
      found.push_back(item.path());
    }
  }
  return found;
}

TEST(PreferenceStore, ReopenReadsBackWhatWasFlushedAndWhatDestructionSaved) {
  TempFolder folder;
  {
    // The inner block matters: leaving it destroys the store, and the one opened afterwards can
    // know only what reached the file.
    PreferenceStore store(folder.path());
    ASSERT_TRUE(store.openStatus().ok()) << store.openStatus().message();
    ASSERT_TRUE(store.persistent());
    store.SetInt("stars", 12);
    store.SetInt("low", INT_MIN);
    store.SetInt("high", INT_MAX);
    store.SetString("level1", R"({"starAmount":2,"isPassed":true})");
    store.SetString("empty", "");
    store.SetString("gone", "soon");
    store.SetInt("retyped", 4);
    ASSERT_TRUE(store.Flush().ok());
    // Changed after the last flush: destruction must save these too.
    store.SetString("retyped", "four");
    store.SetInt("stars", 11);
    store.DeleteKey("gone");
    store.SetInt("late", 99);
  }
  PreferenceStore again(folder.path());
  ASSERT_TRUE(again.openStatus().ok());
  EXPECT_TRUE(again.openStatus().message().empty());
  EXPECT_EQ(again.GetInt("stars"), 11);
  EXPECT_EQ(again.GetInt("low"), INT_MIN);
  EXPECT_EQ(again.GetInt("high"), INT_MAX);
  EXPECT_EQ(again.GetString("level1"), R"({"starAmount":2,"isPassed":true})");
  EXPECT_TRUE(again.HasKey("empty"));
  // The fallback differs from the stored value on purpose, so a stored empty string is told apart
  // from a missing key.
  EXPECT_EQ(again.GetString("empty", "fallback"), "");
  EXPECT_FALSE(again.HasKey("gone"));
  EXPECT_EQ(again.GetString("retyped"), "four");
  // The integer 4 was flushed before the key became a string. Reading 0 shows that the old value
  // was replaced and not kept beside the new one.
  EXPECT_EQ(again.GetInt("retyped"), 0);
  EXPECT_EQ(again.GetInt("late"), 99);
  // Loading the rows at opening must not count as changing them, or a store that was only read
  // would write on its next flush.
  EXPECT_FALSE(again.hasPendingChanges());
}

TEST(PreferenceStore, DeleteAllEmptiesTheFile) {
  TempFolder folder;
  {
    PreferenceStore store(folder.path());
    store.SetInt("a", 1);
    store.SetString("b", "x");
    ASSERT_TRUE(store.Flush().ok());
    // The wipe is still unflushed when "c" is set, so destruction has to save both, with the wipe
    // first. The count at the end looks into the file itself: one row means the old ones are gone
    // and not merely hidden by the store.
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("a"));
    store.SetInt("c", 3);  // set after the wipe, kept
  }
  PreferenceStore again(folder.path());
  EXPECT_FALSE(again.HasKey("a"));
  EXPECT_FALSE(again.HasKey("b"));
  EXPECT_EQ(again.GetInt("c"), 3);
  Outside outside(folder.db());
  EXPECT_EQ(outside.Query("SELECT count(*) FROM prefs"), 1);
}

TEST(PreferenceStore, TheSameValueEveryFrameWritesNothing) {
  TempFolder folder;
  PreferenceStore store(folder.path());
  store.SetInt("stars", 5);
  store.SetString("archerUpgrades", R"({"level":1})");
  ASSERT_TRUE(store.Flush().ok());

  // data_version moves whenever another connection commits: a check from outside the store.
  Outside outside(folder.db());
  const std::int64_t version = outside.Query("PRAGMA data_version");
  // Three witnesses are kept, since each sees something different: the store's own count shows
  // statements that changed nothing, data_version shows commits, and the modification time shows
  // writes to the main file.
  const std::int64_t statements = store.statementsRun();
  const auto mtime = fs::last_write_time(folder.db());
  for (int frame = 0; frame < 1000; ++frame) {
    store.SetInt("stars", 5);
    store.SetString("archerUpgrades", R"({"level":1})");
    // Changed and changed back within one frame: the file already holds this.
    store.SetInt("stars", 6);
    store.SetInt("stars", 5);
    ASSERT_TRUE(store.Flush().ok());
  }
  EXPECT_EQ(store.statementsRun(), statements);
  EXPECT_EQ(outside.Query("PRAGMA data_version"), version);
  EXPECT_EQ(fs::last_write_time(folder.db()), mtime);

  // The same checks do see a real change.
  store.SetInt("stars", 4);
  ASSERT_TRUE(store.Flush().ok());
  // Without this half the test would also pass if the count and data_version never moved at all.
  EXPECT_GT(store.statementsRun(), statements);
  EXPECT_NE(outside.Query("PRAGMA data_version"), version);
}

TEST(PreferenceStore, TypesAndMissingKeys) {
  struct Case {
    const char* name;
    std::function<void(PreferenceStore&)> setUp;
    bool hasKey;
    std::int32_t getInt;    // with fallback -7
    std::string getString;  // with fallback "none"
  };
  // The fallbacks -7 and "none" double as marks for "not there as this type", so no case may store
  // them. A type change replaces the value: after an int and then a string, the int reads as -7.
  // Keys differ by case, so "K" does not provide "k".
  const std::vector<Case> cases = {
      {"missing", [](PreferenceStore&) {}, false, -7, "none"},
      {"int", [](PreferenceStore& s) { s.SetInt("k", 3); }, true, 3, "none"},
      {"int zero", [](PreferenceStore& s) { s.SetInt("k", 0); }, true, 0, "none"},
      {"string", [](PreferenceStore& s) { s.SetString("k", "3"); }, true, -7, "3"},
      {"empty string", [](PreferenceStore& s) { s.SetString("k", ""); }, true, -7, ""},
      {"int then string",
       [](PreferenceStore& s) {
         s.SetInt("k", 3);
         s.SetString("k", "x");
       },
       true, -7, "x"},
      {"string then int",
       [](PreferenceStore& s) {
         s.SetString("k", "x");
         s.SetInt("k", 8);
       },
       true, 8, "none"},
      {"deleted",
       [](PreferenceStore& s) {
         s.SetInt("k", 3);
         s.DeleteKey("k");
       },
       false, -7, "none"},
      {"other key only", [](PreferenceStore& s) { s.SetInt("K", 3); }, false, -7, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A store made without a folder touches no file, and a new one per case carries no key over
    // from the case before.
    PreferenceStore store;
    c.setUp(store);
    EXPECT_EQ(store.HasKey("k"), c.hasKey);
    EXPECT_EQ(store.GetInt("k", -7), c.getInt);
    EXPECT_EQ(store.GetString("k", "none"), c.getString);
    // Without a fallback a missing or mistyped value reads as 0 and "".
    EXPECT_EQ(store.GetInt("k"), c.getInt == -7 ? 0 : c.getInt);
    // Derives the result without a fallback from the table. For "int" the string column says
    // "none", so here "" is expected, while the int column's 3 stands as it is.
    EXPECT_EQ(store.GetString("k"), c.getString == "none" ? "" : c.getString);
  }
}

TEST(PreferenceStore, KeysAndValuesThatLookLikeSqlAreStoredLiterally) {
  // The explicit length 10 keeps the text with the NUL whole; built from the literal alone it
  // would end after "nul". The list also holds an empty string, which has to work as a key too.
  const std::vector<std::string> texts = {
      "it's", "\"quoted\"",  "'; DROP TABLE prefs; --",      "x' OR '1'='1", "?1",
      "",     "line\nbreak", std::string("nul\0inside", 10), "ünïcødé ⛨",
  };
  TempFolder folder;
  {
    PreferenceStore store(folder.path());
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // Each text serves once as a key and once as a value, paired from opposite ends: the first
      // key gets the last text, and the middle one of the nine, "?1", gets itself.
      store.SetString(texts[i], texts[texts.size() - 1 - i]);
    }
  }
  PreferenceStore again(folder.path());
  ASSERT_TRUE(again.openStatus().ok());
  EXPECT_TRUE(again.openStatus().message().empty()) << again.openStatus().message();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(again.GetString(texts[i]), texts[texts.size() - 1 - i]);
  }
  Outside outside(folder.db());
  // As many rows as texts means that no two keys were cut or folded into the same one and that the
  // table was not dropped.
  EXPECT_EQ(outside.Query("SELECT count(*) FROM prefs"), static_cast<std::int64_t>(texts.size()));
}

// Makes a file that is not a store of ours.
using FileMaker = std::function<void(const fs::path&)>;

FileMaker WithSql(const char* sql) {
  // The returned function keeps only the pointer, which is enough for string literals as they live
  // as long as the program. The connection is a temporary, closed at the end of the statement, so
  // the file is finished before a store opens it.
  return [sql](const fs::path& file) { Outside(file).Exec(sql); };
}

TEST(PreferenceStore, ADamagedOrForeignFileIsSetAsideAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    FileMaker make;
    const char* reasonMentions;
  };
  const std::vector<Case> cases = {
      {"not sqlite",
       [](const fs::path& file) {
         std::ofstream(file, std::ios::binary) << std::string(3000, 'z') << "not a database";
       },
       "not a database"},
      {"someone else's database", WithSql("CREATE TABLE scores (name TEXT, points INT)"), "scores"},
      {"wrong columns", WithSql("CREATE TABLE prefs (key TEXT PRIMARY KEY, value)"), "columns"},
      {"the store's table with someone else's trigger",
       WithSql("CREATE TABLE prefs (key TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL);"
               "CREATE TABLE log (what TEXT);"
               "CREATE TRIGGER wipe AFTER INSERT ON log BEGIN DELETE FROM prefs; END;"),
       "'log'"},
      {"the store's table and a trigger on it",
       WithSql("CREATE TABLE prefs (key TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL);"
               "CREATE TRIGGER wipe AFTER UPDATE ON prefs BEGIN DELETE FROM prefs; END;"),
       "trigger 'wipe'"},
      {"the store's table and a view",
       WithSql("CREATE TABLE prefs (key TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL);"
               "CREATE VIEW everything AS SELECT * FROM prefs"),
       "view 'everything'"},
      {"scrambled pages",
       [](const fs::path& file) {
         {
           PreferenceStore store(file.parent_path());
           for (int i = 0; i < 400; ++i)
             store.SetString("key" + std::to_string(i), std::string(40, 'v'));
         }
         std::string bytes = ReadAll(file);
         ASSERT_GT(bytes.size(), 8192u);
         for (std::size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(i * 31);
         std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    c.make(folder.db());
    const std::string original = ReadAll(folder.db());
    {
      PreferenceStore store(folder.path());
      ASSERT_TRUE(store.openStatus().ok()) << store.openStatus().message();
      EXPECT_NE(store.openStatus().message().find("damaged"), std::string::npos);
      EXPECT_NE(store.openStatus().message().find(c.reasonMentions), std::string::npos)
          << store.openStatus().message();
      EXPECT_FALSE(store.HasKey("stars"));
      store.SetInt("stars", 2);
    }
    // The old file is kept byte for byte, and the fresh store works and stays healthy.
    const auto aside = SetAsideFiles(folder.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadAll(aside.front()) == original) << "the set-aside file was changed";
    PreferenceStore again(folder.path());
    EXPECT_TRUE(again.openStatus().message().empty()) << again.openStatus().message();
    EXPECT_EQ(again.GetInt("stars"), 2);
    EXPECT_EQ(SetAsideFiles(folder.path()).size(), 1u);
  }
}

TEST(PreferenceStore, RowsTheGameCannotReadAreSkippedAndNamedOnceAndTheRestLoads) {
  // Before, one such row set the whole file aside and the player saw an empty campaign.
  struct Case {
    const char* insert;
    const char* named;
  };
  const Case cases[] = {
      {"('uiScale', 'float', 1.25)", "'float'"},
      {"('level7', 'int', 'three')", "'level7'"},
      {"('level7', 'int', 5000000000)", "32-bit"},
      {"('level7', 'string', 7)", "'level7'"},
      {"(x'0102', 'int', 3)", "key is not text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.insert);
    TempFolder folder;
    {
      Outside file(folder.db());
      file.Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL);"
                "INSERT INTO prefs VALUES ('stars', 'int', 4),"
                "('Level1', 'string', '{\"starAmount\":3,\"isPassed\":true}')");
      file.Exec((std::string("INSERT INTO prefs VALUES ") + c.insert).c_str());
    }
    ::testing::internal::CaptureStderr();
    {
      PreferenceStore store(folder.path());
      EXPECT_TRUE(store.openStatus().ok());
      EXPECT_TRUE(store.persistent());
      EXPECT_NE(store.openStatus().message().find(c.named), std::string::npos)
          << store.openStatus().message();
      EXPECT_EQ(store.GetInt("stars"), 4);
      EXPECT_EQ(store.GetString("Level1"), R"({"starAmount":3,"isPassed":true})");
      store.SetInt("stars", 5);
      for (int frame = 0; frame < 5; ++frame) EXPECT_TRUE(store.Flush().ok());
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Lines(said), 1) << said;
    EXPECT_TRUE(SetAsideFiles(folder.path()).empty());
    // The row stays for whatever wrote it; the game's own rows are saved beside it.
    Outside file(folder.db());
    EXPECT_EQ(file.Query("SELECT count(*) FROM prefs"), 3);
    EXPECT_EQ(file.Query("SELECT value FROM prefs WHERE key = 'stars'"), 5);
  }
}

TEST(PreferenceStore, AnEmptyFileIsAFreshStoreNotADamagedOne) {
  TempFolder folder;
  // Opening for writing and closing at once leaves a file of zero bytes, which SQLite takes for a
  // new, empty database.
  std::ofstream(folder.db()).close();
  PreferenceStore store(folder.path());
  EXPECT_TRUE(store.openStatus().ok());
  EXPECT_TRUE(store.openStatus().message().empty());
  EXPECT_TRUE(store.persistent());
  EXPECT_TRUE(SetAsideFiles(folder.path()).empty());
}

TEST(PreferenceStore, AFolderThatCannotBeMadeLeavesTheStoreInMemory) {
  TempFolder folder;
  // An ordinary file where a parent folder is needed makes creating the folder fail for root too,
  // which permission bits would not.
  const fs::path blocker = folder.path() / "file";
  std::ofstream(blocker) << "in the way";
  PreferenceStore store(blocker / "gridkeep");
  EXPECT_FALSE(store.openStatus().ok());
  EXPECT_NE(store.openStatus().message().find(blocker.string()), std::string::npos);
  EXPECT_FALSE(store.persistent());
  store.SetInt("stars", 3);
  EXPECT_EQ(store.GetInt("stars"), 3);
  const PrefsStatus flushed = store.Flush();
  EXPECT_FALSE(flushed.ok());
  EXPECT_FALSE(flushed.message().empty());
  EXPECT_EQ(store.GetInt("stars"), 3);  // the game carries on with what it set
  EXPECT_EQ(ReadAll(blocker), "in the way");
}

TEST(PreferenceStore, AMissingFolderIsCreated) {
  TempFolder folder;
  // Two levels are missing, so the parent has to be made as well as the folder itself.
  const fs::path nested = folder.path() / "a" / "b";
  { PreferenceStore(nested).SetInt("k", 1); }
  EXPECT_EQ(PreferenceStore(nested).GetInt("k"), 1);
}

TEST(PreferenceStore, AFailedFlushKeepsTheChangesAndALaterFlushWritesThem) {
  TempFolder folder;
  PreferenceStore store(folder.path());
  store.SetInt("stars", 1);
  ASSERT_TRUE(store.Flush().ok());

  Outside other(folder.db());
  // Takes SQLite's write lock without changing anything, so the flush fails for want of the lock
  // alone. COMMIT gives the lock back, and the very same changes must then go through.
  other.Exec("BEGIN IMMEDIATE");  // another writer holds the lock past the store's patience
  store.SetInt("stars", 2);
  store.SetString("level1", "won");
  const PrefsStatus failed = store.Flush();
  EXPECT_FALSE(failed.ok());
  EXPECT_NE(failed.message().find(folder.db().string()), std::string::npos);
  // The failed flush may forget nothing: the file still says 1, memory says 2, and both "stars"
  // and "level1" have to stay marked for the next try.
  EXPECT_TRUE(store.hasPendingChanges());
  EXPECT_EQ(store.GetInt("stars"), 2);
  other.Exec("COMMIT");

  EXPECT_TRUE(store.Flush().ok());
  EXPECT_FALSE(store.hasPendingChanges());
  EXPECT_EQ(other.Query("SELECT value FROM prefs WHERE key = 'stars'"), 2);
  EXPECT_EQ(other.Query("SELECT count(*) FROM prefs"), 2);
}

// The child's side of the full-disk test; its exit code says which step went wrong.
[[noreturn]] void WriteOnAFullDisk(const fs::path& folder) {
  signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of killing us
  PreferenceStore store(folder);
  store.SetInt("stars", 1);
  // The file is set up and saved while there is room, so the later failure comes from the large
  // write and not from opening.
  if (!store.Flush().ok()) _exit(10);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  // Only the soft limit drops to 64 KiB. The hard one stays, as a process without privileges could
  // not raise it again afterwards.
  const rlimit full{64 * 1024, limit.rlim_max};
  if (setrlimit(RLIMIT_FSIZE, &full) != 0) _exit(11);

  // Eight times the limit, so this value cannot fit however the store lays it out.
  const std::string big(512 * 1024, 'b');
  store.SetString("big", big);
  store.SetInt("stars", 2);
  const PrefsStatus failed = store.Flush();
  if (failed.ok()) _exit(12);
  if (failed.message().find("prefs.db") == std::string::npos) _exit(13);
  if (store.GetString("big") != big || store.GetInt("stars") != 2) _exit(14);
  if (!store.hasPendingChanges()) _exit(15);

  // Space comes back: the same changes go out whole.
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(16);
  if (!store.Flush().ok()) _exit(17);
  // _exit runs no destructors, so what the parent reads back was written by the flush above and
  // not by a last save on destruction.
  _exit(0);
}

TEST(PreferenceStore, AFullDiskFailsTheFlushAndKeepsTheValuesUntilSpaceComesBack) {
  TempFolder folder;
  // The size limit and the ignored signal hold for a whole process, so they are set in a child and
  // do not touch the other tests.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) WriteOnAFullDisk(folder.path());
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the writer crashed";
  ASSERT_EQ(WEXITSTATUS(status), 0) << "step " << WEXITSTATUS(status) << " of the writer failed";
  PreferenceStore again(folder.path());
  EXPECT_TRUE(again.openStatus().message().empty()) << again.openStatus().message();
  EXPECT_EQ(again.GetInt("stars"), 2);
  EXPECT_EQ(again.GetString("big").size(), 512u * 1024);
}

// A clock the test moves by hand.
struct HandClock {
  // Starts at the clock's zero point and moves only through the test, so pauses of many seconds
  // take no real time.
  PreferenceStore::Clock::time_point now{};
  void Advance(double seconds) {
    // The cast cuts to whole clock ticks: on a clock that counts nanoseconds, 1.0 / 60 becomes
    // 16,666,666. Many small steps therefore fall slightly short of their exact sum.
    now += std::chrono::duration_cast<PreferenceStore::Clock::duration>(
        std::chrono::duration<double>(seconds));
  }
};

TEST(PreferenceStore, AFailedOpenIsTriedAgainWithGrowingPausesAndThenWritesTheRunsChanges) {
  TempFolder folder;
  {
    PreferenceStore earlier(folder.path() / "data");
    earlier.SetString("Level1", "won earlier");
  }
  // The folder's place is taken by a file for a while (as a full or failing disk refuses it).
  const fs::path data = folder.path() / "data";
  // The real folder is moved away and not deleted, so its "Level1" can come back and be read by a
  // later try.
  fs::rename(data, folder.path() / "moved");
  std::ofstream(data) << "in the way";
  HandClock clock;
  ::testing::internal::CaptureStderr();
  {
    // The store reads the time through a reference to the clock, which is declared outside this
    // block and so outlives it.
    PreferenceStore store(data, [&clock] { return clock.now; });
    EXPECT_FALSE(store.openStatus().ok());
    store.SetInt("stars", 3);
    // 600 steps of 1/60 s make ten seconds. With pauses of 1, 2 and 4 s the retries fall at about
    // 1, 3 and 7 s, and the one after that is not due before 15 s.
    for (int frame = 0; frame < 600; ++frame) {  // ten seconds of frames, every try failing
      EXPECT_FALSE(store.Flush().ok());
      clock.Advance(1.0 / 60);
    }
    // The folder comes back; the next try is due at 1 + 2 + 4 + 8 = 15 s after the start.
    fs::remove(data);
    fs::rename(folder.path() / "moved", data);
    // Back to zero first, which drops the rounding gathered over 600 steps, so that 14.9 is exact.
    // No flush runs in between, so the store does not see the clock at zero again. Adding 0.2 then
    // gives 15.1, just past the due time.
    clock.now = {};
    clock.Advance(14.9);
    EXPECT_FALSE(store.Flush().ok()) << "still waiting out the pause";
    EXPECT_TRUE(store.hasPendingChanges());
    clock.Advance(0.2);
    const PrefsStatus reopened = store.Flush();
    EXPECT_TRUE(reopened.ok()) << reopened.message();
    EXPECT_FALSE(store.hasPendingChanges());
    // The late opening has to join two sides: keys that only the file knows are read in, and the
    // run's own "stars" is written out.
    EXPECT_EQ(store.GetString("Level1"), "won earlier") << "the file's keys are read on opening";
    EXPECT_EQ(store.GetInt("stars"), 3);
  }
  // Collected after the store is gone, so anything it prints while being destroyed is counted too.
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_LE(Lines(said), 3) << "one line per distinct failure and one for the recovery:\n" << said;
  PreferenceStore again(data);
  EXPECT_EQ(again.GetInt("stars"), 3);
  EXPECT_EQ(again.GetString("Level1"), "won earlier");
}

// The child's side of the read-only test: it sees the folder as one it may only read.
[[noreturn]] void ReadOnAReadOnlyFolder(const fs::path& folder) {
  // Giving up root cannot be undone, which is one reason why this runs in a child process.
  if (geteuid() == 0 && setuid(65534) != 0) _exit(20);  // root may write anywhere
  // Checks the premise: if the folder could still be written, the failures expected below would
  // prove nothing.
  if (access(folder.c_str(), W_OK) == 0) _exit(21);
  ::testing::internal::CaptureStderr();
  // Holds the first failed step instead of leaving at once, so the store is destroyed and its
  // output collected before the process ends. Later checks are skipped once it is set.
  int code = 0;
  {
    PreferenceStore store(folder);
    if (store.openStatus().ok()) code = 22;
    if (!code && store.GetInt("stars") != 5) code = 23;
    if (!code && store.GetString("Level1") != R"({"starAmount":3,"isPassed":true})") code = 24;
    store.SetInt("stars", 6);
    // Each of the 300 flushes must report failure to its caller, yet the line count below allows
    // only one message for the whole run.
    for (int frame = 0; frame < 300 && !code; ++frame) {
      if (store.Flush().ok()) code = 25;
    }
    if (!code && store.GetInt("stars") != 6) code = 26;  // the game runs on its own values
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  if (!code && Lines(said) != 1) code = 27;
  if (!code && said.find("its preferences were read") == std::string::npos) code = 28;
  _exit(code);
}

TEST(PreferenceStore, ASoundStoreOnAReadOnlyFolderIsReadAndTheGameRunsInMemoryWithOneMessage) {
  TempFolder folder;
  {
    PreferenceStore store(folder.path());
    store.SetInt("stars", 5);
    store.SetString("Level1", R"({"starAmount":3,"isPassed":true})");
  }
  ASSERT_FALSE(fs::exists(folder.path() / "prefs.db-shm")) << "a clean close leaves no journal";
  // Read and enter, but no write, so no file can be created beside the database. Group and others
  // get the same, since a child that gave up root no longer owns the folder.
  fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(folder.db(),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) ReadOnAReadOnlyFolder(folder.path());
  int status = 0;
  waitpid(child, &status, 0);
  // Comes before the assertions on the child, which may leave the test early; the temporary folder
  // can only be emptied once it is writable again.
  fs::permissions(folder.path(), fs::perms::owner_all);
  ASSERT_TRUE(WIFEXITED(status)) << "the reader crashed";
  ASSERT_EQ(WEXITSTATUS(status), 0) << "step " << WEXITSTATUS(status) << " of the reader failed";
}

// The first game's side of the two-game test: it saves, waits for the word, and saves again.
[[noreturn]] void FirstGame(const fs::path& folder, int ready, int go) {
  PreferenceStore store(folder);
  if (!store.openStatus().ok()) _exit(30);
  store.SetInt("stars", 5);
  store.SetString("Level1", "first");
  if (!store.Flush().ok()) _exit(31);
  // The byte's value means nothing. Its arrival tells the parent that the first save is committed,
  // and the store stays open while this process waits for the answer.
  char byte = 1;
  if (write(ready, &byte, 1) != 1) _exit(32);
  if (read(go, &byte, 1) != 1) _exit(33);
  store.SetInt("stars", 8);  // won a level while the second game ran
  if (!store.Flush().ok()) _exit(34);
  // Ends without destroying the store, so the hold on the folder has to end with the process for
  // the next game to find it free.
  _exit(0);
}

TEST(PreferenceStore, ASecondGameOnTheSameFolderReadsItSaysSoOnceAndWritesNothing) {
  TempFolder folder;
  int ready[2];
  int go[2];
  // One pipe for each direction: "ready" tells the test that the first game has saved, and "go"
  // lets that game carry on once the second has made its changes.
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) FirstGame(folder.path(), ready[1], go[0]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the first game did not start";

  ::testing::internal::CaptureStderr();
  {
    PreferenceStore second(folder.path());
    EXPECT_TRUE(second.sharedFolder());
    EXPECT_EQ(second.GetInt("stars"), 5) << "it reads the first game's progress";
    EXPECT_EQ(second.GetString("Level1"), "first");
    second.SetInt("stars", 7);  // a win of its own, counted from what it read
    second.SetString("Level2", "second");
    // Two seconds of frames at 60 a second, none of which may write. They must not print anew
    // either, as one line is expected in total.
    for (int frame = 0; frame < 120; ++frame) EXPECT_FALSE(second.Flush().ok());
    ASSERT_EQ(write(go[1], &byte, 1), 1);
    int status = 0;
    waitpid(first, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "step " << WEXITSTATUS(status) << " of the first game";
    // Taking over now would be wrong: this store counted its 7 from the old 5, and writing it
    // would replace the 8 that the first game has saved since.
    EXPECT_FALSE(second.Flush().ok()) << "still the second game, though the first has gone";
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Lines(said), 1) << said;
  EXPECT_NE(said.find("another game is using the data folder"), std::string::npos) << said;
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);

  PreferenceStore after(folder.path());
  EXPECT_FALSE(after.sharedFolder()) << "the folder is free again";
  EXPECT_EQ(after.GetInt("stars"), 8) << "the first game's win was not overwritten";
  EXPECT_FALSE(after.HasKey("Level2"));
}

// Runs `body` in a child process as an ordinary user (root may write anywhere) and fails the
// test with the step number the child exits with.
void AsOrdinaryUser(const std::function<int()>& body) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && setuid(65534) != 0) _exit(99);
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the child crashed";
  ASSERT_EQ(WEXITSTATUS(status), 0) << "step " << WEXITSTATUS(status) << " of the child failed";
}

void OpenToEveryone(const fs::path& path) { fs::permissions(path, fs::perms::all); }

TEST(PreferenceStore, ALockThatCannotBeTakenKeepsTheGameInMemoryAsASecondGameIs) {
  // Before, the single-game guard was skipped silently and two games on the folder lost stars.
  TempFolder folder;
  { PreferenceStore(folder.path()).SetInt("stars", 3); }
  fs::remove(folder.path() / FolderLock::kFileName);
  fs::create_directory(folder.path() / FolderLock::kFileName);  // a folder in the lock's place
  {
    PreferenceStore store(folder.path());
    EXPECT_FALSE(store.openStatus().ok());
    EXPECT_NE(store.openStatus().message().find("prefs.lock"), std::string::npos)
        << store.openStatus().message();
    EXPECT_NE(store.PlayerNotice().find("not saved"), std::string::npos) << store.PlayerNotice();
    EXPECT_EQ(store.GetInt("stars"), 3) << "what was saved is read";
    store.SetInt("stars", 6);
    EXPECT_FALSE(store.Flush().ok());
  }
  fs::remove(folder.path() / FolderLock::kFileName);
  EXPECT_EQ(PreferenceStore(folder.path()).GetInt("stars"), 3);
}

TEST(PreferenceStore, ALockFileOfAnotherUserStillKeepsASecondGameOut) {
  // A lock left by a game run as root: an ordinary user's game may not write it, yet the lock
  // must still hold while the first game runs, and be taken when it does not.
  TempFolder folder;
  OpenToEveryone(folder.path());
  PreferenceStore first(folder.path());
  first.SetInt("stars", 3);
  ASSERT_TRUE(first.Flush().ok());
  OpenToEveryone(folder.db());
  fs::permissions(folder.path() / FolderLock::kFileName,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                      fs::perms::others_read);
  AsOrdinaryUser([&] {
    PreferenceStore second(folder.path());
    if (!second.sharedFolder()) return 1;
    if (second.GetInt("stars") != 3) return 2;
    return 0;
  });
  first.SetInt("stars", 4);
  ASSERT_TRUE(first.Flush().ok());
  AsOrdinaryUser([&] {
    PreferenceStore again(folder.path());
    if (!again.sharedFolder()) return 3;
    return 0;
  });
}

TEST(PreferenceStore, AFileThatAloneIsReadOnlyIsReadAndNeverSetAside) {
  TempFolder folder;
  {
    PreferenceStore store(folder.path());
    store.SetInt("stars", 5);
    store.SetString("Level1", R"({"starAmount":3,"isPassed":true})");
  }
  OpenToEveryone(folder.path());
  OpenToEveryone(folder.path() / FolderLock::kFileName);
  fs::permissions(folder.db(),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string original = ReadAll(folder.db());
  AsOrdinaryUser([&] {
    ::testing::internal::CaptureStderr();
    int code = 0;
    {
      PreferenceStore store(folder.path());
      if (store.openStatus().ok()) code = 1;
      if (!code && store.openStatus().message().find("read-only") == std::string::npos) code = 2;
      if (!code && store.openStatus().message().find("damaged") != std::string::npos) code = 3;
      if (!code && store.GetInt("stars") != 5) code = 4;
      store.SetInt("stars", 6);
      for (int frame = 0; frame < 60 && !code; ++frame) {
        if (store.Flush().ok()) code = 5;
      }
      if (!code && store.GetInt("stars") != 6) code = 6;
    }
    (void)::testing::internal::GetCapturedStderr();
    return code;
  });
  EXPECT_TRUE(SetAsideFiles(folder.path()).empty());
  EXPECT_TRUE(ReadAll(folder.db()) == original) << "the read-only file was changed";
}

TEST(PreferenceStore, AReadOnlyFolderWithAJournalLeftShowsTheLatestProgress) {
  // The last saves sit in prefs.db-wal and no -shm is left, which a read-only folder cannot
  // make: reading the file as it lies showed the progress of before those saves.
  TempFolder made;
  TempFolder folder;
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(made.db().c_str(), &db), SQLITE_OK);
    for (const char* sql :
         {"PRAGMA journal_mode = WAL", "PRAGMA wal_autocheckpoint = 0",
          "CREATE TABLE prefs (key TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL)",
          "INSERT INTO prefs VALUES ('stars', 'int', 5)", "PRAGMA wal_checkpoint(TRUNCATE)",
          "UPDATE prefs SET value = 9 WHERE key = 'stars'"}) {
      ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    // Copied while the writer is still open: the file with its journal, as a killed game
    // leaves them, without the shared memory.
    fs::copy_file(made.db(), folder.db());
    fs::copy_file(made.db().string() + "-wal", folder.db().string() + "-wal");
    sqlite3_close(db);
  }
  ASSERT_FALSE(fs::exists(folder.db().string() + "-shm"));
  fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  AsOrdinaryUser([&] {
    ::testing::internal::CaptureStderr();
    PreferenceStore store(folder.path());
    (void)::testing::internal::GetCapturedStderr();
    if (store.openStatus().ok()) return 1;
    if (store.GetInt("stars", -1) != 9) return 2 + (store.GetInt("stars", -1) == 5 ? 10 : 0);
    return 0;
  });
  fs::permissions(folder.path(), fs::perms::owner_all);
}

TEST(PreferenceStore, DamageThatTheQuickCheckMissesIsSetAsideAndTheValuesInMemoryAreKept) {
  // Found by the store's fuzz target: files that passed the quick check at opening, then
  // failed every write as malformed, or took a write and lost the key (a row missing from the
  // key index). Before, the game's changes never reached a sound file.
  for (const char* fixture :
       {"damaged_on_write.db", "row_missing_from_index.db", "future_write_version.db"}) {
    SCOPED_TRACE(fixture);
    TempFolder folder;
    // Works on a copy, because the store moves and replaces the file and the fixture has to stay
    // as it is for the next run.
    fs::copy_file(std::string(GK_SOURCE_DIR) + "/tests/fixtures/prefs/" + fixture, folder.db());
    ::testing::internal::CaptureStderr();
    {
      PreferenceStore store(folder.path());
      store.SetInt("stars", 7);
      store.SetString("Level1", "won");
      // Must succeed although the file is bad: the store sets it aside, whether at opening or on
      // this write, and puts the values from memory into a fresh one.
      const PrefsStatus flushed = store.Flush();
      EXPECT_TRUE(flushed.ok()) << flushed.message();
      EXPECT_FALSE(store.hasPendingChanges());
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(SetAsideFiles(folder.path()).size(), 1u) << said;
    PreferenceStore again(folder.path());
    EXPECT_TRUE(again.openStatus().message().empty()) << again.openStatus().message();
    EXPECT_EQ(again.GetInt("stars"), 7);
    EXPECT_EQ(again.GetString("Level1"), "won");
  }
}

TEST(PreferenceStore, ASchemaThatNamesItsTableTypeInCapitalsIsStillReadAsTheStore) {
  // Found by the fuzz target: "Table" for "table" in the schema, which SQLite accepts; the
  // store saw no table, read none of the rows and seemed to have lost the player's progress.
  TempFolder folder;
  fs::copy_file(std::string(GK_SOURCE_DIR) + "/tests/fixtures/prefs/table_type_in_capitals.db",
                folder.db());
  {
    PreferenceStore store(folder.path());
    EXPECT_EQ(store.GetInt("stars"), 5);
    EXPECT_EQ(store.GetString("Level1"), R"({"starAmount":3,"isPassed":true})");
    // Left to the destructor to save, so the store must be able to write to this file as well as
    // read it.
    store.SetInt("stars", 7);
  }
  EXPECT_EQ(PreferenceStore(folder.path()).GetInt("stars"), 7);
}

TEST(DataFolder, FollowsXdgThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // A folder from XDG counts only when it is an absolute path; an empty or relative one falls
  // through to home. With neither usable the result is an empty path. Both values are passed in as
  // arguments, so the test need not change the real environment.
  const Case cases[] = {
      {"/x/data", "/home/p", "/x/data/gridkeep"},
      {nullptr, "/home/p", "/home/p/.local/share/gridkeep"},
      {"", "/home/p", "/home/p/.local/share/gridkeep"},
      {"relative/dir", "/home/p", "/home/p/.local/share/gridkeep"},
      {nullptr, nullptr, ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " / " + (c.home ? c.home : "(unset)"));
    EXPECT_EQ(DataFolderFor(c.xdg, c.home), fs::path(c.expected));
  }
}

TEST(DataFolder, NoFolderAtAllKeepsTheStoreInMemoryWithAMessage) {
  // The braces are needed: with parentheses this line would declare a function instead of a store.
  PreferenceStore store{fs::path()};
  EXPECT_FALSE(store.openStatus().ok());
  EXPECT_NE(store.openStatus().message().find("--data-dir"), std::string::npos);
  store.SetString("k", "v");
  EXPECT_EQ(store.GetString("k"), "v");
}

}  // namespace
}  // namespace gk
