// CMessageWindow: the framed text panel every screen draws its texts with.
//
// Direct mode (what the game uses): a scene gives up to three lines with
// ShowLines and calls Update once a frame; the window draws its text box and
// the lines. Event mode: the window plays an event of a script page by page,
// with a face box, pictures, a background, page advance by key or mouse with
// an optional fade, and option boxes answered with the mouse.
//
// A window is owned by its scene (or lives for the whole program). Pages
// point at the window's own textBox, so a window is neither copied nor moved.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "message/message_data.h"
#include "message/window_box.h"

// What all message windows share: the position of the shown page within the
// running event, and the pictures of event mode with the event and page they
// were last brought up to date for.
struct MessageSharedState {
  int sharedPageIndex = 0;
  std::vector<const CGraphic*> shownGraphics;
  int shownEventPosition = -1;
  int shownPagePosition = -1;
};

MessageSharedState& SharedMessageState();
// Back to a fresh program's values (tests that play events one after another).
void ResetSharedMessageState();

// Scan code of the Space key, the default advance key.
constexpr int kAdvanceKeySpace = 0x39;
// frameCounter is set here when a page starts fading out.
constexpr int kFadeOutStart = 10000;

class CMessageWindow {
 public:
  CMessageWindow() = default;
  ~CMessageWindow();
  CMessageWindow(const CMessageWindow&) = delete;
  CMessageWindow& operator=(const CMessageWindow&) = delete;

  // Sets every default for a screen of the given size, then appends the
  // events of the script at scriptPath (nothing for an empty path).
  void Initialise(const std::string& scriptPath, int screenWidth, int screenHeight);
  // Switches to direct mode with line1, then line2 and line3 when they are
  // not null (a null line2 moves line3 up to the second line).
  void ShowLines(const char* line1, const char* line2 = nullptr, const char* line3 = nullptr);
  // One frame: samples the input, draws, and acts on it. True when the
  // window is closed (state -1) afterwards.
  bool Update();
  // Draws the shown page of the event at eventPosition; returns the target of
  // an option clicked this frame, or 0.
  int DrawEventPage(int eventPosition);
  // Draws the background, the text box and the lines.
  void DrawDirectPage(const std::vector<std::string>& lines);
  void PollInput();
  // The image of the first face-table entry with this faceId; 0 when none.
  int FindFaceImage(int faceId) const;

  std::vector<CEvent> events;
  std::vector<CMessageData> directPage;
  std::vector<CFace> faces;
  std::vector<COptionBox> optionBoxes;
  std::vector<int> backgrounds;
  int font = -1;
  kit::Colour textColour = 0;
  int lineHeight = 24;
  int screenWidth = 0;
  int screenHeight = 0;
  int state = -1;  // -1 closed, -2 direct page, 0 or more the running event
  int background = 0;
  int fadeMode = 0;
  bool centreText = false;
  bool stretchFace = true;
  int frameCounter = 0;
  int advanceKey = kAdvanceKeySpace;
  int advanceButton = 0;
  int advanceInput = -1;  // -1 none, 0 advanceKey, 1 advanceButton
  bool acceptAdvance = true;
  std::array<int, 2> mouseHold{};
  int mouseX = 0;
  int mouseY = 0;
  std::array<int, 256> keyHold{};
  CWindowBox textBox;
  CWindowBox faceBox;

  // The boxes and pictures made by the script's "<w>" and "<g>" lines; pages
  // and the shown pictures point at them.
  std::vector<std::unique_ptr<CWindowBox>> scriptBoxes;
  std::vector<std::unique_ptr<CGraphic>> scriptGraphics;

 private:
  bool AdvancePressed() const;
  void GoToNextPage();
  int PageCount(int eventPosition) const;
  // Where line `index` of a page goes in `box`.
  int LineX(const CWindowBox& box, const std::string& line) const;
  int LineY(const CWindowBox& box, int index) const;
  void DrawLines(const CWindowBox& box, const std::vector<std::string>& lines) const;
  void UpdateShownGraphics(int eventPosition, int pageIndex, const CMessageData& page);
  // The target of the option clicked this frame, if one was.
  std::optional<int> DrawOptionBox(const COptionBox& optionBox);
  void DrawFace(int faceId) const;
};
