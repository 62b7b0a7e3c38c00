// SceneLoader: scene and template files into free object trees, checked field by field.
#include "engine/data/scene_loader.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/json_field_reader.h"
#include "engine/data/template_library.h"

namespace gk {

namespace {

// MakeObject checks an entry's members against this list itself, because Property hands the strict
// reader one member at a time and so never shows it the others. A new property has to be added
// here as well as read in MakeObject, or every file that uses it is refused.
constexpr const char* kObjectKeys[] = {"id",    "name",   "template",   "tag",
                                       "layer", "active", "position",   "rotation",
                                       "scale", "parent", "components", "children"};
constexpr const char* kComponentKeys[] = {"type", "enabled", "fields"};

template <std::size_t N>
bool Allowed(const std::string& key, const char* const (&keys)[N]) {
  return std::any_of(std::begin(keys), std::end(keys), [&](const char* k) { return key == k; });
}

// Joins the keys for a message: kComponentKeys gives "type, enabled, fields". The separator is
// left out while the string is still empty.
template <std::size_t N>
std::string List(const char* const (&keys)[N]) {
  std::string s;
  for (const char* k : keys) s += (s.empty() ? "" : ", ") + std::string(k);
  return s;
}

// The objects one file may make, the copies of the templates it names included. A few
// templates each holding several copies of the next would otherwise multiply into more
// objects than memory holds; a level holds a few thousand.
constexpr std::size_t kMaxObjects = 100000;

// Counts the root too, so a tree without children gives 1. The open nodes sit in a vector instead
// of on the call stack, so a deep tree costs no recursion.
std::size_t CountTree(const GameObject& root) {
  std::size_t count = 0;
  std::vector<const GameObject*> open{&root};
  while (!open.empty()) {
    const GameObject* o = open.back();
    open.pop_back();
    ++count;
    for (const auto& child : o->children()) open.push_back(child.get());
  }
  return count;
}

// One object entry of the file.
struct Entry {
  // A plain pointer stays good when ownership moves from loose_ to a parent, since moving a
  // unique_ptr leaves the object where it is.
  GameObject* object = nullptr;  // owned by its parent or by Builder::loose_
  std::string label;             // how messages name it: "MainTower" or #3
  std::string parentId;          // the "parent" property, when given
};

// One component whose fields are still to read.
struct PendingFields {
  Component* component;  // attached to entries[entry].object
  // Points into the document given to Run, which must therefore outlive the run. It is nullptr in
  // the records of made_, where only the component and the entry are used.
  const Json* fields;    // its "fields" object
  // An index, not a pointer, because entries_ may reallocate while later objects are added.
  std::size_t entry;     // index into Builder::entries_
};

// The work of one file: objects first, then parent links, then fields (so references may
// point forwards), stopping at the first problem.
class Builder final : public ReferenceResolver {
 public:
  // `templates` may be null; then ResolvePrefab refuses every "$Name", both in component fields
  // and in an entry's "template".
  Builder(Context& context, TemplateLibrary* templates, std::string file)
      : context_(context), templates_(templates), file_(std::move(file)) {}

  // Either returns the finished roots with an empty error, or an error with no roots; in the
  // second case the objects made so far are destroyed with the Builder. Each stage starts only if
  // the ones before it left error_ empty.
  ObjectsBuild Run(const Json& objects) {
    ObjectsBuild out;
    if (!objects.is_array()) {
      out.error =
          file_ + ": expected \"objects\" to be a list of objects, got " + ShortJson(objects);
      return out;
    }
    for (std::size_t i = 0; i < objects.size() && error_.empty(); ++i) {
      auto made = MakeObject(objects[i], nullptr);
      if (made) loose_.push_back(std::move(made));
    }
    // Links come before fields because "@id/Child/Path" is looked up through the transform tree: a
    // child attached by its "parent" property must already be in place to be found.
    if (error_.empty()) LinkParents();
    for (std::size_t i = 0; i < pending_.size() && error_.empty(); ++i) ReadFields(pending_[i]);
    // Runs once all fields are read, so a component's check can rely on the values of the file's
    // other components. It goes over made_ rather than pending_, so components written without
    // "fields" are checked as well.
    for (std::size_t i = 0; i < made_.size() && error_.empty(); ++i) Check(made_[i]);
    if (!error_.empty()) {
      out.error = error_;
      return out;
    }
    // Slots emptied by LinkParents are skipped; what remains are the roots, in file order.
    for (auto& o : loose_) {
      if (o) out.roots.push_back(std::move(o));
    }
    return out;
  }

