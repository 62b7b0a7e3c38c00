// BoolGrid: a width x height array of flags indexed [x, y], stored with x outermost
// (element (x, y) at x * height + y). The obstacle map, its private copies and the visited
// maps of the literal searches are BoolGrids.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace gk {

class BoolGrid {
 public:
  BoolGrid() = default;
  // An all-false grid. REQUIRES: width >= 0 and height >= 0.
  BoolGrid(int width, int height)
      : width_(width),
        height_(height),
        flags_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {
    assert(width >= 0 && height >= 0 && "BoolGrid needs a non-negative size");
  }
  BoolGrid(const BoolGrid& other)
      : width_(other.width_), height_(other.height_), flags_(other.flags_) {}
  BoolGrid(BoolGrid&& other) noexcept
      : width_(other.width_), height_(other.height_), flags_(std::move(other.flags_)) {
    other.Touch();
  }
  BoolGrid& operator=(const BoolGrid& other) {
    width_ = other.width_;
    height_ = other.height_;
    flags_ = other.flags_;  // same size: the storage is reused
    Touch();
    return *this;
  }
  BoolGrid& operator=(BoolGrid&& other) noexcept {
    width_ = other.width_;
    height_ = other.height_;
    flags_ = std::move(other.flags_);
    Touch();
    other.Touch();
    return *this;
  }

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] bool empty() const { return flags_.empty(); }
  [[nodiscard]] bool Contains(int x, int y) const {
    return x >= 0 && x < width_ && y >= 0 && y < height_;
  }
  // REQUIRES: Contains(x, y).
  [[nodiscard]] bool Get(int x, int y) const {
    assert(Contains(x, y) && "BoolGrid read outside the grid");
    return flags_[Index(x, y)] != 0;
  }
  // REQUIRES: Contains(x, y).
  void Set(int x, int y, bool value) {
    assert(Contains(x, y) && "BoolGrid write outside the grid");
    flags_[Index(x, y)] = value ? 1 : 0;
    Touch();
  }
  // Every flag false again, keeping the size.
  void Clear() {
    flags_.assign(flags_.size(), 0);
    Touch();
  }
  // Changes with every write to this grid and differs between grids, so a search can tell
  // whether a map it prepared earlier is still the same without reading it.
  [[nodiscard]] std::uint64_t version() const { return version_; }
  [[nodiscard]] std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(x) * static_cast<std::size_t>(height_) +
           static_cast<std::size_t>(y);
  }
  // The raw flags in storage order, for searches that walk them by index.
  [[nodiscard]] const std::uint8_t* data() const { return flags_.data(); }

 private:
  void Touch() { version_ = ++versionCounter_; }

  inline static std::uint64_t versionCounter_ = 0;  // run-wide: the game runs on one thread
  std::uint64_t version_ = ++versionCounter_;       // the latest write's number
  int width_ = 0;                                   // cells along world x
  int height_ = 0;                                  // cells along world z
  std::vector<std::uint8_t> flags_;  // 1 = set; not vector<bool>, so reads stay cheap
};

}  // namespace gk
