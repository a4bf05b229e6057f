/*
 * Converts text between CP932 and UTF-8 through iconv, both directions sharing the loop in
 * Convert. The loop grows the output when iconv runs out of room, and puts a replacement in for a
 * sequence it cannot convert, then goes on behind it. A converter that could not be opened yields
 * an empty string.
 */
#include "platform/text/cp932.h"

#include <iconv.h>

#include <cerrno>

namespace kit::detail {
namespace {

// One converter per direction, opened on first use and kept for the run.
class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Converter() {
    if (handle_ != reinterpret_cast<iconv_t>(-1)) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much as possible; on an invalid sequence appends `replacement`
  // and skips `skipBytes` input bytes.
  std::string Convert(std::string_view input, std::string_view replacement, std::size_t skipBytes) {
    std::string output;
    if (handle_ == reinterpret_cast<iconv_t>(-1)) return output;
    // The handle outlives the call, so this puts it back in its initial state before new input.
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    output.resize(input.size() * 4 + 8);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    while (inLeft > 0) {
      if (iconv(handle_, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) break;
      if (errno == E2BIG) {
        // iconv has already moved in and inLeft past what it converted, so the retry carries on
        // from there. The write pointer is rebuilt from the used count because resize may move the
        // buffer.
        const std::size_t used = output.size() - outLeft;
        output.resize(output.size() * 2);
        out = output.data() + used;
        outLeft = output.size() - used;
        continue;
      }
      if (errno == EINVAL) break;  // truncated sequence at the end: dropped
      // EILSEQ: an unconvertible sequence.
      if (outLeft < replacement.size()) {
        const std::size_t used = output.size() - outLeft;
        output.resize(output.size() * 2 + replacement.size());
        out = output.data() + used;
        outLeft = output.size() - used;
      }
      for (char c : replacement) {
        *out++ = c;
        --outLeft;
      }
      std::size_t skip = skipBytes;
      if (skipBytes == 0) {
        // UTF-8 input: skip one whole character.
        const unsigned char lead = static_cast<unsigned char>(*in);
        // A lead byte of 0xE3 skips 3 bytes, so one character becomes one replacement.
        skip = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      } else if (IsCp932LeadByte(static_cast<unsigned char>(*in)) && inLeft >= 2) {
        skip = 2;
      }
      // inLeft is unsigned: skipping past the end would wrap it and keep the loop running.
      if (skip > inLeft) skip = inLeft;
      in += skip;
      inLeft -= skip;
    }
    output.resize(output.size() - outLeft);
    return output;
  }

 private:
  iconv_t handle_;
};

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  static Converter converter("UTF-8", "CP932");
  return converter.Convert(cp932, "\xEF\xBF\xBD", 1);
}

std::string Utf8ToCp932(std::string_view utf8) {
  static Converter converter("CP932", "UTF-8");
  return converter.Convert(utf8, "?", 0);
}

}  // namespace kit::detail
