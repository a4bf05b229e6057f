// Direct mode, the way every screen uses a message window: ShowLines and one
// Update a frame, checked through the frame's draw calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_kit_fixture.h"
#include "message/message_window.h"

namespace {

using kit::testing::DrawKind;
using kit::testing::DrawTraceEntry;

constexpr int kSpace = 0x39;

class DirectModeTest : public HeadlessKitTest {
 protected:
  void SetUp() override {
    HeadlessKitTest::SetUp();
    // Comes after the base setup because the window's font is a kit font, which needs the session
    // running.
    window_.Initialise("", 640, 480);
  }
};

TEST_F(DirectModeTest, DefaultTextBoxIsBlackAt150WithOnePixelBlackBorder) {
  window_.ShowLines("a");
  const std::vector<DrawTraceEntry> trace = Frame(window_);
  // The fill must come first and the border second, otherwise the translucent fill would tint the
  // outline.
  const std::vector<DrawTraceEntry> rects = Only(trace, DrawKind::Rect);
  ASSERT_EQ(rects.size(), 2u);

  const DrawTraceEntry& fill = rects[0];
  EXPECT_TRUE(fill.filled);
  // On a 640 by 480 screen the box keeps a margin of 10 at the left, right and bottom and is 150
  // high: 480 - 10 - 150 = 320.
  EXPECT_EQ(std::vector<int>({fill.x1, fill.y1, fill.x2, fill.y2}), std::vector<int>({10, 320, 630, 470}));
  EXPECT_EQ(fill.colour, kit::MakeColour(0, 0, 0));
  EXPECT_EQ(fill.blendMode, 1);
  EXPECT_EQ(fill.blendAlpha, 150);

  const DrawTraceEntry& border = rects[1];
  EXPECT_FALSE(border.filled);
  EXPECT_EQ(std::vector<int>({border.x1, border.y1, border.x2, border.y2}),
            std::vector<int>({10, 320, 630, 470}));
  EXPECT_EQ(border.colour, kit::MakeColour(0, 0, 0));
  EXPECT_EQ(border.blendMode, 0);

  // The face box waits above the text box for event pages.
  EXPECT_EQ(
      std::vector<int>({window_.faceBox.x, window_.faceBox.y, window_.faceBox.width, window_.faceBox.height}),
      std::vector<int>({10, 195, 120, 120}));
}

struct ShowLinesCase {
  const char* name;
  const char* line1;
  const char* line2;
  const char* line3;
  std::vector<std::string> texts;  // as drawn, top to bottom
  std::vector<int> ys;
};

// The first line starts 15 below the top of the box at 320, and each further one 24 lower: 335,
// 359, 383. A null line is skipped and the next takes its place, while an empty string keeps its
// slot.
TEST_F(DirectModeTest, ShowLinesPlacesLinesDownTheTextBox) {
  const std::vector<ShowLinesCase> cases = {
      {"one line", "出撃", nullptr, nullptr, {"出撃"}, {335}},
      {"three lines", "a", "b", "c", {"a", "b", "c"}, {335, 359, 383}},
      {"null second line moves the third up", "a", nullptr, "c", {"a", "c"}, {335, 359}},
      {"empty second line still takes its place", "a", "", "c", {"a", "", "c"}, {335, 359, 383}},
  };
  for (const ShowLinesCase& c : cases) {
    SCOPED_TRACE(c.name);
    window_.ShowLines(c.line1, c.line2, c.line3);
    std::vector<DrawTraceEntry> texts = Only(Frame(window_), DrawKind::Text);
    // Whether the kit records a draw of an empty text is its own business.
    std::vector<std::string> expectedTexts;
    std::vector<int> expectedYs;
    for (std::size_t i = 0; i < c.texts.size(); ++i) {
      // When fewer draws were recorded than lines given, the empty line is dropped from the
      // expectation together with its y. The line after it must still be at 383.
      if (c.texts[i].empty() && texts.size() < c.texts.size()) continue;
      expectedTexts.push_back(c.texts[i]);
      expectedYs.push_back(c.ys[i]);
    }
    ASSERT_EQ(texts.size(), expectedTexts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i].text, expectedTexts[i]);
      // The text is inset by 10 from the left edge of the box, which is at 10 itself.
      EXPECT_EQ(texts[i].x1, 20);
      EXPECT_EQ(texts[i].y1, expectedYs[i]);
      EXPECT_EQ(texts[i].colour, kit::MakeColour(255, 255, 255));
      EXPECT_EQ(texts[i].handle, window_.font);
      EXPECT_EQ(texts[i].blendMode, 0);
    }
  }
}

TEST_F(DirectModeTest, CentredLinesUseTheMeasuredWidth) {
  const std::vector<std::string> lines = {"はい", "Velmaria", "x"};
  window_.centreText = true;
  window_.textBox.x = 101;
  window_.textBox.width = 301;
  window_.ShowLines(lines[0].c_str(), lines[1].c_str(), lines[2].c_str());
  const std::vector<DrawTraceEntry> texts = Only(Frame(window_), DrawKind::Text);
  ASSERT_EQ(texts.size(), lines.size());
  for (std::size_t j = 0; j < lines.size(); ++j) {
    const int width = kit::MeasureText(lines[j].c_str(), static_cast<int>(lines[j].size()), window_.font, 0);
    ASSERT_GT(width, 0);
    // Both halves are rounded down separately. The centre is 101 + 150 = 251, so a line measured
    // 21 wide starts at 251 - 10 = 241.
    EXPECT_EQ(texts[j].x1, 101 + 301 / 2 - width / 2) << lines[j];
  }
}

