// Fast battles: with Tab held one frame in four is shown; on letting go
// every frame is shown again, starting with the very next.
#include "platform/fast_forward.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FastForwardTest, HeldShowsEveryFourthFrameReleasedShowsEveryFrame) {
  struct Case {
    const char* name;
    std::string held;   // per frame: 'T' held, '.' not
    std::string shown;  // per frame: 'S' shown, '-' skipped
  };
  const std::vector<Case> cases = {
      {"not held", "......", "SSSSSS"},
      {"held", "TTTTTTTTT", "---S---S-"},
      {"let go mid-way", "TT..TTTT", "--SS---S"},
      {"tapped", ".T.T.", "S-S-S"},
  };
  for (const Case& c : cases) {
    kit::detail::FastForward fast;
    std::string shown;
    for (char frame : c.held) shown += fast.ShowsFrame(frame == 'T') ? 'S' : '-';
    EXPECT_EQ(shown, c.shown) << c.name;
  }
}

}  // namespace
