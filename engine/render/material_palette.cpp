// MaterialPalette: applies a scene's material definitions to the run's library.
#include "engine/render/material_palette.h"

#include <cstdio>

#include "engine/core/scene.h"
#include "engine/render/material_library.h"

namespace gk {

void MaterialPalette::Awake() {
  MaterialLibrary& library = MaterialLibrary::Of(context());
  for (std::size_t i = 0; i < materials.size(); ++i) {
    const MaterialEntry& e = materials[i];
    if (e.name.empty()) {
      std::fprintf(stderr, "gridkeep: MaterialPalette on \"%s\", entry %zu: no name; skipped\n",
                   gameObject()->name().c_str(), i);
      continue;
    }
    // Define changes an existing material in place, but only its colour. Emission and the unlit
    // flag are written for each entry too, or a material kept from an earlier scene would hold on
    // to its old ones.
    Material& m = library.Define(e.name, e.color);
    m.SetEmission(e.emission);
    m.SetUnlit(e.unlit);
  }
}

}  // namespace gk
