// Scene and template files: every kind of value, the object tree, and the one clear message
// for each way a file can be wrong.
#include "engine/data/scene_loader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/data/template_library.h"
#include "tests/engine/data/test_components.h"

namespace gk {
namespace {

using testdata::Mode;
using testdata::Probe;
using testdata::Turret;

// Allows 1e-4 on each axis because the positions and angles checked here pass through float
// rotation maths, where exact equality would fail on rounding. Values copied straight from a file
// are compared exactly instead.
void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// GoogleTest builds a new fixture for each TEST_F, so a test starts with its own context and
// library. That is what lets a test count the template files read from a known start.
class SceneLoaderTest : public ::testing::Test {
 protected:
  // The test component types are registered before any document is built, since files name them by
  // text such as "Turret" and an unregistered name is refused as an unknown component type.
  SceneLoaderTest() {
    testdata::RegisterTestComponents(context);
    templates = &TemplateLibrary::In(context, testdata::FixtureAssets() + "/templates");
  }
  // Builds a scene document given as text.
  ObjectsBuild Build(const std::string& text) {
    // A parse failure comes back in the same shape as a build failure, with no roots and the
    // message in error, so callers check one field whichever stage refused the text.
    JsonParse parsed = ParseJsonText(text, "test.json");
    if (!parsed.error.empty()) return {{}, parsed.error};
    // The loader is new for each call but the template library is shared, so a template loaded by
    // one Build is already there for the next one in the same test.
    SceneLoader loader(context, templates);
    return loader.BuildScene(parsed.value, "test.json");
  }

  Context context;
  TemplateLibrary* templates = nullptr;
};

// Loads a whole fixture scene and compares it value by value. The early ASSERT lines stop the test
// before it follows a null pointer or an index past the end, while the EXPECT lines let the
// remaining values still be reported.
TEST_F(SceneLoaderTest, ReadsEveryKindOfValueIntoAnUnwokenTree) {
  Scene scene(context, "Good");
  SceneLoader loader(context, templates);
  ASSERT_EQ(loader.LoadFile(testdata::FixtureAssets() + "/scenes/Good.json", scene), "");

  ASSERT_EQ(scene.roots().size(), 2u);
  GameObject* base = scene.Find("Base");
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->tag, "Tower");
  EXPECT_EQ(base->layer, 3);
  ExpectNear(base->transform().position(), {10, 0, 0});
  ExpectNear(base->transform().eulerAngles(), {0, 90, 0});

  // Nested and linked children, in file order; the child's position is local.
  ASSERT_EQ(base->children().size(), 2u);
  // These are borrowed pointers into the children list, usable as long as the scene keeps the
  // objects. Their indexes also fix the order: Gun comes before Flag.
  GameObject* gun = base->children()[0].get();
  GameObject* flag = base->children()[1].get();
  EXPECT_EQ(gun->name(), "Gun");
  EXPECT_EQ(flag->name(), "Flag");
  // The turn takes (0,1,2) to (2,1,0), and adding the base's position (10,0,0) gives (12,1,0). A
  // loader that treated the child's position as a world position would give (0,1,2).
  ExpectNear(gun->transform().position(), {12, 1, 0});  // (0,1,2) turned 90 degrees about y
  // The object's active switch and the component's enabled switch are separate settings, so Flag
  // is checked for both.
  EXPECT_FALSE(flag->activeSelf());
  ExpectNear(flag->transform().localScale(), {2, 2, 2});
  EXPECT_FALSE(flag->GetComponent<Probe>()->enabled());

