// RenderSettings: reading a quality level.
#include "engine/sdl/render_settings.h"

#include <algorithm>

#include "engine/app/quality.h"
#include "engine/sdl/renderer.h"

namespace gk::sdl {

RenderSettings SettingsFor(const QualityLevel& level) {
  RenderSettings s;
  s.msaaSamples = std::clamp(level.msaaSamples, 1, 16);
  s.resolutionScale = std::clamp(level.resolutionScale, 0.25f, 2.0f);
  // The switch and the size are tested before clamping, since clamping a size of 0 would give 256
  // and bring shadows back.
  s.shadowMapSize = level.shadows && level.shadowResolution > 0
                        ? std::clamp(level.shadowResolution, 256, 8192)
                        : 0;
  s.meshSegments = std::clamp(level.meshSegments, 4, 48);
  return s;
}

AntiAliasing AntiAliasingFor(int msaaSamples, std::string_view glRenderer) {
  // Tested first, so asking for no smoothing leaves the edge filter off on a software rasteriser
  // too; 0 and negative counts also end here.
  if (msaaSamples <= 1) return {};
  if (IsSoftwareRasteriser(glRenderer)) return {1, true};
  return {std::min(msaaSamples, 16), false};
}

}  // namespace gk::sdl
