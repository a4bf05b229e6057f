// Turns a data table kept in the source tree (UTF-8, LF line ends) into the
// file the game reads (CP932, CR LF line ends).
//
//   velmaria_csv_to_cp932 <source.csv> <output.csv>
//
// A character without a CP932 form, or bytes that are not UTF-8, stop the
// conversion with the file, line and character named, and no output is left
// behind, so the build fails instead of shipping a table with '?' in it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/text/cp932.h"

namespace {

// Length of the UTF-8 sequence at the start of `text`, or nothing when it is
// not a valid one.
std::optional<std::size_t> Utf8SequenceLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  else
    return std::nullopt;
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return std::nullopt;
  }
  return length;
}

unsigned CodePoint(std::string_view sequence) {
  const auto lead = static_cast<unsigned char>(sequence[0]);
  if (sequence.size() == 1) return lead;
  unsigned value = lead & (0xFF >> (sequence.size() + 1));
  for (std::size_t i = 1; i < sequence.size(); ++i) value = (value << 6) | (sequence[i] & 0x3F);
  return value;
}

bool Fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return false;
}

// Converts the whole text; false (with a message on stderr) at the first
// character that cannot be converted.
bool Convert(const std::string& sourceName, std::string_view text, std::string& output) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  int line = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;  // a CR LF source line end is written like an LF one
      continue;
    }
    if (c == '\n') {
      output += "\r\n";
      ++line;
      ++i;
      continue;
    }
    const auto length = Utf8SequenceLength(text.substr(i));
    if (!length) {
      char byte[8];
      std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(c));
      return Fail(sourceName + ":" + std::to_string(line) + ": byte " + byte + " is not UTF-8");
    }
    const std::string_view sequence = text.substr(i, *length);
    if (*length == 1) {
      output += c;
    } else {
      const std::string converted = kit::detail::Utf8ToCp932(sequence);
      if (converted.empty() || converted == "?") {
        char codePoint[16];
        std::snprintf(codePoint, sizeof codePoint, "U+%04X", CodePoint(sequence));
        return Fail(sourceName + ":" + std::to_string(line) + ": the character " + codePoint + " \"" +
                    std::string(sequence) + "\" has no Shift-JIS (CP932) form; write it another way");
      }
      output += converted;
    }
    i += *length;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <source.csv> <output.csv>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path source = argv[1];
  const std::filesystem::path target = argv[2];

  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", source.string().c_str());
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  std::string output;
  std::error_code error;
  if (!Convert(source.string(), text, output)) {
    std::filesystem::remove(target, error);
    return 1;
  }

  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
  // Written beside the target and renamed over it, so a failed write never
  // leaves a half file that looks up to date.
  const std::filesystem::path temporary = target.string() + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(output.data(), static_cast<std::streamsize>(output.size()));
    if (!out) {
      std::fprintf(stderr, "%s: cannot be written\n", temporary.string().c_str());
      return 1;
    }
  }
  std::filesystem::rename(temporary, target, error);
  if (error) {
    std::fprintf(stderr, "%s: cannot be written: %s\n", target.string().c_str(), error.message().c_str());
    std::filesystem::remove(temporary, error);
    return 1;
  }
  return 0;
}
