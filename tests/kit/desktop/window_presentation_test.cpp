// The windowed kit on SDL's dummy video driver: the picture placed in a
// resized window, the mouse read back through it, frames skipped while Tab is held, and F12 saving a
// screenshot without the game seeing the key.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_testing.h"
#include "platform/session.h"

namespace {

// Sets an environment variable for one test and puts it back after.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

class WindowPresentationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::temp_directory_path() / ("velmaria-window-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(home_);
    environment_.push_back(std::make_unique<ScopedEnvironment>("SDL_VIDEODRIVER", "dummy"));
    environment_.push_back(std::make_unique<ScopedEnvironment>("SDL_AUDIODRIVER", "dummy"));
    environment_.push_back(std::make_unique<ScopedEnvironment>("HOME", home_.c_str()));
    environment_.push_back(std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", nullptr));
    kit::testing::ResetKit();
    kit::testing::UseHeadless(false);
    kit::SetRunWhileInactive(1);
    ASSERT_EQ(kit::InitKit(), 0);
    window_ = kit::detail::CurrentSession().window;
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    SetTabHeld(false);
    kit::EndKit();
    kit::testing::ResetKit();
    environment_.clear();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(home_);
  }

  // One frame: the whole screen in one colour with a 10 x 10 red square at
  // the top left.
  static void Frame(kit::Colour background) {
    kit::PumpMessages();
    kit::ClearScreen();
    kit::DrawRect(0, 0, 640, 480, background, 1);
    kit::DrawRect(0, 0, 10, 10, kit::MakeColour(255, 0, 0), 1);
    kit::PresentFrame();
  }
  std::uint32_t Shown(int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || x >= surface->w || y >= surface->h) return 0xDEADBEEFu;
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(row[x], surface->format, &r, &g, &b);
    return static_cast<std::uint32_t>(r << 16 | g << 8 | b);
  }
  // SDL keeps the keyboard state in an array it hands out read-only; the
  // dummy driver has no keyboard to press Tab on.
  static void SetTabHeld(bool held) {
    const_cast<Uint8*>(SDL_GetKeyboardState(nullptr))[SDL_SCANCODE_TAB] = held ? 1 : 0;
  }
  static void PushKey(SDL_Scancode key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event event{};
      event.type = type;
      event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      event.key.keysym.scancode = key;
      event.key.keysym.sym = SDL_GetKeyFromScancode(key);
      SDL_PushEvent(&event);
    }
  }
  std::vector<std::filesystem::path> Screenshots() const {
    std::vector<std::filesystem::path> files;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(home_ / "Pictures", ignored)) {
      files.push_back(entry.path());
    }
    return files;
  }

  static constexpr std::uint32_t kRed = 0xFF0000u;
  static constexpr std::uint32_t kBlue = 0x0000FFu;
  static constexpr std::uint32_t kGreen = 0x00FF00u;
  std::filesystem::path home_;
  std::filesystem::path previous_;
  std::vector<std::unique_ptr<ScopedEnvironment>> environment_;
  SDL_Window* window_ = nullptr;
};

