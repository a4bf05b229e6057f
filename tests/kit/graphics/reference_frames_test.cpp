// The renderer draws what it drew when the reference pictures beside this
// test were made, pixel for pixel: frames of the real game played from a new
// game with scripted keys and a fixed seed (title, home, organiser,
// recruitment, a battle with its effects, blends and tints), and sampler
// frames that put every kind of picture the kit loads through every blend,
// brightness, colour key, scale, mirror and rotation it offers.
//
// A changed frame is written next to the build as
// reference-frame-failures/<name>.png. To make the reference pictures anew
// (only when the look is meant to change), run this test with
// VELMARIA_WRITE_REFERENCE_FRAMES=1; it then writes them into
// tests/kit/graphics/reference_frames/ instead of comparing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/frame_loop.h"
#include "app/game_state.h"
#include "platform/kit.h"
#include "platform/kit_testing.h"
#include "tests/support/headless_session.h"
#include "tests/support/temp_work_folder.h"
#include "tests/support/test_pictures.h"
#include "tools/input_script.h"

namespace {

namespace fs = std::filesystem;

using Pixels = std::vector<std::uint32_t>;

bool WritingReferences() {
  const char* value = std::getenv("VELMARIA_WRITE_REFERENCE_FRAMES");
  return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

fs::path ReferencePath(const std::string& name) {
  return fs::path(VELMARIA_SOURCE_DIR) / "tests" / "kit" / "graphics" / "reference_frames" / (name + ".png");
}

// The back buffer of the screen's size, as 0x00RRGGBB.
Pixels CaptureBackBuffer() {
  const std::uint32_t* pixels = kit::testing::BackBufferPixels();
  Pixels frame(pixels, pixels + kit::kScreenWidth * kit::kScreenHeight);
  for (std::uint32_t& pixel : frame) pixel &= 0x00FFFFFFu;
  return frame;
}

// Compares a frame with its reference picture (or writes the reference).
void ExpectMatchesReference(const std::string& name, const Pixels& frame) {
  std::vector<std::uint32_t> opaque(frame);
  for (std::uint32_t& pixel : opaque) pixel |= 0xFF000000u;
  if (WritingReferences()) {
    ASSERT_TRUE(
        test_support::WritePng(ReferencePath(name).string(), kit::kScreenWidth, kit::kScreenHeight, opaque))
        << name;
    return;
  }
  const kit::testing::PictureFile reference = kit::testing::ReadPictureFile(ReferencePath(name).string());
  ASSERT_EQ(reference.width, kit::kScreenWidth) << "no reference picture " << ReferencePath(name);
  ASSERT_EQ(reference.height, kit::kScreenHeight) << name;
  int differing = 0;
  int firstX = -1, firstY = -1;
  std::uint32_t expected = 0, actual = 0;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    if ((reference.pixels[i] & 0x00FFFFFFu) == frame[i]) continue;
    if (differing++ == 0) {
      firstX = static_cast<int>(i % kit::kScreenWidth);
      firstY = static_cast<int>(i / kit::kScreenWidth);
      expected = reference.pixels[i] & 0x00FFFFFFu;
      actual = frame[i];
    }
  }
  if (differing == 0) return;
  const fs::path failures = fs::path(VELMARIA_BUILD_DIR) / "reference-frame-failures" / (name + ".png");
  test_support::WritePng(failures.string(), kit::kScreenWidth, kit::kScreenHeight, opaque);
  ADD_FAILURE() << name << ": " << differing << " pixels differ, the first at (" << firstX << ", " << firstY
                << "): expected " << std::hex << expected << ", drawn " << actual << std::dec
                << "; the frame drawn is " << failures;
}

// --- The game ------------------------------------------------------------------

// From a new game: the title, home, the organiser (an entry's full picture),
// a recruitment, then the third dungeon, where the first members cast and the
// enemies bite and breathe fire.
constexpr const char* kGameKeys = R"(
300 press Z
340 press Z
380 press Right
400 press C
430 press X
450 press X
480 press Down
490 press Down
500 press Z
540 press Z
560 press Z
660 press Z
680 press X
720 press Up
730 press Z
750 press Down
760 press Down
770 press Z
900 press Down
910 press Z
920 press Z
930 press Z
950 press Down
960 press Z
970 press Down
980 press Z
990 press Z
1000 press Z
1010 press Z
1020 press Z
1030 press Z
1040 press Z
1050 press Z
)";

