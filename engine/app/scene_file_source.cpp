// Scenes from files, at once or in steps, and the scene list.
#include "engine/app/scene_file_source.h"

#include <algorithm>

#include "engine/data/asset_name.h"
#include "engine/data/json_file.h"
#include "engine/data/scene_loader.h"
#include "engine/data/template_library.h"

namespace gk {

namespace {

// The template names a document mentions ("$Name" strings), in order of appearance.
void CollectTemplateNames(const Json& value, std::vector<std::string>& names) {
  // Only the first mention of a template is kept, so each gets a single load step: "$Tower" twice
  // and a lone "$" give just "Tower".
  if (value.is_string()) {
    const auto& s = value.get_ref<const std::string&>();
    if (s.size() > 1 && s[0] == '$' && IsValidAssetName(s.substr(1)) &&
        std::find(names.begin(), names.end(), s.substr(1)) == names.end()) {
      names.push_back(s.substr(1));
    }
    return;
  }
  if (value.is_structured()) {
    // Walking a JSON object yields its values, so keys are never taken for template names.
    for (const auto& item : value) CollectTemplateNames(item, names);
  }
}

// One scene file's build: parse, then the templates it names one at a time, then the objects.
class FileSceneJob final : public SceneBuildJob {
 public:
  // The path is built from the members, as the parameters have been moved from by then. That works
  // only while assetsDir_ and name_ are declared before path_. Nothing is opened until the first
  // Step.
  FileSceneJob(Context& context, std::string assetsDir, std::string name, int buildIndex)
      : context_(context),
        assetsDir_(std::move(assetsDir)),
        name_(std::move(name)),
        buildIndex_(buildIndex),
        path_(assetsDir_ + "/scenes/" + name_ + ".json") {}

  float Step() override {
    // Extra calls after the end do nothing, so the stored result stays as it is.
    if (finished()) return 1;
    if (stage_ == Stage::kParse) {
      Parse();
    } else if (nextTemplate_ < templateNames_.size()) {
      // Errors wait for the build, which names the object and field that refer to it.
      (void)Templates().Get(templateNames_[nextTemplate_++]);
    } else {
      // Reached once all collected names are used up, or right after the parse when there are
      // none.
      BuildObjects();
    }
    return Progress();
  }
  [[nodiscard]] bool finished() const override { return stage_ == Stage::kDone; }
  // Moves the outcome out, so the scene can be taken only once.
  SceneBuild Take() override { return std::move(result_); }

  // Runs every step at once.
  SceneBuild RunAll() {
    while (!finished()) Step();
    // Each Step leaves kParse, advances nextTemplate_ or ends in kDone, so the loop terminates and
    // the job is finished here.
    return Take();
  }

 private:
  // kTemplates also covers the object build, and kDone covers failure as well as success.
  enum class Stage { kParse, kTemplates, kDone };

  TemplateLibrary& Templates() { return TemplateLibrary::In(context_, assetsDir_ + "/templates"); }

  // Called only after a step, so the parse counts as done from the start. With two templates the
  // steps return 0.25, 0.5, 0.75 and 1. A failure also gives 1, so success shows only in the
  // result.
  [[nodiscard]] float Progress() const {
    if (finished()) return 1;
    const float steps = 2.0f + static_cast<float>(templateNames_.size());
    const float done = 1.0f + static_cast<float>(nextTemplate_);
    return done / steps;
  }

  void Fail(std::string error) {
    result_ = {nullptr, std::move(error)};
    stage_ = Stage::kDone;
  }

  void Parse() {
    // Checked before path_ is opened; a name such as "../x" ends the job here.
    if (!IsValidAssetName(name_)) {
      return Fail("scene name \"" + name_ +
                  "\" refused: only letters, digits, '_' and '-' are allowed");
    }
    TextFile file = ReadTextFile(path_);
    // Tested before the general error so that an absent file gets this message and not the
    // reader's.
    if (file.missing) return Fail(path_ + ": no such scene file");
    if (!file.error.empty()) return Fail(file.error);
    JsonParse parsed = ParseJsonText(file.text, path_);
    if (!parsed.error.empty()) return Fail(parsed.error);
    document_ = std::move(parsed.value);
    // The whole document is scanned before any template loads, which fixes the step count that
    // Progress divides by.
    CollectTemplateNames(document_, templateNames_);
    stage_ = Stage::kTemplates;
  }

