// LevelRecord: its JSON text, through the engine's record writer.
#include "game/level/level_record.h"

#include "engine/data/json_record.h"

namespace gk {

std::string LevelRecordJson(LevelRecord& record) { return ToJson(record); }

}  // namespace gk