struct GameFrame {
  std::uint64_t frame;
  const char* name;
};
constexpr GameFrame kGameFrames[] = {
    {60, "title_logo_fading_in"},
    {100, "title_flash_rising"},
    {160, "title_flash_fading"},
    {280, "title_prompt"},
    {335, "home"},
    {380, "organiser"},
    {420, "organiser_full_picture"},
    {520, "recruitment_asking"},
    {610, "recruitment_silhouette"},
    {640, "recruitment_result"},
    {868, "battle_command_menu"},
    {916, "battle_spell_list"},
    {1076, "battle_bite_effect"},
    {1164, "battle_sword_effect"},
    {1244, "battle_fire_on_the_party"},
};

fs::path GameData() {
  const fs::path build(VELMARIA_BUILD_DIR);
  return fs::is_directory(build / "game" / "file") ? build / "game" / "file" : build / "game-unpacked" / "file";
}

TEST(ReferenceFramesTest, GameScenesLookAsTheyDid) {
  if (!fs::exists(GameData() / "charaData.csv")) GTEST_SKIP() << "the game data is not built";
  test_support::TempWorkFolder folder("velmaria-reference-frames");
  fs::create_directory_symlink(GameData(), folder.Path() / "file");

  InputScriptParse keys = ParseInputScript(kGameKeys);
  ASSERT_EQ(keys.error, "");
  InputScriptPlayer player(std::move(keys.events));
  std::map<std::uint64_t, Pixels> captured;
  kit::testing::ResetKit();
  kit::testing::UseHeadless(true);
  kit::testing::SetRandomSeed(3);
  kit::testing::SetFrameLimit(std::end(kGameFrames)[-1].frame + 1);
  kit::testing::SetInputScript([&player](std::uint64_t frame, int waitTick, kit::testing::InputState& input) {
    player.ApplyUpTo(frame + static_cast<std::uint64_t>(waitTick), input);
  });
  kit::testing::SetFrameHook([&captured](std::uint64_t frame) {
    for (const GameFrame& wanted : kGameFrames) {
      if (wanted.frame == frame) captured[frame] = CaptureBackBuffer();
    }
  });
  GameState state;
  const int status = RunGame(state);
  kit::testing::SetFrameHook(nullptr);
  kit::testing::SetInputScript(nullptr);
  kit::testing::SetFrameLimit(0);
  kit::testing::ResetKit();
  ASSERT_EQ(status, 0);

  for (const GameFrame& wanted : kGameFrames) {
    SCOPED_TRACE(wanted.name);
    ASSERT_EQ(captured.count(wanted.frame), 1u) << "frame " << wanted.frame << " was never presented";
    ExpectMatchesReference(wanted.name, captured[wanted.frame]);
  }
}

// --- The kit's drawing rules -------------------------------------------------------

constexpr std::uint32_t kKey = 0xFF00FF00u;

