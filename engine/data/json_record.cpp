// JSON records: writing fields compactly in declared order, and overwrite-on-read.
#include "engine/data/json_record.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace gk {

namespace {

// A float as the JSON number that reads back to exactly the same float: the shortest
// decimal form when it survives the trip through double, else the float's exact value.
Json FloatNumber(float f) {
  if (!std::isfinite(f)) return nullptr;  // JSON has no infinities; null keeps the field
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, f);
  if (ec == std::errc()) {
    const double shortest = std::strtod(std::string(buffer, end).c_str(), nullptr);
    if (static_cast<float>(shortest) == f) return shortest;
  }
  return static_cast<double>(f);
}

// Writes every field into a JSON value (an object, or one list element).
class RecordWriter final : public FieldVisitor {
 public:
  explicit RecordWriter(Json& out) : out_(&out) {}

  void Field(const char* n, bool& v) override { Put(n, v); }
  void Field(const char* n, int& v) override { Put(n, v); }
  void Field(const char* n, float& v) override { Put(n, FloatNumber(v)); }
  void Field(const char* n, std::string& v) override { Put(n, v); }
  void Field(const char* n, glm::vec2& v) override {
    Put(n, Json::array({FloatNumber(v.x), FloatNumber(v.y)}));
  }
  void Field(const char* n, glm::vec3& v) override {
    Put(n, Json::array({FloatNumber(v.x), FloatNumber(v.y), FloatNumber(v.z)}));
  }
  void Field(const char* n, glm::vec4& v) override {
    Put(n, Json::array({FloatNumber(v.x), FloatNumber(v.y), FloatNumber(v.z), FloatNumber(v.w)}));
  }
  void Field(const char* n, glm::ivec2& v) override { Put(n, Json::array({v.x, v.y})); }
  void Field(const char*, RefBase&, RefCast) override {}
  void Field(const char*, Prefab&) override {}
  void Struct(const char* n, Reflectable& value) override {
    Json inner = Json::object();
    RecordWriter writer(inner);
    value.Reflect(writer);
    Put(n, std::move(inner));
  }
  void List(const char* n, ListAccess& list) override {
    Json items = Json::array();
    for (std::size_t i = 0; i < list.size(); ++i) {
      Json element;
      RecordWriter writer(element);
      writer.element_ = true;
      list.VisitElement(writer, i);
      // A list of references writes nothing per element; keep the count anyway.
      items.push_back(std::move(element));
    }
    Put(n, std::move(items));
  }

 private:
  void Put(const char* name, Json value) {
    if (element_ || !name) {
      *out_ = std::move(value);
    } else {
      (*out_)[name] = std::move(value);
    }
  }

  Json* out_;             // the object (or element) being written
  bool element_ = false;  // writing one unnamed list element
};

bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

std::string RecordToJson(const ReflectFn& reflect) {
  Json out = Json::object();
  RecordWriter writer(out);
  reflect(writer);
  return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string ApplyRecord(const std::string& text, const ReflectFn& reflect) {
  if (IsBlank(text)) return {};
  JsonParse parse = ParseJsonText(text, "the text");
  if (!parse.error.empty()) return parse.error;
  const Json& parsed = parse.value;
  if (parsed.is_null()) return {};
  if (!parsed.is_object()) return "not a JSON object: " + ShortJson(parsed);
  JsonFieldReader::Options check;
  check.strict = false;
  check.write = false;
  std::string problem = JsonFieldReader::Read(parsed, reflect, check);
  if (!problem.empty()) return problem;
  JsonFieldReader::Options apply;
  apply.strict = false;
  return JsonFieldReader::Read(parsed, reflect, apply);
}

void ReportRecordProblem(const std::string& what, const std::string& problem) {
  std::fprintf(stderr, "gridkeep: %s left unchanged: %s\n", what.c_str(), problem.c_str());
}

}  // namespace gk
