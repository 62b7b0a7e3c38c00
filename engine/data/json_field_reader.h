// JsonFieldReader: puts the members of a JSON object into reflected fields, by field name.
// Scene and template files read strictly (every member must name a field, every value must
// fit, references and templates are resolved by the caller's resolver); the progress store's
// records read leniently (unknown members ignored, references skipped). A dry run checks a
// text without changing anything, so a record is applied whole or not at all.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/data/json_file.h"

namespace gk {

// Resolves the reference texts of scene and template files for a reader.
class ReferenceResolver {
 public:
  virtual ~ReferenceResolver() = default;
  // "@id" or "@id:Component" into `ref`; "" on success, else what is wrong.
  virtual std::string ResolveRef(const std::string& text, RefBase& ref, const RefCast& cast) = 0;
  // "$TemplateName" into `prefab`; "" on success, else what is wrong.
  virtual std::string ResolvePrefab(const std::string& text, Prefab& prefab) = 0;
};

using ReflectFn = std::function<void(FieldVisitor&)>;

class JsonFieldReader final : public FieldVisitor {
 public:
  struct Options {
    bool strict = true;                     // unknown members and nulls are errors
    bool write = true;                      // false: only check
    ReferenceResolver* resolver = nullptr;  // strict reads of references need one
  };

  // Reads `object`'s members into the fields `reflect` lists. Returns "" or the first problem,
  // as `field "waves[0].amount": expected a whole number, got "x"`.
  [[nodiscard]] static std::string Read(const Json& object, const ReflectFn& reflect,
                                        const Options& options);

  void Field(const char* name, bool& value) override;
  void Field(const char* name, int& value) override;
  void Field(const char* name, float& value) override;
  void Field(const char* name, std::string& value) override;
  void Field(const char* name, glm::vec2& value) override;
  void Field(const char* name, glm::vec3& value) override;
  void Field(const char* name, glm::vec4& value) override;
  void Field(const char* name, glm::ivec2& value) override;
  void Field(const char* name, RefBase& ref, RefCast cast) override;
  void Field(const char* name, Prefab& prefab) override;
  void Struct(const char* name, Reflectable& value) override;
  void List(const char* name, ListAccess& list) override;
  // A whole number from 0 to count - 1: a value past the enum's list would index past the
  // tables that the renderer and the game keep per value.
  void Enum(const char* name, int& value, int count) override;

 private:
  // One JSON object being read, or one list element (then `object` is nullptr).
  struct Frame {
    const Json* object = nullptr;         // the members, by name
    const Json* element = nullptr;        // the value of an unnamed list element
    std::vector<std::string> seen;        // member names that matched a field
    std::vector<std::string> fieldNames;  // every field listed, for the unknown-member message
  };

  explicit JsonFieldReader(const Options& options) : options_(options) {}
  // The value for this field, or nullptr when the object does not have it.
  const Json* Take(const char* name);
  // Reads the members of `object` through `reflect`, then checks for unknown members.
  void ReadObject(const Json& object, const ReflectFn& reflect);
  void Fail(const std::string& problem);
  void Expected(const char* what, const Json& got);
  [[nodiscard]] std::string Path() const;
  template <class Vec, int N>
  void ReadVector(const char* name, Vec& value, const char* shape);

  Options options_;                // how strictly, and whether to write
  std::vector<Frame> frames_;      // objects being read, innermost last
  std::vector<std::string> path_;  // field names and [i] of the value being read
  std::string error_;              // the first problem met
};

}  // namespace gk
