#include "tests/content/screen_text_fit.h"

#include <iconv.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/kit.h"

namespace content_test {
namespace {

// A text ends at least this far before whatever stands to its right.
constexpr int kGap = 4;

// Where the screens draw (their layouts, in screen pixels).
// Home: a party panel's name and caption start 90 right of the panel's inner
// corner; the stats' first column 205 right of it.
constexpr int kHomeTextRoom = 205 - 90;
// Organiser: the detail panel is 310 wide with a 2-pixel border; texts start
// 10 in; the 150-pixel portrait stands at (w - 155, 5) inside it, drawn five
// screen pixels to one of its own.
constexpr int kDetailWidth = 310, kDetailBorder = 2, kDetailTextX = 10;
constexpr int kDetailPortraitX = kDetailWidth - 155, kDetailPortraitY = 5, kPortraitScale = 5;
constexpr int kDetailNameY = 5, kDetailCaptionY = 35, kDetailStarsY = 65, kStarPitch = 30;
constexpr int kDetailSpellX = 160;
// Recruitment result (box 620 wide): name at 10, stats from 210, caption at
// 210 up to the stars at 410, spells at 10 up to the stats.
constexpr int kResultWidth = 620, kResultBorder = 2;
constexpr int kResultNameRoom = 210 - 10, kResultCaptionRoom = 410 - 210, kResultStarsX = 410;
constexpr int kResultSpellRoom = 210 - 10;
constexpr int kResultShownSpells = 5;
// Battle: spell list columns 205 apart in a 440-wide box, name at 50 and the
// cost at 188 of its column; the banner is 600 wide with its text 10 in.
constexpr int kSpellBoxWidth = 440, kSpellColumn = 205, kSpellNameX = 50, kSpellCostX = 188;
constexpr int kBannerRoom = 600 - 2 * 10;
// Dungeon selection: stage names from x 50 to the screen's edge.
constexpr int kStageNameRoom = 640 - 50;

std::string ToCp932(const std::string& utf8) {
  iconv_t converter = iconv_open("CP932", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return utf8;
  std::string in = utf8, out(utf8.size() * 2 + 8, '\0');
  char* inPointer = in.data();
  char* outPointer = out.data();
  std::size_t inLeft = in.size(), outLeft = out.size();
  const std::size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
  iconv_close(converter);
  if (result == static_cast<std::size_t>(-1)) return utf8;
  out.resize(out.size() - outLeft);
  return out;
}

// Texts here are UTF-8 like the tables under assets/data; this file is
// compiled with the game's CP932 literals, so its own texts are spelled u8.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::string Cell(const TableRow& row, std::size_t index) {
  return index < row.cells.size() ? row.cells[index] : std::string();
}

int ToInt(const std::string& text) {
  try {
    return std::stoi(text);
  } catch (...) {
    return 0;
  }
}

class Checker {
 public:
  explicit Checker(std::vector<std::string>& faults) : faults_(faults) {}

  int Width(const std::string& utf8, int size) {
    const std::string bytes = ToCp932(utf8);
    return kit::MeasureText(bytes.c_str(), -1, Font(size));
  }

  void Expect(const std::string& where, const std::string& what, const std::string& text, int size, int room,
              const std::string& screen) {
    const int width = Width(text, size);
    if (width + kGap <= room) return;
    faults_.push_back(where + ": " + what + " \"" + text + "\" is " + std::to_string(width) +
                      " px wide on the " + screen + ", which leaves it " + std::to_string(room - kGap) +
                      " px");
  }

 private:
  int Font(int size) {
    auto found = fonts_.find(size);
    if (found != fonts_.end()) return found->second;
    const int font = kit::CreateFont(nullptr, size, 0, kit::kFontAntialiased, -1, -1, 0, -1);
    fonts_[size] = font;
    return font;
  }
  std::vector<std::string>& faults_;
  std::map<int, int> fonts_;
};

// On the organiser's detail panel, the room right of x = kDetailTextX for a
// line of text from y to y + height: up to the portrait's first painted
// pixel on those rows, or the panel's border where the figure leaves the
// rows empty.
int DetailRoom(const std::optional<content::Picture>& portrait, int y, int height) {
  int edge = kDetailWidth - kDetailBorder;
  if (!portrait) return kDetailPortraitX - kDetailTextX;
  for (int py = 0; py < portrait->height; ++py) {
    const int top = kDetailPortraitY + py * kPortraitScale;
    if (top + kPortraitScale <= y || top >= y + height) continue;
    for (int px = 0; px < portrait->width; ++px) {
      if (portrait->At(px, py) == content::kTransparent) continue;
      edge = std::min(edge, kDetailPortraitX + px * kPortraitScale);
      break;
    }
  }
  return edge - kDetailTextX;
}

std::string Where(const std::string& file, const TableRow& row) {
  return file + ":" + std::to_string(row.line);
}

}  // namespace

std::vector<TableRow> ReadTableRows(const std::string& path, int skippedRows) {
  std::ifstream in(path);
  std::vector<TableRow> rows;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (number <= skippedRows) continue;
    TableRow row;
    row.line = number;
    std::istringstream split(line);
    for (std::string cell; std::getline(split, cell, ',');) {
      if (!cell.empty()) row.cells.push_back(cell);
    }
    rows.push_back(row);
  }
  return rows;
}

