// A frame that begins with the last frame's operations starts from the back
// buffer as they left it: every frame of a run must come out pixel for pixel
// as the same run drawn with every operation carried out.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/kit_fixture.h"
#include "platform/graphics/display_list.h"
#include "platform/kit.h"
#include "platform/kit_testing.h"

namespace {

struct Pictures {
  int background = -1;
  int sprite = -1;
  int block = -1;  // opaque to its corners: turned, it reaches past its unturned rectangle
  int font = -1;
};

// A battle-like frame: background, translucent panel, a sprite drawn
// larger, and a number written at (x, y).
void Battle(const Pictures& pictures, int number, int x, int y) {
  kit::DrawImage(0, 0, pictures.background, 0);
  kit::SetBlendMode(1, 100);
  kit::DrawRect(20, 300, 620, 470, kit::MakeColour(0, 0, 100), 1);
  kit::SetBlendMode(0, 0);
  kit::DrawImageStretched(200, 100, 296, 196, pictures.sprite, 1);
  kit::DrawFormattedTextWithFont(x, y, kit::MakeColour(255, 255, 0), pictures.font, "HP %d", number);
  // An HP bar and a marker that follow the number.
  kit::DrawRect(x, y + 30, x + 60 - 3 * number, y + 36, kit::MakeColour(255, 0, 0), 1);
  kit::DrawImage(x + 100 + 4 * number, y + 20, pictures.sprite, 0);
}

struct Step {
  const char* what;
  std::function<void(Pictures&)> draw;
  bool clear = true;    // the frame begins with ClearScreen
  bool present = true;  // and ends with PresentFrame
};

std::vector<Step> Steps() {
  return {
      {"first", [](Pictures& p) { Battle(p, 1, 100, 320); }},
      {"the number changes", [](Pictures& p) { Battle(p, 2, 100, 320); }},
      {"again", [](Pictures& p) { Battle(p, 3, 100, 320); }},
      {"the number moves away", [](Pictures& p) { Battle(p, 4, 400, 420); }},
      {"and back", [](Pictures& p) { Battle(p, 5, 100, 320); }},
      {"a pixel read, then more drawn far off",
       [](Pictures& p) {
         Battle(p, 6, 100, 320);
         kit::testing::PixelAt(0, 0);
         kit::DrawRect(500, 20, 600, 60, kit::MakeColour(255, 0, 0), 1);
       }},
      {"after it", [](Pictures& p) { Battle(p, 7, 100, 320); }},
      {"the same again", [](Pictures& p) { Battle(p, 7, 100, 320); }},
      {"drawn on without a clear",
       [](Pictures&) { kit::DrawRect(30, 30, 60, 60, kit::MakeColour(0, 255, 255), 1); }, false},
      {"after it", [](Pictures& p) { Battle(p, 8, 100, 320); }},
      {"read, not presented", [](Pictures& p) { Battle(p, 9, 100, 320); }, true, false},
      {"after it", [](Pictures& p) { Battle(p, 10, 100, 320); }},
      {"the background moves",
       [](Pictures& p) {
         kit::DrawImage(1, 0, p.background, 0);
         kit::DrawFormattedTextWithFont(100, 320, kit::MakeColour(255, 255, 0), p.font, "HP %d", 11);
       }},
      {"after it", [](Pictures& p) { Battle(p, 12, 100, 320); }},
      {"the same text in a new font",
       [](Pictures& p) {
         kit::DeleteFont(p.font);
         p.font = kit::CreateFont(nullptr, 20, 0, kit::kFontAntialiased);
         Battle(p, 12, 100, 320);
       }},
      {"a clear in the middle",
       [](Pictures& p) {
         Battle(p, 13, 100, 320);
         kit::ClearScreen();
         kit::DrawImage(0, 0, p.sprite, 1);
       }},
      {"after it", [](Pictures& p) { Battle(p, 14, 100, 320); }},
      {"a turned sprite after the number",
       [](Pictures& p) {
         Battle(p, 15, 100, 320);
         kit::DrawImageRotated(320, 240, 3.0, 0.5, p.block, 0, 0);
       }},
      {"after it", [](Pictures& p) { Battle(p, 16, 100, 320); }},
      {"the panel fades", [](Pictures& p) {
         kit::DrawImage(0, 0, p.background, 0);
         kit::SetBlendMode(1, 60);
         kit::DrawRect(20, 300, 620, 470, kit::MakeColour(0, 0, 100), 1);
         kit::SetBlendMode(0, 0);
         kit::DrawImageStretched(200, 100, 296, 196, p.sprite, 1);
         kit::DrawFormattedTextWithFont(100, 320, kit::MakeColour(255, 255, 0), p.font, "HP %d", 17);
       }},
      {"after it", [](Pictures& p) { Battle(p, 18, 100, 320); }},
      // A picture right after the clear leaves what it covers uncleared.
      {"a sprite alone", [](Pictures& p) { kit::DrawImage(0, 0, p.sprite, 1); }},
      {"moved", [](Pictures& p) { kit::DrawImage(10, 0, p.sprite, 1); }},
      {"moved on", [](Pictures& p) { kit::DrawImage(20, 0, p.sprite, 1); }},
      {"and on", [](Pictures& p) { kit::DrawImage(30, 0, p.sprite, 1); }},
  };
}

// Every frame of the run, as the back buffer shows it at the end of each
// step, and what the display list says each step may have changed.
std::vector<std::vector<std::uint32_t>> DrawRun(const Pictures& loaded, bool reuse,
                                                std::vector<kit::detail::DisplayList::Box>* changed = nullptr) {
  kit::detail::Frame().SetReuseLeadingOps(reuse);
  Pictures pictures = loaded;
  pictures.font = kit::CreateFont(nullptr, 20, 0, kit::kFontAntialiased);
  std::vector<std::vector<std::uint32_t>> frames;
  kit::detail::Frame().TakeChanged();
  for (const Step& step : Steps()) {
    if (step.clear) kit::ClearScreen();
    step.draw(pictures);
    if (step.present) kit::PresentFrame();
    const std::uint32_t* pixels = kit::testing::BackBufferPixels();
    frames.emplace_back(pixels, pixels + 640 * 480);
    if (changed != nullptr) changed->push_back(kit::detail::Frame().TakeChanged());
  }
  kit::DeleteFont(pictures.font);
  kit::detail::Frame().SetReuseLeadingOps(true);
  return frames;
}

class LeadingOpsTest : public HeadlessKitTest {
 protected:
  // The run's pictures, written and loaded.
  Pictures LoadPictures();
};

Pictures LeadingOpsTest::LoadPictures() {
  std::vector<std::uint32_t> background(640 * 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      background[static_cast<std::size_t>(y) * 640 + x] =
          0xFF000000u | static_cast<std::uint32_t>((x * 3) & 255) << 16 | static_cast<std::uint32_t>(y & 255) << 8 |
          static_cast<std::uint32_t>((x ^ y) & 255);
    }
  }
  WritePng("background.png", 640, 480, background);
  std::vector<std::uint32_t> sprite(16 * 16, kOpaqueGreen);
  for (int y = 2; y < 14; ++y) {
    for (int x = 3 + y % 2; x < 13; ++x) sprite[static_cast<std::size_t>(y) * 16 + x] = y < 8 ? kOpaqueRed : kOpaqueBlue;
  }
  WritePng("sprite.png", 16, 16, sprite);
  std::vector<std::uint32_t> block(16 * 16, kOpaqueRed);
  for (std::size_t i = 0; i < block.size(); i += 3) block[i] = kOpaqueBlue;
  WritePng("block.png", 16, 16, block);
  Pictures pictures;
  pictures.background = kit::LoadImage("background.png", 0);
  pictures.sprite = kit::LoadImage("sprite.png", 0);
  pictures.block = kit::LoadImage("block.png", 0);
  return pictures;
}

