/*
 * Paces frames by sleeping until the due moment kept in the session.
 */
#include "platform/desktop/frame_pacing.h"

#include <thread>

namespace kit::detail {

void WaitForNextFrame(Session& session, int framesPerSecond) {
  const auto now = std::chrono::steady_clock::now();
  session.nextFrameDue = NextFrameDue(session.nextFrameDue, now, framesPerSecond);
  // At 50 frames per second, a last due moment 30 ms ago gives one already 10 ms past, so there is
  // no sleep.
  if (session.nextFrameDue > now) std::this_thread::sleep_until(session.nextFrameDue);
}

}  // namespace kit::detail
