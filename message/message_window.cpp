/*
 * Runs a message window: each frame it samples keys and mouse, draws the running event's page or
 * the direct page, and then acts on the input. An option click comes back from the drawing code as
 * the next event to play. Hold counts, boxes and script pictures belong to the window, but the
 * page index and the list of shown pictures are shared by windows, so the index is checked against
 * the event before a page is read. Initialise has to run before anything is drawn, as it makes the
 * font and places the boxes.
 */
#include "message/message_window.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "message/script_parser.h"

namespace {

MessageSharedState sharedState;

constexpr int kFadeInFrames = 60;
constexpr int kTextInset = 10;
constexpr int kTextTop = 15;
constexpr int kFaceInset = 5;
constexpr int kOptionGap = 5;
constexpr int kHighlightAlpha = 100;

// Stops at INT_MAX, so a key held or a page left open for very long never wraps to a negative
// count.
int CountOn(int counter) { return counter == INT_MAX ? counter : counter + 1; }

}  // namespace

MessageSharedState& SharedMessageState() { return sharedState; }

void ResetSharedMessageState() { sharedState = MessageSharedState{}; }

CMessageWindow::~CMessageWindow() {
  // The shown pictures may point at this window's pictures; they must not
  // outlive it.
  for (const CGraphic* shown : sharedState.shownGraphics) {
    const bool ours = std::any_of(scriptGraphics.begin(), scriptGraphics.end(),
                                  [shown](const auto& graphic) { return graphic.get() == shown; });
    if (ours) {
      sharedState.shownGraphics.clear();
      // With -1 here the next page drawn counts as a new event, so its pictures are added even
      // when its position equals the old one.
      sharedState.shownEventPosition = -1;
      sharedState.shownPagePosition = -1;
      // The clear above has invalidated the loop's iterators, so the loop must end here.
      break;
    }
  }
  // Windows are made afresh whenever a home screen changes mode; their fonts
  // go with them.
  if (font != -1) kit::DeleteFont(font);
}

void CMessageWindow::Initialise(const std::string& scriptPath, int screenWidth, int screenHeight) {
  const kit::Colour black = kit::MakeColour(0, 0, 0);
  // On a 640 by 480 screen the text box starts at y 320 and is 620 wide, leaving 10 pixels below
  // it; the face box starts at y 195 and ends 5 pixels above the text box.
  textBox = CWindowBox{10, screenHeight - 160, screenWidth - 20, 150, black, 150, black, 1};
  faceBox = CWindowBox{10, textBox.y - 125, 120, 120, black, 150, black, 1};

  if (font != -1) kit::DeleteFont(font);
  font = kit::CreateFont(nullptr, 22, 0, kit::kFontAntialiased, -1, -1, 0, -1);

  lineHeight = 24;
  textColour = kit::MakeColour(255, 255, 255);
  this->screenWidth = screenWidth;
  this->screenHeight = screenHeight;
  state = -1;
  background = 0;
  // Entry 0 is a placeholder, since a page's background index of 0 means none; real images start
  // at index 1.
  backgrounds.push_back(0);
  advanceKey = kAdvanceKeySpace;
  advanceButton = 0;
  advanceInput = -1;
  fadeMode = 0;
  acceptAdvance = true;
  centreText = false;
  frameCounter = 0;
  stretchFace = true;

  // Picture lines of the script look up the face table during this call, so faces must be filled
  // beforehand; a position past the table's end makes no picture.
  ParseScriptLines(ReadTextLines(scriptPath.c_str()), *this);
}

void CMessageWindow::ShowLines(const char* line1, const char* line2, const char* line3) {
  state = -2;
  directPage.clear();
  CMessageData& page = directPage.emplace_back();
  page.box = &textBox;
  // The first line is required; a null one still gives the page its first line.
  page.lines.emplace_back(line1 != nullptr ? line1 : "");
  if (line2 != nullptr) page.lines.emplace_back(line2);
  if (line3 != nullptr) page.lines.emplace_back(line3);
}

