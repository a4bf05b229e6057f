// The kit's desktop wing: the window, its icon and screenshots.
//
// The window and the frame: InitKit and EndKit, the message pump, presenting
// the back buffer at any window size and pacing the loop, full screen, and
// the kit's own keys.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "platform/audio/audio_device.h"
#include "platform/desktop/instance_lock.h"
#include "platform/desktop/screenshot.h"
#include "platform/desktop/window_icon.h"
#include "platform/desktop/window_present.h"
#include "platform/files/data_file_source.h"
#include "platform/files/regular_file.h"
#include "platform/graphics/display_list.h"
#include "platform/desktop/frame_pacing.h"
#include "platform/graphics/font_store.h"
#include "platform/graphics/image_store.h"
#include "platform/graphics/scaled_copy.h"
#include "platform/input/gamepad.h"
#include "platform/input/key_taps.h"
#include "platform/input/kit_keys.h"
#include "platform/input/scancode_map.h"
#include "platform/kit.h"
#include "platform/kit_state.h"
#include "platform/session.h"
#include "platform/text/cp932.h"

namespace kit {
namespace detail {

void ResetDrawState();
void ResetRandom();
void SeedRandomFromClockUnlessFixed();

namespace {

// Held while the window is open: a second copy of the game finds it and asks
// this one to come to the front.
InstanceLock& WindowInstanceLock() {
  static InstanceLock lock;
  return lock;
}

// Another copy of the game asked for this one: its window comes to the front,
// out of the task bar if it was minimised.
void BringWindowToFront(Session& session) {
  if (session.window == nullptr) return;
  if ((SDL_GetWindowFlags(session.window) & SDL_WINDOW_MINIMIZED) != 0) SDL_RestoreWindow(session.window);
  SDL_RaiseWindow(session.window);
}

bool Inactive(const Session& session) { return session.focusLost || session.minimised; }

// F11 and Alt+Enter: desktop full screen, the picture scaled as in a
// resized window; again: back to the window.
void ToggleFullScreen() {
  Session& session = CurrentSession();
  if (session.window == nullptr) return;
  const bool full = (SDL_GetWindowFlags(session.window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(session.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  session.exposed = true;
}

// The kit's own keys act when pressed; true when the key was one of them.
bool HandleKitKey(const SDL_KeyboardEvent& key) {
  const int code = DirectInputCode(key.keysym.scancode);
  if (!IsKitKey(code, (key.keysym.mod & KMOD_ALT) != 0)) return false;
  if (key.repeat != 0) return true;
  if (code == kKeyF12) {
    TakeScreenshot();
  } else if (code != kKeyTab) {
    ToggleFullScreen();
  }
  return true;
}

}  // namespace

// Handles one window event (focus, minimising, resizing, closing, pads, the
// kit's own keys).
void HandleEvent(const SDL_Event& event) {
  Session& session = CurrentSession();
  switch (event.type) {
    case SDL_QUIT:
      session.quitRequested = true;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          session.focusLost = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          session.focusLost = false;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          session.minimised = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          session.minimised = false;
          session.exposed = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          session.exposed = true;
          break;
        case SDL_WINDOWEVENT_CLOSE:
          session.quitRequested = true;
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      if (HandleKitKey(event.key)) break;
      if (event.key.repeat != 0) break;
      if (const int code = DirectInputCode(event.key.keysym.scancode); code != 0) QueueKeyTap(code);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) session.buttonsPressedThisFrame |= kMouseLeft;
      if (event.button.button == SDL_BUTTON_RIGHT) session.buttonsPressedThisFrame |= kMouseRight;
      if (event.button.button == SDL_BUTTON_MIDDLE) session.buttonsPressedThisFrame |= kMouseMiddle;
      break;
    default:
      HandlePadEvent(event);
      break;
  }
}

namespace {

// After a frame that changed most rows, the next three frames shown are sent
// whole: the compare and the copy it needs would mostly find that they
// changed as much (a title's animation).
constexpr int kWholeShowsAfterBigChange = 3;

// The rows first <= y < last where the back buffer differs from what the
// window shows; first == last when none does.
std::pair<int, int> ChangedRows(const std::vector<std::uint32_t>& shown, const Surface& buffer) {
  const auto width = static_cast<std::size_t>(buffer.width);
  auto rowDiffers = [&](int y) {
    const std::size_t start = static_cast<std::size_t>(y) * width;
    return !SameRow(shown.data() + start, buffer.pixels + start, width);
  };
  int first = 0;
  while (first < buffer.height && !rowDiffers(first)) ++first;
  if (first == buffer.height) return {first, first};
  int last = buffer.height;
  while (last > first && !rowDiffers(last - 1)) --last;
  return {first, last};
}

// Notes for tests what a shown frame sent to the window.
void NoteShow(Session& session, int firstRow, int lastRow, bool scaled) {
  if (session.recordWindowShows) session.windowShows.push_back({firstRow, lastRow, scaled});
}

}  // namespace

// Shows the back buffer in the window again (after it was uncovered).
void ShowBackBuffer() {
  const PresentTiming timing;
  Session& session = CurrentSession();
  if (session.window == nullptr || session.backBufferView == nullptr) return;
  SDL_Surface* windowSurface = SDL_GetWindowSurface(session.window);
  if (windowSurface == nullptr) return;
  const Surface& buffer = Frame().BackBuffer();
  const std::size_t bufferPixels = static_cast<std::size_t>(buffer.width) * static_cast<std::size_t>(buffer.height);
  const ScaledView view = FitBackBuffer(windowSurface->w, windowSurface->h, buffer.width, buffer.height);
  const bool fillsWindow = view.scale == 1 && view.width == windowSurface->w && view.height == windowSurface->h;
  // A window that finds the changes itself is sent what drawing may have
  // changed since it last showed a frame: all of it when it holds no frame
  // as it stands (new, resized, uncovered or last filled another way).
  if (fillsWindow && (ShowFindsChanges() || session.showFindsChanges)) {
    DisplayList::Box changed = Frame().TakeChanged();
    const bool sameWindow = session.windowHoldsShownFrame && !session.exposed &&
                            windowSurface->w == session.shownWindowWidth &&
                            windowSurface->h == session.shownWindowHeight;
    if (!sameWindow) changed = {0, 0, buffer.width, buffer.height};
    if (changed.Empty()) {
      NoteShow(session, 0, 0, false);
    } else {
      const SDL_Rect area{changed.x1, changed.y1, changed.x2 - changed.x1, changed.y2 - changed.y1};
      ShowAtScaleOne(session.window, session.backBufferView, area, area);
      NoteShow(session, changed.y1, changed.y2, false);
    }
    session.exposed = false;
    session.windowHoldsShownFrame = true;
    session.shownWindowWidth = windowSurface->w;
    session.shownWindowHeight = windowSurface->h;
    session.shownPixels.clear();
    return;
  }
  session.windowHoldsShownFrame = false;
  // At scale 1 the window holds the back buffer's rows one for one: when the
  // window shows the last frame still, only the band of rows that changed
  // goes to it (none at all when nothing did).
  const bool sameWindow = windowSurface->w == session.shownWindowWidth &&
                          windowSurface->h == session.shownWindowHeight && session.shownPixels.size() == bufferPixels;
  if (view.scale == 1 && sameWindow && !session.exposed) {
    const auto [first, last] = ChangedRows(session.shownPixels, buffer);
    if (first == last) {
      NoteShow(session, 0, 0, false);
      return;
    }
    if (last - first <= buffer.height / 2) {
      NoteShow(session, first, last, false);
      const SDL_Rect from{0, first, buffer.width, last - first};
      const SDL_Rect to{view.x, view.y + first, buffer.width, last - first};
      ShowAtScaleOne(session.window, session.backBufferView, from, to);
      const std::size_t start = static_cast<std::size_t>(first) * static_cast<std::size_t>(buffer.width);
      std::memcpy(session.shownPixels.data() + start, buffer.pixels + start,
                  static_cast<std::size_t>(last - first) * static_cast<std::size_t>(buffer.width) *
                      sizeof(std::uint32_t));
      return;
    }
    session.wholeShowsLeft = kWholeShowsAfterBigChange;
  }
  if (fillsWindow) {
    // The back buffer fills the window: no black margins, no scaling.
    const SDL_Rect whole{0, 0, buffer.width, buffer.height};
    ShowAtScaleOne(session.window, session.backBufferView, whole, whole);
    NoteShow(session, 0, buffer.height, false);
  } else {
    NoteShow(session, 0, buffer.height, true);
    CopyScaled(session.backBufferView, windowSurface);
    ShowWindowSurface(session.window);
  }
  session.exposed = false;
  if (view.scale == 1 && session.wholeShowsLeft == 0) {
    session.shownPixels.assign(buffer.pixels, buffer.pixels + bufferPixels);
    session.shownWindowWidth = windowSurface->w;
    session.shownWindowHeight = windowSurface->h;
  } else {
    session.wholeShowsLeft = std::max(session.wholeShowsLeft - 1, 0);
    session.shownPixels.clear();
  }
}

}  // namespace detail

using detail::CurrentSession;
using detail::Kit;

int InitKit() {
  detail::KitState& kit = Kit();
  if (kit.initialised) return 0;
  detail::Session& session = CurrentSession();
  const detail::KitSettings& settings = kit.settings;

  // A second copy asks the first to show its window, then ends quietly.
  if (!kit.headless && !settings.allowSecondInstance) {
    const std::string caption = detail::Cp932ToUtf8(settings.caption);
    switch (detail::WindowInstanceLock().Take("velmaria")) {
      case detail::InstanceLock::Outcome::kFirst:
        break;
      case detail::InstanceLock::Outcome::kOtherAsked:
        std::fprintf(stderr, "%s is already running: its window was brought to the front.\n",
                     caption.c_str());
        return kAnotherCopyRunning;
      case detail::InstanceLock::Outcome::kOtherUnreachable:
        std::fprintf(stderr, "%s is already running.\n", caption.c_str());
        return -1;
    }
  }

  // The kit presents its own software-drawn frames; SDL need not bring up a
  // GPU renderer for the window surface.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const Uint32 systems = kit.headless ? 0 : (SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
  if (SDL_Init(systems) != 0) {
    std::fprintf(stderr, "Cannot start SDL: %s\n", SDL_GetError());
    return -1;
  }
  session.sdlStarted = true;
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);

