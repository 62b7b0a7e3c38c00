/*
 * Turns a stream of JSON event lines into English sentences, keeping only the tallies those
 * sentences need. Characters gather in the stream buffer until a newline; the finished line is
 * then parsed and handled by its "event" text. Wave, spawn, death and arrival events update counts
 * per wave, and the oldest waves are reported as soon as they are settled. A summary event reports
 * the remaining waves, adds the closing sentence and clears the tallies, as a level event also
 * does, so one object can retell several levels in turn.
 */
#include "game/autoplay/readable_events.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace gk {

namespace {

// Game time as m:ss.
std::string Clock(double seconds) {
  // Rounded before it is split, so the seconds part stays below 60: 59.6 becomes 60 and prints as
  // 1:00, not 0:60.
  const long total = std::lround(std::max(0.0, seconds));
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  return text;
}

std::string Count(long long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

void ReadableEvents::Reset() {
  waves_.clear();
  waveOf_.clear();
  wave_ = of_ = 0;
  coins_ = -1;
  keepHealth_ = 0;
  keepFull_ = 0;
  victoryHealth_ = -1;
}

std::string ReadableEvents::KeepHealth() const {
  if (keepFull_ <= 0) return "keep health 100 %";  // never hit
  // The health can be below 0 after the last hit, which shows as 0 %; 30 left of 40 shows as 75 %.
  const double percent = 100 * std::max(0.0, keepHealth_) / keepFull_;
  return "keep health " + std::to_string(std::lround(percent)) + " %";
}

void ReadableEvents::TellFinishedWaves(bool levelOver) {
  // In order: a wave is told once it spawns no more and none of its enemies is left, and
  // every wave before it was told.
  while (!waves_.empty()) {
    auto first = waves_.begin();
    const Wave& w = first->second;
    // With 8 spawned, 6 killed and 1 leaked, 1 is left: the wave waits, and so do the later ones
    // behind it.
    const int left = w.spawned - w.killed - w.leaked;
    if (!levelOver && (w.spawning || left > 0)) break;
    out_ << "Wave " << first->first << " of " << of_ << ": " << w.killed << " killed, "
         << w.leaked << " leaked";
    if (left > 0) out_ << ", " << left << " still on the field";
    out_ << "; ";
    if (coins_ >= 0) out_ << Count(coins_, "coin", "coins") << ", ";
    out_ << KeepHealth() << "\n";
    // Must stay last in the loop, since w refers into the erased entry.
    waves_.erase(first);
  }
}

void ReadableEvents::Line(std::string_view line) {
  // The false turns parse exceptions off: malformed text gives a value that is no object and is
  // passed through below.
  nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
  if (!e.is_object() || !e.contains("event") || !e["event"].is_string()) {
    out_ << line << "\n";
    return;
  }
  const std::string kind = e["event"];
  auto number = [&e](const char* key) { return e.value(key, 0.0); };
  auto id = [&e] { return e.value("id", -1LL); };
  if (kind == "wave") {
    wave_ = static_cast<int>(number("wave"));
    of_ = static_cast<int>(number("of"));
    // Wave 3 starting ends the spawning of waves 1 and 2, though their enemies may still be
    // walking.
    for (auto& [n, w] : waves_) w.spawning = n >= wave_ ? w.spawning : false;
    // The bare lookup creates the entry, so a wave without a single spawn still gets its line.
    waves_[wave_];
    TellFinishedWaves(false);
  } else if (kind == "spawn") {
    // Enemies that spawn before the first wave event count towards wave 1.
    const int wave = wave_ > 0 ? wave_ : 1;
    waveOf_[id()] = wave;
    ++waves_[wave].spawned;
  } else if (kind == "death" || kind == "arrival") {
    auto found = waveOf_.find(id());
    // An unknown id is ignored, and erasing a known one keeps a repeated event from counting
    // twice.
    if (found != waveOf_.end()) {
      Wave& w = waves_[found->second];
      ++(kind == "death" ? w.killed : w.leaked);
      waveOf_.erase(found);
    }
    if (kind == "arrival") {
      keepHealth_ = number("health");
      // The health is given after the hit, so 90 left and 10 damage make 100 in full.
      if (keepFull_ <= 0) keepFull_ = keepHealth_ + number("damage");
    }
    TellFinishedWaves(false);
  } else if (kind == "coins") {
    coins_ = static_cast<int>(number("coins"));
    TellFinishedWaves(false);
  } else if (kind == "victory") {
    // Held for the closing sentence, which the summary event writes.
    victoryHealth_ = number("health");
  } else if (kind == "shop") {
    out_ << "Bought " << Count(static_cast<long long>(number("bought")), "upgrade", "upgrades")
         << " in the shop.\n";
  } else if (kind == "level") {
    Reset();
    out_ << "\n" << e.value("level", std::string("?")) << " ("
         << Count(static_cast<long long>(number("stored")), "star", "stars")
         << " earned before):\n";
  } else if (kind == "locked") {
    out_ << e.value("level", std::string("?")) << " stays locked ("
         << Count(static_cast<long long>(number("stars")), "star", "stars") << " earned).\n";
  } else if (kind == "summary") {
    // Comes before the closing sentence and the Reset, which would drop the waves still untold.
    TellFinishedWaves(true);
    const std::string result = e.value("result", std::string());
    const std::string when = Clock(number("t"));
    const long long spawned = static_cast<long long>(number("spawned"));
    const long long killed = static_cast<long long>(number("killed"));
    const std::string enemies = std::to_string(killed) + " of " +
                                Count(spawned, "enemy", "enemies") + " killed";
    if (result == "victory") {
      out_ << "Victory with " << Count(static_cast<long long>(number("stars")), "star", "stars")
           << " in " << when << ": " << enemies << ", keep health "
           << std::lround(victoryHealth_ >= 0 ? victoryHealth_ : 100) << " %.\n";
    } else if (result == "defeat") {
      out_ << "Defeat in wave " << wave_ << " of " << of_ << " at " << when
           << ": the keep fell; " << enemies << ".\n";
    } else {
      out_ << "Unfinished at " << when << " in wave " << wave_ << " of " << of_ << ": "
           << enemies << ", " << KeepHealth() << ".\n";
    }
    Reset();
  } else if (kind == "campaign") {
    const std::string result = e.value("result", std::string());
    out_ << "\nCampaign " << (result == "complete" ? "complete" : "not complete") << ": "
         << static_cast<long long>(number("won")) << " of "
         << Count(static_cast<long long>(number("played")), "level", "levels") << " won, "
         << Count(static_cast<long long>(number("stars")), "star", "stars") << " in all.\n";
  }
  // The other events (towers placed, upgraded, removed; pause, speed) are not retold.
}

ReadableStream::~ReadableStream() {
  // Hands on a last line that ended without a newline.
  if (!line_.empty()) events_.Line(line_);
}

// No put area is ever set, so each character written arrives here.
ReadableStream::int_type ReadableStream::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  if (traits_type::to_char_type(c) == '\n') {
    events_.Line(line_);
    line_.clear();
  } else {
    line_ += traits_type::to_char_type(c);
  }
  return c;
}

}  // namespace gk
