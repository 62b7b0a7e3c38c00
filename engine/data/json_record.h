// JSON records: the text form in which the progress store keeps a component's or a plain
// record's fields.
//
//   std::string text = gk::ToJson(levelRecord);          // {"starAmount":3,"isPassed":true}
//   gk::FromJsonOverwrite(text, entry, "record \"Level1\"");
//
// Writing: compact (no spaces), the reflected fields in declaration order, enums as ints,
// floats in the shortest form that reads back to the same float, vectors as [x,y,z], nested
// records as objects, lists as arrays. References and template references are not written:
// they mean something only inside their scene or template file.
// Reading overwrites: members present overwrite their field, absent ones keep its value,
// unknown members are ignored, a null member keeps the field; an empty text (or "null")
// changes nothing. A text that is not a JSON object, or one whose member does not fit its
// field, changes nothing at all and is reported once on stderr.
#pragma once

#include <string>

#include "engine/data/json_field_reader.h"
#include "engine/core/reflect.h"

namespace gk {

template <class T>
concept ReflectsFields = requires(T& t, FieldVisitor& v) {
  t.Reflect(v);
};

// The compact record of the fields `reflect` lists.
[[nodiscard]] std::string RecordToJson(const ReflectFn& reflect);
// Applies a record to the fields `reflect` lists: "" when applied (or the text was empty),
// else why nothing was changed.
[[nodiscard]] std::string ApplyRecord(const std::string& text, const ReflectFn& reflect);

// The one stderr line of a refused record.
void ReportRecordProblem(const std::string& what, const std::string& problem);

template <ReflectsFields T>
[[nodiscard]] std::string ToJson(T& object) {
  return RecordToJson([&object](FieldVisitor& v) { object.Reflect(v); });
}

// True when the text was applied or was empty; false (with one line on stderr naming
// `what`) when it was refused and the object is unchanged.
template <ReflectsFields T>
bool FromJsonOverwrite(const std::string& text, T& object, const std::string& what = "record") {
  const std::string problem = ApplyRecord(text, [&object](FieldVisitor& v) { object.Reflect(v); });
  if (problem.empty()) return true;
  ReportRecordProblem(what, problem);
  return false;
}

}  // namespace gk
