// The run retold for a person: a line a wave, told in wave order once the wave's enemies are
// all gone, and a closing sentence, read from the very event lines gridkeep-sim prints.
#include "game/autoplay/readable_events.h"

#include <gtest/gtest.h>
#include <stdlib.h>  // Required for: mkdtemp

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The inner block destroys the stream and its buffer before `out` is read, so text written as late
// as the buffer's destructor is still in the result.
std::string Retold(const std::string& lines) {
  std::ostringstream out;
  {
    gk::ReadableStream retold(out);
    // ReadableStream serves as the stream buffer of an ordinary ostream, so the lines go in
    // through `<<` just as a program would print them.
    std::ostream in(&retold);
    in << lines;
  }
  return out.str();
}

TEST(ReadableEvents, TellsEachWaveInOrderOnceItsEnemiesAreGoneThenTheVictory) {
  // Wave 1's troll (id 2) is still walking when wave 2's goblin dies: wave 2 waits for it.
  const std::string lines =
      R"({"t":20.000,"frame":1200,"event":"wave","wave":1,"of":2}
{"t":20.500,"frame":1230,"event":"spawn","id":1,"enemy":"Goblin","x":1,"z":2}
{"t":21.000,"frame":1260,"event":"spawn","id":2,"enemy":"Troll","x":1,"z":2}
{"t":30.000,"frame":1800,"event":"death","id":1,"coins":15}
{"t":30.000,"frame":1800,"event":"coins","coins":415,"change":15}
{"t":40.000,"frame":2400,"event":"wave","wave":2,"of":2}
{"t":40.500,"frame":2430,"event":"spawn","id":3,"enemy":"Goblin","x":1,"z":2}
{"t":50.000,"frame":3000,"event":"death","id":3,"coins":15}
{"t":50.000,"frame":3000,"event":"coins","coins":430,"change":15}
{"t":60.000,"frame":3600,"event":"arrival","id":2,"damage":35,"health":165}
{"t":60.000,"frame":3600,"event":"victory","stars":2,"health":82.5}
{"event":"summary","result":"victory","stars":2,"t":185.000,"spawned":3,"killed":2,"arrived":1,"coins":430,"towers":{}}
)";
  // Wave 1 shows 430 coins, not the 415 it had after its own kill, because its line waits for the
  // troll's arrival at frame 3600, when wave 2's 15 coins are already counted. Health 82.5 rounds
  // to 83, and 185 seconds read as 3:05.
  EXPECT_EQ(Retold(lines),
            "Wave 1 of 2: 1 killed, 1 leaked; 430 coins, keep health 83 %\n"
            "Wave 2 of 2: 1 killed, 0 leaked; 430 coins, keep health 83 %\n"
            "Victory with 2 stars in 3:05: 2 of 3 enemies killed, keep health 83 %.\n");
}

TEST(ReadableEvents, ADefeatTellsWhatWasLeftAndOtherLinesPassThrough) {
  const std::string lines =
      R"(not an event
{"t":20.000,"frame":1200,"event":"wave","wave":1,"of":6}
{"t":20.500,"frame":1230,"event":"spawn","id":7,"enemy":"Orc","x":1,"z":2}
{"t":20.500,"frame":1230,"event":"spawn","id":8,"enemy":"Orc","x":1,"z":2}
{"t":21.000,"frame":1260,"event":"place","tower":"archer","x":3,"y":4,"accepted":true}
{"t":30.000,"frame":1800,"event":"arrival","id":7,"damage":20,"health":-5}
{"t":30.000,"frame":1800,"event":"defeat"}
{"event":"summary","result":"defeat","stars":0,"t":30.000,"spawned":2,"killed":0,"arrived":1,"coins":0,"towers":{}}
)";
  // Orc 8 neither dies nor arrives, so the run's end has to release the wave's line and count it
  // as still on the field. Health -5 is shown as 0 %, the coins part is absent as no coins event
  // came, and the accepted `place` event adds no line.
  EXPECT_EQ(Retold(lines),
            "not an event\n"
            "Wave 1 of 6: 0 killed, 1 leaked, 1 still on the field; keep health 0 %\n"
            "Defeat in wave 1 of 6 at 0:30: the keep fell; 0 of 2 enemies killed.\n");
}

// Runs gridkeep-sim with `arguments` and returns its standard output.
std::string Sim(const std::string& arguments) {
  // mkdtemp overwrites the X's in place, so the pattern must be a writable string.
  std::string pattern =
      (std::filesystem::temp_directory_path() / "gk-readable-XXXXXX").string();
  const std::filesystem::path folder = mkdtemp(pattern.data());
  // The paths are quoted against spaces, while `arguments` stays bare so that the shell splits it
  // into separate options. Error output is dropped to keep it out of the compared text.
  const std::string command = "'" + std::string(GK_BINARY_DIR) + "/apps/gridkeep-sim' " +
                              arguments + " --data-dir '" + folder.string() + "' 2>/dev/null";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // pclose waits for the program to end, so the folder is not removed under a running game.
    pclose(pipe);
  }
  std::filesystem::remove_all(folder);
  return out;
}

TEST(ReadableEvents, TheProgramsReadableRunIsItsEventLinesRetold) {
  const std::string json = Sim("--level Level1 --seed 5 --bot greedy");
  const std::string readable = Sim("--level Level1 --seed 5 --bot greedy --readable");
  // Two separate runs are compared, so this also relies on seed 5 giving the same game twice. The
  // summary check above keeps two empty outputs from passing as equal.
  ASSERT_NE(json.find("\"event\":\"summary\""), std::string::npos) << json;
  EXPECT_EQ(readable, Retold(json));
  EXPECT_NE(readable.find("Wave 6 of 6: "), std::string::npos) << readable;
  EXPECT_NE(readable.find("Victory with "), std::string::npos) << readable;
  // Lines that are not recognised pass through unchanged, so a brace here would reveal an event
  // line copied instead of retold.
  EXPECT_EQ(readable.find('{'), std::string::npos) << readable;
}

}  // namespace
