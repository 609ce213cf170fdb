/*
 * Builds the image in memory: each call appends to one string and returns the object for chaining,
 * so the order of calls is the layout, and Write puts the whole string on disk at once.
 */
#include "scattered_image.h"

#include <fstream>
#include <stdexcept>

namespace carve_test {

namespace {
constexpr size_t kStep = 512;
}

ScatteredImage& ScatteredImage::Random(size_t steps) {
  for (size_t i = 0; i < steps * kStep; ++i) bytes_.push_back(static_cast<char>(random_() & 0xFF));
  return *this;
}

ScatteredImage& ScatteredImage::Zeros(size_t steps) {
  bytes_.append(steps * kStep, '\0');
  return *this;
}

ScatteredImage& ScatteredImage::Pages(const std::string& file, uint32_t pageSize, uint32_t first, uint32_t count) {
  // Widened before multiplying: in 32 bits, page 1048576 of 4096 bytes would wrap to offset 0.
  const size_t start = size_t{first} * pageSize;
  if (start + size_t{count} * pageSize > file.size()) throw std::out_of_range("pages past the file's end");
  bytes_.append(file, start, size_t{count} * pageSize);
  return *this;
}

void ScatteredImage::Write(const std::filesystem::path& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace carve_test
