// Reading the engine's JSON files (scenes, templates, the scene list): the text of a file, and
// its parse with // and /* */ comments allowed. Failures come back as messages that name the
// file, and for bad JSON the line and column.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace gk {

using Json = nlohmann::ordered_json;  // members keep the order they were written in

// A file's whole text, or why it could not be read.
struct TextFile {
  std::string text;
  std::string error;     // empty on success
  bool missing = false;  // the file does not exist (callers may word this themselves)
};

// The parsed document, or why it is not JSON.
struct JsonParse {
  Json value;
  std::string error;  // empty on success: "<file>: invalid JSON at line L, column C: ..."
};

[[nodiscard]] TextFile ReadTextFile(const std::string& path);
// `file` only labels the messages.
[[nodiscard]] JsonParse ParseJsonText(const std::string& text, const std::string& file);
// A short form of a value for messages: its JSON text, cut after a few dozen characters.
[[nodiscard]] std::string ShortJson(const Json& value);

}  // namespace gk
