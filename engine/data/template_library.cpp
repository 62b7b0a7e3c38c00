// TemplateLibrary: template files loaded once per run, with a guard against cycles.
#include "engine/data/template_library.h"

#include <algorithm>
#include <cassert>

#include "engine/data/asset_name.h"
#include "engine/data/json_file.h"
#include "engine/data/scene_loader.h"

namespace gk {

// The context is held by reference and passed on to each SceneLoader, so it must outlive the
// library.
TemplateLibrary::TemplateLibrary(Context& context, std::string folder)
    : context_(context), folder_(std::move(folder)) {}

TemplateLibrary& TemplateLibrary::In(Context& context, const std::string& folder) {
  // An existing library wins, so templates already loaded stay shared and their roots keep their
  // addresses.
  if (TemplateLibrary* found = context.Find<TemplateLibrary>()) return *found;
  return context.Own<TemplateLibrary>(context, folder);
}

TemplateLibrary::Lookup TemplateLibrary::Get(const std::string& name) {
  // The name becomes part of a file path below, so it is checked before anything uses it.
  if (!IsValidAssetName(name)) {
    return {
        {},
        "template name \"" + name + "\" refused: only letters, digits, '_' and '-' are allowed"};
  }
  // Finished templates return here without touching the disk. A template still loading is not in
  // templates_ yet, so a request for it falls through to the cycle test.
  if (auto it = templates_.find(name); it != templates_.end())
    return {{name, it->second.get()}, {}};
  // If A names B and B names A, loading_ holds A and B when A is asked for again, and the message
  // reads "A -> B -> A".
  if (std::find(loading_.begin(), loading_.end(), name) != loading_.end()) {
    std::string chain;
    for (const auto& n : loading_) chain += n + " -> ";
    return {{}, "template \"" + name + "\" refers back to itself: " + chain + name};
  }
  // A chain of templates each naming the next loads one file inside another's load; past
  // this depth (far more than any game's templates need) it would run out of stack instead.
  if (loading_.size() >= kMaxDepth) {
    return {{},
            "template \"" + name + "\" is named by a chain of templates more than " +
                std::to_string(kMaxDepth) + " deep, from \"" + loading_.front() + "\""};
  }
  const std::string path = folder_ + "/" + name + ".json";
  TextFile file = ReadTextFile(path);
  // These early returns come before the push onto loading_, so they have nothing to undo.
  if (file.missing) return {{}, path + ": no such template file"};
  if (!file.error.empty()) return {{}, file.error};
  JsonParse parsed = ParseJsonText(file.text, path);
  if (!parsed.error.empty()) return {{}, parsed.error};

  // The push must come before the build: the loader is given this library and comes back into Get
  // for each "$Name" it meets.
  loading_.push_back(name);
  filesRead_.push_back(path);
  SceneLoader loader(context_, this);
  ObjectsBuild built = loader.BuildTemplate(parsed.value, path, name);
  // Popped before the error test, so a failed build does not leave its name behind to be taken for
  // a cycle on the next request.
  loading_.pop_back();
  if (!built.error.empty()) return {{}, built.error};
  std::unique_ptr<GameObject> root = std::move(built.roots.front());
  const GameObject* raw = root.get();
  templates_[name] = std::move(root);
  return {{name, raw}, {}};
}

std::vector<std::string> TemplateLibrary::names() const {
  std::vector<std::string> out;
  out.reserve(templates_.size());
  // std::map iterates in key order, which is what sorts the result.
  for (const auto& [name, root] : templates_) out.push_back(name);
  return out;
}

Prefab TemplateLibrary::Add(const std::string& name, std::unique_ptr<GameObject> root) {
  assert(root && !root->scene() && "a template is a free tree, in no scene");
  // An existing name is refused rather than replaced, since replacing it would destroy a tree that
  // Prefabs already handed out point to. The null test also covers builds where assert is compiled
  // out.
  if (!IsValidAssetName(name) || Has(name) || !root) return {};
  const GameObject* raw = root.get();
  templates_[name] = std::move(root);
  return {name, raw};
}

}  // namespace gk
