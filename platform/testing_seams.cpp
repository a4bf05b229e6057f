// The kit's test seams (see kit_testing.h).
#include <utility>

#include "platform/kit_state.h"
#include "platform/kit_testing.h"
#include "platform/session.h"

namespace kit {
namespace testing {

// Sets and reads fields of the two process-wide objects, Kit() and CurrentSession(). The setters
// only store: no script, hook or close runs from here. HeadlessInput returns a reference to the
// live state, so writes through it need no second call.
void UseHeadless(bool headless) { detail::Kit().headless = headless; }
bool IsHeadless() { return detail::Kit().headless; }
void SkipDrawing(bool skip) { detail::Kit().drawingSkipped = skip; }

InputState& HeadlessInput() { return detail::CurrentSession().headlessInput; }

void SetKeyDown(int scanCode, bool down) {
  // Codes index a 256-entry array, so one outside it is ignored.
  if (scanCode < 0 || scanCode > 255) return;
  HeadlessInput().keys[static_cast<std::size_t>(scanCode)] = down ? 1 : 0;
}

void SetInputScript(InputScript script) { detail::CurrentSession().inputScript = std::move(script); }
void SetFrameLimit(std::uint64_t frames) { detail::CurrentSession().frameLimit = frames; }
std::uint64_t PresentedFrames() { return detail::CurrentSession().presentedFrames; }
void SetFrameHook(FrameHook hook) { detail::CurrentSession().frameHook = std::move(hook); }
void RequestClose() { detail::CurrentSession().quitRequested = true; }

}  // namespace testing
}  // namespace kit
