// The browser build's frame pacing. The game's loop never returns to the
// page, so the kit is built with Asyncify and each frame sleeps with
// emscripten_sleep: the game's stack is set aside, the page shows the frame,
// runs the sound device and takes the keys, and a timer resumes the game when
// the next frame is due. Timers at the screen mode's fixed rate keep the
// pace in a hidden or headless browser too, where animation frames come
// rarely or never.
//
// The page can read how the frames go: Module.velmariaFrames counts them,
// Module.velmariaFirstFrame is the page's clock (ms from the navigation) at
// the first one, Module.velmariaFrameWork keeps the last frames' working
// time in ms (from the game's resumption to its next wait), and
// Module.velmariaFrameParts the parts of it spent putting the frame on the
// canvas and decoding sound ahead ({present, sound}, ms each).
#include <emscripten.h>

#include "platform/desktop/frame_pacing.h"
#include "platform/web/page.h"

namespace kit::detail {
namespace {

EM_JS(void, NoteFrame, (double workMs, double presentMs, double soundMs), {
  if (Module['velmariaFrames'] === undefined) {
    Module['velmariaFrames'] = 0;
    Module['velmariaFirstFrame'] = performance.now();
    Module['velmariaFrameWork'] = [];
    Module['velmariaFrameParts'] = [];
  }
  Module['velmariaFrames'] += 1;
  var work = Module['velmariaFrameWork'];
  var parts = Module['velmariaFrameParts'];
  if (workMs >= 0) {
    work.push(workMs);
    parts.push({present : presentMs, sound : soundMs});
  }
  if (work.length > 600) {
    work.splice(0, work.length - 600);
    parts.splice(0, parts.length - 600);
  }
});

double resumedAt = -1;  // emscripten_get_now() when the game last resumed

}  // namespace

void WaitForNextFrame(Session& session, int framesPerSecond) {
  const double decodeFrom = emscripten_get_now();
  DecodeAheadOnPageThread();
  const double decoded = emscripten_get_now();
  NoteFrame(resumedAt < 0 ? -1 : decoded - resumedAt, TakePresentMilliseconds(), decoded - decodeFrom);
  const auto now = std::chrono::steady_clock::now();
  session.nextFrameDue = NextFrameDue(session.nextFrameDue, now, framesPerSecond);
  const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(session.nextFrameDue - now).count();
  // Even a late frame gives the page its turn.
  emscripten_sleep(wait > 0 ? static_cast<unsigned>(wait) : 0);
  resumedAt = emscripten_get_now();
}

}  // namespace kit::detail
