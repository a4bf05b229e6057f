// Event mode: pages played from a script with key or mouse advance, fades,
// pictures, backgrounds, faces and option boxes answered with the mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_kit_fixture.h"
#include "message/message_window.h"
#include "message/script_parser.h"

namespace {

using kit::testing::DrawKind;
using kit::testing::DrawTraceEntry;

constexpr int kSpace = 0x39;

class EventModeTest : public HeadlessKitTest {
 protected:
  void SetUp() override {
    HeadlessKitTest::SetUp();
    window_.Initialise("", 640, 480);
    // Pages advance by key unless a test chooses otherwise; 1 would select the mouse button.
    window_.advanceInput = 0;
  }

  // Starts the event at `position` on its first page, as an option click does.
  void Start(int position) {
    // A state of 0 or more is the index of the running event. The page index lives in state shared
    // between windows, so it has to be reset separately or the event would begin on whatever page
    // was last shown.
    window_.state = position;
    SharedMessageState().sharedPageIndex = 0;
  }

  // One frame with Space and the left button as given.
  std::vector<DrawTraceEntry> FrameWith(bool space, int buttons = 0) {
    kit::testing::SetKeyDown(kSpace, space);
    // Sets only the buttons. The pointer position from an earlier SetMouse stays, which the option
    // box tests rely on.
    kit::testing::HeadlessInput().mouseButtons = buttons;
    return Frame(window_);
  }

  static std::vector<std::string> Texts(const std::vector<DrawTraceEntry>& trace) {
    std::vector<std::string> texts;
    for (const DrawTraceEntry& entry : Only(trace, DrawKind::Text)) texts.push_back(entry.text);
    return texts;
  }