  auto* turret = base->GetComponent<Turret>();
  ASSERT_NE(turret, nullptr);
  EXPECT_FLOAT_EQ(turret->health, 250.5f);
  EXPECT_EQ(turret->level, 2);
  EXPECT_TRUE(turret->armed);
  // The comment marks stand inside a JSON string, so they must reach the field as ordinary text
  // and not be stripped.
  EXPECT_EQ(turret->title, "Main /* not a comment */ tower");
  EXPECT_EQ(turret->offset, glm::vec3(1, 2, 3));
  // The fractions 0.5 and 0.25 have exact float forms, so plain equality holds here.
  EXPECT_EQ(turret->tint, glm::vec4(1, 0.5f, 0.25f, 1));
  EXPECT_EQ(turret->size, glm::vec2(4, 5));
  EXPECT_EQ(turret->cell, glm::ivec2(6, -7));
  EXPECT_EQ(turret->mode, Mode::kFire);
  EXPECT_EQ(turret->target.get(), gun);
  EXPECT_EQ(turret->gunProbe.get(), gun->GetComponent<Probe>());
  EXPECT_EQ(turret->anyProbe.get(), gun->GetComponent<Probe>());  // first fitting component
  EXPECT_EQ(turret->numbers, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(turret->waves.size(), 2u);
  ASSERT_EQ(turret->waves[0].groups.size(), 1u);
  EXPECT_EQ(turret->waves[0].groups[0].amount, 3);
  EXPECT_FLOAT_EQ(turret->waves[0].groups[0].timeBetween, 2);
  // Both fields name the same template and must hold the same root pointer: a template is shared
  // by its users, not loaded once per field.
  EXPECT_EQ(turret->waves[0].groups[0].enemy.root, turret->shell.root);
  EXPECT_FLOAT_EQ(turret->waves[0].relax, 5);
  EXPECT_TRUE(turret->waves[1].done);
  ASSERT_TRUE(turret->shell);
  EXPECT_EQ(turret->shell.name, "Shell");
  EXPECT_EQ(turret->shell.root->name(), "Shell");
  // A template's root belongs to no scene, which keeps it apart from the live objects that are
  // found, updated and woken.
  EXPECT_EQ(turret->shell.root->scene(), nullptr);

  // Loaded, registered in creation order, and not woken: the manager wakes a scene whole.
  EXPECT_EQ(scene.components().size(), 3u);
  EXPECT_EQ(gun->GetComponent<Probe>()->awakes, 0);
}

// The entry gives neither a name nor any fields, so what is read back comes from the defaults of
// the object and the component. The empty template reference tests as false.
TEST_F(SceneLoaderTest, FieldsAFileLeavesOutKeepTheirDefaults) {
  ObjectsBuild built = Build(R"({"objects": [{"components": [{"type": "Turret"}]}]})");
  ASSERT_EQ(built.error, "");
  auto* turret = built.roots[0]->GetComponent<Turret>();
  EXPECT_EQ(built.roots[0]->name(), "GameObject");
  EXPECT_FLOAT_EQ(turret->health, 100);
  EXPECT_EQ(turret->title, "turret");
  EXPECT_FALSE(turret->shell);
}

// Covers three kinds of reference to a copy: from a component added to it, from inside the
// template itself, and from another object in the file. The path after the id, as in "@s1/Tip",
// walks down child names, and ":Probe" picks a component on the object reached.
TEST_F(SceneLoaderTest, AnObjectCanStartAsATemplateCopyAndBeReferredToInside) {
  ObjectsBuild built = Build(R"({"objects": [
      {"id": "s1", "template": "$Shell", "name": "ShellA", "position": [5, 0, 0],
       "components": [{"type": "Turret", "fields": {"target": "@s1/Tip", "gunProbe": "@s1/Tip:Probe"}}],
       "children": [{"name": "Extra"}]},
      {"id": "s2", "template": "$Shell"},
      {"name": "Watcher", "components": [{"type": "Probe", "fields": {"child": "@s2/Tip"}}]}
  ]})");
  ASSERT_EQ(built.error, "");
  ASSERT_EQ(built.roots.size(), 3u);
  GameObject* a = built.roots[0].get();
  GameObject* b = built.roots[1].get();
  EXPECT_EQ(a->name(), "ShellA");
  EXPECT_EQ(b->name(), "Shell");  // the template's own name when the entry names none
  // The entry for ShellA sets a name and a position but no tag, so only the first two replace what
  // the template gave.
  EXPECT_EQ(a->tag, "Shell");     // kept from the template
  EXPECT_EQ(a->transform().localPosition(), glm::vec3(5, 0, 0));
  // The template's own child comes first and the entry's "children" are appended after it, so Tip
  // is at index 0 and Extra at index 1.
  ASSERT_EQ(a->children().size(), 2u);
  GameObject* tip = a->children()[0].get();
  EXPECT_EQ(tip->name(), "Tip");
  EXPECT_EQ(a->children()[1]->name(), "Extra");
  EXPECT_EQ(tip->transform().localPosition(), glm::vec3(0, 0, 1));