  // Expects the leading '@', which is dropped without being looked at. For "@Gate/Arch/Lamp:Light"
  // the body splits at the colon into "Gate/Arch/Lamp" and type "Light", then at the first slash
  // into id "Gate" and path "Arch/Lamp". `ref` is set only on success.
  std::string ResolveRef(const std::string& text, RefBase& ref, const RefCast& cast) override {
    // "@id", "@id:Type", "@id/Child/Path", "@id/Child/Path:Type".
    const std::string body = text.substr(1);
    const std::size_t colon = body.find(':');
    const std::string objectPart = body.substr(0, colon);
    const std::string type = colon == std::string::npos ? "" : body.substr(colon + 1);
    const std::size_t slash = objectPart.find('/');
    const std::string id = objectPart.substr(0, slash);
    auto it = ids_.find(id);
    if (it == ids_.end()) return "\"" + text + "\": no object with id \"" + id + "\" in this file";
    GameObject* target = entries_[it->second].object;
    std::string label = entries_[it->second].label;
    if (slash != std::string::npos) {
      const std::string path = objectPart.substr(slash + 1);
      Transform* found = target->transform().Find(path);
      if (!found) return "\"" + text + "\": object " + label + " has no child at \"" + path + "\"";
      target = &found->gameObject();
      label = "\"" + target->name() + "\"";
    }
    const std::string wants = cast.typeName ? cast.typeName : "component of the field's type";
    // Without a type the field decides: the object itself is tried first, for fields that take
    // one, then its components in order, and the first that the cast accepts is used.
    if (type.empty()) {
      if (Object* o = cast(target)) {
        ref.Reset(o);
        return {};
      }
      for (const auto& c : target->components()) {
        if (Object* o = cast(c.get())) {
          ref.Reset(o);
          return {};
        }
      }
      return "\"" + text + "\": object " + label + " has no " + wants;
    }
    // With a type the name must equal TypeName() exactly. The first component of that name settles
    // it: if it does not fit the field, the reference fails and no later component is tried.
    for (const auto& c : target->components()) {
      if (type != c->TypeName()) continue;
      Object* o = cast(c.get());
      if (!o)
        return "\"" + text + "\": a " + type + " does not fit this field (it takes a " + wants +
               ")";
      ref.Reset(o);
      return {};
    }
    return "\"" + text + "\": object " + label + " has no " + type + " component";
  }

  // Serves both template references in component fields, through the reader, and CopyTemplate.
  // `prefab` is left as it was on failure.
  std::string ResolvePrefab(const std::string& text, Prefab& prefab) override {
    const std::string name = text.substr(1);
    if (!templates_) return "\"" + text + "\": templates cannot be referred to here";
    TemplateLibrary::Lookup found = templates_->Get(name);
    if (!found.error.empty()) return "template \"" + name + "\" did not load: " + found.error;
    prefab = found.prefab;
    return {};
  }

 private:
  // Keeps the first problem only, so callers may go on reading several properties and test error_
  // once at the end.
  void Fail(const std::string& where, const std::string& problem) {
    if (error_.empty()) error_ = file_ + ": " + where + ": " + problem;
  }