bool CMessageWindow::Update() {
  PollInput();
  if (state >= 0) {
    const int target = DrawEventPage(state);
    // An answer with target 0 falls through to the advance check below, where the same click can
    // still turn the page if the left button is the advance input.
    if (target != 0) {
      // The target becomes the state as it is, so -1 closes the window and a position outside the
      // list draws nothing.
      state = target;
      sharedState.sharedPageIndex = 0;
      mouseHold[0] = 2;
      return state == -1;
    }
    if (AdvancePressed() && frameCounter < kFadeOutStart && acceptAdvance) {
      if (fadeMode == 0) {
        GoToNextPage();
      } else if (fadeMode == 1) {
        // A press at frame 20 jumps to 60 and completes the fade-in; one at frame 200 jumps to
        // 10000, and 60 frames later the page turns. Presses during the fade-out fail the test
        // above.
        frameCounter = frameCounter < kFadeInFrames ? kFadeInFrames : kFadeOutStart;
      }
    }
    // Plain counting gets here too: in either fade mode an untouched page turns after about 10060
    // frames, unless an option box holds it.
    if (frameCounter >= kFadeOutStart + kFadeInFrames && acceptAdvance) GoToNextPage();
    frameCounter = CountOn(frameCounter);
  } else if (state == -2) {
    static const std::vector<std::string> noLines;
    DrawDirectPage(directPage.empty() ? noLines : directPage.front().lines);
    if (AdvancePressed()) {
      state = -1;
      mouseHold[0] = 2;
    }
  }
  return state == -1;
}

// Only a hold count of exactly 1 is a press, so a key kept down turns one page instead of one per
// frame.
bool CMessageWindow::AdvancePressed() const {
  if (advanceInput == 0) {
    return advanceKey >= 0 && advanceKey < static_cast<int>(keyHold.size()) && keyHold[advanceKey] == 1;
  }
  if (advanceInput == 1) {
    return advanceButton >= 0 && advanceButton < static_cast<int>(mouseHold.size()) &&
           mouseHold[advanceButton] == 1;
  }
  return false;
}

int CMessageWindow::PageCount(int eventPosition) const {
  if (eventPosition < 0 || eventPosition >= static_cast<int>(events.size())) return 0;
  return static_cast<int>(events[eventPosition].pages.size());
}

void CMessageWindow::GoToNextPage() {
  sharedState.sharedPageIndex = CountOn(sharedState.sharedPageIndex);
  frameCounter = 0;
  // An event without pages, or a shared page index already past the end
  // (another window's event moved it), ends the event too.
  if (sharedState.sharedPageIndex >= PageCount(state)) {
    state = -1;
    sharedState.sharedPageIndex = 0;
    // The left button is set to 2 even when a key turned the page, so a click that starts on the
    // very next frame counts as held, not as fresh.
    mouseHold[0] = 2;
  }
}

// Runs once per frame: a count of 1 marks the frame of the press, and a second call before the
// counts are read would make it 2 and lose the press.
void CMessageWindow::PollInput() {
  std::array<char, 256> keyStates{};
  kit::GetKeyStates(keyStates.data());
  for (std::size_t code = 0; code < keyHold.size(); ++code) {
    keyHold[code] = keyStates[code] != 0 ? CountOn(keyHold[code]) : 0;
  }
  const int buttons = kit::GetMouseButtons();
  mouseHold[0] = (buttons & kit::kMouseLeft) != 0 ? CountOn(mouseHold[0]) : 0;
  mouseHold[1] = (buttons & kit::kMouseRight) != 0 ? CountOn(mouseHold[1]) : 0;
  kit::GetMousePosition(&mouseX, &mouseY);
}

int CMessageWindow::FindFaceImage(int faceId) const {
  for (const CFace& face : faces) {
    if (face.faceId == faceId) return face.image;
  }
  return 0;
}

