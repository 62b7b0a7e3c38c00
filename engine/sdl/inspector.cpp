// Inspector: the ImGui tree and a FieldVisitor that turns each reflected field into a widget.
#include "engine/sdl/inspector.h"

#include <imgui.h>
#include <imgui_stdlib.h>  // Required for: ImGui::InputText on std::string

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/reflect.h"
#include "engine/core/scene.h"

namespace gk::sdl {
namespace {

// Elements of a list have no name of their own; they show as "[i]".
class WidgetVisitor final : public FieldVisitor {
 public:
  // Shows the scene's objects as a tree and the picked object's fields as widgets, rebuilt on
  // every Draw while visible. DrawTree recurses over the roots and sets selected_; DrawDetails
  // then edits that object and hands a WidgetVisitor to its components' Reflect, which calls back
  // here with the fields. Edits reach the live objects at once, with no apply step. ImGui keeps
  // its ids and nesting on stacks, so pushes and opened nodes must be closed on every path.
  void Field(const char* name, bool& value) override { ImGui::Checkbox(Label(name), &value); }
  void Field(const char* name, int& value) override { ImGui::DragInt(Label(name), &value, 0.2f); }
  void Field(const char* name, float& value) override {
    // Equal limits of 0 and 0 mean no limit to ImGui; the drag speed follows the value's size.
    ImGui::DragFloat(Label(name), &value, Speed(value), 0, 0, "%.3f");
  }
  void Field(const char* name, std::string& value) override {
    ImGui::InputText(Label(name), &value);
  }
  void Field(const char* name, glm::vec2& value) override {
    // ImGui reads and writes consecutive floats from this address, which works because glm stores
    // a vector's components side by side.
    ImGui::DragFloat2(Label(name), &value.x, 0.05f, 0, 0, "%.3f");
  }
  void Field(const char* name, glm::vec3& value) override {
    ImGui::DragFloat3(Label(name), &value.x, 0.05f, 0, 0, "%.3f");
  }
  void Field(const char* name, glm::vec4& value) override {
    // Four numbers in a field named like a colour are edited as one.
    const std::string n = name ? name : "";
    // Leaving out the first letter matches both "color" and "Color". A list element has no name
    // and so gets plain numbers.
    if (n.find("olor") != std::string::npos || n.find("olour") != std::string::npos) {
      ImGui::ColorEdit4(Label(name), &value.x, ImGuiColorEditFlags_Float);
    } else {
      ImGui::DragFloat4(Label(name), &value.x, 0.05f, 0, 0, "%.3f");
    }
  }
  void Field(const char* name, glm::ivec2& value) override {
    ImGui::DragInt2(Label(name), &value.x, 0.2f);
  }
  void Field(const char* name, RefBase& ref, RefCast) override {
    // References are shown by name and cannot be changed here; an empty one reads "None".
    Object* target = ref.raw();
    ImGui::LabelText(Label(name), "%s", target ? target->name().c_str() : "None");
  }
  void Field(const char* name, Prefab& prefab) override {
    ImGui::LabelText(Label(name), "$%s", prefab.name.empty() ? "None" : prefab.name.c_str());
  }
  void Struct(const char* name, Reflectable& value) override {
    if (ImGui::TreeNode(Label(name))) {
      // For an unnamed element, label_ still holds the "[i]" that Label wrote for the node just
      // above.
      ImGui::PushID(name ? name : label_);
      value.Reflect(*this);
      ImGui::PopID();
      ImGui::TreePop();
    }
  }
  void List(const char* name, ListAccess& list) override {
    char header[96];
    // ImGui takes the id from the part after "###" alone, so the node stays open when the count in
    // its title goes from [3] to [4].
    std::snprintf(header, sizeof header, "%s [%zu]###%s", name ? name : label_, list.size(),
                  name ? name : label_);
    if (!ImGui::TreeNode(header)) return;
    for (std::size_t i = 0; i < list.size(); ++i) {
      ImGui::PushID(static_cast<int>(i));
      // A list inside an element sets index_ too; putting it back keeps the outer list's number
      // intact.
      const int saved = index_;
      index_ = static_cast<int>(i);
      list.VisitElement(*this, i);
      index_ = saved;
      ImGui::PopID();
    }
    // Resizing waits until the loop is done, so no element is added or removed while being
    // visited.
    if (ImGui::SmallButton("+")) list.resize(list.size() + 1);
    ImGui::SameLine();
    if (list.size() > 0 && ImGui::SmallButton("-")) list.resize(list.size() - 1);
    ImGui::TreePop();
  }
  void Enum(const char* name, int& value, int count) override {
    // Held to the enum's values: the renderer and the game index tables with them.
    if (ImGui::InputInt(Label(name), &value)) value = std::clamp(value, 0, count - 1);
  }

