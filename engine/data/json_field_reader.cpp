// JsonFieldReader: JSON members into reflected fields, strictly or leniently.
#include "engine/data/json_field_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gk {

namespace {

// The value as an int when it is a whole number that fits.
bool AsInt(const Json& v, int& out) {
  // Tested before the signed case because nlohmann also reports unsigned numbers as integers. Read
  // as signed, 18446744073709551615 would turn into -1 and pass the range check.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(u);
    return true;
  }
  if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(i);
    return true;
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // A float counts when it has no fraction: 3.0 is read as 3, 3.5 is refused. The range is
    // checked before the cast, since casting a double that does not fit an int is undefined.
    if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max()) {
      return false;
    }
    out = static_cast<int>(d);
    return true;
  }
  return false;
}

// The value as a float when it is a number a float can hold.
bool AsFloat(const Json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  // Beyond half a step above the largest float a double rounds to infinity.
  static const double kLimit = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
  // The limit itself is refused too: it lies halfway between the largest float and the next step,
  // and the tie rounds to infinity.
  if (!std::isfinite(d) || std::abs(d) >= kLimit) return false;
  out = static_cast<float>(d);
  return true;
}

std::string Join(const std::vector<std::string>& names) {
  std::string s;
  for (const auto& n : names) {
    if (!s.empty()) s += ", ";
    s += n;
  }
  return s.empty() ? "(none)" : s;
}

// Keeps a field's name on the path while its value is read (list elements have no name;
// their "[i]" is pushed by the list).
class PathScope {
 public:
  // A null name pushes nothing and leaves path_ null, so the destructor pops exactly what was
  // pushed, on early returns as well.
  PathScope(std::vector<std::string>& path, const char* name) : path_(name ? &path : nullptr) {
    if (path_) path_->emplace_back(name);
  }
  // A copy would pop the same name a second time.
  PathScope(const PathScope&) = delete;
  PathScope& operator=(const PathScope&) = delete;
  ~PathScope() {
    if (path_) path_->pop_back();
  }

 private:
  std::vector<std::string>* path_;  // nullptr when nothing was pushed
};

}  // namespace

// Each call uses a fresh reader. When writing, fields read before the first problem keep their new
// values, so a caller that needs all or nothing makes a dry run first.
std::string JsonFieldReader::Read(const Json& object, const ReflectFn& reflect,
                                  const Options& options) {
  JsonFieldReader reader(options);
  if (!object.is_object()) return "expected an object of fields, got " + ShortJson(object);
  reader.ReadObject(object, reflect);
  return reader.error_;
}

void JsonFieldReader::ReadObject(const Json& object, const ReflectFn& reflect) {
  frames_.push_back(Frame{&object, nullptr, {}, {}});
  reflect(*this);
  // Fetched only after reflect has run: nested structs and lists push onto frames_, which may move
  // its storage and leave an earlier reference dangling.
  Frame& frame = frames_.back();
  // After an error Take stops recording fields, so this check would then blame members that do
  // have a field.
  if (options_.strict && error_.empty()) {
    for (const auto& [key, value] : object.items()) {
      if (std::find(frame.seen.begin(), frame.seen.end(), key) != frame.seen.end()) continue;
      path_.push_back(key);
      Fail("no such field; the fields here are: " + Join(frame.fieldNames));
      path_.pop_back();
      break;
    }
  }
  frames_.pop_back();
}

const Json* JsonFieldReader::Take(const char* name) {
  // Once a problem is recorded, each later field finds no value and leaves its target alone, so
  // reflect can run to its end without harm.
  if (!error_.empty() || frames_.empty()) return nullptr;
  Frame& frame = frames_.back();
  if (!name) return frame.element;
  // Recorded even when the object lacks the member, so that the unknown-member message can list
  // every field.
  frame.fieldNames.emplace_back(name);
  if (!frame.object) return nullptr;
  auto it = frame.object->find(name);
  if (it == frame.object->end()) return nullptr;
  frame.seen.emplace_back(name);
  if (it->is_null() && !options_.strict) return nullptr;  // a record's null keeps the value
  return &*it;
}

