#include "data/save_data.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "data/csv_reader.h"
#include "scenes/member.h"

namespace {

// The new file is written beside the old one and takes its name only when
// complete, so a failed save never leaves a cut-short file behind.
constexpr const char* kSaveFileTemporaryName = "save.dat.tmp";

std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

int ReadSaveInteger(std::string_view line) { return CellToInt(line); }

std::optional<SaveFileContents> ParseSaveFile(std::string_view bytes) {
  const std::vector<std::string_view> lines = SplitLines(bytes);
  if (lines.size() < static_cast<std::size_t>(kSaveHeaderLines)) return std::nullopt;
  SaveFileContents contents;
  contents.money = ReadSaveInteger(lines[0]);
  contents.bestStreak = ReadSaveInteger(lines[1]);
  for (std::size_t k = 0; k < contents.partyPositions.size(); ++k) {
    contents.partyPositions[k] = ReadSaveInteger(lines[2 + k]);
  }
  for (std::size_t i = kSaveHeaderLines; i < lines.size(); ++i) {
    contents.memberCharacters.push_back(ReadSaveInteger(lines[i]));
  }
  return contents;
}

std::string FormatSaveFile(const SaveFileContents& contents) {
  std::string bytes;
  auto line = [&bytes](int value) {
    bytes += std::to_string(value);
    bytes += '\n';
  };
  line(contents.money);
  line(contents.bestStreak);
  for (int position : contents.partyPositions) line(position);
  for (int charaIndex : contents.memberCharacters) line(charaIndex);
  return bytes;
}

bool SaveData::Load(GameState& state) {
  // Something else in the file's place (a folder) counts as no file.
  std::error_code error;
  if (!std::filesystem::is_regular_file(kSaveFileName, error)) return false;
  std::ifstream in(kSaveFileName, std::ios::binary);
  if (!in) return false;
  std::string bytes;
  try {
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    return false;
  }
  if (in.bad()) return false;
  const std::optional<SaveFileContents> contents = ParseSaveFile(bytes);
  if (!contents) return false;

  state.money = contents->money;
  state.bestStreak = contents->bestStreak;
  memberCharacters = contents->memberCharacters;
  partyPositions = contents->partyPositions;

  // The stored order is the roster order. The party positions are matched in
  // the same order, so the slots come back in roster order; a position that
  // lies behind an earlier one stops the matching, and the slots left over
  // keep what they held.
  state.roster.clear();
  std::size_t k = 0;
  for (std::size_t i = 0; i < memberCharacters.size(); ++i) {
    const int charaIndex = memberCharacters[i];
    const bool inParty = k < partyPositions.size() && static_cast<long long>(i) == partyPositions[k];
    const bool known = IsCharacterIndex(state, charaIndex);
    if (inParty) {
      // A companion the table does not hold takes its party position with
      // it, and its slot keeps its earlier character.
      if (known) state.party[k] = charaIndex;
      ++k;
    }
    if (!known) continue;
    state.roster.push_back(MakeMember(state, charaIndex, inParty));
  }
  return true;
}

bool SaveData::Write(const GameState& state) {
  memberCharacters.clear();
  partyPositions.fill(kNoPartyPosition);
  std::size_t k = 0;
  for (std::size_t i = 0; i < state.roster.size(); ++i) {
    const CMember& member = state.roster[i];
    if (member.inParty && k < partyPositions.size()) partyPositions[k++] = static_cast<int>(i);
    memberCharacters.push_back(member.charaIndex);
  }

  SaveFileContents contents;
  contents.money = state.money;
  contents.bestStreak = state.bestStreak;
  contents.partyPositions = partyPositions;
  contents.memberCharacters = memberCharacters;
  const std::string bytes = FormatSaveFile(contents);

  std::error_code ignored;
  std::ofstream out(kSaveFileTemporaryName, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::filesystem::remove(kSaveFileTemporaryName, ignored);
    return false;
  }
  std::error_code error;
  std::filesystem::rename(kSaveFileTemporaryName, kSaveFileName, error);
  if (error) {
    std::filesystem::remove(kSaveFileTemporaryName, ignored);
    return false;
  }
  return true;
}
