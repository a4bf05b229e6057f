/*
 * Turns the rows of two CSV files into the spell and effect animation tables, and answers lookups
 * in the spell table. Both loaders skip the header row and append in file order, so calling one
 * twice doubles its table. A short row yields defaults instead of a read past its end.
 */
#include "data/spell_data.h"

#include <algorithm>

#include "app/game_state.h"
#include "data/csv_reader.h"
#include "platform/kit.h"

namespace {

constexpr int kEffectFrameSize = 150;

std::string TextCell(const std::vector<std::string>& row, std::size_t column) {
  return column < row.size() ? row[column] : std::string();
}

}  // namespace

CSpell MakeSpell(const std::vector<std::string>& row) {
  CSpell spell;
  spell.name = TextCell(row, 0);
  spell.id = TextCell(row, 1);
  spell.cost = row.size() > 2 ? CellToInt(row[2]) : 0;
  spell.element = TextCell(row, 3);
  spell.physicalRate = row.size() > 4 ? CellToFloat(row[4]) : 0.0f;
  spell.magicRate = row.size() > 5 ? CellToFloat(row[5]) : 0.0f;
  spell.allTargets = row.size() > 6 && CellToInt(row[6]) != 0;
  spell.effectName = TextCell(row, 7);
  spell.description = TextCell(row, 8);
  spell.soundName = TextCell(row, 9);
  return spell;
}

void LoadSpells(SpellTable& spells) {
  const CsvTable table = ReadCsv("file/spellData.csv");
  for (std::size_t i = 1; i < table.rows.size(); ++i) {
    spells.push_back(std::make_unique<CSpell>(MakeSpell(table.rows[i])));
  }
}

void LoadSprites(SpriteList& sprites) {
  const CsvTable table = ReadCsv("file/effect.csv");
  for (std::size_t i = 1; i < table.rows.size(); ++i) {
    const auto& row = table.rows[i];
    auto sprite = std::make_unique<CSprite>();
    // Marks every slot as having no image; those past frameCount, and all of them for "none", stay
    // -1.
    sprite->frames.fill(-1);
    sprite->name = TextCell(row, 0);
    // The load below fills this many entries of frames, so a count of 60 is cut to 51 to stay
    // inside the array.
    sprite->frameCount = std::clamp(row.size() > 2 ? CellToInt(row[2]) : 0, 0, kMaxSpriteFrames);
    if (row.size() > 1 && row[1] != "none" && sprite->frameCount > 0) {
      const std::string path = "file/graphic/effect/" + row[1];
      kit::SetAsyncLoading(1);
      // The sheet is a single row of frames: 8 of them span 1200 x 150 pixels.
      kit::LoadImageCells(path.c_str(), sprite->frameCount, sprite->frameCount, 1, kEffectFrameSize,
                          kEffectFrameSize, sprite->frames.data(), 0);
      kit::SetAsyncLoading(0);
    }
    sprites.push_back(std::move(sprite));
  }
}

// The pointer leads to the spell itself, not to the vector's slot, so it survives later appends.
const CSpell* FindSpell(const SpellTable& spells, std::string_view id) {
  for (const auto& spell : spells) {
    if (spell->id == id) return spell.get();
  }
  return nullptr;
}

const CSpell* FindSpell(const GameState& state, std::string_view id) {
  return FindSpell(state.spellTable, id);
}

int ElementIcon(std::string_view element) {
  static constexpr std::string_view kIconOrder[] = {"fire", "ice", "elec", "light", "dark", "heal", "buff"};
  for (int i = 0; i < 7; ++i) {
    if (element == kIconOrder[i]) return i + 1;
  }
  return 0;
}
