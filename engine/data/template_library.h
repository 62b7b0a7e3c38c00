// TemplateLibrary: the run's templates (stored object trees that Instantiate copies), by name.
// A template named "Goblin" is the file <folder>/Goblin.json, read the first time something
// asks for it and kept for the rest of the run; a failed load is not kept, so the next
// request tries the file again. Templates may refer to other templates; a template that
// refers back to itself, directly or through others, is refused, as is a chain of templates
// naming templates more than kMaxDepth deep.
// The library lives in the Context (see In), so every Prefab's root stays valid while the
// run's scenes exist.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"

namespace gk {

class TemplateLibrary {
 public:
  // How deep templates may name templates that are still to load (a refusal beyond).
  static constexpr std::size_t kMaxDepth = 32;

  // A template, or why it could not be had.
  struct Lookup {
    Prefab prefab;
    std::string error;  // empty on success
  };

  // `folder` holds the template files (assets/templates).
  TemplateLibrary(Context& context, std::string folder);
  TemplateLibrary(const TemplateLibrary&) = delete;
  TemplateLibrary& operator=(const TemplateLibrary&) = delete;

  // The run's library, kept in `context`; made with `folder` on first use (later calls get
  // the same library whatever folder they name).
  static TemplateLibrary& In(Context& context, const std::string& folder);

  // The template of that name, loading its file on first use.
  [[nodiscard]] Lookup Get(const std::string& name);
  // Adds a template made in code (tests, benchmarks). REQUIRES: the root is in no scene.
  // Refused (empty Prefab) when the name is taken or not a valid name.
  Prefab Add(const std::string& name, std::unique_ptr<GameObject> root);
  [[nodiscard]] bool Has(const std::string& name) const { return templates_.count(name) > 0; }
  [[nodiscard]] std::size_t size() const { return templates_.size(); }
  // The names of the templates loaded so far, sorted (the inspector offers them).
  [[nodiscard]] std::vector<std::string> names() const;
  [[nodiscard]] const std::string& folder() const { return folder_; }
  // Paths of the files loaded so far, in load order (tells tests a file was read once).
  [[nodiscard]] const std::vector<std::string>& filesRead() const { return filesRead_; }

 private:
  Context& context_;                                              // for the component registry
  std::string folder_;                                            // where <Name>.json files live
  std::map<std::string, std::unique_ptr<GameObject>> templates_;  // name -> stored tree
  std::vector<std::string> loading_;    // names being loaded, outermost first: the cycle guard
  std::vector<std::string> filesRead_;  // every template file read, in order
};

}  // namespace gk
