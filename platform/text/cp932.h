// The kit's text wing, its lowest: CP932 coding, which files and fonts both use.
//
// Conversion between the game's CP932 (Shift-JIS, Windows code page 932)
// byte strings and UTF-8, through the C library's iconv converter "CP932".
#pragma once

#include <string>
#include <string_view>

namespace kit::detail {

// Bytes that cannot be converted become U+FFFD; a lead byte at the very end
// is dropped.
std::string Cp932ToUtf8(std::string_view cp932);
// Characters without a CP932 form become '?'.
std::string Utf8ToCp932(std::string_view utf8);
// True when the byte starts a double-byte character.
constexpr bool IsCp932LeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace kit::detail
