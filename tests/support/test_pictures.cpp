/*
 * Makes pictures for tests in two ways: PNG files written through the kit's test support, and a
 * BMP assembled byte by byte in memory. The one-colour helpers build on WritePng, and
 * LoadPlainPicture also loads the result.
 */
#include "tests/support/test_pictures.h"

#include <filesystem>

#include "platform/kit.h"
#include "platform/kit_testing.h"

namespace test_support {

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels,
              bool paletted) {
  const std::filesystem::path file(path);
  std::error_code failed;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), failed);
  return !failed && kit::testing::WritePicturePng(path, width, height, pixels, paletted);
}

bool WritePlainPng(const std::string& path, int width, int height, std::uint32_t argb) {
  // Checked before the casts, which would turn a negative size into a huge one.
  if (width <= 0 || height <= 0) return false;
  const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                          argb);
  return WritePng(path, width, height, pixels);
}

int LoadPlainPicture(const std::string& path, int width, int height, std::uint32_t argb) {
  if (!WritePlainPng(path, width, height, argb)) return -1;
  return kit::LoadImage(path.c_str(), 0);
}

std::string BmpPicture(int width, int height) {
  // BMP rows are padded to a multiple of four bytes: width 5 needs 15 bytes and takes 16.
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  const std::uint32_t pixelBytes = static_cast<std::uint32_t>(rowBytes * height);
  std::string bmp;
  auto put16 = [&bmp](std::uint32_t v) {
    bmp += static_cast<char>(v & 0xFF);
    bmp += static_cast<char>((v >> 8) & 0xFF);
  };
  auto put32 = [&put16](std::uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  bmp += "BM";
  // The headers take 14 + 40 = 54 bytes, so a 5 x 2 picture with 32 pixel bytes gives a file of
  // 86.
  put32(54 + pixelBytes);
  put32(0);
  put32(54);
  put32(40);
  put32(static_cast<std::uint32_t>(width));
  put32(static_cast<std::uint32_t>(height));
  put16(1);
  put16(24);
  put32(0);
  put32(pixelBytes);
  put32(2835);
  put32(2835);
  put32(0);
  put32(0);
  // Every byte is the same, so the order of rows and colour channels does not matter.
  bmp.append(pixelBytes, '\x40');
  return bmp;
}

}  // namespace test_support