  // A picture file of its own colour, loaded through the kit.
  static int MakeImage(const std::string& name, int red) {
    // The picture is painted on the back buffer, saved and loaded again, so the tests need no
    // picture files of their own. The red level tells the images apart.
    kit::ClearScreen();
    kit::DrawRect(0, 0, 640, 480, kit::MakeColour(red, 10, 10), 1);
    // A non-fatal check, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(kit::testing::SaveBackBufferPng("file/" + name));
    const int image = kit::LoadImage(("file/" + name).c_str(), 0);
    EXPECT_GT(image, 0);
    return image;
  }
};

// A press takes effect after drawing: the frame of the press still shows the old page and the next
// frame shows the new one. Keeping the input held for that next frame must not advance again, so
// every further page needs a release first.
TEST_F(EventModeTest, PagesAdvanceByKeyOrButtonAndTheLastOneClosesTheWindow) {
  struct Case {
    const char* name;
    int advanceInput;
    bool space;
    int buttons;
  };
  const std::vector<Case> cases = {
      {"space key", 0, true, 0},
      {"left button", 1, false, kit::kMouseLeft},
  };
  // Each face line here begins a new page, so event 0 has three pages.
  ParseScriptLines({"<event>0", "<face>-1", "one", "<face>-1", "two", "<face>-1", "three"}, window_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_.advanceInput = c.advanceInput;
    Start(0);
    EXPECT_EQ(Texts(FrameWith(false)), std::vector<std::string>({"one"}));
    EXPECT_EQ(Texts(FrameWith(c.space, c.buttons)), std::vector<std::string>({"one"}));
    // Holding does not repeat.
    EXPECT_EQ(Texts(FrameWith(c.space, c.buttons)), std::vector<std::string>({"two"}));
    EXPECT_EQ(Texts(FrameWith(false)), std::vector<std::string>({"two"}));
    FrameWith(c.space, c.buttons);
    EXPECT_EQ(SharedMessageState().sharedPageIndex, 2);
    FrameWith(false);
    // Update is called directly to see its result: false while the last page stays open, true in
    // the frame whose press closes the window.
    EXPECT_FALSE(window_.Update());
    kit::testing::SetKeyDown(kSpace, c.space);
    kit::testing::HeadlessInput().mouseButtons = c.buttons;
    EXPECT_TRUE(window_.Update());
    EXPECT_EQ(window_.state, -1);
    // Closing also rewinds the shared page index, so a stale page number is not left for the next
    // event.
    EXPECT_EQ(SharedMessageState().sharedPageIndex, 0);
    EXPECT_EQ(window_.mouseHold[0], 2);
    EXPECT_TRUE(FrameWith(false).empty());
  }
}

TEST_F(EventModeTest, FadeInFadeOutTiming) {
  ParseScriptLines({"<event>0", "<face>-1", "one", "<face>-1", "two"}, window_);
  // With fading on, the opacity of each draw follows frameCounter, which the trace exposes as the
  // blend alpha.
  window_.fadeMode = 1;
  Start(0);

  // Expects exactly one blended text in the frame and returns its alpha, or -1 when there is none.
  auto textAlpha = [](const std::vector<DrawTraceEntry>& trace) {
    const std::vector<DrawTraceEntry> texts = Only(trace, DrawKind::Text);
    EXPECT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts.empty() ? 0 : texts[0].blendMode, 1);
    return texts.empty() ? -1 : texts[0].blendAlpha;
  };
  // Fading in: five steps of opacity a frame.
  for (int frame = 0; frame < 20; ++frame) EXPECT_EQ(textAlpha(FrameWith(false)), 5 * frame) << frame;
  // A press while fading in shows the text fully and stays on the page.
  EXPECT_EQ(textAlpha(FrameWith(true)), 100);
  // The press was made in a frame still drawn at 100, the 21st step of the fade-in, and takes
  // effect from this frame on.
  EXPECT_EQ(textAlpha(FrameWith(false)), 255);
  EXPECT_EQ(SharedMessageState().sharedPageIndex, 0);
  // The next press starts the fade-out; the page changes 60 frames later.
  EXPECT_EQ(textAlpha(FrameWith(true)), 255);
  // The press moves the counter to the start of the fade-out, and the frame then counts itself,
  // hence the extra 1.
  EXPECT_EQ(window_.frameCounter, kFadeOutStart + 1);
  // Opacity falls by 5 a frame: 250 at frame 1, 5 at frame 50 and 0 at frame 51. Up to frame 59
  // the old page remains current.
  for (int frame = 1; frame < 60; ++frame) {
    // A press during the fade-out is ignored.
    const bool press = frame == 8;
    const int alpha = textAlpha(FrameWith(press));
    // Past frame 51 the formula would turn negative, so only the page index is checked for the
    // rest.
    if (frame <= 51) {
      EXPECT_EQ(alpha, 5 * (51 - frame)) << frame;
    }
    EXPECT_EQ(SharedMessageState().sharedPageIndex, 0) << frame;
  }
  FrameWith(false);
  EXPECT_EQ(SharedMessageState().sharedPageIndex, 1);
  // The frame that turns the page already counts as the new page's first, so the next one draws at
  // 5 * 1 = 5 instead of 0.
  EXPECT_EQ(window_.frameCounter, 1);
  const std::vector<DrawTraceEntry> next = FrameWith(false);
  EXPECT_EQ(Texts(next), std::vector<std::string>({"two"}));
  EXPECT_EQ(textAlpha(next), 5);
}

class OptionBoxTest : public EventModeTest {
 protected:
  void SetUp() override {
    EventModeTest::SetUp();
    optionBox_ = CWindowBox{100, 100, 300, 80, kit::MakeColour(0, 0, 0), 150, kit::MakeColour(0, 0, 0), 1};
    // The window holds pointers to the box and the options, so a test that edits optionBox_
    // changes what the window draws and hits.
    window_.optionBoxes.push_back(COptionBox{&optionBox_, {&yes_, &no_}});
  }
  CWindowBox optionBox_;
  // The number is the event a click on the option starts: 1 for the first, 2 for the second.
  COption yes_{"はい", 1};
  COption no_{"いいえ", 2};
};

