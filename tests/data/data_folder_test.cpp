/*
 * Gives each test a new temporary working folder, so that relative data paths lead to the test's
 * own files. SetUp remembers the current folder and moves into the new one; TearDown goes back
 * before it deletes it. The other functions build fixture bytes and write them below that folder.
 */
#include "tests/data/data_folder_test.h"

#include <unistd.h>

#include <cstdint>
#include <fstream>

#include "platform/kit_testing.h"

void DataFolderTest::SetUp() {
  previousFolder_ = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "velmaria-data-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  // mkdtemp has replaced the X's in place, so only now does pattern hold the real name.
  folder_ = pattern;
  std::filesystem::current_path(folder_);
}

void DataFolderTest::TearDown() {
  kit::testing::SetRandomScript({});
  std::filesystem::current_path(previousFolder_);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void DataFolderTest::WriteFile(const std::string& path, std::string_view bytes) {
  const std::filesystem::path target(path);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string DataFolderTest::CrLfLines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::string DataFolderTest::BmpPicture(int width, int height) {
  // BMP rows are padded to a multiple of 4 bytes: width 5 needs 15 and takes 16.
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
  put32(54 + pixelBytes);
  put32(0);
  // The pixels begin after a 14-byte file header and a 40-byte info header.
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
  bmp.append(pixelBytes, '\x40');
  return bmp;
}
