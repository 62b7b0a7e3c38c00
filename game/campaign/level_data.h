// LevelData: the handle through which level records reach the preference store. A level
// record is the compact JSON of `starAmount` and `isPassed` stored under the level's id, e.g.
// {"starAmount":2,"isPassed":true}; reading one overwrites the fields it names and leaves the
// rest alone.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/data/json_record.h"

namespace gk {

class LevelData : public Component {
  GK_COMPONENT(LevelData)

  int starAmount = 0;     // the best rating of the victories, 1 to 3
  bool isPassed = false;  // true once the level has been won

  void Reflect(FieldVisitor& v) override;

  // Stores this component's own record under `levelId`, replacing any earlier one.
  void Save(const std::string& levelId);
  // Stores the record of any object with reflected fields under `levelId`.
  template <ReflectsFields T>
  void Save(const std::string& levelId, T& objectToOwerwrite) {
    StoreText(levelId, ToJson(objectToOwerwrite));
  }
  // Applies the text stored under `levelId` to the object by the overwrite-on-read rule. A
  // missing key changes nothing; so does a damaged record, which is reported on stderr.
  // False only for a damaged record.
  template <ReflectsFields T>
  bool Load(const std::string& levelId, T& objectToOwerwrite) {
    return FromJsonOverwrite(ReadText(levelId), objectToOwerwrite,
                             "the record of level \"" + levelId + "\"");
  }

 private:
  void StoreText(const std::string& levelId, const std::string& text);
  // The stored text, or "" when the key is missing (or, reported, holds a number).
  [[nodiscard]] std::string ReadText(const std::string& levelId) const;
};

}  // namespace gk
