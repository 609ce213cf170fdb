// The test tool that makes disk images: pieces of random bytes, zeros and
// runs of a database file's pages, one after another at 512-byte steps, so
// that a file's extents start at offsets no page size divides.
#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

namespace carve_test {

class ScatteredImage {
 public:
  explicit ScatteredImage(uint32_t seed) : random_(seed) {}

  ScatteredImage& Random(size_t steps);
  ScatteredImage& Zeros(size_t steps);
  // Pages first to first + count - 1 of the file's bytes, in order.
  ScatteredImage& Pages(const std::string& file, uint32_t pageSize, uint32_t first, uint32_t count);

  uint64_t Size() const { return bytes_.size(); }
  void Write(const std::filesystem::path& path) const;

 private:
  std::mt19937 random_;
  std::string bytes_;
};

}  // namespace carve_test