TEST_F(WindowPresentationTest, ResizedWindowShowsTheSameFrameAtTwiceItsSizeCentredOnBlack) {
  Frame(kit::MakeColour(0, 0, 255));
  EXPECT_EQ(Shown(0, 0), kRed);
  EXPECT_EQ(Shown(10, 10), kBlue);
  SDL_SetWindowSize(window_, 1920, 1080);
  // The frame is unchanged, so only the resize brings it on screen again.
  Frame(kit::MakeColour(0, 0, 255));
  struct Probe {
    int x, y;
    std::uint32_t colour;
  };
  const Probe probes[] = {
      {0, 0, 0},       {319, 60, 0},     {320, 59, 0},     {320, 60, kRed},
      {339, 79, kRed}, {340, 79, kBlue}, {339, 80, kBlue}, {1599, 1019, kBlue},
      {1600, 1019, 0}, {1599, 1020, 0},  {1919, 1079, 0},
  };
  for (const Probe& probe : probes) {
    EXPECT_EQ(Shown(probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;
  }
}

// Frames that change a few rows send only those rows; what the window shows
// is the whole frame all the same, whether few or most rows changed, at
// scale 1 and scaled.
TEST_F(WindowPresentationTest, WindowShowsEveryChangedRowWhetherFewOrMostChanged) {
  auto frame = [](int bandTop, int bandBottom) {
    kit::PumpMessages();
    kit::ClearScreen();
    kit::DrawRect(0, 0, 640, 480, kit::MakeColour(0, 0, 255), 1);
    kit::DrawRect(100, bandTop, 200, bandBottom, kit::MakeColour(0, 255, 0), 1);
    kit::PresentFrame();
  };
  struct Step {
    int bandTop, bandBottom;  // the green band of this frame
    int windowWidth;          // 640: scale 1; 1280: scale 2
  };
  const Step steps[] = {
      {10, 20, 640}, {11, 21, 640},  {300, 302, 640}, {0, 480, 640},
      {5, 6, 640},   {479, 480, 640}, {40, 50, 1280},  {41, 51, 1280},
  };
  int scale = 1;
  for (const Step& step : steps) {
    if (step.windowWidth / 640 != scale) {
      scale = step.windowWidth / 640;
      SDL_SetWindowSize(window_, step.windowWidth, 480 * scale);
    }
    frame(step.bandTop, step.bandBottom);
    for (int y = 0; y < 480; ++y) {
      const std::uint32_t expected = y >= step.bandTop && y < step.bandBottom ? kGreen : kBlue;
      ASSERT_EQ(Shown(150 * scale, y * scale), expected) << "band " << step.bandTop << ", row " << y;
      ASSERT_EQ(Shown(50 * scale, y * scale), kBlue) << "band " << step.bandTop << ", row " << y;
    }
  }
}

// What goes to the window: the band of changed rows while it is at most
// half the screen, the whole frame when more changed, and then the next
// three frames whole without comparing (an animation changes most rows of
// each), after which the compare finds small bands again.
TEST_F(WindowPresentationTest, AFrameThatChangedMostRowsSendsItAndTheNextThreeWhole) {
  using Show = kit::testing::WindowShow;
  struct Step {
    int bandTop, bandBottom;  // the green band of this frame (equal: none)
    Show sent;
  };
  const Step steps[] = {
      {10, 20, {0, 480}},   // nothing shown yet
      {11, 21, {10, 21}},   //
      {0, 0, {11, 21}},     //
      {0, 240, {0, 240}},   // half the rows changed: still a band
      {0, 0, {0, 240}},     //
      {0, 241, {0, 480}},   // more than half
      {5, 6, {0, 480}},     // the three after it, changed or not
      {6, 7, {0, 480}},     //
      {7, 8, {0, 480}},     //
      {8, 9, {7, 9}},       // compared again
      {8, 10, {9, 10}},     //
      {100, 101, {8, 101}}, // the band from the first changed row to the last
  };
  kit::testing::RecordWindowShows(true);
  for (const Step& step : steps) {
    kit::PumpMessages();
    kit::ClearScreen();
    kit::DrawRect(0, 0, 640, 480, kit::MakeColour(0, 0, 255), 1);
    if (step.bandTop < step.bandBottom) {
      kit::DrawRect(0, step.bandTop, 640, step.bandBottom, kit::MakeColour(0, 255, 0), 1);
    }
    kit::PresentFrame();
    const std::vector<Show> shows = kit::testing::TakeWindowShows();
    ASSERT_EQ(shows.size(), 1u) << "band " << step.bandTop << "-" << step.bandBottom;
    EXPECT_EQ(shows[0].firstRow, step.sent.firstRow) << "band " << step.bandTop << "-" << step.bandBottom;
    EXPECT_EQ(shows[0].lastRow, step.sent.lastRow) << "band " << step.bandTop << "-" << step.bandBottom;
    EXPECT_FALSE(shows[0].scaled);
    ASSERT_EQ(Shown(0, step.bandTop), step.bandTop < step.bandBottom ? kGreen : kBlue);
  }
  // A frame drawn differently to the same pixels sends nothing; a scaled
  // window always gets the whole frame.
  Frame(kit::MakeColour(0, 0, 255));
  kit::testing::TakeWindowShows();
  kit::PumpMessages();
  kit::ClearScreen();
  kit::DrawRect(0, 0, 640, 480, kit::MakeColour(0, 0, 255), 1);
  kit::DrawRect(0, 0, 5, 10, kit::MakeColour(255, 0, 0), 1);
  kit::DrawRect(5, 0, 10, 10, kit::MakeColour(255, 0, 0), 1);
  kit::PresentFrame();
  EXPECT_EQ(kit::testing::TakeWindowShows(), (std::vector<Show>{{0, 0, false}}));
  SDL_SetWindowSize(window_, 1280, 960);
  Frame(kit::MakeColour(0, 255, 0));
  Frame(kit::MakeColour(0, 0, 255));
  EXPECT_EQ(kit::testing::TakeWindowShows(), (std::vector<Show>{{0, 480, true}, {0, 480, true}}));
}

// A window that finds the changes itself (the page's canvas) is sent only
// what drawing may have changed, and the whole frame whenever it holds no
// frame as it stands: at first, uncovered, and after it was filled scaled.
TEST_F(WindowPresentationTest, AWindowThatFindsChangesGetsTheWholeFrameWhenItHoldsNone) {
  using Show = kit::testing::WindowShow;
  kit::testing::ShowFindingChanges(true);
  kit::testing::RecordWindowShows(true);
  auto frame = [&](int bandTop) {
    kit::PumpMessages();
    kit::ClearScreen();
    kit::DrawRect(0, 0, 640, 480, kit::MakeColour(0, 0, 255), 1);
    kit::DrawRect(100, bandTop, 200, bandTop + 10, kit::MakeColour(0, 255, 0), 1);
    kit::PresentFrame();
    const std::vector<Show> shows = kit::testing::TakeWindowShows();
    for (int y = 0; y < 480; ++y) {
      const std::uint32_t expected = y >= bandTop && y < bandTop + 10 ? kGreen : kBlue;
      EXPECT_EQ(Shown(150, y), expected) << "band " << bandTop << ", row " << y;
    }
    return shows.size() == 1 ? shows[0] : Show{-1, -1, false};
  };
  const Show whole{0, 480, false};
  EXPECT_EQ(frame(10), whole) << "nothing shown yet";
  frame(20);  // drawn whole again: the first frame to share its start with the last
  for (int top = 30; top < 60; top += 10) {
    const Show sent = frame(top);
    EXPECT_FALSE(sent == whole) << "band " << top << ": a small change goes whole";
  }
  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  exposed.window.windowID = SDL_GetWindowID(window_);
  SDL_PushEvent(&exposed);
  EXPECT_EQ(frame(60), whole) << "uncovered";
  EXPECT_FALSE(frame(70) == whole);
  SDL_SetWindowSize(window_, 1280, 960);
  kit::PumpMessages();
  kit::PresentFrame();
  SDL_SetWindowSize(window_, 640, 480);
  kit::testing::TakeWindowShows();
  EXPECT_EQ(frame(80), whole) << "filled scaled last";
  kit::testing::ShowFindingChanges(false);
}

// A row that changed in its last pixel only, or its first, is a changed row.
TEST_F(WindowPresentationTest, WindowShowsARowThatChangedAtEitherEndOnly) {
  const int greenColumns[] = {-1, 639, -1, 0, -1, 639};  // -1: the row all blue
  for (const int column : greenColumns) {
    kit::PumpMessages();
    kit::ClearScreen();
    kit::DrawRect(0, 0, 640, 480, kit::MakeColour(0, 0, 255), 1);
    if (column >= 0) kit::DrawRect(column, 200, column + 1, 201, kit::MakeColour(0, 255, 0), 1);
    kit::PresentFrame();
    for (const int x : {0, 639}) {
      ASSERT_EQ(Shown(x, 200), x == column ? kGreen : kBlue) << "green at " << column << ", x " << x;
    }
  }
}

TEST_F(WindowPresentationTest, MouseIsReadInBackBufferPixelsWhateverTheWindowSize) {
  SDL_SetWindowSize(window_, 1920, 1080);
  Frame(kit::MakeColour(0, 0, 255));
  struct Case {
    int windowX, windowY, x, y;
  };
  const Case cases[] = {{960, 540, 320, 240}, {321, 61, 0, 0}, {10, 10, 0, 0}, {1919, 1079, 639, 479}};
  for (const Case& c : cases) {
    SDL_WarpMouseInWindow(window_, c.windowX, c.windowY);
    kit::PumpMessages();
    int x = -1, y = -1;
    kit::GetMousePosition(&x, &y);
    EXPECT_EQ(x, c.x) << c.windowX << "," << c.windowY;
    EXPECT_EQ(y, c.y) << c.windowX << "," << c.windowY;
  }
}

TEST_F(WindowPresentationTest, TabHeldShowsOneFrameInFourAndTheLastOneOnLettingGo) {
  Frame(kit::MakeColour(0, 0, 255));
  ASSERT_EQ(Shown(20, 20), kBlue);
  SetTabHeld(true);
  std::vector<std::uint32_t> shown;
  for (int frame = 0; frame < 4; ++frame) {
    Frame(kit::MakeColour(0, 255, 0));
    shown.push_back(Shown(20, 20));
  }
  EXPECT_EQ(shown, (std::vector<std::uint32_t>{kBlue, kBlue, kBlue, kGreen}));
  // A frame drawn but skipped, then let go: the next frame, though equal to
  // it, is shown.
  Frame(kit::MakeColour(0, 0, 255));
  EXPECT_EQ(Shown(20, 20), kGreen);
  SetTabHeld(false);
  Frame(kit::MakeColour(0, 0, 255));
  EXPECT_EQ(Shown(20, 20), kBlue);
}

TEST_F(WindowPresentationTest, F12SavesTheFrameInPicturesAndTheGameNeverSeesIt) {
  Frame(kit::MakeColour(0, 0, 255));
  PushKey(SDL_SCANCODE_F12);
  PushKey(SDL_SCANCODE_Z);
  kit::PumpMessages();
  char keys[256] = {};
  kit::GetKeyStates(keys);
  EXPECT_EQ(keys[0x58], 0);
  EXPECT_EQ(keys[0x2C], 1);  // a tap between frames still counts
  PushKey(SDL_SCANCODE_F12);
  kit::PumpMessages();

  const auto files = Screenshots();
  ASSERT_EQ(files.size(), 2u);
  for (const auto& file : files) {
    EXPECT_TRUE(file.filename().string().starts_with("velmaria-")) << file;
    SDL_Surface* picture = IMG_Load(file.c_str());
    ASSERT_NE(picture, nullptr) << file;
    EXPECT_EQ(picture->w, 640);
    EXPECT_EQ(picture->h, 480);
    SDL_FreeSurface(picture);
  }
}

}  // namespace

// Under a slow frame two taps of the same key can land between two frames:
// the game still sees two presses, each with a frame up before it.
TEST_F(WindowPresentationTest, TwoTapsBetweenTheSameFramesAreTwoPresses) {
  Frame(kit::MakeColour(0, 0, 255));
  PushKey(SDL_SCANCODE_DOWN);
  PushKey(SDL_SCANCODE_DOWN);
  PushKey(SDL_SCANCODE_Z);
  std::vector<int> down, z;
  for (int frame = 0; frame < 5; ++frame) {
    kit::PumpMessages();
    char keys[256] = {};
    kit::GetKeyStates(keys);
    down.push_back(keys[0xD0]);
    z.push_back(keys[0x2C]);
  }
  EXPECT_EQ(down, (std::vector<int>{1, 0, 1, 0, 0}));
  EXPECT_EQ(z, (std::vector<int>{1, 0, 0, 0, 0}));
}

// A burst of presses (a stuck stream of events) is capped, so a key never
// keeps playing on for seconds after it.
TEST_F(WindowPresentationTest, ABurstOfTapsIsCappedAtEightPresses) {
  Frame(kit::MakeColour(0, 0, 255));
  for (int tap = 0; tap < 300; ++tap) PushKey(SDL_SCANCODE_DOWN);
  int presses = 0;
  for (int frame = 0; frame < 700; ++frame) {
    kit::PumpMessages();
    char keys[256] = {};
    kit::GetKeyStates(keys);
    presses += keys[0xD0];
  }
  EXPECT_EQ(presses, 8);
}
