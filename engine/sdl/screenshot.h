// Screenshots: reading the window's back buffer and writing it as a PNG.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace gk::sdl {

struct Image {
  glm::ivec2 size{0};
  std::vector<std::uint8_t> rgba;  // top row first, four bytes a pixel
};

// Reads the default framebuffer's back buffer (what the next swap will show).
// REQUIRES: a current GL context; call after drawing and before swapping.
[[nodiscard]] Image ReadBackBuffer(glm::ivec2 size);

// Writes an image as a PNG; returns an empty string, or what went wrong and where.
[[nodiscard]] std::string WritePng(const std::string& path, const Image& image);

// Reads a PNG (tests look at what was written); an empty image and `error` on failure.
[[nodiscard]] Image ReadPng(const std::string& path, std::string& error);

}  // namespace gk::sdl
