#include "data/csv_reader.h"

#include <climits>
#include <cstdlib>
#include <utility>

#include "platform/kit.h"

namespace {

// The longest line is read through a buffer with room for its NUL.
constexpr int kLineBufferSize = kCsvLineLimit + 1;

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Position after the leading white space and sign.
std::size_t SkipBlanksAndSign(std::string_view cell) {
  std::size_t i = 0;
  while (i < cell.size() && IsCSpace(cell[i])) ++i;
  if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) ++i;
  return i;
}

}  // namespace

CsvTable ReadCsv(const char* path) {
  CsvTable table;
  const int handle = kit::OpenDataFile(path, 0);
  char buffer[kLineBufferSize];
  bool lastReadCut = false;      // the last read left the rest of its line for this one
  bool lastReadMadeRow = false;  // and gave the last row
  while (kit::AtDataFileEnd(handle) == 0) {
    buffer[0] = '\0';
    if (kit::ReadDataLine(buffer, kLineBufferSize, handle) != 0) break;
    kit::DataLineReport report = kit::LastDataLineReport(handle);
    const bool continuesCutLine = lastReadCut;
    const bool cut = report.end == kit::DataLineEnd::kCut;
    const std::string_view text(buffer);  // up to the first NUL
    if (text.empty()) {
      // The rest of a cut line was nothing: the row before was the whole line.
      if (continuesCutLine && lastReadMadeRow) table.readings.back().line.end = report.end;
      lastReadCut = cut;
      lastReadMadeRow = false;
      continue;
    }
    table.rows.push_back(SplitCells(text, ","));
    table.lineNumbers.push_back(kit::DataLineNumber(handle));
    table.readings.push_back({std::move(report), continuesCutLine});
    lastReadCut = cut;
    lastReadMadeRow = true;
  }
  kit::CloseDataFile(handle);
  return table;
}

std::vector<std::string> SplitCells(std::string_view text, std::string_view separators) {
  std::vector<std::string> cells;
  std::string_view rest = text;
  for (;;) {
    const std::size_t p = rest.find_first_of(separators);
    if (p == std::string_view::npos) break;
    if (p > 0) cells.emplace_back(rest.substr(0, p));
    rest.remove_prefix(p + 1);
  }
  if (!rest.empty()) cells.emplace_back(rest);
  return cells;
}

int CellToInt(std::string_view cell) {
  std::size_t i = 0;
  while (i < cell.size() && IsCSpace(cell[i])) ++i;
  bool negative = false;
  if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) negative = cell[i++] == '-';
  long long value = 0;
  for (; i < cell.size() && IsDigit(cell[i]); ++i) {
    value = value * 10 + (cell[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

float CellToFloat(std::string_view cell) {
  if (!CellHasReal(cell)) return 0.0f;
  const std::string text(cell);  // strtof needs the NUL
  return std::strtof(text.c_str(), nullptr);
}

bool CellHasInt(std::string_view cell) {
  const std::size_t i = SkipBlanksAndSign(cell);
  return i < cell.size() && IsDigit(cell[i]);
}

bool CellHasReal(std::string_view cell) {
  const std::size_t i = SkipBlanksAndSign(cell);
  if (i < cell.size() && IsDigit(cell[i])) return true;
  return i + 1 < cell.size() && cell[i] == '.' && IsDigit(cell[i + 1]);
}
