// Fuzzes the game's data tables and their start-up check: the bytes are cut
// into the ten CSV files the game reads at start-up (see table_files.h),
// which are written into a working folder of their own; the tables are
// loaded as start-up loads them and then checked. Whatever the files hold,
// loading and checking must not fault. When the check lets the data through,
// what the game then relies on without looking must hold: four characters
// for the first party, the basic attack, every spell a character or an enemy
// names, and corridor waves that can be composed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "data/data_validation.h"
#include "data/game_data.h"
#include "data/spell_data.h"
#include "data/stage_data.h"
#include "fuzz_work_folder.h"
#include "table_files.h"

namespace {

constexpr int kCorridorWinsTried = 40;

void WriteTableFiles(const std::vector<std::string_view>& contents) {
  std::error_code ignored;
  std::filesystem::remove_all("file", ignored);
  std::filesystem::create_directories("file/stage");
  for (std::size_t i = 0; i < contents.size(); ++i) {
    if (contents[i].empty()) continue;  // an empty piece: the file is missing
    std::ofstream out(kTableFiles[i], std::ios::binary | std::ios::trunc);
    out.write(contents[i].data(), static_cast<std::streamsize>(contents[i].size()));
  }
}

bool SpellsAllKnown(const GameState& state, const CharactorData& record) {
  for (const std::string& id : record.spells) {
    if (FindSpell(state.spellTable, id) == nullptr) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeWorkFolder("velmaria-fuzz-tables");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InWorkFolder inWorkFolder;
  WriteTableFiles(SplitTableFiles(data, size));

  GameState state;
  SpriteList sprites;
  EndlessTiers tiers;
  LoadCharacterTables(state);
  LoadBattleData(state, sprites, tiers);
  const std::vector<std::string> problems = ValidateGameData(state);
  for (const std::string& problem : problems) fuzz::Check(!problem.empty());
  if (!problems.empty()) return 0;

  // The data passed: the game now starts without looking any further.
  fuzz::Check(state.characters.size() >= static_cast<std::size_t>(kPartySize));
  fuzz::Check(FindSpell(state.spellTable, "fight") != nullptr);
  for (const auto& character : state.characters) fuzz::Check(SpellsAllKnown(state, *character));
  for (const auto& enemy : state.enemies) fuzz::Check(SpellsAllKnown(state, *enemy));
  fuzz::Check(state.stageTable.size() >= static_cast<std::size_t>(kStageCount));
  for (const auto& sprite : sprites) fuzz::Check(sprite->frameCount <= kMaxSpriteFrames);
  for (int wins = 0; wins <= kCorridorWinsTried; ++wins) {
    for (const auto& enemy : ComposeCorridorWave(tiers, wins)) fuzz::Check(enemy != nullptr);
  }
  return 0;
}
