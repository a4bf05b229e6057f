// CP932 to UTF-8 and back in the browser build, where the C library has no
// CP932 converter: the same results as the desktop's iconv, from tables made
// out of that converter when the page is built.
#include <algorithm>

#include "platform/text/cp932.h"
#include "platform/web/cp932_table.h"

namespace kit::detail {
namespace {

void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The length of the UTF-8 sequence a byte starts, as the desktop skips over
// a character it cannot convert.
std::size_t Utf8SkipLength(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

enum class Utf8Read { kCharacter, kInvalid, kTruncated };

// One character from utf8 at `at`; `length` bytes long when read.
Utf8Read ReadUtf8(std::string_view utf8, std::size_t at, std::uint32_t& code, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(utf8[at]);
  if (lead < 0x80) {
    code = lead;
    length = 1;
    return Utf8Read::kCharacter;
  }
  std::uint32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    minimum = 0x10000;
  } else {
    return Utf8Read::kInvalid;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (at + i >= utf8.size()) return Utf8Read::kTruncated;
    const auto next = static_cast<unsigned char>(utf8[at + i]);
    if ((next & 0xC0) != 0x80) return Utf8Read::kInvalid;
    code = (code << 6) | (next & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return Utf8Read::kInvalid;
  return Utf8Read::kCharacter;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  using namespace cp932_table;
  std::string out;
  out.reserve(cp932.size() * 2);
  std::size_t at = 0;
  while (at < cp932.size()) {
    const auto byte = static_cast<unsigned char>(cp932[at]);
    if (kSingle[byte] != kNoCharacter) {
      AppendUtf8(out, kSingle[byte]);
      ++at;
      continue;
    }
    if (kLeadRow[byte] != 0) {
      if (at + 1 >= cp932.size()) break;  // a lead byte at the very end: dropped
      const auto trail = static_cast<unsigned char>(cp932[at + 1]);
      const std::uint16_t code = kDouble[kLeadRow[byte] - 1][trail];
      if (code != kNoCharacter) {
        AppendUtf8(out, code);
        at += 2;
        continue;
      }
    }
    out += "\xEF\xBF\xBD";
    at += IsCp932LeadByte(byte) && at + 1 < cp932.size() ? 2 : 1;
  }
  return out;
}

std::string Utf8ToCp932(std::string_view utf8) {
  using namespace cp932_table;
  std::string out;
  out.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    std::uint32_t code = 0;
    std::size_t length = 1;
    const Utf8Read read = ReadUtf8(utf8, at, code, length);
    if (read == Utf8Read::kTruncated) break;  // cut short at the end: dropped
    const Encoding* end = kEncoding + kEncodingCount;
    const Encoding* found = end;
    if (read == Utf8Read::kCharacter && code <= 0xFFFF) {
      found = std::lower_bound(kEncoding, end, code,
                               [](const Encoding& entry, std::uint32_t wanted) { return entry.character < wanted; });
      if (found != end && found->character != code) found = end;
    }
    if (found == end) {
      out += '?';
      at += std::min(Utf8SkipLength(static_cast<unsigned char>(utf8[at])), utf8.size() - at);
      continue;
    }
    if (found->length == 2) out += static_cast<char>(found->bytes >> 8);
    out += static_cast<char>(found->bytes & 0xFF);
    at += length;
  }
  return out;
}

}  // namespace kit::detail
