// Reading the kit's trace of the draw calls of a frame.
#pragma once

#include <string>
#include <vector>

#include "platform/kit_testing.h"

namespace test_support {

using Trace = std::vector<kit::testing::DrawTraceEntry>;

// The draw calls since the last ClearScreen, without the clear itself.
Trace TraceSinceClear();
// The entries of one kind, in order.
Trace Only(const Trace& trace, kit::testing::DrawKind kind);
// The texts drawn, in order.
std::vector<std::string> Texts(const Trace& trace);
// The first text draw with exactly this text, or null.
const kit::testing::DrawTraceEntry* FindText(const Trace& trace, const std::string& text);
// x1, y1, x2, y2.
std::vector<int> Corners(const kit::testing::DrawTraceEntry& entry);

// A centred picture's centre as the kit placed it.
inline int CentreX(const kit::testing::DrawTraceEntry& entry) { return (entry.x1 + entry.x2) / 2; }
inline int CentreY(const kit::testing::DrawTraceEntry& entry) { return (entry.y1 + entry.y2) / 2; }

}  // namespace test_support
