#include "data/save_data.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/kit.h"
#include "scenes/member.h"

namespace {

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

// White space as the C conversion skips it (a CR included).
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The number a line holds: blanks, an optional sign, decimal digits, blanks.
// A line of blanks only reads as 0, as the C conversion reads it. Nothing
// for anything else, or for a value beyond the range of int.
std::optional<int> ReadWholeNumber(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i == line.size()) return 0;
  bool negative = false;
  if (line[i] == '+' || line[i] == '-') negative = line[i++] == '-';
  const std::size_t firstDigit = i;
  long long value = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    value = value * 10 + (line[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
  }
  if (i == firstDigit) return std::nullopt;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i != line.size()) return std::nullopt;
  if (negative) value = -value;
  if (value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

std::string LineRefusal(std::size_t lineIndex, const std::string& what) {
  return "line " + std::to_string(lineIndex + 1) + ": " + what;
}

// Shows a line of the file in a message: printable ASCII as it is, every
// other byte as \xNN, and a long line cut short.
std::string Quoted(std::string_view line) {
  constexpr std::size_t kLongest = 40;
  static const char kHex[] = "0123456789ABCDEF";
  std::string text = "\"";
  for (std::size_t i = 0; i < line.size() && i < kLongest; ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
      text += static_cast<char>(byte);
    } else {
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 0xF];
    }
  }
  if (line.size() > kLongest) text += "...";
  return text + "\"";
}

// Why a file could not be read or written, as the system says it.
std::string SystemReason(int error) {
  return error == 0 ? std::string("unknown error") : std::strerror(error);
}

// The same in the game's words, for the home menu's description line.
const char* ReadingReasonText(int error) {
  if (error == EACCES || error == EPERM) return "権限がありません";
  return "読み込みエラー";
}
const char* WritingReasonText(int error) {
  if (error == EACCES || error == EPERM || error == EROFS) return "書き込む権限がありません";
  if (error == ENOSPC || error == EDQUOT) return "ディスクに空きがありません";
  return "書き込みに失敗しました";
}

// What is in the save file's place: its bytes, nothing, or a file that
// cannot be read (errorNumber says why).
struct SaveFileOnDisk {
  int status = kit::kPlainFileMissing;
  std::string bytes;
  int errorNumber = 0;
};
SaveFileOnDisk LookAtSaveFile() {
  SaveFileOnDisk onDisk;
  onDisk.status = kit::ReadPlainFile(kSaveFileName, onDisk.bytes);
  onDisk.errorNumber = kit::PlainFileError();
  return onDisk;
}

// Moves a "save.dat" the game will not load aside; the name it now has, or
// empty when it could not be moved (stderr then says why).
std::string SetFileAsideAndSay() {
  int flushed = 0;
  const int number = kit::SetFileAside(kSaveFileName, kRefusedSaveSuffix, &flushed);
  const int error = kit::PlainFileError();
  if (number < 0) {
    kit::WriteConsoleLine(
        (std::string(kSaveFileName) + ": could not be set aside: " + SystemReason(error)).c_str());
    return {};
  }
  std::string name = std::string(kSaveFileName) + kRefusedSaveSuffix;
  if (number > 0) {
    name += '.';
    name += std::to_string(number);
  }
  if (flushed == 0) {
    kit::WriteConsoleLine((std::string(kSaveFileName) + ": moved to " + name +
                           ", but the folder could not be flushed to disk (" + SystemReason(error) +
                           "): after a power cut it may be back under its old name")
                              .c_str());
  }
  return name;
}

}  // namespace

