// The text of small data tables, laid out as the game's files are.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace test_support {

// The lines joined with CR LF, each line ended by one.
std::string CrLfLines(std::initializer_list<std::string_view> lines);

}  // namespace test_support