TEST_F(OptionBoxTest, AdvanceWaitsForTheClickThatStartsTheTargetEvent) {
  // The option box shows on the last page only.
  ParseScriptLines(
      {"<event>0", "<face>-1", "<option>0", "question", "<face>-1", "<option>0", "choose", "<event>1",
       "<face>-1", "chose yes", "<event>2", "<face>-1", "chose no", "<face>-1", "more"},
      window_);
  Start(0);
  // This page names an option box too but is not the last, so Space still advances it.
  EXPECT_EQ(Texts(FrameWith(true)), std::vector<std::string>({"question"}));
  EXPECT_EQ(SharedMessageState().sharedPageIndex, 1);

  SetMouse(200, 160, 0);
  // Space is pressed in the middle frame. While the box waits for an answer the key must change
  // neither the event nor the page.
  for (int frame = 0; frame < 3; ++frame) {
    const std::vector<DrawTraceEntry> trace = FrameWith(frame == 1);
    EXPECT_EQ(Texts(trace), std::vector<std::string>({"choose", "はい", "いいえ"}));
    EXPECT_EQ(window_.state, 0);
    EXPECT_EQ(SharedMessageState().sharedPageIndex, 1);
    EXPECT_FALSE(window_.acceptAdvance);
  }
  const std::vector<DrawTraceEntry> hover = Only(FrameWith(false), DrawKind::Text);
  ASSERT_EQ(hover.size(), 3u);
  EXPECT_EQ(std::vector<int>({hover[1].x1, hover[1].y1, hover[2].x1, hover[2].y1}),
            std::vector<int>({110, 110, 110, 139}));
  // The pointer is on the second row: its bar is drawn after each option.
  std::vector<DrawTraceEntry> bars;
  // White filled rectangles are the pointer's bar; the fill and border of the boxes are black.
  for (const DrawTraceEntry& rect : Only(FrameWith(false), DrawKind::Rect)) {
    if (rect.filled && rect.colour == kit::MakeColour(255, 255, 255)) bars.push_back(rect);
  }
  ASSERT_EQ(bars.size(), 2u);
  // The bar spans the box less 10 on either side, 110 to 390, and is 24 high from the top of the
  // second option's text.
  EXPECT_EQ(std::vector<int>({bars[0].x1, bars[0].y1, bars[0].x2, bars[0].y2}),
            std::vector<int>({110, 139, 390, 163}));
  EXPECT_EQ(bars[0].blendAlpha, 100);

  // The click answers at once and starts event 2 at its first page.
  SetMouse(200, 160, kit::kMouseLeft);
  // False, because answering goes on with another event and does not close the window.
  EXPECT_FALSE(window_.Update());
  EXPECT_EQ(window_.state, 2);
  EXPECT_EQ(SharedMessageState().sharedPageIndex, 0);
  EXPECT_EQ(window_.mouseHold[0], 2);
  // Advancing was switched off while the options waited. It has to be on again, or the new event
  // could not leave its first page.
  EXPECT_TRUE(window_.acceptAdvance);
  EXPECT_EQ(Texts(FrameWith(false, kit::kMouseLeft)), std::vector<std::string>({"chose no"}));
}

