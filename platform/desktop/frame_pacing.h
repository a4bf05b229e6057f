// Pacing the frame loop to the screen mode's rate: the display's own refresh
// may be faster or absent.
#pragma once

#include <chrono>

#include "platform/session.h"

namespace kit::detail {

// The moment the frame after this one is due: one period after the last due
// moment, or one period from now after a pause (more than four periods
// late), so a slow stretch is not caught up in a burst.
inline std::chrono::steady_clock::time_point NextFrameDue(std::chrono::steady_clock::time_point lastDue,
                                                          std::chrono::steady_clock::time_point now,
                                                          int framesPerSecond) {
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::nanoseconds(1'000'000'000LL / framesPerSecond);
  if (lastDue == Clock::time_point{} || now - lastDue > 4 * period) return now + period;
  return lastDue + period;
}

// Returns when the next frame is due (session.nextFrameDue moves on). On
// the desktop the thread sleeps; in the browser the page gets control back
// meanwhile, as it must to show the frame and hear the keys.
void WaitForNextFrame(Session& session, int framesPerSecond);

}  // namespace kit::detail