  if (!kit.headless) {
    const int width = static_cast<int>(settings.screenWidth * settings.windowScaleX + 0.5);
    const int height = static_cast<int>(settings.screenHeight * settings.windowScaleY + 0.5);
    // The player may resize or maximise the window; the picture follows.
    const Uint32 flags =
        SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | (settings.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    session.window = SDL_CreateWindow(detail::Cp932ToUtf8(settings.caption).c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (session.window == nullptr) {
      std::fprintf(stderr, "Cannot open the window: %s\n", SDL_GetError());
      EndKit();
      return -1;
    }
    if (SDL_Surface* icon = detail::MakeWindowIcon()) {
      SDL_SetWindowIcon(session.window, icon);
      SDL_FreeSurface(icon);
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) detail::OpenPad(i);
  }

  detail::Frame().Reset(settings.screenWidth, settings.screenHeight);
  detail::Surface& buffer = detail::Frame().BackBuffer();
  session.backBufferView = SDL_CreateRGBSurfaceWithFormatFrom(buffer.pixels, buffer.width, buffer.height, 32,
                                                              buffer.width * 4, SDL_PIXELFORMAT_RGB888);
  if (session.backBufferView != nullptr) SDL_SetSurfaceBlendMode(session.backBufferView, SDL_BLENDMODE_NONE);
  detail::SeedRandomFromClockUnlessFixed();
  detail::StartAudio(kit.headless);
  kit.initialised = true;
  return 0;
}

int EndKit() {
  detail::KitState& kit = Kit();
  detail::Session& session = CurrentSession();
  detail::StopAudio();
  detail::ReleaseFonts();
  detail::ReleaseImages();
  if (session.backBufferView != nullptr) SDL_FreeSurface(session.backBufferView);
  session.backBufferView = nullptr;
  detail::CloseAllPads();
  if (session.virtualPad != nullptr) SDL_JoystickClose(session.virtualPad);
  session.virtualPad = nullptr;
  session.screenshotSound = 0;
  if (session.window != nullptr) SDL_DestroyWindow(session.window);
  session.window = nullptr;
  if (session.sdlStarted) {
    IMG_Quit();
    SDL_Quit();
  }
  session.sdlStarted = false;
  detail::WindowInstanceLock().Release();
  // Archives decrypting ahead stop here, so no worker outlives the kit.
  detail::ForgetDataArchives();
  kit.initialised = false;
  return 0;
}

int PumpMessages() {
  detail::Session& session = CurrentSession();
  // Every load of the last frame is complete before this frame's scene runs.
  detail::FinishPictureLoads();
  detail::FinishSoundLoads();
  if (Kit().headless || session.window == nullptr) {
    if (session.frameLimit != 0 && session.presentedFrames >= session.frameLimit)
      session.quitRequested = true;
    if (!session.quitRequested && session.inputScript)
      session.inputScript(session.presentedFrames, 0, session.headlessInput);
    // A test's virtual pad plays as a real one does in the window.
    session.padButtonPressedThisFrame = false;
    detail::PumpPadEvents();
    detail::ShowWaitingKeyTaps();
    return session.quitRequested ? -1 : 0;
  }
  session.buttonsPressedThisFrame = 0;
  session.padButtonPressedThisFrame = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) detail::HandleEvent(event);
  if (detail::WindowInstanceLock().ShowRequested()) detail::BringWindowToFront(session);
  detail::ShowWaitingKeyTaps();
  // While the window is in the background or minimised the game holds still
  // here, waking for window events only.
  if (!Kit().settings.runWhileInactive && detail::Inactive(session)) {
    while (!session.quitRequested && detail::Inactive(session)) {
      if (SDL_WaitEventTimeout(&event, 250)) detail::HandleEvent(event);
      if (detail::WindowInstanceLock().ShowRequested()) detail::BringWindowToFront(session);
      if (session.exposed) detail::ShowBackBuffer();
    }
    session.nextFrameDue = {};  // no catching up after the pause
  }
  return session.quitRequested ? -1 : 0;
}

namespace {

// How long a headless WaitForInput waits for its script before it takes the
// missing input as the window being closed (ten minutes of frames).
constexpr int kHeadlessWaitLimit = 36000;

}  // namespace

int WaitForInput() {
  detail::Session& session = CurrentSession();
  if (Kit().headless || session.window == nullptr) {
    auto before = session.headlessInput.keys;
    for (int tick = 1; tick <= kHeadlessWaitLimit && !session.quitRequested; ++tick) {
      if (session.inputScript) session.inputScript(session.presentedFrames, tick, session.headlessInput);
      const auto& now = session.headlessInput.keys;
      for (std::size_t code = 0; code < now.size(); ++code) {
        if (now[code] != 0 && before[code] == 0) return 0;
      }
      before = now;
    }
    session.quitRequested = true;
    return -1;
  }
  SDL_Event event;
  while (!session.quitRequested) {
    if (!SDL_WaitEvent(&event)) return -1;
    // The kit's own keys (a screenshot, full screen) act but do not end the wait.
    const bool kitKey =
        event.type == SDL_KEYDOWN && detail::IsKitKey(detail::DirectInputCode(event.key.keysym.scancode),
                                                      (event.key.keysym.mod & KMOD_ALT) != 0);
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && !kitKey) return 0;
    detail::HandleEvent(event);
    if (event.type == SDL_CONTROLLERBUTTONDOWN) return 0;
    if (session.exposed) detail::ShowBackBuffer();
  }
  return -1;
}

int PresentFrame() {
  detail::Session& session = CurrentSession();
  const bool drawn = detail::Frame().PrepareToPresent();
  const std::uint64_t frameNumber = session.presentedFrames++;
  if (session.frameHook) session.frameHook(frameNumber);
  if (Kit().headless || session.window == nullptr) return 0;

  // Tab held: three frames in four are neither shown nor waited for.
  const Uint8* keyboard = SDL_GetKeyboardState(nullptr);
  if (!session.fastForward.ShowsFrame(keyboard[SDL_SCANCODE_TAB] != 0)) {
    session.frameNotShown = session.frameNotShown || drawn;
    return 0;
  }
  if (drawn || session.exposed || session.frameNotShown) detail::ShowBackBuffer();
  session.frameNotShown = false;

  detail::WaitForNextFrame(session, Kit().settings.refreshRate);
  return 0;
}

int ShowErrorMessage(const char* message) {
  const std::string text = detail::Cp932ToUtf8(message != nullptr ? message : "");
  std::fprintf(stderr, "%s\n", text.c_str());
  const bool display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
  if (!Kit().headless && display) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, detail::Cp932ToUtf8(Kit().settings.caption).c_str(),
                             text.c_str(), CurrentSession().window);
  }
  return 0;
}

namespace testing {

void RecordWindowShows(bool record) {
  detail::Session& session = detail::CurrentSession();
  session.recordWindowShows = record;
  session.windowShows.clear();
}

std::vector<WindowShow> TakeWindowShows() { return std::exchange(detail::CurrentSession().windowShows, {}); }

void ShowFindingChanges(bool on) { detail::CurrentSession().showFindsChanges = on; }

void ResetKit() {
  if (detail::Kit().initialised) EndKit();
  detail::Kit() = detail::KitState();
  detail::CurrentSession() = detail::Session();
  detail::Frame().Reset(0, 0);
  detail::ResetDrawState();
  detail::ResetRandom();
  ClearFileCallFaults();
  RecordFileCalls(false);
  detail::ForgetRefusedDataFiles();
}

}  // namespace testing
}  // namespace kit