  // Reads one property of an object entry with the field reader's checks.
  template <class T>
  bool Property(const Json& entry, const char* key, T& value, const std::string& where) {
    // True only when the property is present and fits. False means absent or refused, and only
    // error_ tells the two apart. An absent property leaves `value` alone, which is how a
    // template's own values survive.
    auto it = entry.find(key);
    if (it == entry.end()) return false;
    // The strict reader refuses members that name no field, so the property is put alone into an
    // object of its own. It then gets the same checks and wording as a component field.
    Json one = Json::object();
    one[key] = *it;
    JsonFieldReader::Options options;
    const std::string problem = JsonFieldReader::Read(
        one, [&](FieldVisitor& v) { Visit(v, key, value); }, options);
    // Cuts the five letters of "field": `field "position": ...` becomes `property "position":
    // ...`. This depends on the reader's messages starting with that word.
    if (!problem.empty()) {
      // The reader says `field "position": ...`; for an object's own values say property.
      Fail(where, "property" + problem.substr(5));
      return false;
    }
    return true;
  }

  // Makes one entry with everything nested in it and returns its ownership; nullptr means error_
  // is set. `nestedIn` is the enclosing object, or nullptr for a top-level entry, and serves only
  // to refuse a "parent" on a nested one.
  std::unique_ptr<GameObject> MakeObject(const Json& entry, GameObject* nestedIn) {
    // Nothing else is added to entries_ before this entry's own push_back, so `index` will be its
    // slot. Messages count from 1: index 2 is "#3".
    const std::size_t index = entries_.size();
    std::string where = "object #" + std::to_string(index + 1);
    if (!entry.is_object()) {
      Fail(where, "expected an object {...}, got " + ShortJson(entry));
      return nullptr;
    }
    if (++objectCount_ > kMaxObjects) {
      Fail(where, "the file makes more than " + std::to_string(kMaxObjects) + " objects");
      return nullptr;
    }
    std::string id;
    std::string name;
    // A ':' in an id would be taken by ResolveRef as the start of a component type.
    if (Property(entry, "id", id, where) && (id.empty() || id.find(':') != std::string::npos)) {
      Fail(where, "property \"id\": expected a non-empty id without ':', got \"" + id + "\"");
    }
    if (!error_.empty()) return nullptr;
    const bool named = Property(entry, "name", name, where);
    if (!error_.empty()) return nullptr;
    // A name falls back to the id, then to "GameObject". The label follows: name "Main" with id
    // "Gate" gives "Main" (id "Gate"), the id alone gives "Gate", and neither gives #3.
    if (!named) name = id.empty() ? "GameObject" : id;
    std::string label = named || !id.empty() ? "\"" + name + "\"" : "#" + std::to_string(index + 1);
    if (!id.empty() && id != name) label += " (id \"" + id + "\")";
    where = "object " + label;

    for (const auto& [key, value] : entry.items()) {
      if (!Allowed(key, kObjectKeys)) {
        Fail(where, "unknown property \"" + key + "\"; an object has " + List(kObjectKeys));
        return nullptr;
      }
    }
    if (!id.empty()) {
      // A failed emplace keeps the older index, so the message can name the object that had the id
      // first.
      if (!ids_.emplace(id, index).second) {
        Fail(where, "duplicate id \"" + id + "\" (also object " + entries_[ids_[id]].label + ")");
        return nullptr;
      }
    }

    std::unique_ptr<GameObject> object;
    std::string templateRef;
    if (Property(entry, "template", templateRef, where)) {
      object = CopyTemplate(templateRef, where);
      if (!object) return nullptr;
      // Only a written "name" renames the copy. An id alone does not: the copy keeps the
      // template's name, and the label is rebuilt to show it.
      if (named) {
        object->set_name(name);
      } else {
        label = "\"" + object->name() + "\"" + (id.empty() ? "" : " (id \"" + id + "\")");
        where = "object " + label;
      }
    } else {
      object = std::make_unique<GameObject>(name);
    }
    // Property also returns false for a "template" that is not a string; the plain object made in
    // that case is dropped here.
    if (!error_.empty()) return nullptr;
    // Recorded before the children are made, so a parent comes before its children in entries_.
    // Objects inside a template copy get no entry of their own and are reached by path, as in
    // "@id/Child".
    entries_.push_back(Entry{object.get(), label, {}});
    // Only what the entry gives changes: a fresh object's defaults, or the template's values.
    int layer = 0;
    bool active = true;
    // Shared by the three reads below; each uses it only after Property has just filled it.
    glm::vec3 v{0};
    Property(entry, "tag", object->tag, where);
    if (Property(entry, "layer", layer, where)) {
      if (layer < 0 || layer > 31) {
        Fail(where, "property \"layer\": expected a layer 0..31, got " + std::to_string(layer));
      }
      object->layer = layer;
    }
    if (Property(entry, "active", active, where)) object->SetActive(active);
    if (Property(entry, "position", v, where)) object->transform().SetLocalPosition(v);
    if (Property(entry, "rotation", v, where)) object->transform().SetLocalEulerAngles(v);
    if (Property(entry, "scale", v, where)) object->transform().SetLocalScale(v);
    std::string parentId;
    if (Property(entry, "parent", parentId, where)) {
      if (nestedIn) Fail(where, "has a \"parent\" but is already nested in \"children\"");
      // Only noted here, since the parent may come later in the file. LinkParents treats an empty
      // text as no parent.
      entries_[index].parentId = parentId;
    }
    if (!error_.empty()) return nullptr;

    if (auto it = entry.find("components"); it != entry.end()) {
      if (!it->is_array()) {
        Fail(where, "property \"components\": expected a list, got " + ShortJson(*it));
        return nullptr;
      }
      for (const Json& c : *it) {
        // Returning nullptr destroys the half-built object while entries_, pending_ and made_
        // still point to it. That is harmless only because error_ is set by then and Run goes no
        // further.
        if (!AddComponent(c, *object, index, where)) return nullptr;
      }
    }
    if (auto it = entry.find("children"); it != entry.end()) {
      if (!it->is_array()) {
        Fail(where, "property \"children\": expected a list of objects, got " + ShortJson(*it));
        return nullptr;
      }
      for (const Json& c : *it) {
        auto child = MakeObject(c, object.get());
        if (!child) return nullptr;
        object->AdoptChild(std::move(child));
      }
    }
    return object;
  }

