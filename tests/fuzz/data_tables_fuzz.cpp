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
#include "table_files.h"

namespace {

constexpr int kCorridorWinsTried = 40;

void Check(bool condition) {
  if (!condition) std::abort();
}

std::filesystem::path* workFolder = nullptr;

// Each input runs in the work folder; libFuzzer itself, which may have been
// given relative corpus paths, runs in the folder it was started in.
class InWorkFolder {
 public:
  InWorkFolder() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(*workFolder); }
  ~InWorkFolder() { std::filesystem::current_path(previous_); }
  InWorkFolder(const InWorkFolder&) = delete;
  InWorkFolder& operator=(const InWorkFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

void RemoveWorkFolder() {
  std::error_code ignored;
  if (workFolder != nullptr) std::filesystem::remove_all(*workFolder, ignored);
}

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
  std::string pattern = (std::filesystem::temp_directory_path() / "velmaria-fuzz-tables-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  static std::filesystem::path folder(pattern);
  workFolder = &folder;
  std::atexit(RemoveWorkFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const InWorkFolder inWorkFolder;
  WriteTableFiles(SplitTableFiles(data, size));

  GameState state;
  SpriteList sprites;
  EndlessTiers tiers;
  LoadCharacterTables(state);
  LoadBattleData(state, sprites, tiers);
  const std::vector<std::string> problems = ValidateGameData(state);
  for (const std::string& problem : problems) Check(!problem.empty());
  if (!problems.empty()) return 0;

  // The data passed: the game now starts without looking any further.
  Check(state.characters.size() >= static_cast<std::size_t>(kPartySize));
  Check(FindSpell(state.spellTable, "fight") != nullptr);
  for (const auto& character : state.characters) Check(SpellsAllKnown(state, *character));
  for (const auto& enemy : state.enemies) Check(SpellsAllKnown(state, *enemy));
  Check(state.stageTable.size() >= static_cast<std::size_t>(kStageCount));
  for (const auto& sprite : sprites) Check(sprite->frameCount <= kMaxSpriteFrames);
  for (int wins = 0; wins <= kCorridorWinsTried; ++wins) {
    for (const auto& enemy : ComposeCorridorWave(tiers, wins)) Check(enemy != nullptr);
  }
  return 0;
}
