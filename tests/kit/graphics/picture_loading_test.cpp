// Pictures decode on the kit's worker pool: a load returns its handles (or
// -1) at once, in the order of the calls; a picture drawn before its decode
// ran waits for it; a file whose chunks are whole but whose pixels are not
// fails late, with its message logged when the next frame begins and its
// handles drawing nothing; any number of cores gives the same pictures.
#include <SDL_stdinc.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/kit_fixture.h"
#include "platform/kit.h"
#include "platform/kit_testing.h"
#include "tests/support/pool_held.h"
#include "tests/support/test_files.h"
#include "tests/support/test_pictures.h"

namespace {

using test_support::PoolHeld;
using PictureLoadingTest = HeadlessKitTest;

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
         static_cast<unsigned char>(bytes[at + 3]);
}

// The PNG file with its first image data chunk's compressed pixels broken
// (an invalid deflate block right after the zlib header) and its checksum
// made right again: every chunk is whole, the pixels cannot be inflated.
std::string WithBrokenPixels(std::string png) {
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    const std::uint32_t length = BigEndian32(png, at);
    if (png.compare(at + 4, 4, "IDAT") == 0) {
      png[at + 8 + 2] = static_cast<char>(0x07);  // final block, reserved type
      const std::uint32_t crc = SDL_crc32(0, png.data() + at + 4, length + 4);
      for (int i = 0; i < 4; ++i) png[at + 8 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
      return png;
    }
    at += 12 + length;
  }
  ADD_FAILURE() << "no image data chunk";
  return png;
}

TEST_F(PictureLoadingTest, APictureDrawnBeforeItsDecodeRanWaitsForIt) {
  WritePng("true.png", 64, 48, std::vector<std::uint32_t>(64 * 48, kOpaqueRed));
  WritePng("paletted.png", 64, 48, std::vector<std::uint32_t>(64 * 48, kOpaqueBlue), true);
  WritePng("cells.png", 4, 1, {kOpaqueWhite, kOpaqueWhite, kOpaqueGreen, kOpaqueRed});
  int cells[2] = {};
  int whole = -1;
  int paletted = -1;
  {
    const PoolHeld held;
    whole = kit::LoadImage("true.png", 0);
    paletted = kit::LoadImage("paletted.png", 0);
    ASSERT_EQ(kit::LoadImageCells("cells.png", 2, 2, 1, 2, 1, cells, 0), 0);
    // No worker can have decoded them: the draws wait (here) for them.
    EXPECT_EQ(kit::DrawImage(0, 0, whole, 0), 0);
    EXPECT_EQ(kit::DrawImage(100, 0, paletted, 0), 0);
    EXPECT_EQ(kit::DrawImage(200, 0, cells[1], 1), 0);
    kit::PresentFrame();
  }
  EXPECT_EQ(Pixel(63, 47), 0xFF0000u);
  EXPECT_EQ(Pixel(64, 47), 0x000000u);
  EXPECT_EQ(Pixel(163, 47), 0x0000FFu);
  EXPECT_EQ(Pixel(200, 0), 0x000000u) << "keyed green";
  EXPECT_EQ(Pixel(201, 0), 0xFF0000u);
}

TEST_F(PictureLoadingTest, HandlesComeInTheOrderOfTheCallsWhicheverWayTheFileDecodes) {
  WritePng("a.png", 2, 2, std::vector<std::uint32_t>(4, kOpaqueRed));
  ASSERT_TRUE(test_support::WriteFile("b.bmp", test_support::BmpPicture(3, 3)));  // decoded at once
  WritePng("c.png", 4, 2, std::vector<std::uint32_t>(8, kOpaqueBlue));
  ASSERT_TRUE(test_support::WriteFile("junk.png", "not a picture"));
  const int first = kit::LoadImage("a.png", 0);
  ASSERT_GT(first, 0);
  EXPECT_EQ(kit::LoadImage("b.bmp", 0), first + 1);
  EXPECT_EQ(kit::LoadImage("junk.png", 0), -1);
  int cells[3] = {};
  ASSERT_EQ(kit::LoadImageCells("c.png", 3, 3, 1, 1, 2, cells, 0), 0);
  EXPECT_EQ(cells[0], first + 2);
  EXPECT_EQ(cells[1], first + 3);
  EXPECT_EQ(cells[2], first + 4);
  // Cells past the edge of the picture are not made, from its header alone.
  int wide[3] = {};
  ASSERT_EQ(kit::LoadImageCells("c.png", 3, 3, 1, 2, 2, wide, 0), 0);
  EXPECT_EQ(wide[0], first + 5);
  EXPECT_EQ(wide[1], first + 6);
  EXPECT_EQ(wide[2], -1);
  EXPECT_EQ(kit::LoadImage("a.png", 0), first + 7);
}