 private:
  // The buffer is shared, so a returned "[i]" holds until the next unnamed field; use it at once.
  const char* Label(const char* name) {
    if (name) return name;
    std::snprintf(label_, sizeof label_, "[%d]", index_);
    return label_;
  }
  // About 1% of the value per pixel dragged: 100 moves by 1.001. The small constant lets values
  // near zero still move.
  static float Speed(float value) { return value == 0 ? 0.01f : std::abs(value) * 0.01f + 0.001f; }

  char label_[16] = {};  // the "[i]" of a list element
  int index_ = 0;        // the element being shown
};

}  // namespace

void Inspector::Draw(Scene& scene) {
  if (!visible_) return;
  ImGui::SetNextWindowSize(ImVec2(420, 560), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowPos(ImVec2(16, 16), ImGuiCond_FirstUseEver);
  // Begin returns false when the window is collapsed, yet End is still required. The close button
  // clears visible_.
  if (!ImGui::Begin("Inspector  (F1)", &visible_)) {
    ImGui::End();
    return;
  }
  ImGui::Text("Scene %s   frame %lld   time %.2f   scale %.2f", scene.name().c_str(),
              static_cast<long long>(scene.time().frameCount()), scene.time().time(),
              scene.time().timeScale());
  ImGui::Separator();
  // The tree takes 42% of the height left, 210 of 500 for example, and the details take the rest.
  const float treeHeight = ImGui::GetContentRegionAvail().y * 0.42f;
  ImGui::BeginChild("tree", ImVec2(0, treeHeight), true);
  // Drawn before the details, so a click shows its object in the same frame.
  for (const auto& root : scene.roots()) DrawTree(*root);
  ImGui::EndChild();
  ImGui::BeginChild("details", ImVec2(0, 0), false);
  // An object can be marked destroyed while the reference still finds it, so both are tested.
  if (GameObject* object = selected_.get(); object && !object->destroyed()) {
    DrawDetails(*object);
  } else {
    ImGui::TextDisabled("Pick an object in the tree.");
  }
  ImGui::EndChild();
  ImGui::End();
}

void Inspector::DrawTree(GameObject& object) {
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (object.children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
  if (selected_.get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
  if (!object.activeInHierarchy())
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
  // The object's address serves as the id, so siblings with the same name stay apart.
  const bool open = ImGui::TreeNodeEx(&object, flags, "%s", object.name().c_str());
  if (!object.activeInHierarchy()) ImGui::PopStyleColor();
  // Both calls ask about the last item drawn, so they must directly follow the node. A click on
  // the arrow opens or closes it without selecting.
  if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = &object;
  // A closed node has pushed nothing, so TreePop must be skipped.
  if (!open) return;
  for (const auto& child : object.children()) DrawTree(*child);
  ImGui::TreePop();
}

void Inspector::DrawDetails(GameObject& object) {
  // Picking another object changes the widget ids, so text being typed does not carry over to it.
  ImGui::PushID(&object);
  std::string name = object.name();
  if (ImGui::InputText("name", &name)) object.set_name(name);
  bool active = object.activeSelf();
  if (ImGui::Checkbox("active", &active)) object.SetActive(active);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(120);
  ImGui::InputText("tag", &object.tag);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(80);
  if (ImGui::InputInt("layer", &object.layer)) object.layer = std::clamp(object.layer, 0, 31);

  if (ImGui::CollapsingHeader("Transform", ImGuiTreeNodeFlags_DefaultOpen)) {
    Transform& t = object.transform();
    // Transform values are edited as copies and go back through the setters when a widget reports
    // a change.
    glm::vec3 p = t.localPosition();
    if (ImGui::DragFloat3("position", &p.x, 0.05f)) t.SetLocalPosition(p);
    glm::vec3 e = t.localEulerAngles();
    if (ImGui::DragFloat3("rotation", &e.x, 0.5f)) t.SetLocalEulerAngles(e);
    glm::vec3 s = t.localScale();
    if (ImGui::DragFloat3("scale", &s.x, 0.02f)) t.SetLocalScale(s);
  }
  WidgetVisitor visitor;
  int i = 0;
  for (const auto& component : object.components()) {
    if (component->destroyed()) continue;
    // The counter tells apart two components of the same type, whose headers would otherwise share
    // an id.
    ImGui::PushID(i++);
    if (ImGui::CollapsingHeader(component->TypeName(), ImGuiTreeNodeFlags_DefaultOpen)) {
      bool enabled = component->enabled();
      if (ImGui::Checkbox("enabled", &enabled)) component->SetEnabled(enabled);
      // Unlike `enabled`, which goes through its setter, reflected fields are written in place by
      // the visitor.
      component->Reflect(visitor);
    }
    ImGui::PopID();
  }
  ImGui::PopID();
}

}  // namespace gk::sdl
