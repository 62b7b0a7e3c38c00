// UserLevels: listing, saving and building the player's own level files.
#include "game/editor/user_levels.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "engine/app/scene_file_source.h"
#include "engine/core/scene.h"
#include "engine/data/json_file.h"
#include "engine/data/scene_loader.h"
#include "engine/data/template_library.h"
#include "game/editor/level_draft.h"
#include "game/editor/level_editor.h"
#include "game/level/level_check.h"

namespace gk {

namespace fs = std::filesystem;

// The ranges are spelled out, so the locale can't let other letters in. Without dots or slashes a
// stem can't point outside the folder; 40 characters pass, 41 and the empty name do not.
bool UserLevels::IsSafeStem(const std::string& stem) {
  if (stem.empty() || stem.size() > 40) return false;
  return std::all_of(stem.begin(), stem.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// Searching backwards from position 0 can match only at the very start. The bare prefix passes
// too; its empty stem is refused later by IsSafeStem.
bool UserLevels::IsUserLevelScene(const std::string& scene) {
  return scene.rfind(kScenePrefix, 0) == 0;
}

std::vector<UserLevels::Entry> UserLevels::List() const {
  std::vector<Entry> out;
  std::error_code ec;
  if (!fs::is_directory(folder_, ec)) return out;
  for (const fs::directory_entry& file : fs::directory_iterator(folder_, ec)) {
    // Only the last extension counts, so a leftover Maze.json.part is skipped, its extension being
    // .part.
    if (file.path().extension() != ".json") continue;
    Entry entry;
    entry.stem = file.path().stem().string();
    if (!IsSafeStem(entry.stem)) {
      entry.error = file.path().filename().string() +
                    ": a level's file name holds only letters, digits and '_'";
    } else {
      const TextFile text = ReadTextFile(file.path().string());
      if (!text.error.empty() || text.missing) {
        entry.error = text.missing ? file.path().string() + ": could not be read" : text.error;
      } else {
        // A file that is no JSON at all says where it breaks; else what the editor misses.
        const JsonParse parsed = ParseJsonText(text.text, file.path().filename().string());
        const DraftRead read = LevelDraft::FromFileText(text.text, file.path().filename().string());
        entry.error = !parsed.error.empty() ? parsed.error : read.error;
        entry.title = read.draft.title;
      }
    }
    out.push_back(std::move(entry));
  }
  // Directory iteration has no set order. This compares bytes, so Zoo comes before apple.
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.stem < b.stem; });
  return out;
}

UserLevels::Saved UserLevels::Save(const LevelDraft& draft, bool replace) const {
  Saved out;
  const std::string stem = draft.FileStem();
  if (!IsSafeStem(stem)) {
    out.message = "Name the level first: its name needs a letter or a digit";
    return out;
  }
  const fs::path target = PathOf(stem);
  out.path = target.string();
  std::error_code ec;
  // Checked before anything is written, so a refusal leaves the folder as it was; the caller
  // repeats the call with `replace` set to go through.
  if (fs::exists(target, ec) && !replace) {
    out.exists = true;
    out.message = "A level file " + stem + ".json exists already: press Save again to replace it";
    return out;
  }
  fs::create_directories(folder_, ec);
  if (ec) {
    out.message = "Could not make the folder " + folder_.string() + ": " + ec.message();
    return out;
  }
  // Written beside the target and renamed over it, so a failed write leaves the old file.
  const fs::path part = folder_ / (stem + ".json.part");
  {
    // Binary mode keeps line ends the same on every platform. The block closes the stream before
    // the rename, which Windows can refuse for an open file.
    std::ofstream file(part, std::ios::binary | std::ios::trunc);
    file << draft.ToFileText();
    // Small texts may sit in the stream's buffer, so without the flush a full disk could go unseen
    // by the test below.
    file.flush();
    if (!file) {
      fs::remove(part, ec);
      out.message = "Could not write " + target.string();
      return out;
    }
  }
  fs::rename(part, target, ec);
  if (ec) {
    fs::remove(part, ec);
    out.message = "Could not write " + target.string() + ": " + ec.message();
    return out;
  }
  out.saved = true;
  out.message = "Saved as " + target.string();
  return out;
}

// The returned function owns `inner` and `assets`, so it can outlive this call. Failures come back
// as a null scene with a message.
SceneSource UserLevelSource(SceneSource inner, std::string assets) {
  return [inner = std::move(inner), assets = std::move(assets)](
             Context& context, const std::string& name, int index) -> SceneBuild {
    if (name == UserLevels::kEditorScene) {
      // The editor checks its drafts with the run's templates, and rates them with its files.
      (void)TemplateLibrary::In(context, assets + "/templates");
      auto scene = std::make_unique<Scene>(context, name, index);
      auto root = std::make_unique<GameObject>("LevelEditor");
      root->AttachUnawoken(std::make_unique<LevelEditor>());
      scene->AdoptRoot(std::move(root));
      return {std::move(scene), {}};
    }
    if (!UserLevels::IsUserLevelScene(name)) return inner(context, name, index);
    const UserLevels* levels = context.Find<UserLevels>();
    const std::string stem = name.substr(std::string(UserLevels::kScenePrefix).size());
    if (!levels) return {nullptr, "no folder of your own levels in this run"};
    // Tested before PathOf builds a path: Custom-Maze_2 gives the stem Maze_2 and goes on, while
    // Custom-../x gives ../x and stops here.
    if (!UserLevels::IsSafeStem(stem)) return {nullptr, "\"" + name + "\" names no level file"};
    SceneBuild build = BuildSceneFile(context, assets, levels->PathOf(stem).string(), name, index);
    if (!build.scene) return build;
    // A file can load and still break the level rules; the built scene is then dropped and only
    // the message returned.
    if (std::string error = CheckLevel(*build.scene); !error.empty()) return {nullptr, error};
    return build;
  };
}

}  // namespace gk
