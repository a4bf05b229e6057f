// The browser build reads WAV through SDL instead of libsndfile; it must hand
// out what the desktop hands out for the same file: rate, length, samples
// (within a step or two of rounding where SDL converts through floats: every
// depth but 16 bits) and seeking. Float WAV is left out: the desktop's
// libsndfile hands it out unscaled (near silence), the browser's SDL at full
// scale. The browser's decoder is compiled into this
// test under the namespace web_kit and seen through web_wav_decoder.h.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/audio_decoder.h"
#include "tests/web/web_wav_decoder.h"

namespace {

using kit::detail::SoundBytes;

void Put16(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// A WAV file of integer PCM, `frames` frames of a rising and falling wave in
// each channel.
SoundBytes Wav(int channels, int bits, int rate, int frames) {
  std::vector<std::uint8_t> data;
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      const double value = std::sin((i + 1) * (0.05 + 0.03 * c)) * 0.9;
      if (bits == 8) {
        data.push_back(static_cast<std::uint8_t>(128 + std::lround(value * 127)));
      } else {
        const long full = std::lround(value * ((1L << (bits - 1)) - 1));
        for (int byte = 0; byte < bits / 8; ++byte)
          data.push_back(static_cast<std::uint8_t>(full >> (8 * byte)));
      }
    }
  }
  std::vector<std::uint8_t> file;
  const auto tag = [&file](const char* name) { file.insert(file.end(), name, name + 4); };
  tag("RIFF");
  Put32(file, static_cast<std::uint32_t>(36 + data.size()));
  tag("WAVE");
  tag("fmt ");
  Put32(file, 16);
  Put16(file, 1);  // integer PCM
  Put16(file, static_cast<unsigned>(channels));
  Put32(file, static_cast<std::uint32_t>(rate));
  Put32(file, static_cast<std::uint32_t>(rate * channels * bits / 8));
  Put16(file, static_cast<unsigned>(channels * bits / 8));
  Put16(file, static_cast<unsigned>(bits));
  tag("data");
  Put32(file, static_cast<std::uint32_t>(data.size()));
  file.insert(file.end(), data.begin(), data.end());
  return std::make_shared<const std::vector<std::uint8_t>>(std::move(file));
}

TEST(WebWavTest, TheBrowsersDecoderHandsOutWhatTheDesktopsDoes) {
  const struct {
    const char* what;
    int channels, bits, rate, frames;
    int tolerance;  // in 16-bit steps
  } cases[] = {
      {"16-bit stereo", 2, 16, 44100, 5000, 0},
      {"16-bit mono, doubled onto both sides", 1, 16, 22050, 3001, 0},
      {"8-bit mono", 1, 8, 11025, 777, 1},
      {"24-bit stereo", 2, 24, 48000, 1234, 2},
      {"four channels, the first two kept", 4, 16, 44100, 900, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SoundBytes bytes = Wav(c.channels, c.bits, c.rate, c.frames);
    const auto desktop = kit::detail::OpenAudioDecoder(bytes, "sound.wav");
    const auto web = web_test::OpenWebDecoder(bytes, "sound.wav");
    ASSERT_NE(desktop, nullptr);
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->SampleRate(), desktop->SampleRate());
    EXPECT_EQ(web->TotalFrames(), desktop->TotalFrames());
    const std::vector<std::int16_t> expected = kit::detail::DecodeToEnd(*desktop);
    const std::vector<std::int16_t> got = web->DecodeToEnd();
    ASSERT_EQ(got.size(), expected.size());
    ASSERT_EQ(got.size(), static_cast<std::size_t>(c.frames) * 2);
    for (std::size_t i = 0; i < got.size(); ++i) {
      ASSERT_LE(std::abs(got[i] - expected[i]), c.tolerance)
          << "sample " << i << ": " << got[i] << " against " << expected[i];
    }
  }
}

TEST(WebWavTest, SeekingGoesWhereTheDesktopsDecoderGoes) {
  const SoundBytes bytes = Wav(2, 16, 44100, 4000);
  const auto desktop = kit::detail::OpenAudioDecoder(bytes, "sound.wav");
  const auto web = web_test::OpenWebDecoder(bytes, "sound.wav");
  ASSERT_NE(web, nullptr);
  for (const std::int64_t frame :
       {std::int64_t{0}, std::int64_t{1999}, std::int64_t{3999}, std::int64_t{4000}}) {
    ASSERT_TRUE(desktop->Seek(frame));
    ASSERT_TRUE(web->Seek(frame)) << frame;
    std::int16_t expected[200] = {};
    std::int16_t got[200] = {};
    const long expectedFrames = desktop->Read(expected, 100);
    ASSERT_EQ(web->Read(got, 100), expectedFrames) << frame;
    EXPECT_EQ(0, std::memcmp(got, expected, sizeof(std::int16_t) * 2 * expectedFrames)) << frame;
  }
  EXPECT_FALSE(web->Seek(4001));
  EXPECT_FALSE(web->Seek(-1));
}

TEST(WebWavTest, BytesThatAreNoSoundAreRefused) {
  const SoundBytes good = Wav(1, 16, 8000, 100);
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"a header cut short", std::vector<std::uint8_t>(good->begin(), good->begin() + 30)},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
  };
  for (const auto& c : cases) {
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(c.bytes);
    EXPECT_EQ(web_test::OpenWebDecoder(bytes, "sound.wav"), nullptr) << c.what;
  }
}

}  // namespace