  // The copy's own references point into the copy; the added component's into it as well.
  auto* probe = a->GetComponent<Probe>();
  EXPECT_EQ(probe->child.get(), tip->GetComponent<Probe>());
  // The copy now has two Turrets. The template's own is at index 0 and the added one at index 1,
  // and the copied reference must still mean the first.
  EXPECT_EQ(probe->sibling.get(), a->GetComponents<Turret>()[0]);
  ASSERT_EQ(a->GetComponents<Turret>().size(), 2u);
  auto* added = a->GetComponents<Turret>()[1];
  EXPECT_EQ(added->target.get(), tip);
  EXPECT_EQ(added->gunProbe.get(), tip->GetComponent<Probe>());
  // "@s2/Tip" names an object while the field takes a Probe, so the loader picks the Probe on that
  // object. It must come from the second copy, not from the first copy or the template.
  EXPECT_EQ(built.roots[2]->GetComponent<Probe>()->child.get(),
            b->children()[0]->GetComponent<Probe>());
  // Guards against a shallow copy, in which the reference would still point at the Probe inside
  // the shared template.
  EXPECT_NE(probe->child.get(),
            templates->Get("Shell").prefab.root->children()[0]->GetComponent<Probe>());
}

struct BrokenCase {
  const char* what;
  const char* text;
  // Compared with the start of the error, so a case ending in "did not load: " leaves the reason
  // that follows open.
  const char* message;  // the whole message after "test.json: "
};

