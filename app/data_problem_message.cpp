#include "app/data_problem_message.h"

#include <string_view>

namespace {

// Lines after a problem's first are indented, so each problem reads as one.
constexpr std::string_view kContinuationIndent = "    ";

bool IsCp932LeadByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Bytes taken by the character at `text[i]`: two for a double-byte one
// (unless the text ends after its first byte), else one.
std::size_t CharacterSize(std::string_view text, std::size_t i) {
  return IsCp932LeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
}

// A problem cut into lines of at most kDataProblemColumns bytes: at blanks
// where it can, inside a word only when the word alone is wider; a
// double-byte character is never cut.
std::vector<std::string> WrapProblem(std::string_view problem) {
  std::vector<std::string> lines(1);
  std::string word;
  auto flushWord = [&lines, &word] {
    while (!word.empty()) {
      std::string& line = lines.back();
      const std::size_t gap = line.empty() || line == kContinuationIndent ? 0 : 1;
      if (line.size() + gap + word.size() <= kDataProblemColumns) {
        if (gap != 0) line += ' ';
        line += word;
        word.clear();
        return;
      }
      const bool lineHasWords = line.size() > (lines.size() == 1 ? 0 : kContinuationIndent.size());
      if (!lineHasWords) {
        // The word alone is wider than a line: cut it at a character.
        std::size_t cut = 0;
        while (cut < word.size() && line.size() + cut + CharacterSize(word, cut) <= kDataProblemColumns) {
          cut += CharacterSize(word, cut);
        }
        if (cut == 0) cut = CharacterSize(word, 0);
        line += word.substr(0, cut);
        word.erase(0, cut);
      }
      lines.emplace_back(kContinuationIndent);
    }
  };
  for (std::size_t i = 0; i < problem.size();) {
    const std::size_t size = CharacterSize(problem, i);
    if (size == 1 && problem[i] == ' ') {
      flushWord();
    } else if (size == 1 && static_cast<unsigned char>(problem[i]) < 0x20) {
      word += '?';  // a line end or tab from the data would break the layout
    } else {
      word.append(problem.substr(i, size));
    }
    i += size;
  }
  flushWord();
  if (lines.size() > 1 && lines.back() == kContinuationIndent) lines.pop_back();
  return lines;
}

}  // namespace

std::vector<std::string> DataProblemList(const std::vector<std::string>& kitRefusals,
                                         const std::vector<std::string>& problems,
                                         const std::function<bool(std::string_view file)>& fileRefused) {
  std::vector<std::string> list = kitRefusals;
  std::vector<std::string> others;
  std::size_t following = 0;
  for (const std::string& problem : problems) {
    const std::string_view file = std::string_view(problem).substr(0, problem.find(':'));
    if (!kitRefusals.empty() && fileRefused && fileRefused(file)) {
      ++following;
    } else {
      others.push_back(problem);
    }
  }
  if (following > 0) {
    list.push_back(std::to_string(following) +
                   (following == 1 ? " more problem follows" : " more problems follow") +
                   (kitRefusals.size() == 1 ? " from this" : " from these") + " (files that were not read)");
  }
  list.insert(list.end(), others.begin(), others.end());
  return list;
}

std::string ComposeDataProblemMessage(const std::vector<std::string>& problems) {
  std::string message = "The game data cannot be used:";
  std::size_t linesUsed = 0;
  std::size_t shown = 0;
  for (const std::string& problem : problems) {
    const std::vector<std::string> lines = WrapProblem(problem);
    if (shown > 0 && linesUsed + lines.size() > kShownDataProblemLines) break;
    for (const std::string& line : lines) message += "\n" + line;
    linesUsed += lines.size();
    ++shown;
  }
  const std::size_t more = problems.size() - shown;
  if (more > 0) {
    message += "\n… and " + std::to_string(more) + (more == 1 ? " more problem" : " more problems");
  }
  return message;
}
