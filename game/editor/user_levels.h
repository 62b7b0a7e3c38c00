// UserLevels: the player's own levels, the files in the data folder's levels/ that the level
// editor writes. A context service: the game sets it up with the data folder before any scene
// loads. Each file plays as a scene named "Custom-" and its file name without ".json"; the
// editor itself is the scene "LevelEditor". UserLevelSource builds both and hands every
// other name on.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/scene_manager.h"

namespace gk {

struct LevelDraft;

class UserLevels {
 public:
  static constexpr const char* kScenePrefix = "Custom-";
  static constexpr const char* kEditorScene = "LevelEditor";

  // `folder`: where the files live (<data folder>/levels); made on the first save.
  explicit UserLevels(std::filesystem::path folder) : folder_(std::move(folder)) {}

  [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

  // One file of the folder: its name without ".json", the level's title, or what is wrong.
  struct Entry {
    std::string stem;
    std::string title;
    std::string error;  // empty when the file reads as a level
  };
  // The folder's .json files by name; an unreadable one is listed with its fault.
  [[nodiscard]] std::vector<Entry> List() const;

  struct Saved {
    bool saved = false;
    bool exists = false;   // not saved: a file of that name is there and `replace` was false
    std::string message;   // what happened, for the editor's status line
    std::string path;      // the file written (or refused)
  };
  // Writes the draft to <folder>/<FileStem>.json (whole or not at all). A file already there
  // is replaced only when `replace` is true.
  [[nodiscard]] Saved Save(const LevelDraft& draft, bool replace) const;

  // The scene that plays the file of that stem, and back.
  [[nodiscard]] static std::string SceneNameFor(const std::string& stem) { return kScenePrefix + stem; }
  [[nodiscard]] static bool IsUserLevelScene(const std::string& scene);
  [[nodiscard]] std::filesystem::path PathOf(const std::string& stem) const {
    return folder_ / (stem + ".json");
  }
  // True for a name the editor may write: letters, digits and '_', 1 to 40 of them.
  [[nodiscard]] static bool IsSafeStem(const std::string& stem);

  // When set, the next editor scene opens this file's level instead of a fresh field.
  std::string openNext;

 private:
  std::filesystem::path folder_;
};

// Builds "LevelEditor" and "Custom-NAME" scenes (with the templates of `assets`; a level is
// checked as every level is) and every other scene through `inner`.
[[nodiscard]] SceneSource UserLevelSource(SceneSource inner, std::string assets);

}  // namespace gk