SaveFileReading ReadSaveFile(std::string_view bytes, std::size_t characterCount) {
  SaveFileReading reading;
  const std::vector<std::string_view> lines = SplitLines(bytes);
  if (lines.size() < static_cast<std::size_t>(kSaveHeaderLines)) {
    reading.refusal = "cut short: " + std::to_string(lines.size()) + " of the " +
                      std::to_string(kSaveHeaderLines) +
                      " lines of gold, best streak and the four party positions";
    return reading;
  }
  std::vector<int> values;
  values.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::optional<int> value = ReadWholeNumber(lines[i]);
    if (!value) {
      reading.refusal = LineRefusal(i, Quoted(lines[i]) + " is not a whole number");
      return reading;
    }
    if (i >= static_cast<std::size_t>(kSaveHeaderLines) &&
        (*value < 0 || static_cast<std::size_t>(*value) >= characterCount)) {
      reading.refusal =
          LineRefusal(i, "character " + std::to_string(*value) + " is not in the character table (" +
                             std::to_string(characterCount) + " characters)");
      return reading;
    }
    values.push_back(*value);
  }
  SaveFileContents contents;
  contents.money = values[0];
  contents.bestStreak = values[1];
  for (std::size_t k = 0; k < contents.partyPositions.size(); ++k) contents.partyPositions[k] = values[2 + k];
  contents.memberCharacters.assign(values.begin() + kSaveHeaderLines, values.end());
  reading.contents = std::move(contents);
  return reading;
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
  refusal.clear();
  keptAs.clear();
  notice = {};
  state.keepUnloadedSave = false;
  const SaveFileOnDisk onDisk = LookAtSaveFile();
  if (onDisk.status == kit::kPlainFileMissing) return false;
  SaveFileReading reading;
  const char* reasonText = "壊れています";
  if (onDisk.status == kit::kPlainFileRead) {
    reading = ReadSaveFile(onDisk.bytes, state.characters.size());
  } else {
    reading.refusal = "cannot be read: " + SystemReason(onDisk.errorNumber);
    reasonText = ReadingReasonText(onDisk.errorNumber);
  }
  if (!reading.contents) {
    // The player's progress may still be in there: the file is kept, whole,
    // where no save can overwrite it, and the game starts anew. A rename
    // needs no right to read it, so even a file the player cannot read is
    // moved out of the way of the next save.
    refusal = std::move(reading.refusal);
    keptAs = SetFileAsideAndSay();
    state.keepUnloadedSave = keptAs.empty();
    std::string message = std::string(kSaveFileName) + ": " + refusal + "; ";
    message +=
        keptAs.empty() ? "it could not be set aside, so the game will not save over it" : "kept as " + keptAs;
    message += "; starting a new game";
    kit::WriteConsoleLine(message.c_str());
    notice[0] = std::string("セーブデータを読めませんでした（") + reasonText + "）";
    notice[1] = keptAs.empty() ? std::string("移せないため、") + kSaveFileName + " には上書きしません"
                               : keptAs + " に残しました";
    state.homeNotice = notice;
    return false;
  }
  const SaveFileContents& contents = *reading.contents;

  state.money = contents.money;
  state.bestStreak = contents.bestStreak;
  memberCharacters = contents.memberCharacters;
  partyPositions = contents.partyPositions;

  // The stored order is the roster order. The party positions are matched in
  // the same order, so the slots come back in roster order; a position that
  // lies behind an earlier one, repeats one or lies outside the roster stops
  // the matching, and the slots left over keep what they held (the first
  // four characters of a new game), so every slot still names a character.
  state.roster.clear();
  state.roster.reserve(memberCharacters.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < memberCharacters.size(); ++i) {
    const int charaIndex = memberCharacters[i];
    const bool inParty = k < partyPositions.size() && static_cast<long long>(i) == partyPositions[k];
    if (inParty) state.party[k++] = charaIndex;
    state.roster.push_back(MakeMember(state, charaIndex, inParty));
  }
  return true;
}

bool SaveData::Write(GameState& state) {
  memberCharacters.clear();
  partyPositions.fill(kNoPartyPosition);
  std::size_t k = 0;
  for (std::size_t i = 0; i < state.roster.size(); ++i) {
    const CMember& member = state.roster[i];
    if (member.inParty && k < partyPositions.size()) partyPositions[k++] = static_cast<int>(i);
    memberCharacters.push_back(member.charaIndex);
  }

  notice = {};
  // A file the game would refuse or cannot read (edited while the game ran,
  // or the one start-up could not move) is set aside before it is replaced;
  // when that fails, it is not replaced.
  const SaveFileOnDisk earlier = LookAtSaveFile();
  const bool keepEarlier =
      earlier.status == kit::kPlainFileUnreadable ||
      (earlier.status == kit::kPlainFileRead &&
       (state.keepUnloadedSave || !ReadSaveFile(earlier.bytes, state.characters.size()).contents));
  if (keepEarlier) {
    if (SetFileAsideAndSay().empty()) {
      kit::WriteConsoleLine((std::string(kSaveFileName) +
                             ": not saved: the file there was not loaded by this game and could not be "
                             "set aside, so it is not replaced")
                                .c_str());
      notice = {"セーブできませんでした",
                std::string("読めなかった ") + kSaveFileName + " に上書きしないためです"};
      return false;
    }
  }
  state.keepUnloadedSave = false;

  SaveFileContents contents;
  contents.money = state.money;
  contents.bestStreak = state.bestStreak;
  contents.partyPositions = partyPositions;
  contents.memberCharacters = memberCharacters;
  const std::string bytes = FormatSaveFile(contents);
  const int result = kit::ReplaceFileDurably(kSaveFileName, bytes.data(), bytes.size());
  const int error = kit::PlainFileError();
  if (result == kit::kPlainFileNotFlushed) {
    // The new file is in place and the game reads it from now on; only a
    // power cut before the system writes its folder out could undo it.
    kit::WriteConsoleLine((std::string(kSaveFileName) +
                           ": saved, but the folder could not be flushed to disk (" + SystemReason(error) +
                           "): a power cut now may bring back the earlier save")
                              .c_str());
    notice = {"セーブしました", "ディスクへの書き込みを確認できませんでした"};
    return true;
  }
  if (result != 0) {
    kit::WriteConsoleLine((std::string(kSaveFileName) + ": not saved: " + SystemReason(error)).c_str());
    notice = {"セーブできませんでした", WritingReasonText(error)};
    return false;
  }
  return true;
}