DataTables ReadDataTables(const std::string& dataFolder) {
  DataTables tables;
  tables.characters = ReadTableRows(dataFolder + "/charaData.csv", 1);
  tables.enemies = ReadTableRows(dataFolder + "/enemyData.csv", 1);
  tables.spells = ReadTableRows(dataFolder + "/spellData.csv", 1);
  for (int stage = 0; stage < 5; ++stage) {
    auto rows = ReadTableRows(dataFolder + "/stage/stage" + std::to_string(stage) + ".csv", 0);
    if (!rows.empty()) tables.stages.push_back(rows.front());
  }
  return tables;
}

std::vector<std::string> TextFitFaults(const DataTables& tables, const PortraitSource& portraits) {
  std::vector<std::string> faults;
  Checker check(faults);
  std::map<std::string, const TableRow*> spellsById;
  for (const TableRow& row : tables.spells) spellsById.emplace(Cell(row, 1), &row);
  auto spellName = [&](const std::string& id) {
    const auto found = spellsById.find(id);
    return found != spellsById.end() ? Cell(*found->second, 0) : std::string();
  };

  for (const TableRow& row : tables.spells) {
    const std::string where = Where("spellData.csv", row);
    check.Expect(where, "description", Cell(row, 8), 22, kBannerRoom, "battle banner");
    // The cost of a spell in the right-hand column stands closest to the box's edge.
    check.Expect(where, "cost", Cell(row, 2), 22, kSpellBoxWidth - kSpellColumn - kSpellCostX,
                 "battle spell list");
  }

  for (const TableRow& row : tables.characters) {
    const std::string where = Where("charaData.csv", row);
    const std::string name = Cell(row, 0), caption = Cell(row, 11);
    const auto portrait = portraits(Cell(row, 10));
    check.Expect(where, "name", name, 22, kHomeTextRoom, "home party panel");
    check.Expect(where, "caption", caption, 22, kHomeTextRoom, "home party panel");
    check.Expect(where, "name", name, 32, DetailRoom(portrait, kDetailNameY, 32), "organiser detail panel");
    check.Expect(where, "caption", caption, 32, DetailRoom(portrait, kDetailCaptionY, 32),
                 "organiser detail panel");
    check.Expect(where, "name", name, 32, kResultNameRoom, "recruitment result");
    check.Expect(where, "caption", caption, 32, kResultCaptionRoom, "recruitment result");

    const int stars = std::max(0, ToInt(Cell(row, 13)));
    if (stars > 0) {
      // The stars are drawn one by one; the last one's right edge counts.
      const std::string lastStar = U8(u8"☆");
      const int starsBefore = kStarPitch * (stars - 1);
      check.Expect(where, std::to_string(stars) + " stars, the last", lastStar, 32,
                   DetailRoom(portrait, kDetailStarsY, 32) - starsBefore, "organiser detail panel");
      check.Expect(where, std::to_string(stars) + " stars, the last", lastStar, 32,
                   kResultWidth - kResultBorder - kResultStarsX - starsBefore + kGap, "recruitment result");
    }

    for (std::size_t cell = 14; cell < row.cells.size(); ++cell) {
      const std::string spell = spellName(row.cells[cell]);
      if (spell.empty()) continue;
      check.Expect(where, "spell name", spell, 22, kSpellCostX - kSpellNameX, "battle spell list");
      check.Expect(where, "spell line", U8(u8"・") + spell, 20,
                   kDetailWidth - kDetailBorder - kDetailSpellX + kGap, "organiser detail panel");
      if (cell - 14 < kResultShownSpells) {
        check.Expect(where, "spell line", U8(u8"・") + spell, 20, kResultSpellRoom, "recruitment result");
      }
      check.Expect(where, "action message", name + U8(u8"の") + spell + "!", 22, kBannerRoom,
                   "battle banner");
    }
  }

  for (const TableRow& row : tables.enemies) {
    const std::string where = Where("enemyData.csv", row);
    const std::string name = Cell(row, 0);
    check.Expect(where, "name", name, 22, kBannerRoom, "battle banner");
    for (std::size_t cell = 12; cell < row.cells.size(); ++cell) {
      const std::string spell = spellName(row.cells[cell]);
      if (!spell.empty())
        check.Expect(where, "action message", name + U8(u8"の") + spell + "!", 22, kBannerRoom,
                     "battle banner");
    }
  }

  for (std::size_t stage = 0; stage < tables.stages.size(); ++stage) {
    check.Expect(Where("stage/stage" + std::to_string(stage) + ".csv", tables.stages[stage]), "stage name",
                 Cell(tables.stages[stage], 0), 32, kStageNameRoom, "dungeon selection");
  }
  return faults;
}

}  // namespace content_test
