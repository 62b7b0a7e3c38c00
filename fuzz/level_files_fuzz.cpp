// Fuzz target: a level file together with the templates it uses, all from bytes, loaded as the
// game loads a level (the level checks included) and, when it loads, played for a few seconds
// of game time. The bytes are the level, then each template after a line "//--- Name". A
// damaged level must come back as one message; one that loads must not crash as it plays, and
// once its field is clear and its last wave has spawned everyone, it must end.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/engine.h"
#include "engine/app/scene_file_source.h"
#include "engine/data/asset_name.h"
#include "fuzz/fuzz_target.h"
#include "game/level/enemy_factory.h"
#include "game/level/game_manager.h"
#include "game/level/level_check.h"
#include "game/level/ui_controller.h"
#include "game/register_components.h"

namespace {

namespace fs = std::filesystem;

fs::path gRoot;  // this process's folder of level files, removed at exit

void RemoveRoot() {
  std::error_code ec;
  fs::remove_all(gRoot, ec);
}

// The files of one input, written into the folder of this process.
fs::path WriteFiles(const std::string& text) {
  if (gRoot.empty()) {
    std::string pattern = (fs::temp_directory_path() / "gk-fuzz-level-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    gRoot = pattern;
    std::atexit(RemoveRoot);
  }
  const fs::path& root = gRoot;
  std::error_code ec;
  fs::remove_all(root / "scenes", ec);
  fs::remove_all(root / "templates", ec);
  fs::create_directories(root / "scenes");
  fs::create_directories(root / "templates");
  const std::string marker = "\n//--- ";
  std::size_t at = text.find(marker);
  std::ofstream(root / "scenes" / "Fuzz.json", std::ios::binary) << text.substr(0, at);
  while (at != std::string::npos) {
    const std::size_t nameStart = at + marker.size();
    const std::size_t lineEnd = text.find('\n', nameStart);
    const std::string name = text.substr(nameStart, lineEnd == std::string::npos
                                                        ? std::string::npos
                                                        : lineEnd - nameStart);
    at = lineEnd == std::string::npos ? std::string::npos : text.find(marker, lineEnd);
    if (!gk::IsValidAssetName(name) || lineEnd == std::string::npos) continue;
    std::ofstream(root / "templates" / (name + ".json"), std::ios::binary)
        << text.substr(lineEnd + 1, at == std::string::npos ? std::string::npos : at - lineEnd - 1);
  }
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const fs::path folder = WriteFiles(text);
  gk::Engine engine(gk::CheckedLevelSource(gk::MakeFileSceneSource(folder.string())), {"Fuzz"});
  gk::RegisterAllComponents(engine.context());
  engine.context().random().Seed(1);
  const std::string error = engine.scenes().LoadNow("Fuzz");
  if (!error.empty()) {
    if (engine.activeScene()) {
      std::fprintf(stderr, "fuzz: a refused level runs: %s\n", error.c_str());
      std::abort();
    }
    return 0;
  }
  gk::GameManager* gm = gk::GameManager::current.get();
  if (!gm || !gk::UIController::current) return 0;  // loaded, but no level
  gk::HeadlessDriver driver(engine);
  driver.RunFrames(2);
  gk::UIController::current->PlayBtnClick();
  // Ten seconds of play; a clear field after the last spawn must end the level within two.
  int clearFor = 0;
  for (int frame = 0; frame < 600 && !gm->IsOver(); ++frame) {
    driver.RunFrames(1);
    if (!gk::GameManager::current || gk::GameManager::current.get() != gm) return 0;
    const gk::EnemyFactory* factory = gm->enemyFactory.get();
    const bool done = factory && !factory->waves.empty() && factory->waves.back().workedOut &&
                      gm->enemies.empty() && !gm->IsPaused();
    clearFor = done ? clearFor + 1 : 0;
    if (clearFor > 120) {
      std::fprintf(stderr, "fuzz: the field is clear after the last spawn, yet the level goes on\n");
      std::abort();
    }
  }
  return 0;
}
