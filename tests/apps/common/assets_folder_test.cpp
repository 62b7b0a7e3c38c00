// Where the programs find their assets: the order of the folders, the XDG rules, and the
// first folder with a scene list winning.
#include "apps/common/assets_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>  // Required for: mkdtemp

#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using gk::options::AssetsCandidates;
using gk::options::AssetsSearchFrom;
using gk::options::FindAssetsFolder;

// Checks the search for the assets folder in two stages: first the plain list of candidates, which
// needs no real folders, then the choice among folders built under a fresh temporary root.
fs::path FreshFolder() {
  // mkdtemp writes the unique name over the X's, so it needs this writable string.
  std::string pattern = (fs::temp_directory_path() / "gk-assets-XXXXXX").string();
  return fs::path(mkdtemp(pattern.data()));
}

void MakeAssets(const fs::path& folder) {
  fs::create_directories(folder / "scenes");
  std::ofstream(folder / "scenes" / "scenes.json") << "[\"MainMenu\"]\n";
}

TEST(AssetsFolder, LooksByTheProgramThenTheWorkingFolderThenThePrefixThenXdg) {
  AssetsSearchFrom from{"/opt/gk/bin", "/home/p/work", "/home/p/data", "/srv/a:relative:/srv/b",
                        "/home/p"};
  // Paths compare by their text, so the ".." parts must appear just as the candidates are built.
  // The entry "relative" has no candidate, because only absolute folders count.
  const std::vector<fs::path> expected = {
      "/opt/gk/bin/assets",     "/opt/gk/bin/../../assets",   "/opt/gk/bin/../assets",
      "/home/p/work/assets",    "/opt/gk/bin/../share/gridkeep", "/home/p/data/gridkeep",
      "/srv/a/gridkeep",        "/srv/b/gridkeep"};
  EXPECT_EQ(AssetsCandidates(from), expected);
}

TEST(AssetsFolder, UnsetOrRelativeXdgFoldersFallBackToTheirDefaults) {
  struct Case {
    const char* dataHome;
    const char* dataDirs;
    std::vector<fs::path> xdg;  // the candidates after the prefix's
  };
  // An empty list of data folders brings in the defaults, but "::" is set and holds only empty
  // entries, so it adds nothing. "/x/" shows that a closing slash does not double.
  const Case cases[] = {
      {"", "", {"/home/p/.local/share/gridkeep", "/usr/local/share/gridkeep",
                "/usr/share/gridkeep"}},
      {"data", "::", {"/home/p/.local/share/gridkeep"}},
      {"/d", "/x/", {"/d/gridkeep", "/x/gridkeep"}},
  };
  for (const Case& c : cases) {
    // Empty program and working folders add no candidates, which leaves the XDG ones alone to
    // compare.
    const std::vector<fs::path> all =
        AssetsCandidates({"", "", c.dataHome, c.dataDirs, "/home/p"});
    EXPECT_EQ(all, c.xdg) << "XDG_DATA_HOME=" << c.dataHome << " XDG_DATA_DIRS=" << c.dataDirs;
  }
}

TEST(AssetsFolder, TheFirstFolderWithASceneListWinsAndComesBackCanonical) {
  const fs::path root = FreshFolder();
  fs::create_directories(root / "usr" / "bin");
  fs::create_directories(root / "work" / "assets" / "scenes");  // no scene list: skipped
  MakeAssets(root / "usr" / "share" / "gridkeep");
  MakeAssets(root / "xdg" / "gridkeep");
  AssetsSearchFrom from{root / "usr" / "bin", root / "work", (root / "xdg").string(), "/nowhere",
                        ""};
  // The winning candidate is usr/bin/../share/gridkeep; the result must come back without the
  // "..".
  EXPECT_EQ(FindAssetsFolder(from), (root / "usr" / "share" / "gridkeep").string());

  // Removing each winner in turn lets the next candidate show, until none is left and the result
  // is empty.
  fs::remove_all(root / "usr" / "share");
  EXPECT_EQ(FindAssetsFolder(from), (root / "xdg" / "gridkeep").string());
  fs::remove_all(root / "xdg");
  EXPECT_EQ(FindAssetsFolder(from), "");
  fs::remove_all(root);
}

}  // namespace
