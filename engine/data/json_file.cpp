// Reading and parsing the engine's JSON files.
#include "engine/data/json_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unordered_set>

namespace gk {

namespace {

// Line and column (both from 1) of a byte offset; nlohmann reports the offset after the
// character it stopped at.
void LineAndColumn(const std::string& text, std::size_t byte, int& line, int& column) {
  line = 1;
  column = 1;
  const std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
}

// nlohmann's message without its "[json.exception...] parse error at ...: " preamble.
std::string Reason(const std::string& what) {
  const std::size_t column = what.find("column ");
  const std::size_t colon = what.find(": ", column == std::string::npos ? 0 : column);
  std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
  std::replace_if(
      reason.begin(), reason.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return reason;  // one line, whatever the text held
}

}  // namespace

TextFile ReadTextFile(const std::string& path) {
  TextFile out;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    out.missing = true;
    out.error = path + ": no such file";
    return out;
  }
  if (std::filesystem::is_directory(path, ec)) {
    out.error = path + ": is a folder, not a file";
    return out;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    out.error = path + ": cannot be read (" + std::strerror(errno) + ")";
    return out;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    out.error = path + ": reading failed";
    return out;
  }
  out.text = buffer.str();
  return out;
}

JsonParse ParseJsonText(const std::string& text, const std::string& file) {
  JsonParse out;
  // A member written twice in one object would silently lose one value: name it instead.
  // Hashed, so an object of many members is checked in about the time it takes to read.
  std::vector<std::unordered_set<std::string>> keys;  // member names of the open objects
  std::string duplicate;
  // Nothing the files hold nests this deep; a text that does could exhaust the stack of the
  // recursive walks that follow (messages, template scans), so it is refused.
  constexpr int kMaxDepth = 256;
  bool tooDeep = false;
  // The parsed objects keep their members in order and find a member by walking them, so an
  // object of a hundred thousand members would take minutes to build: far more members than
  // any file holds are refused, as soon as they are met.
  constexpr std::size_t kMaxMembers = 10000;
  bool tooMany = false;
  auto watch = [&](int depth, Json::parse_event_t event, Json& parsed) {
    // Once the text is refused, nothing more is kept: the rest is only read through.
    if (tooDeep || tooMany || !duplicate.empty()) return false;
    if (depth > kMaxDepth) {
      tooDeep = true;
      return false;  // keeps the half-built value shallow
    }
    if (event == Json::parse_event_t::object_start) {
      keys.emplace_back();
    } else if (event == Json::parse_event_t::object_end) {
      if (!keys.empty()) keys.pop_back();
    } else if (event == Json::parse_event_t::key && !keys.empty()) {
      const auto& name = parsed.get_ref<const std::string&>();
      auto& open = keys.back();
      if (!open.insert(name).second) {
        duplicate = name;
        return false;
      }
      if (open.size() > kMaxMembers) {
        tooMany = true;
        return false;
      }
    }
    return true;
  };
  try {
    out.value = Json::parse(text, watch, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    if (tooDeep) {
      out.value = nullptr;
      out.error = file + ": nested more than " + std::to_string(kMaxDepth) + " levels deep";
    } else if (tooMany) {
      out.value = nullptr;
      out.error = file + ": an object holds more than " + std::to_string(kMaxMembers) + " members";
    } else if (!duplicate.empty()) {
      out.value = nullptr;
      out.error = file + ": member \"" + duplicate + "\" is written twice in one object";
    }
  } catch (const Json::parse_error& e) {
    int line = 0;
    int column = 0;
    LineAndColumn(text, e.byte, line, column);
    out.error = file + ": invalid JSON at line " + std::to_string(line) + ", column " +
                std::to_string(column) + ": " + Reason(e.what());
  } catch (const Json::exception& e) {
    out.error = file + ": invalid JSON: " + e.what();
  }
  return out;
}

std::string ShortJson(const Json& value) {
  std::string s = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  constexpr std::size_t kMax = 48;
  if (s.size() > kMax) s = s.substr(0, kMax) + "...";
  return s;
}

}  // namespace gk
