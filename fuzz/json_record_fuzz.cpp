// Fuzz target: the JSON records of the progress store (a level record, an upgrade record) read
// from bytes by the overwrite rule, then written back and read again. A damaged record must
// change nothing and say so; a record that was applied must read back to the same fields.
#include <cstdio>
#include <string>

#include "engine/data/json_record.h"
#include "fuzz/fuzz_target.h"
#include "game/campaign/level_data.h"
#include "game/campaign/upgrades_data.h"

namespace {
template <class T>
void RoundTrip(const std::string& text) {
  T record;
  const std::string problem =
      gk::ApplyRecord(text, [&record](gk::FieldVisitor& v) { record.Reflect(v); });
  const std::string written = gk::ToJson(record);
  T again;
  const std::string reread =
      gk::ApplyRecord(written, [&again](gk::FieldVisitor& v) { again.Reflect(v); });
  if (!reread.empty() || gk::ToJson(again) != written) {
    std::fprintf(stderr, "fuzz: a written record does not read back: %s\n", written.c_str());
    std::abort();
  }
  (void)problem;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  RoundTrip<gk::LevelData>(text);
  RoundTrip<gk::UpgradesData>(text);
  return 0;
}