TEST_F(SceneLoaderTest, RefusesABrokenFileWithOneMessageNamingWhereAndWhat) {
  // An object is named in a message by its name, or by its id when it has no name; the duplicate
  // id case shows both. Several inputs sit just past a limit: layer 32 where 31 is the last, and
  // mode -1 where 0 is the first. In the invalid JSON case the second line is two spaces and then
  // {"name": "T",}, which puts the unexpected brace at column 16.
  const BrokenCase cases[] = {
      {"wrong value type", R"({"objects": [{"name": "MainTower", "components": [
          {"type": "Turret", "fields": {"health": "abc"}}]}]})",
       R"(object "MainTower", component "Turret", field "health": expected a number, got "abc")"},
      {"typo in a field", R"({"objects": [{"name": "T", "components": [
          {"type": "Turret", "fields": {"helth": 1}}]}]})",
       R"(object "T", component "Turret", field "helth": no such field; the fields here are: health, level, armed, title, offset, tint, size, cell, mode, target, gunProbe, anyProbe, shell, numbers, waves)"},
      {"deep in a list", R"({"objects": [{"name": "T", "components": [{"type": "Turret",
          "fields": {"waves": [{"groups": [{}, {"amount": 2.5}]}]}}]}]})",
       R"(object "T", component "Turret", field "waves[0].groups[1].amount": expected a whole number (32-bit), got 2.5)"},
      {"the component's own check", R"({"objects": [{"name": "T", "components": [
          {"type": "Turret", "fields": {"level": 0}}]}]})",
       R"(object "T", component "Turret": level must be at least 1, got 0)"},
      {"enum past its values", R"({"objects": [{"name": "T", "components": [
          {"type": "Turret", "fields": {"mode": 2147483647}}]}]})",
       R"(object "T", component "Turret", field "mode": expected one of the values 0 to 2, got 2147483647)"},
      {"negative enum", R"({"objects": [{"name": "T", "components": [
          {"type": "Turret", "fields": {"mode": -1}}]}]})",
       R"(object "T", component "Turret", field "mode": expected one of the values 0 to 2, got -1)"},
      {"unknown component", R"({"objects": [{"name": "T", "components": [{"type": "Turet"}]}]})",
       R"(object "T": unknown component type "Turet")"},
      {"dangling reference", R"({"objects": [{"name": "T", "components": [
          {"type": "Turret", "fields": {"target": "@nobody"}}]}]})",
       R"(object "T", component "Turret", field "target": "@nobody": no object with id "nobody" in this file)"},
      {"reference of the wrong type", R"({"objects": [{"id": "a", "components": [
          {"type": "Turret", "fields": {"gunProbe": "@a"}}]}]})",
       R"(object "a", component "Turret", field "gunProbe": "@a": object "a" has no Probe)"},
      {"named component missing", R"({"objects": [{"id": "a", "components": [
          {"type": "Turret", "fields": {"anyProbe": "@a:Probe"}}]}]})",
       R"(object "a", component "Turret", field "anyProbe": "@a:Probe": object "a" has no Probe component)"},
      {"named component does not fit", R"({"objects": [{"id": "a", "components": [
          {"type": "Turret", "fields": {"gunProbe": "@a:Turret"}}]}]})",
       R"(object "a", component "Turret", field "gunProbe": "@a:Turret": a Turret does not fit this field (it takes a Probe))"},
      {"plain text for a reference", R"({"objects": [{"name": "T", "components": [
          {"type": "Turret", "fields": {"target": "a"}}]}]})",
       R"(object "T", component "Turret", field "target": expected a reference "@id" or "@id:Component" (or null), got "a")"},
      {"missing template", R"({"objects": [{"name": "T", "components": [
          {"type": "Turret", "fields": {"shell": "$Nowhere"}}]}]})",
       "object \"T\", component \"Turret\", field \"shell\": template \"Nowhere\" did not load: "},
      {"template name with a path", R"({"objects": [{"name": "T", "components": [
          {"type": "Turret", "fields": {"shell": "$../scenes/Good"}}]}]})",
       R"(object "T", component "Turret", field "shell": template "../scenes/Good" did not load: template name "../scenes/Good" refused: only letters, digits, '_' and '-' are allowed)"},
      {"broken template", R"({"objects": [{"name": "T", "components": [
          {"type": "Turret", "fields": {"shell": "$Bad"}}]}]})",
       "object \"T\", component \"Turret\", field \"shell\": template \"Bad\" did not load: "},
      {"duplicate id", R"({"objects": [{"id": "a"}, {"id": "a", "name": "Second"}]})",
       R"(object "Second" (id "a"): duplicate id "a" (also object "a"))"},
      {"parent cycle", R"({"objects": [{"id": "a", "parent": "b"}, {"id": "b", "parent": "a"}]})",
       R"(object "a": "parent" "b" makes a cycle of parents)"},
      {"unknown parent", R"({"objects": [{"id": "a", "parent": "zz"}]})",
       R"(object "a": "parent": no object with id "zz")"},
      {"typo in a property", R"({"objects": [{"name": "T", "postion": [0, 0, 0]}]})",
       R"(object "T": unknown property "postion"; an object has id, name, template, tag, layer, active, position, rotation, scale, parent, components, children)"},
      {"short vector", R"({"objects": [{"name": "T", "position": [0, 0]}]})",
       R"(object "T": property "position": expected [x, y, z], got [0,0])"},
      {"layer out of range", R"({"objects": [{"name": "T", "layer": 32}]})",
       R"(object "T": property "layer": expected a layer 0..31, got 32)"},
      {"path to no child", R"({"objects": [{"id": "a", "components": [
          {"type": "Turret", "fields": {"target": "@a/Panel/Text"}}]}]})",
       R"(object "a", component "Turret", field "target": "@a/Panel/Text": object "a" has no child at "Panel/Text")"},
      {"template without $", R"({"objects": [{"name": "T", "template": "Shell"}]})",
       R"(object "T": property "template": expected a template reference "$TemplateName", got "Shell")"},
      {"missing template for an object", R"({"objects": [{"name": "T", "template": "$Nowhere"}]})",
       R"(object "T": property "template": template "Nowhere" did not load: )"},
      {"a member twice", R"({"objects": [{"name": "T", "components": [
          {"type": "Turret", "fields": {"health": 1, "level": 2, "health": 3}}]}]})",
       R"(member "health" is written twice in one object)"},
      {"no objects list", R"({"object": []})", R"(expected {"objects": [...]}, got {"object":[]})"},
      {"invalid JSON", "{\"objects\": [\n  {\"name\": \"T\",}\n]}",
       "invalid JSON at line 2, column 16: syntax error while parsing object key - unexpected '}'; "
       "expected string literal"},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.what);
    ObjectsBuild built = Build(c.text);
    // Refusal is all or nothing: no half-built objects come back beside an error.
    EXPECT_TRUE(built.roots.empty());
    const std::string expected = std::string("test.json: ") + c.message;
    // Taking substr from position 0 cannot throw, even when the error is shorter than expected;
    // the comparison then simply fails and prints both texts.
    EXPECT_EQ(built.error.substr(0, expected.size()), expected);
    EXPECT_EQ(built.error.find('\n'), std::string::npos);  // one message, one line
  }
}

