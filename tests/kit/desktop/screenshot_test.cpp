// Screenshots: the pictures folder as the xdg-user-dir command finds it, the
// file names, a taken name never written over, and the saved picture.
#include "platform/desktop/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "kit/kit_fixture.h"
#include "platform/desktop/screenshot.h"
#include "platform/kit.h"
#include "platform/kit_testing.h"

namespace {

using kit::detail::PicturesFolderFromUserDirs;

// Each case feeds the text of a user-dirs file straight to the parser with a fixed home of
// /home/ann, so neither the disk nor the real environment affects the result.
TEST(ScreenshotFolderTest, UserDirsFileNamesThePicturesFolderAsTheShellReadsIt) {
  struct Case {
    const char* name;
    const char* text;
    const char* expected;  // nullptr: the file names none
  };
  // The "home-like word" case guards against a plain prefix replacement, which would turn
  // $HOMEWORK/x into /home/annWORK/x. The two-line cases separate a later valid line, which
  // replaces the earlier folder, from a later relative one, which is skipped without clearing it.
  const Case cases[] = {
      {"below home", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       "/home/ann/Bilder"},
      {"braced home", "XDG_PICTURES_DIR=\"${HOME}/Photos\"", "/home/ann/Photos"},
      {"absolute", "XDG_PICTURES_DIR=\"/data/pics\"", "/data/pics"},
      {"home itself", "XDG_PICTURES_DIR=\"$HOME/\"", "/home/ann/"},
      {"escaped quote and blanks", "  XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"  # mine",
       "/home/ann/My \"Pics\""},
      {"bare word", "XDG_PICTURES_DIR=$HOME/Pics # comment", "/home/ann/Pics"},
      {"last line wins", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"", "/home/ann/B"},
      {"invalid later line keeps the earlier", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"Pics\"",
       "/home/ann/A"},
      {"commented out", "# XDG_PICTURES_DIR=\"$HOME/A\"", nullptr},
      {"relative", "XDG_PICTURES_DIR=\"Pictures\"", nullptr},
      {"home-like word", "XDG_PICTURES_DIR=\"$HOMEWORK/x\"", nullptr},
      {"other folders only", "XDG_MUSIC_DIR=\"$HOME/Music\"", nullptr},
      {"unterminated quote", "XDG_PICTURES_DIR=\"$HOME/Pics", "/home/ann/Pics"},
      {"empty value", "XDG_PICTURES_DIR=", nullptr},
      {"empty file", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto folder = PicturesFolderFromUserDirs(c.text, "/home/ann");
    if (c.expected == nullptr) {
      // The message dereferences the optional, which is fine because gtest evaluates it on failure
      // alone, and failure here means there is a value.
      EXPECT_FALSE(folder.has_value()) << *folder;
    } else {
      // Has to be an ASSERT: the next line dereferences the optional.
      ASSERT_TRUE(folder.has_value());
      EXPECT_EQ(*folder, c.expected);
    }
  }
}

// Walks the lookup order by adding one config file at a time, so the order of these steps matters.
// The process id in the folder name keeps test processes running side by side apart.
TEST(ScreenshotFolderTest, ConfigFolderThenPicturesBelowHome) {
  const auto root = std::filesystem::temp_directory_path() / ("velmaria-shots-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "config");
  std::filesystem::create_directories(root / "home" / ".config");
  const std::string home = (root / "home").string();
  const std::string config = (root / "config").string();
  // Neither config folder holds a user-dirs.dirs yet, so the answer falls back to Pictures below
  // home, although that folder does not exist.
  EXPECT_EQ(kit::detail::ScreenshotFolder(config.c_str(), home.c_str()), home + "/Pictures");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // next lookup reads it.
  std::ofstream(root / "home" / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Shots\"\n";
  // An unset or relative config folder means ~/.config.
  EXPECT_EQ(kit::detail::ScreenshotFolder(nullptr, home.c_str()), home + "/Shots");
  EXPECT_EQ(kit::detail::ScreenshotFolder("relative", home.c_str()), home + "/Shots");
  // An absolute config folder without the file does not fall through to ~/.config, whose file
  // names Shots by now.
  EXPECT_EQ(kit::detail::ScreenshotFolder(config.c_str(), home.c_str()), home + "/Pictures");
  std::ofstream(root / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"/elsewhere\"\n";
  EXPECT_EQ(kit::detail::ScreenshotFolder(config.c_str(), home.c_str()), "/elsewhere");
  // The file names an absolute folder, so no home is needed to resolve it.
  EXPECT_EQ(kit::detail::ScreenshotFolder(config.c_str(), nullptr), "/elsewhere");
  // With neither folder known the answer is an empty string, which SaveScreenshot takes as nowhere
  // to save.
  EXPECT_EQ(kit::detail::ScreenshotFolder(nullptr, nullptr), "");
  std::filesystem::remove_all(root);
}

// std::tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11. The
// fields not set here stay zero.
std::tm Time(int year, int month, int day, int hour, int minute, int second) {
  std::tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  time.tm_sec = second;
  return time;
}

TEST(ScreenshotNameTest, GameNameDateAndTimeThenANumberWhenTaken) {
  struct Case {
    const char* caption;
    int attempt;
    const char* expected;
  };
  // Attempt 1 adds no number; later attempts append theirs. Each CP932 character becomes one dash,
  // so the two-character caption gives two dashes and the separator makes the third. Its second
  // bytes must not leak into the name as "q" or "[".
  const Case cases[] = {
      {"Velmaria", 1, "velmaria-2026-12-17-05-31-12.png"},
      {"Velmaria", 2, "velmaria-2026-12-17-05-31-12-2.png"},
      {"Velmaria", 10, "velmaria-2026-12-17-05-31-12-10.png"},
      {"My Game/2", 1, "my-game-2-2026-12-17-05-31-12.png"},  // no folder from a caption
      {"\x83\x51\x81\x5B", 1, "---2026-12-17-05-31-12.png"},  // CP932: second bytes 'Q' and '['
      {"A\x83", 1, "a--2026-12-17-05-31-12.png"},             // cut short
      {"", 1, "screenshot-2026-12-17-05-31-12.png"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kit::detail::ScreenshotFileName(c.caption, Time(2026, 12, 17, 5, 31, 12), c.attempt),
              c.expected);
  }
}

class ScreenshotSaveTest : public HeadlessKitTest {};

TEST_F(ScreenshotSaveTest, SavesTheFrameAt640x480InAFolderItMakesAndNeverOverwrites) {
  kit::ClearScreen();
  // The right and bottom edges are exclusive: the red covers x 10 to 29 and y 20 to 39, which the
  // pixel checks below rely on.
  kit::DrawRect(10, 20, 30, 40, kit::MakeColour(255, 0, 0), 1);
  kit::PresentFrame();
  const std::uint32_t* pixels = kit::testing::BackBufferPixels();
  // The surface borrows the back buffer rather than copying it, so the pixels must stay unchanged
  // until the last save, and freeing the surface leaves them alone.
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels),
                                                          kit::kScreenWidth, kit::kScreenHeight, 32,
                                                          kit::kScreenWidth * 4, SDL_PIXELFORMAT_RGB888);
  ASSERT_NE(frame, nullptr);
  const std::string folder = (directory_ / "Pictures" / "new").string();
  const std::tm when = Time(2026, 12, 17, 5, 31, 12);
  // Someone's file already has the first name.
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/velmaria-2026-12-17-05-31-12.png") << "mine";

  const std::string second = kit::detail::SaveScreenshot(frame, folder, "Velmaria", when);
  // The same second again: the first two names are taken by now, so the number goes up to 3.
  const std::string third = kit::detail::SaveScreenshot(frame, folder, "Velmaria", when);
  EXPECT_EQ(second, folder + "/velmaria-2026-12-17-05-31-12-2.png");
  EXPECT_EQ(third, folder + "/velmaria-2026-12-17-05-31-12-3.png");
  std::ifstream mine(folder + "/velmaria-2026-12-17-05-31-12.png");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(mine), {}), "mine");

  SDL_Surface* saved = IMG_Load(second.c_str());
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->w, 640);
  EXPECT_EQ(saved->h, 480);
  // The loaded picture may come in another pixel layout; converting it gives the 32-bit pixels
  // that the lambda below reads.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(saved, SDL_PIXELFORMAT_RGB888, 0);
  // The pitch is in bytes, so the row offset is added before the cast to 32-bit pixels. The mask
  // drops the unused top byte.
  auto at = [rgb](int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(rgb->pixels) +
                                                  y * rgb->pitch)[x] &
           0x00FFFFFFu;
  };
  EXPECT_EQ(at(10, 20), 0xFF0000u);
  EXPECT_EQ(at(29, 39), 0xFF0000u);
  // One past both exclusive edges, so still the cleared black.
  EXPECT_EQ(at(30, 40), 0u);
  SDL_FreeSurface(rgb);
  SDL_FreeSurface(saved);

  // A folder that cannot be made: nothing saved, nothing thrown.
  std::ofstream(directory_ / "plainfile") << "x";
  // The parent is a plain file, so no folder can be created below it.
  EXPECT_EQ(kit::detail::SaveScreenshot(frame, (directory_ / "plainfile" / "sub").string(), "Velmaria", when),
            "");
  EXPECT_EQ(kit::detail::SaveScreenshot(frame, "", "Velmaria", when), "");
  SDL_FreeSurface(frame);
}