// Ring i moves every side inwards by i. A box at 40,50 of 200 by 100 spans 40,50 to 240,150, and
// its third ring is 42,52 to 238,148. A width of 0 draws only the fill.
TEST_F(DirectModeTest, BorderRingsStepInwardOnePixelEach) {
  struct Case {
    int borderWidth;
    std::vector<std::vector<int>> outlines;
  };
  const std::vector<Case> cases = {
      {0, {}},
      {1, {{40, 50, 240, 150}}},
      {3, {{40, 50, 240, 150}, {41, 51, 239, 149}, {42, 52, 238, 148}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.borderWidth);
    window_.textBox = CWindowBox{
        40, 50, 200, 100, kit::MakeColour(10, 20, 30), 200, kit::MakeColour(1, 2, 3), c.borderWidth};
    window_.ShowLines("a");
    std::vector<std::vector<int>> outlines;
    for (const DrawTraceEntry& rect : Only(Frame(window_), DrawKind::Rect)) {
      if (rect.filled) {
        EXPECT_EQ(rect.colour, kit::MakeColour(10, 20, 30));
        EXPECT_EQ(rect.blendAlpha, 200);
      } else {
        EXPECT_EQ(rect.colour, kit::MakeColour(1, 2, 3));
        outlines.push_back({rect.x1, rect.y1, rect.x2, rect.y2});
      }
    }
    EXPECT_EQ(outlines, c.outlines);
  }
}

TEST_F(DirectModeTest, ClosedWindowDrawsNothing) {
  EXPECT_TRUE(Frame(window_).empty());
  // Update returns true when the window is closed, as well as in the frame that closes it.
  EXPECT_TRUE(window_.Update());
}

TEST_F(DirectModeTest, DefaultWindowNeverClosesByInput) {
  // With the default advance settings a page stays until the screen replaces it, even with Space
  // and both buttons held over the box. State -2 means a direct page is showing.
  window_.ShowLines("a");
  kit::testing::SetKeyDown(kSpace, true);
  SetMouse(300, 400, kit::kMouseLeft | kit::kMouseRight);
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_FALSE(Only(Frame(window_), DrawKind::Text).empty()) << frame;
    EXPECT_EQ(window_.state, -2);
  }
}

TEST_F(DirectModeTest, AdvanceClosesTheDirectPageAndConsumesTheClick) {
  struct Case {
    const char* name;
    // An advanceInput of 0 listens to the key and 1 to the mouse, where advanceButton 0 is the
    // left button and 1 the right.
    int advanceInput;
    int advanceButton;
    bool space;
    int buttons;
  };
  const std::vector<Case> cases = {
      {"space key", 0, 0, true, 0},
      {"left button", 1, 0, false, kit::kMouseLeft},
      {"right button", 1, 1, false, kit::kMouseRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_.advanceInput = c.advanceInput;
    window_.advanceButton = c.advanceButton;
    window_.ShowLines("a");
    // A frame with everything released comes first, so the press below counts as new and not as
    // one held since the previous case.
    kit::testing::SetKeyDown(kSpace, false);
    SetMouse(0, 0, 0);
    EXPECT_FALSE(Only(Frame(window_), DrawKind::Text).empty());

    kit::testing::SetKeyDown(kSpace, c.space);
    SetMouse(0, 0, c.buttons);
    // The page is still drawn in the frame of the press.
    EXPECT_FALSE(Only(Frame(window_), DrawKind::Text).empty());
    // The state is already -1 although the page was drawn in this frame; the empty trace follows
    // one frame later.
    EXPECT_EQ(window_.state, -1);
    // The left button's count ends at 2 in all three cases, even when Space or the right button
    // closed the page.
    EXPECT_EQ(window_.mouseHold[0], 2);
    EXPECT_TRUE(Frame(window_).empty());
  }
}

// Each pair is the input kind and an index just outside its table: keys run from 0 to 255, and the
// advance buttons are 0 and 1.
TEST_F(DirectModeTest, AdvanceSettingsOutsideTheInputTablesNeverPress) {
  const std::vector<std::pair<int, int>> settings = {{0, -1}, {0, 256}, {1, -1}, {1, 2}};
  kit::testing::SetKeyDown(kSpace, true);
  // Everything is held down, so reading any real entry by mistake would register as a press and
  // close the page.
  for (int code = 0; code < 256; ++code) kit::testing::SetKeyDown(code, true);
  SetMouse(0, 0, kit::kMouseLeft | kit::kMouseRight | kit::kMouseMiddle);
  for (const auto& [input, value] : settings) {
    window_.advanceInput = input;
    // The setting that is not under test keeps a valid value.
    window_.advanceKey = input == 0 ? value : kSpace;
    window_.advanceButton = input == 1 ? value : 0;
    window_.ShowLines("a");
    // Zeroed hold counts make the held keys and buttons look newly pressed in every round, so a
    // press is not missed merely because it is old.
    window_.keyHold.fill(0);
    window_.mouseHold.fill(0);
    Frame(window_);
    EXPECT_EQ(window_.state, -2) << input << " " << value;
  }
}

TEST_F(DirectModeTest, InitialiseAgainClosesTheWindowAndTakesTheNewScreenSize) {
  window_.ShowLines("a");
  window_.Initialise("", 320, 240);
  EXPECT_EQ(window_.state, -1);
  EXPECT_NE(window_.font, -1);
  window_.ShowLines("a");
  const std::vector<DrawTraceEntry> rects = Only(Frame(window_), DrawKind::Rect);
  ASSERT_FALSE(rects.empty());
  // The margins and the height of 150 stay as they are on a larger screen: 320 - 10 = 310, 240 -
  // 10 = 230 and 230 - 150 = 80.
  EXPECT_EQ(std::vector<int>({rects[0].x1, rects[0].y1, rects[0].x2, rects[0].y2}),
            std::vector<int>({10, 80, 310, 230}));
}

}  // namespace
