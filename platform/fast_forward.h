// Fast battles: while the player holds Tab, the frame loop shows only every
// fourth frame and does not wait for the other three, so the game runs up to
// four times as fast; sound keeps its own speed.
#pragma once

namespace kit::detail {

class FastForward {
 public:
  static constexpr int kFramesPerShownFrame = 4;

  // Whether this frame is shown (and paced). Frames in between are neither.
  bool ShowsFrame(bool held) {
    if (!held || skipped_ == kFramesPerShownFrame - 1) {
      skipped_ = 0;
      return true;
    }
    ++skipped_;
    return false;
  }

 private:
  int skipped_ = 0;
};

}  // namespace kit::detail