TEST_F(ScreenshotSaveTest, PictureWhoseWriteFailsIsRemovedAndNotReportedSaved) {
  // A disk that fills up at any step, the last flush and the close included.
  kit::ClearScreen();
  kit::PresentFrame();
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(kit::testing::BackBufferPixels()), kit::kScreenWidth, kit::kScreenHeight, 32,
      kit::kScreenWidth * 4, SDL_PIXELFORMAT_RGB888);
  ASSERT_NE(frame, nullptr);
  const std::string folder = (directory_ / "Pictures").string();
  const std::tm when = Time(2026, 12, 17, 5, 31, 12);
  const std::string path = folder + "/velmaria-2026-12-17-05-31-12.png";
  // One round for each stage of writing the file; a failure as late as close must still count as
  // not saved.
  for (const char* call : {"open", "write", "fsync", "close"}) {
    SCOPED_TRACE(call);
    kit::testing::FailFileCall({call, path, ENOSPC});
    EXPECT_EQ(kit::detail::SaveScreenshot(frame, folder, "Velmaria", when), "");
    EXPECT_FALSE(std::filesystem::exists(path));
    // Also catches leftovers under any other name. The folder itself must exist by now, since
    // is_empty throws on a missing path.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
  }
  // With room again, it is saved under its first name.
  EXPECT_EQ(kit::detail::SaveScreenshot(frame, folder, "Velmaria", when), path);
  SDL_FreeSurface(frame);
}

}  // namespace
