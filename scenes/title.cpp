#include "scenes/title.h"

#include <array>
#include <limits>

#include "app/game_state.h"
#include "audio/se_controller.h"
#include "platform/kit.h"

namespace {

constexpr double kPictureScale = 0.75;
constexpr int kCentreX = 320;
constexpr int kCentreY = 210;

// Frames of the intro.
constexpr int kIgnoreInputUntil = 10;  // presses up to this frame are ignored
constexpr int kLogoFullFrames = 60;
constexpr int kIntroEnd = 150;  // logo and swords gone, animation starts
constexpr int kFirstSwordStart = 60;
constexpr int kSecondSwordStart = 70;
constexpr int kSwordFallFrames = 15;
constexpr int kFlashStart = 90;
constexpr int kFlashEnd = 180;
constexpr int kFlashFadeFrames = 30;
constexpr int kPromptAfter = 240;  // the prompt shows from the next frame on

constexpr int kAnimationFrames = 11;
constexpr double kFramesPerPicture = 2.5;
constexpr std::array<const char*, kAnimationFrames> kTitleFramePaths{
    "file/graphic/title/タイトル01.png", "file/graphic/title/タイトル02.png",
    "file/graphic/title/タイトル03.png", "file/graphic/title/タイトル04.png",
    "file/graphic/title/タイトル05.png", "file/graphic/title/タイトル06.png",
    "file/graphic/title/タイトル07.png", "file/graphic/title/タイトル08.png",
    "file/graphic/title/タイトル09.png", "file/graphic/title/タイトル10.png",
    "file/graphic/title/タイトル11.png",
};

// Any key, pad button or mouse button.
constexpr int kAllInputDevices = kit::kInputKeyboard | kit::kInputPad | kit::kInputMouse;

void DrawCentred(int x, int y, int image) { kit::DrawImageRotated(x, y, kPictureScale, 0.0, image, 1, 0); }

// The counters only need to tell 0, 1 and "more"; they stop short of
// overflowing on a run that is left on for years.
int CountOn(int value) { return value < std::numeric_limits<int>::max() ? value + 1 : value; }

}  // namespace

CTitle::CTitle(GameState& state) : state_(state) {
  state_.titleLogo = kit::LoadImage("file/graphic/title1.png", 0);
  for (int i = 0; i < kAnimationFrames; ++i) {
    state_.titleFrames[static_cast<std::size_t>(i)] =
        kit::LoadImage(kTitleFramePaths[static_cast<std::size_t>(i)], 0);
  }
  state_.sordImage1 = kit::LoadImage("file/graphic/sord1.png", 0);
  state_.sordImage2 = kit::LoadImage("file/graphic/sord2.png", 0);
}

void CTitle::Update() {
  const int t = tick;

  // The logo fades in over the first second and is gone when the animation
  // starts.
  if (t >= 0 && t < kIntroEnd) {
    kit::SetBlendMode(1, static_cast<int>(t / static_cast<double>(kLogoFullFrames) * 255));
    DrawCentred(kCentreX, kCentreY, state_.titleLogo);
    kit::SetBlendMode(0, 0);
  }

  // Two swords fall into place, one after the other.
  if (t >= kFirstSwordStart && t < kIntroEnd) {
    const int fallen = t > kFirstSwordStart + kSwordFallFrames ? kSwordFallFrames : t - kFirstSwordStart;
    DrawCentred(320, static_cast<int>(fallen / static_cast<double>(kSwordFallFrames) * 135),
                state_.sordImage1);
  }
  if (t >= kSecondSwordStart && t < kIntroEnd) {
    const int fallen = t > kSecondSwordStart + kSwordFallFrames ? kSwordFallFrames : t - kSecondSwordStart;
    DrawCentred(355, static_cast<int>(fallen / static_cast<double>(kSwordFallFrames) * 175),
                state_.sordImage2);
  }

  // The looping title animation, one picture every 2.5 frames.
  if (t >= kIntroEnd) {
    const int picture = static_cast<int>(t / kFramesPerPicture) % kAnimationFrames;
    DrawCentred(kCentreX, kCentreY, state_.titleFrames[static_cast<std::size_t>(picture)]);
  }

  // The white flash hides the change from the intro to the animation; its
  // opacity runs past 255 in the middle, where the kit holds it at white.
  if (t >= kFlashStart && t < kFlashEnd) {
    const double rise = t < kIntroEnd ? t - kFlashStart : kFlashEnd - t;
    kit::SetBlendMode(1, static_cast<int>(rise / kFlashFadeFrames * 255));
    kit::DrawRect(0, 0, kit::kScreenWidth, kit::kScreenHeight, kit::MakeColour(255, 255, 255), 1);
    kit::SetBlendMode(0, 0);
  }

  if (t > kPromptAfter) {
    kit::DrawTextWithFont(500, 460, "PUSH ANY KEY", kit::MakeColour(255, 255, 255), state_.font22, 0, 0);
  }

  // A left or right mouse button never counts as "any key", and holding one
  // blocks the keyboard too.
  if (kit::AnyInputDown(kAllInputDevices) != 0 && state_.mouseLeftHold == 0 && state_.mouseRightHold == 0) {
    anyKeyHold = CountOn(anyKeyHold);
  } else {
    anyKeyHold = 0;
  }

  if (anyKeyHold == 1) {
    if (t > kPromptAfter) {
      // Leaving: the next visit replays the intro from frame 1, and the home
      // menu must not take this press as its own Z.
      tick = 0;
      state_.sceneId = kSceneHome;
      CSe_Controller::Play("z");
      state_.keyHoldCount[kKeyZ] = 2;
      tick += 1;
      return;
    }
    if (t > kIgnoreInputUntil) tick = kPromptAfter + 1;  // skip the intro
  }

  // Waiting keeps counting; a title left on for years starts the wait over
  // instead of overflowing.
  tick = tick < std::numeric_limits<int>::max() ? tick + 1 : kPromptAfter + 1;
}

void DrawTitleBackdrop(const GameState& state) {
  kit::SetBlendMode(1, 100);
  DrawCentred(kCentreX, kCentreY, state.titleFrames[0]);
  kit::SetBlendMode(0, 0);
}
