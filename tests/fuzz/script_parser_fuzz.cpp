// Fuzzes the parse step of the script language: any bytes, cut into lines as
// the script reader cuts them, parsed into a window with a small face table.
// Besides the sanitizers, it checks that every page points at a box and
// pictures that the window owns.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "message/message_window.h"
#include "message/script_parser.h"
#include "script_lines.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

template <typename T>
bool Owned(const std::vector<std::unique_ptr<T>>& owned, const T* pointer) {
  return std::any_of(owned.begin(), owned.end(),
                     [pointer](const auto& item) { return item.get() == pointer; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = ScriptLines(data, size);
  CMessageWindow window;
  window.faces = {{11, 0}, {12, 1}, {13, 2}};
  ParseScriptLines(lines, window);

  std::size_t pages = 0;
  std::size_t pictures = 0;
  for (const CEvent& event : window.events) {
    for (const CMessageData& page : event.pages) {
      ++pages;
      Check(page.box == &window.textBox || Owned(window.scriptBoxes, page.box));
      for (const CGraphic* graphic : page.graphics) {
        ++pictures;
        Check(Owned(window.scriptGraphics, graphic));
        Check(graphic->image == -1 || (graphic->image >= 11 && graphic->image <= 13));
      }
    }
  }
  Check(window.events.size() + pages + pictures + window.scriptBoxes.size() <= lines.size());
  Check(pictures == window.scriptGraphics.size());
  return 0;
}
