// A seeded mutation driver for the fuzz targets, built with the project's own compiler (no
// libFuzzer needed). It reads the seed files it is given, then feeds the target mutated copies
// of them (bit flips, bytes inserted, removed or replaced, runs copied or duplicated, numbers
// and tokens that parsers trip on, two seeds spliced) for a number of inputs or seconds, and
// prints how many it ran. The input being run is written to fuzz-crash-<target> should the
// process die on it, so the crash can be replayed by passing that file as the only seed with
// --runs 1.
//
//   fuzz_<target> [--runs N | --seconds S] [--seed N] [--max-size BYTES] SEED_FILE_OR_FOLDER...
#include <fcntl.h>
#include <signal.h>  // Required for: sigaction (the crash file)
#include <unistd.h>  // Required for: write, open, close

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_target.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Set before each input, read by the crash handler (async-signal-safe: no allocation there).
const std::uint8_t* gInput = nullptr;
// Together with gInput this describes the bytes of the current run. It stays 0 until the first
// Run, and OnCrash then writes an empty file.
std::size_t gInputSize = 0;
// A fixed buffer, so the handler can open the path without allocating. main fills it with
// snprintf, which cuts a longer path to 511 characters plus the terminator.
char gCrashPath[512] = "fuzz-crash";

// Saves the current input, then lets the process die of the same signal. Only open, write, close,
// signal and raise are called, because a crash may have interrupted malloc or stdio halfway
// through and their locks or state can't be relied on here.
void OnCrash(int signal) {
  const int fd = ::open(gCrashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    std::size_t done = 0;
    // write may accept only part of the buffer, so it is repeated from where it stopped. An error
    // or a zero return ends the loop and keeps what was saved so far.
    while (done < gInputSize) {
      const ssize_t n = ::write(fd, gInput + done, gInputSize - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
  }
  // A static array rather than a std::string, so nothing is built inside the handler; sizeof minus
  // 1 leaves out the terminating zero. After the message the default action is restored and the
  // signal raised again. It is blocked while this handler runs, so it takes effect on return, and
  // whoever started the process sees death by the original signal instead of a normal exit.
  static const char kSaid[] = "fuzz: the input that failed is in the crash file\n";
  (void)!::write(2, kSaid, sizeof kSaid - 1);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// Tokens and numbers that the project's parsers treat specially.
const std::vector<std::string>& Dictionary() {
  // Built once, on the first call, and shared by reference afterwards. The single zero byte is
  // made with the count constructor because a "\0" literal would be read as an empty string.
  static const std::vector<std::string> words = {"0",
                                                 "-1",
                                                 "1",
                                                 "2",
                                                 "2000",
                                                 "2001",
                                                 "2147483647",
                                                 "-2147483648",
                                                 "4294967296",
                                                 "18446744073709551616",
                                                 "1e308",
                                                 "-1e308",
                                                 "1e-45",
                                                 "nan",
                                                 "inf",
                                                 "0.005",
                                                 "NaN",
                                                 "\"",
                                                 "\\",
                                                 "\\u0000",
                                                 "{",
                                                 "}",
                                                 "[",
                                                 "]",
                                                 ",",
                                                 ":",
                                                 "null",
                                                 "true",
                                                 "false",
                                                 "//",
                                                 "/*",
                                                 "*/",
                                                 "\"$",
                                                 "\"@",
                                                 ":",
                                                 "/",
                                                 "#",
                                                 ".",
                                                 "\n",
                                                 "\r\n",
                                                 "\t",
                                                 " ",
                                                 std::string(1, '\0'),
                                                 "\"objects\"",
                                                 "\"components\"",
                                                 "\"fields\"",
                                                 "\"type\"",
                                                 "\"children\"",
                                                 "\"template\"",
                                                 "\"parent\"",
                                                 "\"id\"",
                                                 "\"Enemy\"",
                                                 "\"GraphBuilder\"",
                                                 "\"GameManager\"",
                                                 "\"$Walker\"",
                                                 "\n//--- ",
                                                 "place",
                                                 "upgrade",
                                                 "remove",
                                                 "undo",
                                                 "pause",
                                                 "play",
                                                 "archer",
                                                 "SQLite format 3",
                                                 std::string(64, '.'),
                                                 std::string(64, '#')};
  return words;
}

// Derives inputs from the seeds with one generator. Each draw advances it, so an input depends on
// all the draws before it: the same build with the same seed number, seed files and size limit
// repeats the same sequence, and adding or reordering a draw changes everything after it.
class Mutator {
 public:
  explicit Mutator(std::uint64_t seed) : random_(seed) {}

  // Works on a copy, leaving the seeds untouched for later calls. Without seeds it starts from an
  // empty input, which the inserting steps can still grow.
  Bytes Mutate(const std::vector<Bytes>& seeds, std::size_t maxSize) {
    Bytes out = seeds.empty() ? Bytes{} : seeds[Below(seeds.size())];
    // One to eight steps are stacked on the same copy, so a later step can damage what an earlier
    // one inserted.
    const int rounds = 1 + static_cast<int>(Below(8));
    for (int r = 0; r < rounds; ++r) Step(out, seeds);
    // The limit is applied once, after the last step; in between, insertions and splices may
    // exceed it.
    if (out.size() > maxSize) out.resize(maxSize);
    return out;
  }

 private:
  // A number from 0 to n - 1. For n == 0 it returns 0 without a draw, which avoids a division by
  // zero.
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : random_() % n; }

  // Applies one random change in place. Steps that need an existing byte do nothing on an empty
  // input, so a round can leave it as it was.
  void Step(Bytes& b, const std::vector<Bytes>& seeds) {
    // Nine equally likely values: dictionary words own two of them (5 and 6), and the default case
    // is reached only by 8.
    switch (Below(9)) {
      case 0:  // flip a bit
        if (!b.empty()) b[Below(b.size())] ^= static_cast<std::uint8_t>(1u << Below(8));
        break;
      case 1:  // replace a byte
        if (!b.empty()) b[Below(b.size())] = static_cast<std::uint8_t>(Below(256));
        break;
      case 2:  // insert a byte
        // The + 1 makes the end a valid position, so this can append and also works on an empty
        // input.
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(Below(b.size() + 1)),
                 static_cast<std::uint8_t>(Below(256)));
        break;
      case 3: {  // remove a run
        if (b.empty()) break;
        const std::size_t at = Below(b.size());
        // at is below the size, so at least one byte remains and the run never passes the end.
        // With 10 bytes and at = 7, min(16, 3) gives 3 and n is 1 to 3.
        const std::size_t n = 1 + Below(std::min<std::size_t>(16, b.size() - at));
        b.erase(b.begin() + static_cast<std::ptrdiff_t>(at),
                b.begin() + static_cast<std::ptrdiff_t>(at + n));
        break;
      }
      case 4: {  // duplicate a run in place
        if (b.empty()) break;
        const std::size_t at = Below(b.size());
        const std::size_t n = 1 + Below(std::min<std::size_t>(64, b.size() - at));
        // The run is copied out first, because vector::insert must not be given a range from the
        // vector it is changing.
        const Bytes run(b.begin() + static_cast<std::ptrdiff_t>(at),
                        b.begin() + static_cast<std::ptrdiff_t>(at + n));
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
        break;
      }
      case 5:
      case 6: {  // insert or overwrite with a dictionary word
        const std::string& w = Dictionary()[Below(Dictionary().size())];
        const std::size_t at = Below(b.size() + 1);
        // Half the time the word is inserted; otherwise it overwrites, but only where it fits. A
        // 4-byte word at 7 in a 10-byte input would end at 11, so it is inserted instead.
        if (Below(2) == 0 || at + w.size() > b.size()) {
          b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), w.begin(), w.end());
        } else {
          std::copy(w.begin(), w.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        }
        break;
      }
      case 7: {  // splice: this input's head onto another seed's tail
        if (seeds.empty()) break;
        const Bytes& other = seeds[Below(seeds.size())];
        // Either part may be empty or whole. Keeping 4 bytes here and taking a 20-byte seed from
        // 15 gives 4 + 5 = 9 bytes. The tail comes from an unmutated seed, while the head carries
        // the earlier steps.
        const std::size_t keep = Below(b.size() + 1);
        const std::size_t from = Below(other.size() + 1);
        b.resize(keep);
        b.insert(b.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
        break;
      }
      default: {  // cut the input short
        // The new length is below the old one, so at least one byte goes and the result may be
        // empty.
        if (!b.empty()) b.resize(Below(b.size()));
        break;
      }
    }
  }

  std::mt19937_64 random_;  // the run's mutations
};

// Adds one file as one seed, or every regular file below a folder, by calling itself for each. A
// path that can't be read ends the program with status 2.
void AddSeeds(const fs::path& path, std::vector<Bytes>& seeds) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(path, ec)) {
      if (e.is_regular_file(ec)) files.push_back(e.path());
    }
    // Directory iteration has no guaranteed order, and Mutate picks seeds by index.
    std::sort(files.begin(), files.end());  // the same order, so the same run
    for (const fs::path& f : files) AddSeeds(f, seeds);
    return;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "fuzz: cannot read seed %s\n", path.string().c_str());
    std::exit(2);
  }
  seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Publishes the input to OnCrash before the target sees it. Only a pointer is kept, so the bytes
