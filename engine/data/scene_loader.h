// SceneLoader: builds object trees from scene and template files.
//
// A scene file (assets/scenes/<Name>.json) is {"objects": [ object, ... ]}; a template file
// (assets/templates/<Name>.json) is one object, or {"objects": [...]} that makes exactly one
// root. Comments (// and /* */) are allowed. An object:
//
//   {
//     "id": "tower",                 // optional; what "@tower" and "parent" refer to (no ':')
//     "name": "MainTower",           // default: the id, else "GameObject"; a template's
//                                    // root defaults to the template's name
//     "template": "$Tower",          // optional: start as a copy of that template's tree;
//                                    // the properties given here apply on top, components
//                                    // and children are added to the copy's
//     "tag": "Tower", "layer": 0,    // defaults "Untagged" and 0 (0..31)
//     "active": true,                // default true
//     "position": [0, 0, 0],         // local to the parent; default the origin
//     "rotation": [0, 90, 0],        // local Euler degrees (z, then x, then y); default none
//     "scale": [1, 1, 1],            // local; default 1
//     "parent": "root",              // optional id; or nest the object in "children"
//     "components": [
//       {"type": "MainTower", "enabled": true, "fields": {"health": 100}}
//     ],
//     "children": [ object, ... ]
//   }
//
// Field values go by the component's reflected field names: numbers; true/false; strings;
// [x, y], [x, y, z] and colours [r, g, b, a]; enums as ints; nested records as objects; lists
// as arrays (a list is replaced whole); a reference as "@id" (the object itself, or the first
// component on it of the field's type), "@id:Component" (the first component of that type on
// it), "@id/Child/Path" or "@id/Child/Path:Component" (a descendant by names, e.g. inside a
// template copy) or null; a template as "$TemplateName" (loaded through the TemplateLibrary)
// or null.
// Fields a file leaves out keep the component's defaults. References point within their own
// file; a template's references point into the template, and Instantiate re-points them at
// the copy.
//
// Nothing is half-built: the loader makes free trees (in no scene, not woken) and hands them
// over only when the whole file loaded. A failure is one message naming the file, the object,
// the component and the field, and what was expected:
//   assets/scenes/Level1.json: object "MainTower", component "MainTower", field "health":
//   expected a number, got "abc"
// A component may check its values itself (Component::CheckLoaded, once the whole file is
// read); its message fails the load the same way.
// Unknown component types, unknown fields and object properties, bad or dangling references,
// duplicate ids, parent cycles, missing or cyclic templates and invalid JSON (with its line
// and column) are all reported that way.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/data/json_file.h"

namespace gk {

class TemplateLibrary;

// Free object trees built from a file: in no scene, not woken.
struct ObjectsBuild {
  std::vector<std::unique_ptr<GameObject>> roots;  // in file order
  std::string error;                               // empty on success; then roots may be empty
};

class SceneLoader {
 public:
  // `templates` may be nullptr; "$Name" references are then refused.
  SceneLoader(Context& context, TemplateLibrary* templates);

  // The objects of a scene document. `file` labels the messages.
  [[nodiscard]] ObjectsBuild BuildScene(const Json& document, const std::string& file);
  // The one tree of a template document (roots has one element on success). A root object
  // without a "name" takes `name` (the template's).
  [[nodiscard]] ObjectsBuild BuildTemplate(const Json& document, const std::string& file,
                                           const std::string& name = "");

  // Reads, parses and builds a scene file into `scene` (REQUIRES: a fresh scene). On failure
  // the scene is left as it was and the message comes back; "" on success. Nothing is woken.
  [[nodiscard]] std::string LoadFile(const std::string& path, Scene& scene);

 private:
  [[nodiscard]] ObjectsBuild Build(const Json& objects, const std::string& file);

  Context& context_;            // the component registry
  TemplateLibrary* templates_;  // resolves "$Name"; may be nullptr
};

}  // namespace gk
