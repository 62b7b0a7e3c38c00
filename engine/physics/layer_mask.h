// Collision layers: every GameObject sits on one layer 0..31, and queries take a bit mask of
// the layers they test. Layer 2 is the one the default ray query skips (objects that must not
// catch the pointer, such as a tower while it is being dragged).
#pragma once

#include <cstdint>

namespace gk {

using LayerMask = std::uint32_t;

inline constexpr int kLayerCount = 32;
inline constexpr int kDefaultLayer = 0;
inline constexpr int kIgnoreRaycastLayer = 2;

// The mask bit of a layer; a layer outside 0..31 (bad scene data) is in no mask at all.
[[nodiscard]] constexpr LayerMask LayerBit(int layer) {
  return layer >= 0 && layer < kLayerCount ? LayerMask{1} << layer : LayerMask{0};
}

inline constexpr LayerMask kAllLayers = ~LayerMask{0};
inline constexpr LayerMask kDefaultRaycastLayers = kAllLayers & ~LayerBit(kIgnoreRaycastLayer);

}  // namespace gk
