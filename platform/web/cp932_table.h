// The CP932 tables of the browser build, made from the C library's converter
// when the build runs (tools/web/cp932_table.py), so the page converts as the
// desktop's iconv does.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kit::detail::cp932_table {

constexpr std::uint16_t kNoCharacter = 0xFFFF;

// The character of each byte alone; kNoCharacter when it is none.
extern const std::uint16_t kSingle[256];
// For a byte the converter takes as the first of two, its row of kDouble
// plus one; 0 for the other bytes.
extern const std::uint8_t kLeadRow[256];
// The character of a first byte's row and its second byte, or kNoCharacter.
extern const std::uint16_t kDouble[][256];

// A Unicode character with its CP932 bytes (one byte: the low byte of bytes).
struct Encoding {
  std::uint16_t character;
  std::uint16_t bytes;
  std::uint8_t length;
};
// Ordered by character.
extern const Encoding kEncoding[];
extern const std::size_t kEncodingCount;

}  // namespace kit::detail::cp932_table