  void BuildObjects() {
    SceneLoader loader(context_, &Templates());
    ObjectsBuild built = loader.BuildScene(document_, path_);
    if (!built.error.empty()) return Fail(built.error);
    // The scene is created only once the objects have built without error, so a failed build never
    // leaves a half-filled one. Ownership of each root then passes to it, in the loader's order.
    auto scene = std::make_unique<Scene>(context_, name_, buildIndex_);
    for (auto& root : built.roots) scene->AdoptRoot(std::move(root));
    result_ = {std::move(scene), {}};
    stage_ = Stage::kDone;
  }

  // Held by reference, so the context must outlive a job that is spread over several frames.
  Context& context_;                        // services for the new scene
  std::string assetsDir_;                   // <assets>
  std::string name_;                        // the scene's name
  int buildIndex_;                          // its place in the scene list, or -1
  std::string path_;                        // <assets>/scenes/<name>.json
  Stage stage_ = Stage::kParse;             // what the next step does
  Json document_;                           // the parsed file
  std::vector<std::string> templateNames_;  // templates to load before the build
  // Doubles as the number of template steps taken, which Progress reads.
  std::size_t nextTemplate_ = 0;            // the next of them
  SceneBuild result_;                       // the outcome, once done
};

}  // namespace

// All or nothing: on an error the list comes back empty. A valid but empty array is a success with
// no scenes.
SceneList ReadSceneList(const std::string& assetsDir) {
  SceneList out;
  const std::string path = assetsDir + "/scenes/scenes.json";
  TextFile file = ReadTextFile(path);
  if (!file.error.empty()) {
    out.error = file.missing ? path + ": no scene list" : file.error;
    return out;
  }
  JsonParse parsed = ParseJsonText(file.text, path);
  if (!parsed.error.empty()) {
    out.error = parsed.error;
    return out;
  }
  // Points into `parsed`, which must stay alive through the loop. An object without "scenes" is
  // left as it is and refused by the array check below.
  const Json* list = &parsed.value;
  if (parsed.value.is_object() && parsed.value.contains("scenes")) list = &parsed.value["scenes"];
  if (!list->is_array()) {
    out.error = path + ": expected a list of scene names, got " + ShortJson(*list);
    return out;
  }
  for (std::size_t i = 0; i < list->size(); ++i) {
    const Json& item = (*list)[i];
    const std::string where = path + ": entry " + std::to_string(i);
    // The type is tested first because get<std::string>() throws on a value that is not a string.
    if (!item.is_string() || !IsValidAssetName(item.get<std::string>())) {
      out.error =
          where + ": expected a scene name (letters, digits, '_' and '-'), got " + ShortJson(item);
      out.scenes.clear();
      return out;
    }
    const std::string name = item.get<std::string>();
    // A scene's position is its build index, so a repeated name would have two. ["A", "B", "A"]
    // fails at entry 2.
    if (std::find(out.scenes.begin(), out.scenes.end(), name) != out.scenes.end()) {
      out.error = where + ": \"" + name + "\" is listed twice";
      out.scenes.clear();
      return out;
    }
    out.scenes.push_back(name);
  }
  return out;
}

// Runs the same job as the staged source, to its end within one call, so both forms give the same
// scenes and messages.
SceneSource MakeFileSceneSource(std::string assetsDir) {
  return [dir = std::move(assetsDir)](Context& context, const std::string& name, int buildIndex) {
    return FileSceneJob(context, dir, name, buildIndex).RunAll();
  };
}

// Takes the path as given; `name` only labels the scene and plays no part in finding the file.
SceneBuild BuildSceneFile(Context& context, const std::string& assetsDir, const std::string& path,
                          const std::string& name, int buildIndex) {
  TextFile text = ReadTextFile(path);
  if (text.missing) return {nullptr, path + ": no such level file"};
  if (!text.error.empty()) return {nullptr, text.error};
  JsonParse parsed = ParseJsonText(text.text, path);
  if (!parsed.error.empty()) return {nullptr, parsed.error};
  // Templates are not fetched ahead here; the loader gets the library and the build happens in one
  // go.
  SceneLoader loader(context, &TemplateLibrary::In(context, assetsDir + "/templates"));
  ObjectsBuild built = loader.BuildScene(parsed.value, path);
  if (!built.error.empty()) return {nullptr, built.error};
  auto scene = std::make_unique<Scene>(context, name, buildIndex);
  for (auto& root : built.roots) scene->AdoptRoot(std::move(root));
  return {std::move(scene), {}};
}

// Hands back a job that has not started: the file is read in its first Step.
StagedSceneSource MakeStagedFileSceneSource(std::string assetsDir) {
  return [dir = std::move(assetsDir)](Context& context, const std::string& name,
                                      int buildIndex) -> std::unique_ptr<SceneBuildJob> {
    return std::make_unique<FileSceneJob>(context, dir, name, buildIndex);
  };
}

}  // namespace gk
