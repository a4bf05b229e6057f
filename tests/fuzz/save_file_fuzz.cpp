// Fuzzes the save file loader: the bytes are "save.dat" in a working folder
// of its own, loaded over a new game with a table of eight characters, as
// start-up does. Whatever the file holds, the load must not fault, and
// afterwards the state must be one the game can go on with: every roster
// entry and every party slot names a character of the table, or the file was
// refused, left the new game as it was and was kept aside whole. A loaded
// game saved and loaded again must come back the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_state.h"
#include "data/charactor_data.h"
#include "data/save_data.h"
#include "fuzz_work_folder.h"
#include "scenes/member.h"

namespace {

constexpr int kCharacters = 8;

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A new game over a table of eight characters, rarities 1 to 3.
std::unique_ptr<GameState> NewGame() {
  auto state = std::make_unique<GameState>();
  for (int i = 0; i < kCharacters; ++i) {
    auto chara = std::make_unique<CharactorData>();
    chara->name = "c" + std::to_string(i);
    chara->rarity = 1 + i % 3;
    state->characters.push_back(std::move(chara));
  }
  SetUpFirstRoster(*state);
  return state;
}

bool Consistent(const GameState& state) {
  for (const CMember& member : state.roster) {
    if (!IsCharacterIndex(state, member.charaIndex)) return false;
    if (member.rarity != state.characters[static_cast<std::size_t>(member.charaIndex)]->rarity) return false;
  }
  for (int slot : state.party) {
    if (!IsCharacterIndex(state, slot)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeWorkFolder("velmaria-fuzz-save");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InWorkFolder inWorkFolder;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    std::filesystem::remove_all(entry, ignored);
  {
    std::ofstream out(kSaveFileName, std::ios::binary);
    out << bytes;
  }

  std::unique_ptr<GameState> state = NewGame();
  SaveData load;
  const bool loaded = load.Load(*state);
  const SaveFileReading reading = ReadSaveFile(bytes, kCharacters);
  fuzz::Check(loaded == reading.contents.has_value());
  fuzz::Check(Consistent(*state));
  if (!loaded) {
    // Refused: a new game, and the file kept whole where no save reaches it.
    fuzz::Check(!reading.refusal.empty() && load.refusal == reading.refusal);
    fuzz::Check(state->money == kStartMoney && state->bestStreak == 0 && state->roster.size() == kPartySize);
    fuzz::Check(load.keptAs == std::string(kSaveFileName) + kRefusedSaveSuffix);
    fuzz::Check(!std::filesystem::exists(kSaveFileName));
    fuzz::Check(ReadWhole(load.keptAs) == bytes);
    return 0;
  }
  fuzz::Check(state->money == reading.contents->money);
  fuzz::Check(state->roster.size() == reading.contents->memberCharacters.size());

  // Save, load into a new game, save again: the same bytes both times.
  fuzz::Check(SaveData().Write(*state));
  const std::string first = ReadWhole(kSaveFileName);
  std::unique_ptr<GameState> again = NewGame();
  fuzz::Check(SaveData().Load(*again));
  fuzz::Check(again->roster.size() == state->roster.size());
  for (std::size_t i = 0; i < state->roster.size(); ++i) {
    fuzz::Check(again->roster[i].charaIndex == state->roster[i].charaIndex);
    fuzz::Check(again->roster[i].inParty == state->roster[i].inParty);
  }
  fuzz::Check(SaveData().Write(*again));
  fuzz::Check(ReadWhole(kSaveFileName) == first);
  return 0;
}