// The rows share the height left after 10 pixels at the top and bottom, with both edges excluded.
// At height 80 with two options that is 60 pixels, 30 a row: y 139 is still the first row and y
// 140 the second.
TEST_F(OptionBoxTest, PointerRowsSplitTheInnerHeightAndNeverPassTheLastOption) {
  struct Case {
    const char* name;
    int height;
    int optionCount;
    int mouseY;
    int expectedState;  // the target clicked (10 + row), or 0 when nothing is hit
  };
  // At height 82 three options have 62 pixels, so whole rows of 20 end at 170, and y 171 in the
  // leftover strip still picks the last option, target 12. At height 22 only 2 pixels are left for
  // three options, and y 111, one pixel in, picks the second.
  const std::vector<Case> cases = {
      {"top edge is outside", 80, 2, 110, 0},
      {"first row", 80, 2, 111, 10},
      {"last pixel of the first row", 80, 2, 139, 10},
      {"second row", 80, 2, 140, 11},
      {"last inner pixel", 80, 2, 169, 11},
      {"bottom edge is outside", 80, 2, 170, 0},
      {"strip below the last whole row", 82, 3, 171, 12},
      {"inner height below the option count", 22, 3, 111, 11},
      {"no inner height", 20, 3, 110, 0},
  };
  std::vector<COption> options(3);
  // Targets start at 10, so the state after a click names the row hit and cannot be confused with
  // 0, the event that is still running after a miss.
  for (int i = 0; i < 3; ++i) options[i] = COption{"option", 10 + i};
  ParseScriptLines({"<event>0", "<face>-1", "<option>0", "pick"}, window_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    optionBox_.height = c.height;
    window_.optionBoxes[0].options.clear();
    for (int i = 0; i < c.optionCount; ++i) window_.optionBoxes[0].options.push_back(&options[i]);
    Start(0);
    // Forgets the button held in the previous case; otherwise this click would be a continued hold
    // and not a new press.
    window_.mouseHold.fill(0);
    SetMouse(150, c.mouseY, kit::kMouseLeft);
    Frame(window_);
    EXPECT_EQ(window_.state, c.expectedState);
  }
}

