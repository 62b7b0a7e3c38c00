// Screenshots: glReadPixels into an Image, stb_image_write into memory and out to a file,
// every write checked. libstb carries the
// stb implementations, so no STB_*_IMPLEMENTATION define is needed here.
#include "engine/sdl/screenshot.h"

#include <stb_image.h>        // Required for: stbi_load (reading back in tests)
#include <stb_image_write.h>  // Required for: stbi_write_png

#include <fcntl.h>   // Required for: open
#include <unistd.h>  // Required for: write, fsync, close, unlink

#include <cerrno>
#include <cstdio>  // Required for: rename
#include <cstring>
#include <filesystem>
#include <vector>
#include <glm/glm.hpp>

#include "engine/sdl/gl.h"

namespace gk::sdl {

Image ReadBackBuffer(glm::ivec2 size) {
  Image image;
  image.size = glm::max(size, glm::ivec2(0));
  image.rgba.resize(static_cast<std::size_t>(image.size.x) * image.size.y * 4);
  if (image.rgba.empty()) return image;
  GLint read = 0, pack = 4;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
  glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.size.x, image.size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  glPixelStorei(GL_PACK_ALIGNMENT, pack);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
  // GL reads bottom row first; images are top row first.
  const std::size_t stride = static_cast<std::size_t>(image.size.x) * 4;
  std::vector<std::uint8_t> row(stride);
  for (int y = 0; y < image.size.y / 2; ++y) {
    std::uint8_t* a = image.rgba.data() + static_cast<std::size_t>(y) * stride;
    std::uint8_t* b = image.rgba.data() + static_cast<std::size_t>(image.size.y - 1 - y) * stride;
    std::memcpy(row.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, row.data(), stride);
  }
  // The back buffer's alpha is whatever blending left there; a screenshot is opaque.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

namespace {

// Appends the encoder's bytes to a buffer in memory.
void AppendBytes(void* context, void* data, int size) {
  auto* bytes = static_cast<std::vector<unsigned char>*>(context);
  const auto* from = static_cast<const unsigned char*>(data);
  bytes->insert(bytes->end(), from, from + size);
}

// Writes `bytes` to `path` whole, every step checked (a full disk may first say so when the
// file is flushed or closed); the reason on failure.
std::string WriteWhole(const std::string& path, const std::vector<unsigned char>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      const std::string why = put < 0 ? std::strerror(errno) : "nothing written";
      ::close(fd);
      return why;
    }
    done += static_cast<std::size_t>(put);
  }
  if (::fsync(fd) != 0 && errno != EINVAL) {
    const std::string why = std::strerror(errno);
    ::close(fd);
    return why;
  }
  if (::close(fd) != 0) return std::strerror(errno);
  return {};
}

}  // namespace

std::string WritePng(const std::string& path, const Image& image) {
  if (image.size.x <= 0 || image.size.y <= 0) return "screenshot " + path + ": nothing was drawn";
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_directory(parent, ec)) {
      return "screenshot " + path + ": folder " + parent.string() + " does not exist";
    }
  }
  std::vector<unsigned char> bytes;
  if (stbi_write_png_to_func(&AppendBytes, &bytes, image.size.x, image.size.y, 4,
                             image.rgba.data(), image.size.x * 4) == 0) {
    return "screenshot " + path + ": the picture could not be encoded";
  }
  // Written beside and then put in place, so a failed write leaves no empty or cut file under
  // the name.
  const std::string partial = path + ".part";
  if (std::string why = WriteWhole(partial, bytes); !why.empty()) {
    ::unlink(partial.c_str());
    return "screenshot " + path + ": could not write the file (" + why + ")";
  }
  if (::rename(partial.c_str(), path.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(partial.c_str());
    return "screenshot " + path + ": could not write the file (" + why + ")";
  }
  return {};
}

Image ReadPng(const std::string& path, std::string& error) {
  Image image;
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!pixels) {
    error = path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "not a readable image");
    return image;
  }
  image.size = {w, h};
  image.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return image;
}

}  // namespace gk::sdl