  // A copy of a template's tree for an object entry with "template": "$Name".
  std::unique_ptr<GameObject> CopyTemplate(const std::string& text, const std::string& where) {
    // At least one character must follow the '$'.
    if (text.size() < 2 || text[0] != '$') {
      Fail(where, "property \"template\": expected a template reference \"$TemplateName\", got \"" +
                      text + "\"");
      return nullptr;
    }
    Prefab prefab;
    const std::string problem = ResolvePrefab(text, prefab);
    if (!problem.empty()) {
      Fail(where, "property \"template\": " + problem);
      return nullptr;
    }
    const std::size_t size = CountTree(*prefab.root);
    // Checked before cloning, so a copy that is too large is never allocated. The entry itself is
    // already counted, hence the -1: as the third object with a template of 10, it gives 3 - 1 +
    // 10 = 12, and the count then grows by 9 to 12.
    if (objectCount_ - 1 + size > kMaxObjects) {
      Fail(where, "property \"template\": a copy of \"" + text.substr(1) + "\" (" +
                      std::to_string(size) + " objects) takes the file past " +
                      std::to_string(kMaxObjects) + " objects");
      return nullptr;
    }
    objectCount_ += size - 1;  // the copy's root is this entry's object, counted already
    // The copy's components enter neither pending_ nor made_, so this build does not read fields
    // into them or run their checks.
    return prefab.root->CloneTree();
  }