// Every value of a good file swapped for one of each other kind, and every cut of its text:
// each gives a scene or one message, never a crash.
TEST_F(SceneLoaderTest, DamagedFilesGiveAMessageNeverACrash) {
  // The raw text is kept as well as the parsed value, because the swaps below work on the value
  // and the cuts work on the text.
  TextFile file = ReadTextFile(testdata::FixtureAssets() + "/scenes/Good.json");
  ASSERT_EQ(file.error, "");
  const Json good = ParseJsonText(file.text, "test.json").value;
  // The strings include references with a part missing, such as "@", "$" and "@base:". The number
  // 1e300 is a valid double but fits neither a float nor a 32-bit integer.
  const Json swaps[] = {nullptr,
                        "",
                        "@",
                        "$",
                        "@base:",
                        "x",
                        -1,
                        1.5,
                        1e300,
                        true,
                        Json::array(),
                        Json::array({1, "a"}),
                        Json::object()};
  std::vector<Json::json_pointer> leaves;
  // Flattening turns the tree into pairs of a path and a leaf value, such as "/objects/0/name".
  // The result needs a name of its own, because items() only refers to it and a temporary could be
  // gone before the loop runs.
  const Json flat = good.flatten();
  for (const auto& [pointer, value] : flat.items()) leaves.emplace_back(pointer);
  int refused = 0;
  for (const auto& leaf : leaves) {
    for (const Json& swap : swaps) {
      // Starts again from the good document, so exactly one value is wrong at a time and damage
      // does not pile up.
      Json damaged = good;
      damaged[leaf] = swap;
      SceneLoader loader(context, templates);
      ObjectsBuild built = loader.BuildScene(damaged, "test.json");
      // A swap may still be valid for its field, so success is accepted here. A failure must carry
      // the file's name at its start and leave no roots.
      if (!built.error.empty()) {
        ++refused;
        EXPECT_EQ(built.error.rfind("test.json: ", 0), 0u) << built.error;
        EXPECT_TRUE(built.roots.empty());
      }
    }
  }
  // There are 13 swaps per leaf, so this asks for more than one refusal per leaf on average.
  // Without it, a loader that accepted everything would pass.
  EXPECT_GT(refused, static_cast<int>(leaves.size()));
  // 100000 nested arrays, far beyond the limit of 256, would exhaust the stack of a reader that
  // recursed without a bound.
  const std::string deep =
      "{\"objects\": [{\"name\": " + std::string(100000, '[') + std::string(100000, ']') + "}]}";
  EXPECT_EQ(Build(deep).error, "test.json: nested more than 256 levels deep");
  // Far more members than a file holds are refused as they are met, not after minutes of
  // building; a member written twice among many is still named.
  std::string wide = "{\"objects\": [{\"name\": \"T\"";
  // With "name" this makes 100001 members in one object, well over the limit of 10000.
  for (int i = 0; i < 100000; ++i) wide += ", \"m" + std::to_string(i) + "\": 0";
  EXPECT_EQ(Build(wide + "}]}").error, "test.json: an object holds more than 10000 members");
  std::string twice = "{\"objects\": [{\"name\": \"T\"";
  // Here there are 9001 members before the repeated "m17", which stays under the limit, so the
  // message must be about the repeat and not about the size.
  for (int i = 0; i < 9000; ++i) twice += ", \"m" + std::to_string(i) + "\": 0";
  EXPECT_EQ(Build(twice + ", \"m17\": 1}]}").error,
            "test.json: member \"m17\" is written twice in one object");
  // Cuts fall at every seventh character, beginning with the empty text. The full text is never
  // tried, since cut stays below its size.
  for (std::size_t cut = 0; cut < file.text.size(); cut += 7) {
    const std::string error = Build(file.text.substr(0, cut)).error;
    EXPECT_NE(error, "") << cut;
  }
}