int CMessageWindow::LineX(const CWindowBox& box, const std::string& line) const {
  if (!centreText) return ClampCoordinate(std::int64_t{box.x} + kTextInset);
  const int width = kit::MeasureText(line.c_str(), static_cast<int>(line.size()), font, 0);
  return ClampCoordinate(std::int64_t{box.x} + box.width / 2 - width / 2);
}

int CMessageWindow::LineY(const CWindowBox& box, int index) const {
  return ClampCoordinate(std::int64_t{box.y} + std::int64_t{index} * lineHeight + kTextTop);
}

void CMessageWindow::DrawLines(const CWindowBox& box, const std::vector<std::string>& lines) const {
  for (std::size_t j = 0; j < lines.size(); ++j) {
    const std::string& line = lines[j];
    kit::DrawTextWithFont(LineX(box, line), LineY(box, static_cast<int>(j)), line.c_str(), textColour, font,
                          0, 0);
  }
}

void CMessageWindow::DrawDirectPage(const std::vector<std::string>& lines) {
  if (background != 0) kit::DrawImage(0, 0, background, 0);
  textBox.Draw();
  DrawLines(textBox, lines);
}

void CMessageWindow::UpdateShownGraphics(int eventPosition, int pageIndex, const CMessageData& page) {
  if (eventPosition != sharedState.shownEventPosition) sharedState.shownGraphics.clear();
  // A page's pictures are added once, when it is first drawn, and stay through the event's later
  // pages until a clear marker.
  if (eventPosition != sharedState.shownEventPosition || pageIndex != sharedState.shownPagePosition) {
    for (const CGraphic* graphic : page.graphics) {
      if (graphic == nullptr) continue;
      sharedState.shownGraphics.push_back(graphic);
      // A clear marker takes itself away with everything before it.
      if (graphic->image == -1) sharedState.shownGraphics.clear();
    }
  }
  for (const CGraphic* graphic : sharedState.shownGraphics) {
    kit::SetBlendMode(1, graphic->alpha);
    kit::DrawImage(ClampCoordinate(graphic->x), ClampCoordinate(graphic->y), graphic->image, 1);
    kit::SetBlendMode(0, 0);
  }
  sharedState.shownEventPosition = eventPosition;
  sharedState.shownPagePosition = pageIndex;
}

// Layers go down in the order background, pictures, box, text, options, face. A return of 0 also
// covers a page that cannot be drawn.
int CMessageWindow::DrawEventPage(int eventPosition) {
  const int pageIndex = sharedState.sharedPageIndex;
  if (eventPosition < 0 || eventPosition >= static_cast<int>(events.size())) return 0;
  const CEvent& event = events[eventPosition];
  // An event without pages, or a page index another window's event left past
  // this event's end, shows nothing.
  if (pageIndex < 0 || pageIndex >= static_cast<int>(event.pages.size())) return 0;
  const CMessageData& page = event.pages[pageIndex];

  // A background index outside the table keeps the current background.
  if (page.backgroundIndex == 0) {
    background = 0;
  } else if (page.backgroundIndex > 0 && page.backgroundIndex < static_cast<int>(backgrounds.size())) {
    background = backgrounds[page.backgroundIndex];
  }
  if (background != 0) kit::DrawImage(0, 0, background, 0);

  UpdateShownGraphics(eventPosition, pageIndex, page);

  const CWindowBox& box = page.box != nullptr ? *page.box : textBox;
  box.Draw();

  // Only the text fades, by 5 per frame: frame 10 gives alpha 50. The remainder counts frames
  // since 10000, so 10000 gives 255, 10020 gives 155 and 10051 gives 0. The lower bound of -1000
  // keeps the product from overflowing.
  if (fadeMode == 1) {
    const int c = frameCounter;
    int alpha = 255;
    if (c <= kFadeInFrames) {
      alpha = 5 * std::max(c, -1000);
    } else if (c >= kFadeOutStart) {
      alpha = 5 * (51 - c % kFadeOutStart);
    }
    kit::SetBlendMode(1, alpha);
  } else {
    kit::SetBlendMode(0, 0);
  }
  DrawLines(box, page.lines);
  kit::SetBlendMode(0, 0);

  const bool lastPage = pageIndex == static_cast<int>(event.pages.size()) - 1;
  if (page.optionBoxIndex != -1 && lastPage && page.optionBoxIndex >= 0 &&
      page.optionBoxIndex < static_cast<int>(optionBoxes.size())) {
    // A click answers the box and ends the drawing of the page at once.
    if (const std::optional<int> target = DrawOptionBox(optionBoxes[page.optionBoxIndex])) return *target;
  }

  if (page.faceId != -1) DrawFace(page.faceId);
  return 0;
}

