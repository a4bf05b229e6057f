// The browser build converts CP932 with tables made from the C library's
// converter; it must give what the desktop's iconv gives, byte for byte,
// bad input included. The browser's conversion is compiled into this test
// under the namespace web_kit (see tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/cp932.h"

namespace web_kit::detail {
// Declared by hand under the browser copy's namespace. The parameter types must match the compiled
// functions, or the test does not link.
std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);
}  // namespace web_kit::detail

namespace {

// Encodes one code point up to U+FFFF in one to three bytes; U+3042 becomes E3 81 82. There is no
// four-byte form, and surrogates are not refused, so the caller skips them.
std::string Utf8Of(char32_t code) {
  std::string out;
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
  return out;
}

// The single bytes include lead bytes with nothing after them. ASSERT stops at the first
// difference instead of reporting thousands.
TEST(WebCp932Test, EveryByteAndBytePairDecodesAsTheDesktopDecodesIt) {
  for (int first = 0; first < 256; ++first) {
    const std::string one(1, static_cast<char>(first));
    ASSERT_EQ(web_kit::detail::Cp932ToUtf8(one), kit::detail::Cp932ToUtf8(one)) << "byte " << first;
    for (int second = 0; second < 256; ++second) {
      // The braces make a string of these two characters; a zero byte is kept as data because the
      // length does not come from a terminator.
      const std::string two{static_cast<char>(first), static_cast<char>(second)};
      ASSERT_EQ(web_kit::detail::Cp932ToUtf8(two), kit::detail::Cp932ToUtf8(two))
          << "bytes " << first << " " << second;
    }
  }
}

TEST(WebCp932Test, EveryCharacterOfTheBasicPlaneEncodesAsTheDesktopEncodesIt) {
  for (char32_t code = 1; code < 0x10000; ++code) {
    // Surrogates are not characters and have no valid UTF-8 form; one is tried among the broken
    // inputs below.
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    // The letters on both sides show whether a character that is replaced or dropped leaves its
    // neighbours alone.
    std::string text = "a";
    text += Utf8Of(code);
    text += 'b';
    ASSERT_EQ(web_kit::detail::Utf8ToCp932(text), kit::detail::Utf8ToCp932(text)) << "U+" << std::hex << static_cast<std::uint32_t>(code);
  }
}

// No expected text is written down: the desktop's result is the expectation, so this checks
// agreement only.
TEST(WebCp932Test, BrokenInputIsReplacedOrDroppedAsOnTheDesktop) {
  const struct {
    const char* what;
    // A view made from a literal ends at its first zero byte, so a case containing one would need
    // an explicit length.
    std::string_view bytes;
  } cases[] = {
      {"a lead byte at the end", "\x82\xA0\x82"},
      {"a lead byte before a byte that ends no character", "\x82\x20x"},
      {"a lead byte before a lead byte", "\x81\x81\x40"},
      {"the unused single bytes", "\x80\xA0\xFD\xFE\xFF"},
      {"a half-width katakana run", "\xB1\xB2\xB3"},
      {"the yen and tilde bytes", "\\~\x5C"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(web_kit::detail::Cp932ToUtf8(c.bytes), kit::detail::Cp932ToUtf8(c.bytes)) << c.what;
  }
  const struct {
    const char* what;
    std::string_view utf8;
  } utf8Cases[] = {
      {"a sequence cut short at the end", "x\xE3\x81"},
      {"a stray continuation byte", "x\x80y"},
      {"an overlong form", "\xC0\xAFz"},
      {"an encoded surrogate", "\xED\xA0\x80z"},
      {"a character beyond the basic plane", "\xF0\x9F\x98\x80z"},
      {"a byte that starts nothing", "\xFFz"},
      {"wave dash and full-width tilde", "\xE3\x80\x9C\xEF\xBD\x9E"},
  };
  for (const auto& c : utf8Cases) {
    EXPECT_EQ(web_kit::detail::Utf8ToCp932(c.utf8), kit::detail::Utf8ToCp932(c.utf8)) << c.what;
  }
}

}  // namespace
