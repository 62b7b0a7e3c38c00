// Fuzz target: a scene file from bytes, loaded the way a level is (every component type of the
// game registered, "$Name" templates from the shipped assets), then given the level checks.
// A damaged file must come back as one message, never as a crash or a half-built scene.
#include <string>

#include "engine/core/context.h"
#include "engine/core/scene.h"
#include "engine/data/json_file.h"
#include "engine/data/scene_loader.h"
#include "engine/data/template_library.h"
#include "fuzz/fuzz_target.h"
#include "game/level/level_check.h"
#include "game/register_components.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static gk::Context* context = [] {
    auto* c = new gk::Context();
    gk::RegisterAllComponents(*c);
    return c;
  }();
  // Templates come from the shipped files, never from the input, so one library serves all.
  static gk::TemplateLibrary templates(*context, std::string(GK_SOURCE_DIR) + "/assets/templates");
  const std::string text(reinterpret_cast<const char*>(data), size);
  gk::JsonParse parsed = gk::ParseJsonText(text, "fuzz.json");
  if (!parsed.error.empty()) return 0;
  gk::SceneLoader loader(*context, &templates);
  // The same bytes as a scene and as a template.
  gk::ObjectsBuild asTemplate = loader.BuildTemplate(parsed.value, "fuzz.json", "Fuzz");
  gk::ObjectsBuild built = loader.BuildScene(parsed.value, "fuzz.json");
  if (!built.error.empty()) return 0;
  gk::Scene scene(*context, "Fuzz", 0);
  for (auto& root : built.roots) scene.AdoptRoot(std::move(root));
  (void)gk::CheckLevel(scene);
  return 0;
}
