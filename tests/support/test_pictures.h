// Small pictures written on the fly for the tests to load.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

constexpr std::uint32_t kPlainGrey = 0xFF808080u;

// A PNG of width x height pixels (0xAARRGGBB, row after row) at a UTF-8 path,
// its folders made as needed; paletted when asked (its colours then must be
// few). False on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels,
              bool paletted = false);
// A PNG of one colour.
bool WritePlainPng(const std::string& path, int width, int height, std::uint32_t argb = kPlainGrey);
// Writes a PNG of one colour and loads it with the kit; its handle, or -1.
// The path is plain ASCII, which reads the same in CP932.
int LoadPlainPicture(const std::string& path, int width, int height, std::uint32_t argb = kPlainGrey);
// The bytes of a 24-bit BMP picture of the given size, enough for the
// picture loader.
std::string BmpPicture(int width, int height);

}  // namespace test_support