TEST_F(PictureLoadingTest, AFileWhosePixelsAreBrokenFailsLateAndDrawsNothing) {
  WritePng("good.png", 8, 8, std::vector<std::uint32_t>(64, kOpaqueRed));
  const std::string good = ReadWhole("good.png");
  ASSERT_TRUE(test_support::WriteFile("late.png", WithBrokenPixels(good)));
  // Cut short: not whole, so refused at once with its message at once.
  ASSERT_TRUE(test_support::WriteFile("short.png", good.substr(0, good.size() - 20)));
  kit::SetLogOutput(1);
  const PoolHeld held;
  ::testing::internal::CaptureStderr();
  const int late = kit::LoadImage("late.png", 0);
  int lateCells[2] = {-1, -1};
  const int cellsResult = kit::LoadImageCells("late.png", 2, 2, 1, 4, 8, lateCells, 0);
  const int cutShort = kit::LoadImage("short.png", 0);
  const std::string atOnce = ::testing::internal::GetCapturedStderr();
  EXPECT_GT(late, 0);
  EXPECT_EQ(cellsResult, 0);
  EXPECT_EQ(lateCells[0], late + 1);
  EXPECT_EQ(lateCells[1], late + 2);
  EXPECT_EQ(cutShort, -1);
  EXPECT_NE(atOnce.find("cannot decode picture short.png: "), std::string::npos) << atOnce;
  EXPECT_EQ(atOnce.find("late.png"), std::string::npos) << atOnce;

  // The next frame begins: both loads of the broken file are found out, in
  // the order of the loads, and their handles are unknown from then on.
  ::testing::internal::CaptureStderr();
  kit::PumpMessages();
  const std::string atFrame = ::testing::internal::GetCapturedStderr();
  const std::string message = "kit: cannot decode picture late.png: ";
  const auto firstMessage = atFrame.find(message);
  ASSERT_NE(firstMessage, std::string::npos) << atFrame;
  EXPECT_NE(atFrame.find(message, firstMessage + 1), std::string::npos) << atFrame;
  for (int handle : {late, lateCells[0], lateCells[1]}) {
    EXPECT_EQ(kit::DrawImage(0, 0, handle, 0), -1);
    EXPECT_EQ(kit::DrawImageStretched(0, 0, 10, 10, handle, 0), -1);
    EXPECT_EQ(kit::DrawImageRotated(5, 5, 1.0, 0.0, handle, 0, 0), -1);
  }
  EXPECT_EQ(kit::testing::FrameTrace().size(), 1u) << "only the clear";
}

std::string NumberedPath(int i) {
  std::string path = "p";
  path += std::to_string(i);
  path += ".png";
  return path;
}

TEST_F(PictureLoadingTest, AnyNumberOfCoresGivesTheSamePictures) {
  // Colours told apart by their red channel; paletted and true-colour
  // files, whole pictures and cells.
  constexpr int kPictures = 12;
  for (int i = 0; i < kPictures; ++i) {
    const std::uint32_t colour = 0xFF000000u | static_cast<std::uint32_t>(10 + i * 20) << 16 | 0x3040u;
    WritePng(NumberedPath(i), 6, 4, std::vector<std::uint32_t>(24, colour), i % 2 == 0);
  }
  for (int cores : {1, 2, 8}) {
    SCOPED_TRACE(cores);
    kit::testing::SetReportedCores(cores);
    std::vector<int> handles;
    for (int i = 0; i < kPictures; ++i) {
      const std::string path = NumberedPath(i);
      if (i % 3 == 0) {
        int cells[3] = {};
        ASSERT_EQ(kit::LoadImageCells(path.c_str(), 3, 3, 1, 2, 4, cells, 0), 0);
        handles.push_back(cells[2]);
      } else {
        handles.push_back(kit::LoadImage(path.c_str(), 0));
      }
    }
    kit::ClearScreen();
    for (int i = 0; i < kPictures; ++i) EXPECT_EQ(kit::DrawImage(i * 8, 0, handles[i], 0), 0);
    kit::PresentFrame();
    for (int i = 0; i < kPictures; ++i) {
      EXPECT_EQ(Pixel(i * 8 + 1, 3), static_cast<std::uint32_t>(10 + i * 20) << 16 | 0x3040u) << i;
    }
  }
  kit::testing::SetReportedCores(0);
}

}  // namespace