// Pixel art as the content generator makes it: a few colours, a keyed
// background, a wholly opaque first row, a wholly keyed second row, lone
// dots, and a colour one step from the key that must stay visible.
Pixels PixelArt(int width, int height) {
  static const std::uint32_t palette[] = {0xFF202040u, 0xFFE0C080u, 0xFFB03020u, 0xFF3060C0u,
                                          0xFFF0F0F0u, 0xFF102010u, 0xFF807060u, 0xFF00FE00u,
                                          0xFFFFD000u, 0xFF604080u, 0xFF000000u, 0xFFFFFFFFu};
  Pixels pixels(static_cast<std::size_t>(width) * height, kKey);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t& pixel = pixels[static_cast<std::size_t>(y) * width + x];
      const double dx = (x - width / 2.0) / (width * 0.42);
      const double dy = (y - height / 2.0) / (height * 0.45);
      if (y == 0) {
        pixel = palette[x % 5];
      } else if (y == 1) {
        pixel = kKey;
      } else if (dx * dx + dy * dy < 1.0) {
        pixel = palette[static_cast<std::size_t>((x / 3 + y / 4) % 10)];
      } else if ((x * 7 + y * 3) % 17 == 0) {
        pixel = palette[11];
      }
    }
  }
  return pixels;
}

// A picture whose alpha runs through every step, colours of every kind.
Pixels PartlyTransparent(int width, int height) {
  Pixels pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t alpha = static_cast<std::uint32_t>((x * 8 + y * 10) % 256);
      const std::uint32_t r = static_cast<std::uint32_t>(x * 255 / width), g = static_cast<std::uint32_t>(y * 11 % 256);
      pixels[static_cast<std::size_t>(y) * width + x] = alpha << 24 | r << 16 | g << 8 | 0x80u;
    }
  }
  return pixels;
}

// Smooth shading with no exact key colour: a photograph's kind of picture.
Pixels Shaded(int width, int height, int seed) {
  Pixels pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto r = static_cast<std::uint32_t>((x * 255 / std::max(width - 1, 1) + seed) & 255);
      const auto g = static_cast<std::uint32_t>((y * 255 / std::max(height - 1, 1) + seed * 3) & 255);
      const auto b = static_cast<std::uint32_t>(((x + y) * 3 + seed * 7) & 255);
      pixels[static_cast<std::size_t>(y) * width + x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  }
  return pixels;
}

// Opaque pixel art: a few colours, no key.
Pixels OpaqueArt(int width, int height) {
  Pixels pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      static const std::uint32_t colours[] = {0xFF405060u, 0xFFC0A040u, 0xFF20A060u, 0xFFE06080u};
      pixels[static_cast<std::size_t>(y) * width + x] = colours[static_cast<std::size_t>((x / 4 + y / 3) % 4)];
    }
  }
  return pixels;
}

// Sets one of the sampler's draw styles.
void ApplyStyle(int style) {
  struct Style {
    int blendMode, opacity, r, g, b;
  };
  static const Style styles[] = {
      {0, 0, 255, 255, 255}, {1, 128, 255, 255, 255}, {1, 1, 255, 255, 255},
      {1, 255, 255, 255, 255}, {0, 0, 0, 0, 0}, {1, 180, 200, 100, 50},
  };
  const Style& s = styles[style];
  kit::SetBlendMode(s.blendMode, s.opacity);
  kit::SetDrawBrightness(s.r, s.g, s.b);
}

void ResetStyle() {
  kit::SetBlendMode(0, 0);
  kit::SetDrawBrightness(255, 255, 255);
}

