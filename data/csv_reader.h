// The comma-separated table format of all master data: one record per line,
// cells split at commas, no quoting, no trimming, and no empty cells (two
// adjacent commas make no cell, so the cells after them move left).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/kit.h"

using CsvRow = std::vector<std::string>;

// The longest line the reader takes; a longer one is read as several rows.
constexpr int kCsvLineLimit = 999;

// How the kit's line reader produced a row: its report of the read that gave
// the row's text, and whether that read went on with a line an earlier read
// cut. A row is the line its author wrote only when it starts its line, its
// read ended at a line end (or the file's) and took no other line into it.
struct CsvRowReading {
  kit::DataLineReport line;
  bool continuesCutLine = false;
};

// The rows of a file in file order. `lineNumbers` holds, for each row, the
// file line it was read from (from 1), so a loader can name the line of a bad
// row, and `readings` how the reader came by it, so a check can explain a row
// that is not a whole line; the rows themselves are exactly what the format
// gives.
struct CsvTable {
  std::vector<CsvRow> rows;
  std::vector<int> lineNumbers;
  std::vector<CsvRowReading> readings;
};

// Reads the data file at `path` (CP932, below "file/"). Empty lines make no
// row (nor does the empty rest of a line of exactly the reader's limit, which
// leaves the row before it whole); a missing file gives an empty table.
CsvTable ReadCsv(const char* path);

// Cuts `text` at every byte that is in `separators`; empty cells are dropped.
std::vector<std::string> SplitCells(std::string_view text, std::string_view separators);

// Numbers in cells are read like the C conversions: leading white space, a
// sign, then digits up to the first other byte; no digits gives 0. Integers
// beyond the int range stop at its ends.
int CellToInt(std::string_view cell);
float CellToFloat(std::string_view cell);
// True when the cell starts (after white space and a sign) with a decimal
// number, for reals also one like ".5".
bool CellHasInt(std::string_view cell);
bool CellHasReal(std::string_view cell);