// Loading is checked through filesRead(), which shows whether a file was opened again, something
// the built objects alone would not reveal.
TEST_F(SceneLoaderTest, TemplatesLoadOnceAndACycleIsRefused) {
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(Build(R"({"objects": [{"components": [
        {"type": "Turret", "fields": {"shell": "$Shell"}}]}]})")
                  .error,
              "");
  }
  // Two builds used the same template, yet its file was read once.
  EXPECT_EQ(templates->filesRead().size(), 1u);

  // A template that names another: each file read once, the inner one first needed inside.
  TemplateLibrary::Lookup holder = templates->Get("Holder");
  ASSERT_EQ(holder.error, "");
  EXPECT_EQ(holder.prefab.root->name(), "Holder");  // unnamed, the root takes the template's name
  auto* turret = holder.prefab.root->GetComponent<Turret>();
  // Shell was already loaded by the builds above, so Holder takes the existing root. That is why
  // the count of files read only goes from 1 to 2.
  EXPECT_EQ(turret->shell.root, templates->Get("Shell").prefab.root);
  EXPECT_EQ(turret->target.get(), holder.prefab.root->children()[0].get());
  EXPECT_EQ(templates->filesRead().size(), 2u);
  // Holder is listed first although Shell was loaded before it, so the names do not come in load
  // order.
  EXPECT_EQ(templates->names(), (std::vector<std::string>{"Holder", "Shell"}));

  // Searched for inside the error rather than at its start, because the object and field that
  // asked for the template are named first.
  const std::string error = Build(R"({"objects": [{"name": "T", "components": [
      {"type": "Turret", "fields": {"shell": "$Loop1"}}]}]})")
                                .error;
  EXPECT_NE(error.find("template \"Loop1\" refers back to itself: Loop1 -> Loop2 -> Loop1"),
            std::string::npos)
      << error;
  // Neither member of the cycle may stay in the library, or a later lookup could be handed a
  // half-built template.
  EXPECT_FALSE(templates->Has("Loop1"));
  EXPECT_FALSE(templates->Has("Loop2"));
  // The broken template's message names its own file, object, component and field.
  const std::string bad = templates->Get("Bad").error;
  EXPECT_NE(bad.find("templates/Bad.json: object \"Bad\", component \"Turret\", field \"level\": "
                     "expected a whole number (32-bit), got 1.5"),
            std::string::npos)
      << bad;
}