// One picture through six ways of drawing it, six styles and both settings
// of transparency, one cell each, over an opaque full-screen background;
// then drawn across every edge of the screen.
void DrawSampler(int background, int picture, int width, int height) {
  kit::SetClearColour(20, 40, 60);
  kit::ClearScreen();
  kit::DrawImage(0, 0, background, 1);
  constexpr int kColumns = 9, kCellWidth = 71, kCellHeight = 60;
  for (int i = 0; i < 72; ++i) {
    const int cx = (i % kColumns) * kCellWidth + kCellWidth / 2;
    const int cy = (i / kColumns) * kCellHeight + kCellHeight / 2;
    const int transparent = i < 36 ? 1 : 0;
    ApplyStyle((i / 6) % 6);
    switch (i % 6) {
      case 0:
        kit::DrawImage(cx - width / 2, cy - height / 2, picture, transparent);
        break;
      case 1:
        kit::DrawImageStretched(cx - width, cy - height, cx + width, cy + height, picture, transparent);
        break;
      case 2:
        kit::DrawImageStretched(cx - width / 3, cy - height * 3 / 10, cx + width / 3, cy + height * 3 / 10, picture,
                                transparent);
        break;
      case 3:
        kit::DrawImageRotated(cx, cy, 1.5, 0.0, picture, transparent, 1);
        break;
      case 4:
        kit::DrawImageRotated(cx, cy, 1.3, 0.6, picture, transparent, 0);
        break;
      default:
        kit::DrawImageRotated(cx, cy, 0.8, 2.5, picture, transparent, 1);
        break;
    }
  }
  ApplyStyle(5);
  kit::DrawImage(-width / 3, -height / 3, picture, 1);
  kit::DrawImageStretched(600, 450, 600 + width * 3, 450 + height * 3, picture, 1);
  ResetStyle();
  kit::DrawImageRotated(4, 240, 2.0, 0.3, picture, 1, 0);
  kit::DrawImageRotated(636, 10, 3.0, 0.0, picture, 0, 1);
  kit::DrawImageStretched(300, 470, 300 + width * 2, 470 + height * 2, picture, 1);
  kit::SetBlendMode(1, 0);  // opacity 0 draws nothing
  kit::DrawImageStretched(0, 0, 640, 480, picture, 0);
  ResetStyle();
}

class ReferenceSamplerTest : public ::testing::Test {
 protected:
  ReferenceSamplerTest() : session_("velmaria-reference-sampler") {}
  void SetUp() override {
    kit::SetTransparentColour(0, 255, 0);
    ASSERT_TRUE(test_support::WritePng("background.png", 640, 480, Shaded(640, 480, 5)));
    background_ = kit::LoadImage("background.png", 0);
    ASSERT_GT(background_, 0);
  }
  void TearDown() override { ResetStyle(); }

  int background_ = -1;

 private:
  test_support::HeadlessSession session_;
};