  bool AddComponent(const Json& c, GameObject& object, std::size_t entry,
                    const std::string& where) {
    // The order of the tests matters: [] on a const JSON object requires the member to exist, so
    // contains() has to come first.
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      Fail(where,
           "a component must be {\"type\": \"Name\", \"fields\": {...}}, got " + ShortJson(c));
      return false;
    }
    const std::string type = c["type"].get<std::string>();
    const std::string here = where + ", component \"" + type + "\"";
    for (const auto& [key, value] : c.items()) {
      if (!Allowed(key, kComponentKeys)) {
        Fail(here, "unknown property \"" + key + "\"; a component has " + List(kComponentKeys));
        return false;
      }
    }
    std::unique_ptr<Component> made = context_.components().Create(type);
    if (!made) {
      Fail(where, "unknown component type \"" + type + "\"");
      return false;
    }
    if (auto it = c.find("enabled"); it != c.end()) {
      if (!it->is_boolean()) {
        Fail(here, "property \"enabled\": expected true or false, got " + ShortJson(*it));
        return false;
      }
      made->SetEnabled(it->get<bool>());
    }
    // Also for a template copy this is a newly created component, not a change to one the template
    // brought along. The object owns it from here on; the lists below keep plain pointers.
    Component* attached = object.AttachUnawoken(std::move(made));
    made_.push_back(PendingFields{attached, nullptr, entry});
    if (auto it = c.find("fields"); it != c.end()) {
      if (!it->is_object()) {
        Fail(here, "property \"fields\": expected an object of fields, got " + ShortJson(*it));
        return false;
      }
      pending_.push_back(PendingFields{attached, &*it, entry});
    }
    return true;
  }

  // The parent of an entry's object once every "parent" link is made.
  GameObject* EventualParent(GameObject* o) const {
    // Nested objects have their real parent already; for top-level ones the link still waiting in
    // linkTo_ counts. nullptr means the object stays a root.
    if (o->parent()) return o->parent();
    auto it = linkTo_.find(o);
    return it == linkTo_.end() ? nullptr : it->second;
  }

  void LinkParents() {
    // This pass only records the links and moves nothing, so the next one can follow links in both
    // directions through the file.
    for (const Entry& e : entries_) {
      if (e.parentId.empty()) continue;
      auto it = ids_.find(e.parentId);
      if (it == ids_.end()) {
        return Fail("object " + e.label, "\"parent\": no object with id \"" + e.parentId + "\"");
      }
      linkTo_[e.object] = entries_[it->second].object;
    }
    for (const Entry& e : entries_) {
      if (e.parentId.empty()) continue;
      for (GameObject* up = linkTo_[e.object]; up; up = EventualParent(up)) {
        if (up == e.object) {
          return Fail("object " + e.label,
                      "\"parent\" \"" + e.parentId + "\" makes a cycle of parents");
        }
      }
    }
    // In file order, so children keep the order they were written in.
    for (const Entry& e : entries_) {
      if (e.parentId.empty()) continue;
      // The object is still in loose_: MakeObject refuses "parent" on nested entries, and each
      // entry is linked once. Moving it out leaves a null slot that Run skips.
      auto owned = std::find_if(loose_.begin(), loose_.end(),
                                [&](const auto& p) { return p.get() == e.object; });
      linkTo_[e.object]->AdoptChild(std::move(*owned));
    }
  }

  void ReadFields(const PendingFields& p) {
    JsonFieldReader::Options options;
    // Lets the reader come back to ResolveRef and ResolvePrefab for the texts it finds in fields.
    // The options stay strict, so an unknown field name is an error.
    options.resolver = this;
    Component* c = p.component;
    const std::string problem = JsonFieldReader::Read(
        *p.fields, [c](FieldVisitor& v) { c->Reflect(v); }, options);
    if (!problem.empty() && error_.empty()) {
      // Built by hand instead of with Fail, since the reader's text continues the sentence: `...:
      // object "Gate", component "Tower", field "range": ...`.
      error_ = file_ + ": object " + entries_[p.entry].label + ", component \"" + c->TypeName() +
               "\", " + problem;
    }
  }

  // The file's own check of a component's values (its CheckLoaded).
  void Check(const PendingFields& p) {
    const std::string problem = p.component->CheckLoaded();
    if (!problem.empty()) {
      Fail("object " + entries_[p.entry].label + ", component \"" + p.component->TypeName() + "\"",
           problem);
    }
  }