// Templates written into a fresh folder: a chain that names ever deeper templates, and a few
// that each hold ten copies of the next. Both are refused with a message, without running out
// of stack or memory, and the templates within the limits load.
TEST(TemplateLimits, ADeepChainAndMultiplyingCopiesAreRefused) {
  // The seed and the address of a local variable go into the name to make a clash with another
  // run's folder unlikely. Using the variable in its own initializer is allowed here because only
  // its address is taken, not its value.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("gk-template-limits-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
       "-" + std::to_string(reinterpret_cast<std::uintptr_t>(&folder)));
  std::filesystem::create_directories(folder);
  const auto write = [&](const std::string& name, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // file is complete before the library reads it.
    std::ofstream(folder / (name + ".json")) << text;
  };
  // Chain0 names Chain1 and so on up to Chain2999, which names the empty Chain3000 that ends the
  // chain.
  for (int i = 0; i < 3000; ++i) {
    write("Chain" + std::to_string(i),
          R"({"children": [{"template": "$Chain)" + std::to_string(i + 1) + R"("}]})");
  }
  write("Chain3000", "{}");
  // The objects multiply from the bottom up, one for the root plus ten times the next template.
  // Ten9 makes 1, Ten8 11, Ten7 111, Ten6 1111, Ten5 11111 and Ten4 111111. Ten0 would make
  // 1111111111 from only ten small files.
  for (int i = 0; i < 9; ++i) {
    std::string children;
    for (int k = 0; k < 10; ++k)
      children += std::string(k ? ", " : "") + R"({"template": "$Ten)" + std::to_string(i + 1) + R"("})";
    write("Ten" + std::to_string(i), R"({"children": [)" + children + "]}");
  }
  write("Ten9", "{}");

  Context context;
  TemplateLibrary templates(context, folder.string());
  const std::string deep = templates.Get("Chain0").error;
  // Chain0 to Chain31 are 32 templates, so Chain32 is the first one over the limit. Loading stops
  // there instead of following the remaining thousands.
  EXPECT_NE(deep.find("template \"Chain32\" is named by a chain of templates more than 32 deep, "
                      "from \"Chain0\""),
            std::string::npos)
      << deep.substr(0, 400);
  // From Chain2969 to Chain3000 there are 31 links and 32 templates, just within the limit. It
  // also shows that the refusal of Chain0 does not spoil later lookups.
  EXPECT_EQ(templates.Get("Chain2969").error, "") << "a chain 31 deep loads";

  const std::string many = templates.Get("Ten0").error;
  // In Ten4 the root and nine copies make 1 + 9 * 11111 = 100000 objects, which is still allowed.
  // The tenth copy, object number 11 counting the root, goes over. On failure only the last 300
  // characters are printed, since the innermost cause stands at the end of the message.
  EXPECT_NE(many.find("Ten4.json: object #11: the file makes more than 100000 objects"),
            std::string::npos)
      << many.substr(many.size() > 300 ? many.size() - 300 : 0);
  // With 11111 objects Ten5 is under the limit, so it loads even though Ten0, which contains it,
  // was refused.
  ASSERT_EQ(templates.Get("Ten5").error, "");
  EXPECT_FALSE(templates.Has("Ten0"));
  std::filesystem::remove_all(folder);
}

// Makes two copies of one template at run time and checks that their references were moved into
// the copy, which a plain copy of the pointers would not do.
TEST_F(SceneLoaderTest, AnInstantiatedTemplatePointsIntoItsOwnCopy) {
  TemplateLibrary::Lookup shell = templates->Get("Shell");
  ASSERT_EQ(shell.error, "");
  const GameObject& original = *shell.prefab.root;
  auto* originalProbe = original.GetComponent<Probe>();
  // Establishes the starting point: the template's reference points at its own Turret, so the
  // checks on the copies below prove that it was redirected.
  ASSERT_EQ(originalProbe->sibling.get(), original.GetComponent<Turret>());  // into the template

  Scene scene(context);
  GameObject* a = scene.Instantiate(shell.prefab, {1, 0, 0}, EulerToQuat({0, 90, 0}));
  // The quaternion takes w first, so this is the identity and the second copy is not turned.
  GameObject* b = scene.Instantiate(shell.prefab, {2, 0, 0}, glm::quat(1, 0, 0, 0));
  for (GameObject* copy : {a, b}) {
    auto* probe = copy->GetComponent<Probe>();
    EXPECT_EQ(probe->sibling.get(), copy->GetComponent<Turret>());
    EXPECT_EQ(probe->child.get(), copy->children()[0]->GetComponent<Probe>());
    EXPECT_EQ(probe->value, 1);
    // Instantiate wakes a copy by itself, exactly once and with no frame run, unlike the file
    // loader, which leaves its objects unwoken.
    EXPECT_EQ(probe->awakes, 1);
    EXPECT_EQ(copy->tag, "Shell");
  }
  // Tip sits at (0,0,1) in the template. The 90 degree turn about y makes that (1,0,0), and the
  // copy's position (1,0,0) brings it to (2,0,0).
  ExpectNear(a->children()[0]->transform().position(), {2, 0, 0});
  EXPECT_EQ(originalProbe->awakes, 0);  // the template itself never wakes
}

}  // namespace
}  // namespace gk