TEST_F(ReferenceSamplerTest, EveryKindOfPictureInEveryWayOfDrawingLooksAsItDid) {
  struct Case {
    const char* name;
    const char* file;
    int width, height;
    Pixels pixels;
    bool paletted;
  };
  const Case cases[] = {
      {"sampler_pixel_art_paletted", "art.png", 31, 23, PixelArt(31, 23), true},
      {"sampler_pixel_art_true_colour", "art32.png", 31, 23, PixelArt(31, 23), false},
      {"sampler_partly_transparent", "alpha.png", 33, 25, PartlyTransparent(33, 25), false},
      {"sampler_opaque_paletted", "opaque.png", 29, 21, OpaqueArt(29, 21), true},
      {"sampler_photo_jpeg", "photo.jpg", 40, 30, Shaded(40, 30, 40), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool written = std::string_view(c.file).ends_with(".jpg")
                             ? kit::testing::WritePictureJpeg(c.file, c.width, c.height, c.pixels, 90)
                             : test_support::WritePng(c.file, c.width, c.height, c.pixels, c.paletted);
    ASSERT_TRUE(written);
    const int picture = kit::LoadImage(c.file, 0);
    ASSERT_GT(picture, 0);
    DrawSampler(background_, picture, c.width, c.height);
    ExpectMatchesReference(c.name, CaptureBackBuffer());
  }
}

// A title-sized picture with long keyed and opaque runs: scaled over the
// clear colour (no background), cut into cells, and a sheet of cells drawn
// stretched and turned, as the title and the effects do.
TEST_F(ReferenceSamplerTest, LargePicturesAndCellsLookAsTheyDid) {
  ASSERT_TRUE(test_support::WritePng("large.png", 428, 360, PixelArt(428, 360), true));
  const int large = kit::LoadImage("large.png", 0);
  ASSERT_GT(large, 0);
  ASSERT_TRUE(test_support::WritePng("sheet.png", 93, 46, PixelArt(93, 46), true));
  int cells[6] = {};
  ASSERT_EQ(kit::LoadImageCells("sheet.png", 6, 3, 2, 31, 23, cells, 0), 0);

  kit::SetClearColour(30, 60, 90);
  kit::ClearScreen();
  kit::SetBlendMode(1, 128);
  kit::DrawImageRotated(320, 210, 1.5, 0.0, large, 1, 0);
  ResetStyle();
  kit::DrawImageRotated(320, 240, 0.75, 0.0, large, 1, 0);
  kit::SetDrawBrightness(90, 160, 255);
  kit::DrawImageRotated(500, 300, 0.4, 0.0, large, 1, 1);
  ResetStyle();
  kit::SetBlendMode(1, 200);
  kit::DrawImageRotated(150, 330, 0.5, -0.4, large, 1, 0);
  ResetStyle();
  for (int i = 0; i < 6; ++i) {
    ApplyStyle(i);
    kit::DrawImageRotated(40 + 60 * i, 430, 2.0, 0.25 * i, cells[i], 1, i % 2);
    kit::DrawImage(400 + 35 * i, 20, cells[i], 1);
  }
  ResetStyle();
  ExpectMatchesReference("sampler_large_and_cells", CaptureBackBuffer());

  // An opaque picture over the whole screen right after the clear.
  kit::SetClearColour(255, 0, 255);
  kit::ClearScreen();
  kit::DrawImageStretched(0, 0, 640, 480, background_, 0);
  kit::DrawImageRotated(320, 240, 1.0, 0.0, large, 1, 0);
  ExpectMatchesReference("sampler_opaque_full_screen", CaptureBackBuffer());
}

// Text in both kinds of font, rectangles filled and outlined, under blends
// and tints, some across the screen's edges.
TEST_F(ReferenceSamplerTest, TextAndRectanglesLookAsTheyDid) {
  const int plain = kit::CreateFont(nullptr, 22, 0, kit::kFontAntialiased);
  const int edged = kit::CreateFont(nullptr, 18, 0, kit::kFontAntialiasedEdge, -1, 2);
  ASSERT_GE(plain, 0);
  ASSERT_GE(edged, 0);
  kit::SetClearColour(0, 0, 0);
  kit::ClearScreen();
  kit::DrawImage(0, 0, background_, 0);
  for (int style = 0; style < 6; ++style) {
    ApplyStyle(style);
    const int y = 10 + 75 * style;
    kit::DrawRect(10, y, 200, y + 60, kit::MakeColour(0, 0, 100), 1);
    kit::DrawRect(10, y, 200, y + 60, kit::MakeColour(255, 255, 255), 0);
    kit::DrawTextWithFont(20, y + 5, "アルナはどうする?", kit::MakeColour(255, 255, 255), plain, 0, 0);
    kit::DrawTextWithFont(20, y + 32, "HP 120/340", kit::MakeColour(200, 255, 200), edged,
                          kit::MakeColour(0, 0, 0), 0);
    kit::DrawText(230, y + 10, "ファイア ブリザド", kit::MakeColour(250, 250, 0));
    kit::DrawFormattedTextWithFont(450, y + 5, kit::MakeColour(200, 0, 0), edged, "%d", 1234 * style);
    kit::DrawRect(560 + style * 3, y, 700, y + 20, kit::MakeColour(255, 128, 0), style % 2);
  }
  ResetStyle();
  kit::SetBlendMode(1, 77);
  kit::DrawRect(-20, -20, 660, 500, kit::MakeColour(255, 255, 255), 0);
  kit::DrawTextWithFont(-8, 462, "はみだし", kit::MakeColour(255, 255, 255), plain, 0, 0);
  ResetStyle();
  ExpectMatchesReference("sampler_text_and_rectangles", CaptureBackBuffer());
}

}  // namespace