std::string JsonFieldReader::Path() const {
  std::string s;
  for (const auto& part : path_) {
    // An index attaches without a dot: "waves", "[0]", "amount" becomes "waves[0].amount".
    if (!s.empty() && part.front() != '[') s += '.';
    s += part;
  }
  return s;
}

// Keeps the first problem. The path is taken at the moment of the call, so callers must still hold
// their PathScope.
void JsonFieldReader::Fail(const std::string& problem) {
  if (!error_.empty()) return;
  error_ = "field \"" + Path() + "\": " + problem;
}

void JsonFieldReader::Expected(const char* what, const Json& got) {
  Fail(std::string("expected ") + what + ", got " + ShortJson(got));
}

void JsonFieldReader::Field(const char* name, bool& value) {
  const Json* v = Take(name);
  if (!v) return;
  const PathScope scope(path_, name);
  if (!v->is_boolean()) return Expected("true or false", *v);
  if (options_.write) value = v->get<bool>();
}

void JsonFieldReader::Field(const char* name, int& value) {
  const Json* v = Take(name);
  if (!v) return;
  const PathScope scope(path_, name);
  int i = 0;
  if (!AsInt(*v, i)) return Expected("a whole number (32-bit)", *v);
  if (options_.write) value = i;
}

void JsonFieldReader::Enum(const char* name, int& value, int count) {
  const Json* v = Take(name);
  if (!v) return;
  const PathScope scope(path_, name);
  int i = 0;
  // With a count of 3 the values 0, 1 and 2 pass, and 3 is refused with "one of the values 0 to
  // 2".
  if (!AsInt(*v, i) || i < 0 || i >= count) {
    return Expected(("one of the values 0 to " + std::to_string(count - 1)).c_str(), *v);
  }
  if (options_.write) value = i;
}

void JsonFieldReader::Field(const char* name, float& value) {
  const Json* v = Take(name);
  if (!v) return;
  const PathScope scope(path_, name);
  float f = 0;
  if (!AsFloat(*v, f)) return Expected("a number", *v);
  if (options_.write) value = f;
}

void JsonFieldReader::Field(const char* name, std::string& value) {
  const Json* v = Take(name);
  if (!v) return;
  const PathScope scope(path_, name);
  if (!v->is_string()) return Expected("a string", *v);
  if (options_.write) value = v->get<std::string>();
}

template <class Vec, int N>
void JsonFieldReader::ReadVector(const char* name, Vec& value, const char* shape) {
  const Json* v = Take(name);
  if (!v) return;
  const PathScope scope(path_, name);
  if (!v->is_array() || v->size() != N) return Expected(shape, *v);
  // Filled completely before value is assigned, so a bad third component does not leave the first
  // two changed.
  Vec read{};
  for (int i = 0; i < N; ++i) {
    const Json& e = (*v)[static_cast<std::size_t>(i)];
    if constexpr (std::is_same_v<typename Vec::value_type, int>) {
      if (!AsInt(e, read[i])) return Expected(shape, *v);
    } else {
      if (!AsFloat(e, read[i])) return Expected(shape, *v);
    }
  }
  if (options_.write) value = read;
}

void JsonFieldReader::Field(const char* name, glm::vec2& value) {
  ReadVector<glm::vec2, 2>(name, value, "[x, y]");
}
void JsonFieldReader::Field(const char* name, glm::vec3& value) {
  ReadVector<glm::vec3, 3>(name, value, "[x, y, z]");
}
void JsonFieldReader::Field(const char* name, glm::vec4& value) {
  ReadVector<glm::vec4, 4>(name, value, "[r, g, b, a] (or [x, y, z, w])");
}
void JsonFieldReader::Field(const char* name, glm::ivec2& value) {
  ReadVector<glm::ivec2, 2>(name, value, "[x, y] of whole numbers");
}

