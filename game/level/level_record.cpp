// LevelRecord: its JSON text.
#include "game/level/level_record.h"

namespace gk {

std::string LevelRecordJson(LevelRecord& record) {
  return "{\"starAmount\":" + std::to_string(record.starAmount) +
         ",\"isPassed\":" + (record.isPassed ? "true" : "false") + "}";
}

}  // namespace gk
