// RenderSettings: what a quality level asks of the renderer (multisampling, resolution scale,
// shadows). The front end turns the engine's quality level into these and hands them to the
// renderer and the frame targets, which rebuild at once when they change.
#pragma once

#include <string_view>

namespace gk {
struct QualityLevel;
}

namespace gk::sdl {

struct RenderSettings {
  int msaaSamples = 4;        // 1 means no multisampling
  float resolutionScale = 1;  // scene resolution relative to the window, in [0.25, 2]; above 1 the
                              // scene is supersampled
  int shadowMapSize = 2048;   // 0 means no shadows
  int meshSegments = 18;      // around curved shapes seen at full size, in [4, 48]
  // Cubes and parts a few pixels across are lit at their corners (a shadow falling on them is
  // still looked up at every pixel): what a software rasteriser shades per pixel drops to a
  // colour and the shadow map. Off, every pixel is lit on its own (to compare the two).
  bool vertexLighting = true;
  bool operator==(const RenderSettings&) const = default;
};

// The renderer's reading of a quality level: out-of-range values are brought into range
// (samples 1..16, scale 0.25..2, shadow maps 0 or 256..8192 texels, segments 4..48).
[[nodiscard]] RenderSettings SettingsFor(const QualityLevel& level);

// How the scene's edges are smoothed for a sample count asked for, on the rasteriser GL_RENDERER
// names. A GPU multisamples nearly for free; a rasteriser on the processor pays for every
// sample it shades and resolves (a quarter to a third of a High frame), so there the scene is
// drawn once per pixel and an edge filter runs over the finished picture instead.
struct AntiAliasing {
  int samples = 1;          // of the scene framebuffer; 1 means none
  bool edgeFilter = false;  // the post pass that blends across high-contrast edges
  bool operator==(const AntiAliasing&) const = default;
};
[[nodiscard]] AntiAliasing AntiAliasingFor(int msaaSamples, std::string_view glRenderer);

}  // namespace gk::sdl
