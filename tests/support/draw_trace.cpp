/*
 * Takes a copy of the kit's frame trace and filters it by kind or text, keeping the drawing order,
 * so tests can check what a frame showed.
 */
#include "tests/support/draw_trace.h"

namespace test_support {

using kit::testing::DrawKind;
using kit::testing::DrawTraceEntry;

Trace TraceSinceClear() {
  Trace trace = kit::testing::FrameTrace();
  // Only a leading clear is removed; a trace without one is returned whole.
  if (!trace.empty() && trace.front().kind == DrawKind::Clear) trace.erase(trace.begin());
  return trace;
}

Trace Only(const Trace& trace, DrawKind kind) {
  Trace kept;
  for (const DrawTraceEntry& entry : trace) {
    if (entry.kind == kind) kept.push_back(entry);
  }
  return kept;
}

std::vector<std::string> Texts(const Trace& trace) {
  std::vector<std::string> texts;
  for (const DrawTraceEntry& entry : trace) {
    if (entry.kind == DrawKind::Text) texts.push_back(entry.text);
  }
  return texts;
}

// The pointer refers into the given trace, so that trace must stay alive and unchanged while it is
// used.
const DrawTraceEntry* FindText(const Trace& trace, const std::string& text) {
  for (const DrawTraceEntry& entry : trace) {
    if (entry.kind == DrawKind::Text && entry.text == text) return &entry;
  }
  return nullptr;
}

std::vector<int> Corners(const DrawTraceEntry& entry) { return {entry.x1, entry.y1, entry.x2, entry.y2}; }

}  // namespace test_support