  Context& context_;                                     // the component registry
  TemplateLibrary* templates_;                           // resolves "$Name"
  std::string file_;                                     // names the file in messages
  std::vector<std::unique_ptr<GameObject>> loose_;       // top-level entries (null once linked)
  std::vector<Entry> entries_;                           // every object, in file order
  std::unordered_map<std::string, std::size_t> ids_;     // id -> entry index
  std::unordered_map<GameObject*, GameObject*> linkTo_;  // "parent" links still to make
  std::vector<PendingFields> pending_;                   // components whose fields come last
  std::vector<PendingFields> made_;                      // every component the file names
  std::string error_;                                    // the first problem
  std::size_t objectCount_ = 0;                          // objects made, copies included
};

}  // namespace

SceneLoader::SceneLoader(Context& context, TemplateLibrary* templates)
    : context_(context), templates_(templates) {}

// Each call gets a fresh Builder, so ids need to be unique only within one file and the object
// limit is counted per file.
ObjectsBuild SceneLoader::Build(const Json& objects, const std::string& file) {
  Builder builder(context_, templates_, file);
  return builder.Run(objects);
}

// Takes a bare list of objects or {"objects": [...]}. The second form may have no other member;
// whether "objects" really is a list is left to Run.
ObjectsBuild SceneLoader::BuildScene(const Json& document, const std::string& file) {
  if (document.is_array()) return Build(document, file);
  if (!document.is_object() || !document.contains("objects")) {
    return {{}, file + ": expected {\"objects\": [...]}, got " + ShortJson(document)};
  }
  for (const auto& [key, value] : document.items()) {
    if (key != "objects")
      return {{}, file + ": unknown property \"" + key + "\"; a scene has objects"};
  }
  return Build(document["objects"], file);
}

// Takes a single object entry or the {"objects": [...]} form, told apart by the "objects" member,
// which an entry may not have. A bare list is refused, unlike in BuildScene.
ObjectsBuild SceneLoader::BuildTemplate(const Json& document, const std::string& file,
                                        const std::string& name) {
  ObjectsBuild built;
  if (document.is_object() && document.contains("objects")) {
    // The root (the one entry without a parent) takes the template's name unless it has one.
    Json named = document;
    // Works on a copy, as the document is const. The added name counts as a written one: it wins
    // over the entry's id and renames a copy made through "template".
    if (Json& objects = named["objects"]; !name.empty() && objects.is_array()) {
      for (Json& entry : objects) {
        if (entry.is_object() && !entry.contains("parent") && !entry.contains("name")) {
          entry["name"] = name;
        }
      }
    }
    built = BuildScene(named, file);
  } else if (document.is_object()) {
    Json root = document;
    if (!name.empty() && !root.contains("name")) root["name"] = name;
    // The temporary list lives until Build returns, which the pointers kept in pending_ need.
    built = Build(Json::array({std::move(root)}), file);
  } else {
    return {{}, file + ": expected one object {...}, got " + ShortJson(document)};
  }
  // An empty "objects" list makes 0 roots and two entries without a parent make 2; both are
  // refused. An earlier error is kept, not replaced by this one.
  if (built.error.empty() && built.roots.size() != 1) {
    built.error = file + ": a template holds one object tree, this file makes " +
                  std::to_string(built.roots.size()) + " roots";
    built.roots.clear();
  }
  return built;
}

// The scene is touched only after the whole file has been built and checked, so on any error it
// stays as it was.
std::string SceneLoader::LoadFile(const std::string& path, Scene& scene) {
  TextFile file = ReadTextFile(path);
  if (!file.error.empty()) return file.error;
  JsonParse parsed = ParseJsonText(file.text, path);
  if (!parsed.error.empty()) return parsed.error;
  ObjectsBuild built = BuildScene(parsed.value, path);
  if (!built.error.empty()) return built.error;
  for (auto& root : built.roots) scene.AdoptRoot(std::move(root));
  return {};
}

}  // namespace gk