void JsonFieldReader::Field(const char* name, RefBase& ref, RefCast cast) {
  if (!options_.strict) {
    Take(name);  // references mean nothing outside their file: records skip them
    return;
  }
  const Json* v = Take(name);
  if (!v) return;
  const PathScope scope(path_, name);
  // Strict reading lets null through Take, and here null or "" clears the reference. That comes
  // before the resolver check, so an empty reference needs no resolver.
  if (v->is_null() || (v->is_string() && v->get<std::string>().empty())) {
    if (options_.write) ref.Reset();
    return;
  }
  // The empty string was handled above, so front() has a character to look at.
  if (!v->is_string() || v->get<std::string>().front() != '@') {
    return Expected("a reference \"@id\" or \"@id:Component\" (or null)", *v);
  }
  if (!options_.resolver) return Fail("references cannot be read here");
  // A dry run resolves into this instead, so a bad reference is still reported while the field
  // keeps its target.
  RefBase scratch;
  const std::string problem =
      options_.resolver->ResolveRef(v->get<std::string>(), options_.write ? ref : scratch, cast);
  if (!problem.empty()) Fail(problem);
}

void JsonFieldReader::Field(const char* name, Prefab& prefab) {
  if (!options_.strict) {
    Take(name);  // template references are resolved only by scene and template files
    return;
  }
  const Json* v = Take(name);
  if (!v) return;
  const PathScope scope(path_, name);
  // As with references, null or "" empties the field and works without a resolver.
  if (v->is_null() || (v->is_string() && v->get<std::string>().empty())) {
    if (options_.write) prefab = Prefab{};
    return;
  }
  if (!v->is_string() || v->get<std::string>().front() != '$') {
    return Expected("a template reference \"$TemplateName\" (or null)", *v);
  }
  if (!options_.resolver) return Fail("template references cannot be read here");
  Prefab scratch;
  const std::string problem =
      options_.resolver->ResolvePrefab(v->get<std::string>(), options_.write ? prefab : scratch);
  if (!problem.empty()) Fail(problem);
}

void JsonFieldReader::Struct(const char* name, Reflectable& value) {
  const Json* v = Take(name);
  if (!v) return;
  const PathScope scope(path_, name);
  if (!v->is_object()) return Expected("an object of fields", *v);
  // Pushes a frame of its own, so unknown members are checked against the struct's fields, while
  // the scope above keeps the struct's name at the front of the path.
  ReadObject(*v, [&value](FieldVisitor& visitor) { value.Reflect(visitor); });
}

void JsonFieldReader::List(const char* name, ListAccess& list) {
  const Json* v = Take(name);
  if (!v) return;
  const PathScope scope(path_, name);
  if (!v->is_array()) return Expected("a list [ ... ]", *v);
  const std::size_t n = v->size();
  const std::size_t had = list.size();
  // A list is replaced whole. A dry run grows it for the check and gives the room back.
  if (options_.write) {
    // Emptied first, so that an old element does not lend its values to a new one whose object
    // leaves members out.
    list.resize(0);
    list.resize(n);
  } else if (n > had) {
    list.resize(n);
  }
  for (std::size_t i = 0; i < n && error_.empty(); ++i) {
    // This frame has an element and no object, so a field visited with a null name receives the
    // element itself. A struct element then adds its own object frame on top.
    frames_.push_back(Frame{nullptr, &(*v)[i], {}, {}});
    path_.push_back("[" + std::to_string(i) + "]");
    list.VisitElement(*this, i);
    path_.pop_back();
    frames_.pop_back();
  }
  // Reached after a failed element too, because the loop ends on an error instead of returning.
  if (!options_.write && n > had) list.resize(had);
}

}  // namespace gk