// An empty result means no click; a result of 0 is a real click on an option without a target, and
// it still ends the drawing of the page.
std::optional<int> CMessageWindow::DrawOptionBox(const COptionBox& optionBox) {
  if (optionBox.box == nullptr) return std::nullopt;
  const CWindowBox& b = *optionBox.box;
  const int optionCount = static_cast<int>(optionBox.options.size());
  // A box without options could never be answered; it must not hold the
  // event on its last page for ever.
  if (optionCount > 0) acceptAdvance = false;
  b.Draw();

  const std::int64_t left = std::int64_t{b.x} + kTextInset;
  const std::int64_t right = std::int64_t{b.x} + b.width - kTextInset;
  const std::int64_t top = std::int64_t{b.y} + kTextInset;
  const std::int64_t bottom = std::int64_t{b.y} + b.height - kTextInset;
  const std::int64_t rowPitch = std::int64_t{lineHeight} + kOptionGap;
  for (int j = 0; j < optionCount; ++j) {
    const COption* option = optionBox.options[j];
    if (option != nullptr) {
      kit::DrawTextWithFont(ClampCoordinate(left), ClampCoordinate(top + j * rowPitch), option->text.c_str(),
                            textColour, font, 0, 0);
    }
    const bool hovered = mouseX > left && mouseX < right && mouseY > top && mouseY < bottom;
    if (!hovered) continue;
    // The hit rows split the inner height evenly. A box shorter inside than
    // its option count still gets one-pixel rows, and the strip left over at
    // the bottom belongs to the last option.
    const std::int64_t rowHeight = std::max<std::int64_t>(1, (std::int64_t{b.height} - 20) / optionCount);
    // With four options in a box 120 high, hit rows are 25 pixels, so a mouse 60 pixels below top
    // is in row 2. Text and highlight use rowPitch instead, 29 at line height 24; the two grids
    // agree when the box height is 20 + count * rowPitch, here 136.
    const std::int64_t row = std::min<std::int64_t>(optionCount - 1, (mouseY - top) / rowHeight);
    kit::SetBlendMode(1, kHighlightAlpha);
    kit::DrawRect(ClampCoordinate(left), ClampCoordinate(top + row * rowPitch), ClampCoordinate(right),
                  ClampCoordinate(top + row * rowPitch + 24), kit::MakeColour(255, 255, 255), 1);
    kit::SetBlendMode(0, 0);
    if (mouseHold[0] == 1) {
      acceptAdvance = true;
      const COption* chosen = optionBox.options[row];
      return chosen != nullptr ? chosen->target : 0;
    }
  }
  return std::nullopt;
}

void CMessageWindow::DrawFace(int faceId) const {
  faceBox.Draw();
  const int image = FindFaceImage(faceId);
  const std::int64_t x = faceBox.x;
  const std::int64_t y = faceBox.y;
  // The stretched image stops 5 pixels short of each edge, which makes it 110 by 110 in the
  // default box of 120.
  if (stretchFace) {
    kit::DrawImageStretched(ClampCoordinate(x + kFaceInset), ClampCoordinate(y + kFaceInset),
                            ClampCoordinate(x + faceBox.width - kFaceInset),
                            ClampCoordinate(y + faceBox.height - kFaceInset), image, 1);
  } else {
    kit::DrawImageRotated(ClampCoordinate(x + faceBox.width / 2), ClampCoordinate(y + faceBox.height / 2),
                          1.0, 0.0, image, 1, 0);
  }
}