// must stay alive and unchanged until the target returns.
void Run(const Bytes& input) {
  gInput = input.data();
  gInputSize = input.size();
  LLVMFuzzerTestOneInput(input.data(), input.size());
}

}  // namespace

int main(int argc, char** argv) {
  // A negative value means that limit was not given.
  long long runs = -1;
  double seconds = -1;
  std::uint64_t seed = 1;
  std::size_t maxSize = 64 * 1024;
  std::vector<Bytes> seeds;
  const std::string name = fs::path(argv[0]).filename().string();
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    // An option that lacks its value matches none of the branches that need one and ends up
    // reported as unknown.
    const bool hasValue = i + 1 < argc;
    if (a == "--runs" && hasValue) {
      runs = std::atoll(argv[++i]);
    } else if (a == "--seconds" && hasValue) {
      seconds = std::atof(argv[++i]);
    } else if (a == "--seed" && hasValue) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--max-size" && hasValue) {
      maxSize = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--crash-file" && hasValue) {
      std::snprintf(gCrashPath, sizeof gCrashPath, "%s", argv[++i]);
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "fuzz: unknown option %s\n", argv[i]);
      return 2;
    } else {
      AddSeeds(argv[i], seeds);
    }
  }
  // With neither limit the loop below would not end. If both are given, the one reached first
  // stops it.
  if (runs < 0 && seconds < 0) runs = 1000;
  // Reached with the default still in place, the path gets this program's file name, so that
  // targets run in one folder keep separate crash files.
  if (std::strcmp(gCrashPath, "fuzz-crash") == 0) {
    std::snprintf(gCrashPath, sizeof gCrashPath, "fuzz-crash-%s", name.c_str());
  }
  // Zeroed, so there are no flags and no extra blocked signals. SIGABRT matters as much as the
  // memory faults: the targets call abort when a check fails, and an uncaught exception ends there
  // too.
  struct sigaction action {};
  action.sa_handler = OnCrash;
  for (int s : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) sigaction(s, &action, nullptr);

  // Every seed once as it is, then mutations.
  long long done = 0;
  // Seeds run whatever the limits are, and they count towards --runs: 5 seeds with --runs 100
  // leave 95 mutated inputs. One seed with --runs 1 leaves none, which is what makes a replay
  // exact.
  for (const Bytes& s : seeds) {
    Run(s);
    ++done;
  }
  Mutator mutator(seed);
  // Started after the seeds, so --seconds measures mutated inputs only.
  const auto start = std::chrono::steady_clock::now();
  const auto timeUp = [&] {
    return seconds >= 0 &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >=
               seconds;
  };
  // Time is checked between inputs, so the last one may finish after the limit.
  while ((runs < 0 || done < runs) && !timeUp()) {
    Run(mutator.Mutate(seeds, maxSize));
    ++done;
  }
  std::printf("%s: %lld inputs from %zu seeds, no crash\n", name.c_str(), done, seeds.size());
  return 0;
}
