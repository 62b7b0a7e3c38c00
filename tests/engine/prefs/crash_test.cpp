// A writer killed at a random moment loses nothing it had committed and damages nothing else.
#include <gtest/gtest.h>
#include <signal.h>    // Required for: kill, SIGKILL
#include <stdlib.h>    // Required for: mkdtemp
#include <sys/wait.h>  // Required for: waitpid
#include <unistd.h>    // Required for: fork, pipe, read, write, _exit

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/prefs/preference_store.h"

namespace gk {
namespace {

namespace fs = std::filesystem;

constexpr int kBaseKeys = 50;
constexpr int kMaxWrites = 200000;  // the child stops by itself should the parent never kill it

std::string Key(int i) { return "k" + std::to_string(i); }
std::int32_t IntFor(int i) { return i * 7 - 1000; }
// Strings of varying length, so transactions span different numbers of pages.
std::string TextFor(int i) { return std::string(static_cast<std::size_t>(i % 300), 'a' + i % 26); }

// The child: each round sets three keys, flushes, and reports the round once it is committed.
[[noreturn]] void RunWriter(const fs::path& folder, int reportFd) {
  PreferenceStore store(folder);
  if (!store.persistent()) _exit(2);
  for (int i = 0; i < kMaxWrites; ++i) {
    store.SetInt(Key(i), IntFor(i));
    store.SetString("s" + std::to_string(i), TextFor(i));
    store.SetInt("counter", i);
    if (!store.Flush().ok()) _exit(3);
    if (write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
  }
  _exit(0);
}

// Reads one report; false once the pipe is closed.
bool ReadReport(int fd, int& round) {
  std::size_t got = 0;
  auto* bytes = reinterpret_cast<char*>(&round);
  while (got < sizeof round) {
    const ssize_t n = read(fd, bytes + got, sizeof round - got);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

TEST(PreferenceStoreCrash, AKilledWriterKeepsEveryCommittedKey) {
  std::mt19937 rng(20261223);
  for (int run = 0; run < 6; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    std::string pattern = (fs::temp_directory_path() / "gk-crash-XXXXXX").string();
    const fs::path folder = mkdtemp(pattern.data());
    {
      PreferenceStore store(folder);
      for (int i = 0; i < kBaseKeys; ++i) store.SetInt("base" + std::to_string(i), i);
      store.SetString("record", R"({"starAmount":3,"isPassed":true})");
    }

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      RunWriter(folder, fds[1]);
    }
    close(fds[1]);

    // Wait for a random number of commits, then a random moment more, then kill.
    const int killAfter = std::uniform_int_distribution<int>(1, 3000)(rng);
    const int extraMicros = std::uniform_int_distribution<int>(0, 3000)(rng);
    int last = -1;
    int round = 0;
    while (last + 1 < killAfter && ReadReport(fds[0], round)) last = round;
    std::this_thread::sleep_for(std::chrono::microseconds(extraMicros));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself with status " << status;
    while (ReadReport(fds[0], round)) last = round;  // committed before the kill
    close(fds[0]);
    ASSERT_GE(last, 0);

    PreferenceStore store(folder);
    ASSERT_TRUE(store.openStatus().ok()) << store.openStatus().message();
    EXPECT_TRUE(store.openStatus().message().empty()) << store.openStatus().message();
    for (int i = 0; i <= last; ++i) {
      ASSERT_EQ(store.GetInt(Key(i)), IntFor(i)) << Key(i);
      ASSERT_EQ(store.GetString("s" + std::to_string(i)), TextFor(i)) << i;
    }
    // The round in flight at the kill is either whole or absent; none beyond it exists.
    const int counter = store.GetInt("counter");
    EXPECT_TRUE(counter == last || counter == last + 1) << counter << " vs " << last;
    EXPECT_EQ(store.HasKey(Key(last + 1)), counter == last + 1);
    EXPECT_EQ(store.HasKey("s" + std::to_string(last + 1)), counter == last + 1);
    EXPECT_FALSE(store.HasKey(Key(last + 2)));
    for (int i = 0; i < kBaseKeys; ++i) ASSERT_EQ(store.GetInt("base" + std::to_string(i)), i);
    EXPECT_EQ(store.GetString("record"), R"({"starAmount":3,"isPassed":true})");

    std::error_code ec;
    fs::remove_all(folder, ec);
  }
}

}  // namespace
}  // namespace gk