// A page with options normally blocks advancing until one is clicked. If nothing can be clicked,
// because the box is empty or its index is outside the table, the page must advance as a plain one
// or the player would be stuck.
TEST_F(OptionBoxTest, PagesThatCannotBeAnsweredStillAdvance) {
  struct Case {
    const char* name;
    std::string optionLine;
  };
  const std::vector<Case> cases = {
      {"option box without options", "<option>1"},
      {"option box past the table", "<option>5"},
      {"negative option box", "<option>-7"},
  };
  // Becomes entry 1, after the box from the setup, so index 5 is past the end of the two.
  window_.optionBoxes.push_back(COptionBox{&optionBox_, {}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_.events.clear();
    ParseScriptLines({"<event>0", "<face>-1", c.optionLine, "last"}, window_);
    Start(0);
    FrameWith(false);
    FrameWith(true);
    // The script has a single page, so one press ends the event.
    EXPECT_EQ(window_.state, -1);
  }
}

TEST_F(EventModeTest, PositionsOutsideTheListsDrawNothingAndEndOnAdvance) {
  struct Case {
    const char* name;
    std::vector<std::string> script;
    int state;
    int pageIndex;
  };
  const std::vector<Case> cases = {
      {"event past the list", {"<event>0", "<face>-1", "a"}, 3, 0},
      {"event without pages", {"<event>0"}, 0, 0},
      {"page index past the event", {"<event>0", "<face>-1", "a"}, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_.events.clear();
    ParseScriptLines(c.script, window_);
    // Set directly and not through Start, since the page index may also have to point outside the
    // list.
    window_.state = c.state;
    SharedMessageState().sharedPageIndex = c.pageIndex;
    EXPECT_TRUE(FrameWith(false).empty());
    // The press that ends the event draws nothing either, and closing resets both the state and
    // the page index to valid values.
    EXPECT_TRUE(FrameWith(true).empty());
    EXPECT_EQ(window_.state, -1);
    EXPECT_EQ(SharedMessageState().sharedPageIndex, 0);
  }
}

TEST_F(EventModeTest, PicturesBackgroundsAndFaces) {
  const int red = MakeImage("red.png", 200);
  const int blue = MakeImage("blue.png", 20);
  // Each entry pairs an image with an id. A face line looks up the id, 50 or 60, while a g line
  // counts positions in the same table from 0.
  window_.faces = {{red, 50}, {blue, 60}};
  // The bg lines count from 1: 1 shows this first background, 9 leaves the current one in place
  // and 0 takes it away.
  window_.backgrounds.push_back(blue);
  ParseScriptLines({"<event>0", "<face>50", "<g>0", "<bg>1", "one",        //
                    "<face>60", "<g>1,30,40,128", "<bg>9", "two",          //
                    "<face>99", "<g>-1", "<g>1,5,6,-1", "<bg>0", "three",  //
                    "<event>1", "<face>-1", "other"},
                   window_);
  Start(0);

  struct Drawn {
    DrawKind kind;
    int x1, y1, handle, alpha;
    bool transparent;
    // Lets whole lists of draws be compared with a single EXPECT_EQ.
    bool operator==(const Drawn&) const = default;
  };
  auto images = [](const std::vector<DrawTraceEntry>& trace) {
    std::vector<Drawn> drawn;
    for (const DrawTraceEntry& e : trace) {
      if (e.kind == DrawKind::Image || e.kind == DrawKind::ImageStretched ||
          e.kind == DrawKind::ImageRotated) {
        // The alpha is meaningful only while blending is on. An unblended draw is recorded here as
        // 255, so stale blend values cannot cause a mismatch.
        drawn.push_back({e.kind, e.x1, e.y1, e.handle, e.blendMode == 1 ? e.blendAlpha : 255, e.transparent});
      }
    }
    return drawn;
  };
  // The order within a page matters as well: background first, then the pictures in the order they
  // were added, then the face. Pictures stay from page to page until cleared, so page two still
  // shows the red one from page one.
  const std::vector<std::vector<Drawn>> pages = {
      {{DrawKind::Image, 0, 0, blue, 255, false},
       {DrawKind::Image, 140, 0, red, 255, true},
       {DrawKind::ImageStretched, 15, 200, red, 255, true}},
      // A background index outside the table keeps the background.
      {{DrawKind::Image, 0, 0, blue, 255, false},
       {DrawKind::Image, 140, 0, red, 255, true},
       {DrawKind::Image, 30, 40, blue, 128, true},
       {DrawKind::ImageStretched, 15, 200, blue, 255, true}},
      // The clear marker takes the earlier pictures away; face 99 has no
      // image, so only its box shows.
      {{DrawKind::Image, 5, 6, blue, 255, true}},
  };
  for (std::size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE(p);
    const std::vector<DrawTraceEntry> trace = FrameWith(false);
    EXPECT_EQ(images(trace), pages[p]);
    // The face box must be the last rectangle of the frame, at its default corner 10,195. It
    // appears even for an id without an image.
    const bool faceBoxDrawn = !Only(trace, DrawKind::Rect).empty() &&
                              Only(trace, DrawKind::Rect).back().x1 == 10 &&
                              Only(trace, DrawKind::Rect).back().y1 == 195;
    EXPECT_TRUE(faceBoxDrawn);
    // Pictures are taken in when a page is first shown, not every frame.
    EXPECT_EQ(images(FrameWith(false)), pages[p]);
    // Advances to the next page; on the third page this press ends the event, which the state
    // check after the loop relies on.
    FrameWith(true);
  }
  EXPECT_EQ(window_.state, -1);

  // Another event starts with no pictures.
  Start(1);
  EXPECT_TRUE(images(FrameWith(false)).empty());

  // Faces at natural size are centred in the face box.
  window_.stretchFace = false;
  // Changed on a page that is already showing: the face is looked up for every frame, unlike the
  // pictures.
  window_.events[1].pages[0].faceId = 60;
  const std::vector<DrawTraceEntry> rotated = Only(FrameWith(false), DrawKind::ImageRotated);
  ASSERT_EQ(rotated.size(), 1u);
  EXPECT_EQ(rotated[0].handle, blue);
  // The face box starts at 10,195 and measures 120 each way, so its centre is 10 + 60 = 70 and 195
  // + 60 = 255. The midpoint of the drawn corners is compared because the image is larger than the
  // box.
  EXPECT_EQ((rotated[0].x1 + rotated[0].x2) / 2, 70);
  EXPECT_EQ((rotated[0].y1 + rotated[0].y2) / 2, 255);
  EXPECT_EQ(rotated[0].scale, 1.0);
}

TEST_F(EventModeTest, ScriptPositionsFarOffTheScreenReachTheKitClamped) {
  const int red = MakeImage("red.png", 200);
  window_.faces = {{red, 1}};
  // The values are the ends of the int range. Adding x and width as given would overflow, so the
  // positions must be limited before any sums reach the kit.
  ParseScriptLines({"<event>0", "<face>-1", "<w>2147483647,-2147483648,2147483647,100,-1,-1",
                    "<g>0,2147483647,-2147483648,-1", "text"},
                   window_);
  Start(0);
  const std::vector<DrawTraceEntry> trace = FrameWith(false);
  // The limit is 2^28 = 268435456, far beyond any screen and small enough that adding two such
  // values still fits an int.
  constexpr int kFar = 1 << 28;
  const std::vector<DrawTraceEntry> pictures = Only(trace, DrawKind::Image);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(std::vector<int>({pictures[0].x1, pictures[0].y1}), std::vector<int>({kFar, -kFar}));
  const std::vector<DrawTraceEntry> rects = Only(trace, DrawKind::Rect);
  ASSERT_FALSE(rects.empty());
  // Both corners end at the limits: the width cannot push x2 past it, and a height of 100 is lost
  // at the far top, leaving an empty rectangle.
  EXPECT_EQ(std::vector<int>({rects[0].x1, rects[0].y1, rects[0].x2, rects[0].y2}),
            std::vector<int>({kFar, -kFar, kFar, -kFar}));
  const std::vector<DrawTraceEntry> texts = Only(trace, DrawKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(std::vector<int>({texts[0].x1, texts[0].y1}), std::vector<int>({kFar, -kFar}));
}

TEST_F(EventModeTest, ShownPicturesDoNotOutliveTheirWindow) {
  const int red = MakeImage("red.png", 200);
  {
    // The inner scope ends this window while the shared list still holds its picture. The list
    // outlives single windows, so the window has to empty it on the way out.
    CMessageWindow other;
    other.Initialise("", 640, 480);
    other.faces = {{red, 1}};
    ParseScriptLines({"<event>0", "<face>-1", "<g>0", "a"}, other);
    other.state = 0;
    Frame(other);
    EXPECT_EQ(SharedMessageState().shownGraphics.size(), 1u);
  }
  EXPECT_TRUE(SharedMessageState().shownGraphics.empty());
  // This window's event 0 page 0 takes its own pictures in again.
  ParseScriptLines({"<event>0", "<face>-1", "b"}, window_);
  // The same event and page numbers as the other window showed. If the page were taken for one
  // already shown, the other window's picture would still be drawn here.
  Start(0);
  EXPECT_TRUE(Only(FrameWith(false), DrawKind::Image).empty());
}

TEST_F(EventModeTest, AnOptionTargetOfDirectModeShowsAnEmptyTextBox) {
  CWindowBox box{100, 100, 300, 80, 0, 150, 0, 1};
  // The target -2 is the state of a direct page and not an event index.
  COption toDirect{"back", -2};
  window_.optionBoxes.push_back(COptionBox{&box, {&toDirect}});
  ParseScriptLines({"<event>0", "<face>-1", "<option>0", "pick"}, window_);
  Start(0);
  // With one option the whole inner height, 110 to 170, is a single row, so y 120 hits it.
  SetMouse(150, 120, kit::kMouseLeft);
  Frame(window_);
  EXPECT_EQ(window_.state, -2);
  const std::vector<DrawTraceEntry> trace = FrameWith(false);
  EXPECT_TRUE(Only(trace, DrawKind::Text).empty());
  // The two rectangles are the fill and border of the text box. No lines were given through
  // ShowLines, so the box stays empty.
  EXPECT_EQ(Only(trace, DrawKind::Rect).size(), 2u);
}

}  // namespace