TEST_F(LeadingOpsTest, FramesDrawnFromTheLastFramesLeadingOperationsMatchFramesDrawnWhole) {
  const Pictures pictures = LoadPictures();
  ASSERT_GT(pictures.background, 0);
  ASSERT_GT(pictures.sprite, 0);
  ASSERT_GT(pictures.block, 0);

  const auto reused = DrawRun(pictures, true);
  const auto whole = DrawRun(pictures, false);
  const std::vector<Step> steps = Steps();
  ASSERT_EQ(reused.size(), whole.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    std::size_t differing = 0;
    std::size_t first = 0;
    for (std::size_t p = whole[i].size(); p-- > 0;) {
      if (reused[i][p] != whole[i][p]) {
        ++differing;
        first = p;
      }
    }
    EXPECT_EQ(differing, 0u) << "frame " << i << " (" << steps[i].what << "): first at " << first % 640 << ","
                             << first / 640;
  }
}

// A window that keeps the frame it showed compares only the rectangle the
// display list says drawing may have changed since: every pixel a step
// changed must lie in it, drawn from the leading operations or whole.
TEST_F(LeadingOpsTest, TheChangedRectangleHoldsEveryPixelAStepChanged) {
  // A back buffer made anew holds nothing a window showed.
  kit::detail::Frame().Reset(640, 480);
  const kit::detail::DisplayList::Box fresh = kit::detail::Frame().TakeChanged();
  EXPECT_TRUE(fresh.x1 == 0 && fresh.y1 == 0 && fresh.x2 == 640 && fresh.y2 == 480);
  const Pictures pictures = LoadPictures();
  ASSERT_GT(pictures.background, 0);
  const std::vector<Step> steps = Steps();
  for (const bool reuse : {true, false}) {
    const std::uint32_t* start = kit::testing::BackBufferPixels();
    std::vector<std::uint32_t> before(start, start + 640 * 480);
    std::vector<kit::detail::DisplayList::Box> changed;
    const auto frames = DrawRun(pictures, reuse, &changed);
    ASSERT_EQ(changed.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const kit::detail::DisplayList::Box& box = changed[i];
      std::size_t outside = 0;
      std::size_t first = 0;
      for (std::size_t p = frames[i].size(); p-- > 0;) {
        const int x = static_cast<int>(p % 640);
        const int y = static_cast<int>(p / 640);
        const bool inside = x >= box.x1 && x < box.x2 && y >= box.y1 && y < box.y2;
        if (frames[i][p] != before[p] && !inside) {
          ++outside;
          first = p;
        }
      }
      EXPECT_EQ(outside, 0u) << (reuse ? "reused" : "whole") << ", frame " << i << " (" << steps[i].what
                             << "): first at " << first % 640 << "," << first / 640;
      before = frames[i];
    }
  }
}

}  // namespace
