// Names of scene and template files. A name becomes part of a file path, so only letters,
// digits, '_' and '-' are allowed: no separators, no "..", nothing a shell or a path would
// read specially.
#pragma once

#include <string>

namespace gk {

[[nodiscard]] inline bool IsValidAssetName(const std::string& name) {
  if (name.empty() || name.size() > 128) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace gk
