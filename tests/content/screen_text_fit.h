// Every text the data tables put on a screen, measured with the game's own
// fonts against the room that screen's layout leaves it. Used by the tests of
// the shipped tables and of small fixtures.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/content/picture.h"

namespace content_test {

// One row of a data table as its UTF-8 cells, with its line in the file.
struct TableRow {
  int line = 0;
  std::vector<std::string> cells;
};

// The tables whose texts reach the screens (UTF-8, as kept under assets/data).
struct DataTables {
  std::vector<TableRow> characters;  // charaData.csv, header dropped
  std::vector<TableRow> enemies;     // enemyData.csv, header dropped
  std::vector<TableRow> spells;      // spellData.csv, header dropped
  std::vector<TableRow> stages;      // row 0 of stage0.csv to stage4.csv
};

// A table's rows, skipping `skippedRows` at the top; empty lines make no row.
std::vector<TableRow> ReadTableRows(const std::string& path, int skippedRows);
DataTables ReadDataTables(const std::string& dataFolder);

// A companion's portrait at its own size (30 x 30), by its picture file name.
using PortraitSource = std::function<std::optional<content::Picture>(const std::string& pictureFile)>;

// "file:line: what" for every text that runs past its room on a screen that
// draws it. Needs the kit started (headless); makes its fonts as the game does.
std::vector<std::string> TextFitFaults(const DataTables& tables, const PortraitSource& portraits);

}  // namespace content_test
