// Sound files whose content is garbage behind a believable start: the kit
// refuses them, and refusing them leaves nothing allocated behind (checked
// by LeakSanitizer in the sanitizer build, right after the loads).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_testing.h"
#include "platform/kit.h"
#include "tests/support/audio_fixtures.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define VELMARIA_CHECKS_LEAKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define VELMARIA_CHECKS_LEAKS 1
#endif
#endif

namespace {

using audio_test::FileFormat;

constexpr int kRate = 8000;

std::string Garbage(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first page of an Ogg stream: its 27-byte header, the segment table and
// the segments it lists. In an Ogg Vorbis file it holds the identification
// header alone, so what follows it decides whether the file decodes.
std::string FirstOggPage(const std::string& ogg) {
  constexpr std::size_t kHeader = 27;
  if (ogg.size() < kHeader) return ogg;
  const std::size_t segments = static_cast<unsigned char>(ogg[kHeader - 1]);
  std::size_t size = kHeader + segments;
  for (std::size_t i = 0; i < segments && kHeader + i < ogg.size(); ++i) {
    size += static_cast<unsigned char>(ogg[kHeader + i]);
  }
  return ogg.substr(0, size);
}

std::string Le32(std::uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

class GarbageSoundTest : public ::testing::Test {
 protected:
  void SetUp() override { kit::testing::StartAudioCapture(kRate); }
  void TearDown() override { kit::detail::StopAudio(); }

  audio_test::TempDataFolder folder_;
};

TEST_F(GarbageSoundTest, GarbageOggWavAndMp3BytesAreRefusedAndLeakNothing) {
  ASSERT_TRUE(audio_test::WriteSoundFile("file/real.ogg", FileFormat::kOggVorbis, kRate, 2,
                                         audio_test::Noise(4000, 2, 3000, 1)));
  const std::string vorbisStart = FirstOggPage(ReadWhole("file/real.ogg"));
  ASSERT_GT(vorbisStart.size(), 27u);

  struct Case {
    const char* path;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      // A true identification header, then noise where the comment and setup
      // headers should be: the case that lost the codec set-up.
      {"file/garbage_after_header.ogg", vorbisStart + Garbage(3000, 2)},
      {"file/cut_after_header.ogg", vorbisStart},
      {"file/garbage.ogg", "OggS" + Garbage(3000, 3)},
      // RIFF and WAVE, then a format chunk of noise.
      {"file/garbage_format.wav", "RIFF" + Le32(3000) + "WAVEfmt " + Garbage(3000, 4)},
      {"file/garbage.wav", Garbage(3000, 5)},
      // An ID3 tag of ten bytes, then no MPEG frame anywhere.
      {"file/garbage_after_tag.mp3", std::string("ID3\x03\0\0\0\0\0\x0A", 10) + std::string(3000, '\0')},
      {"file/garbage.mp3", std::string(3000, 'x')},
  };
  for (const Case& c : cases) ASSERT_TRUE(audio_test::WriteBytes(c.path, c.bytes)) << c.path;
  for (const Case& c : cases) EXPECT_EQ(kit::LoadSound(c.path, 3, -1), -1) << c.path;
#ifdef VELMARIA_CHECKS_LEAKS
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "a refused sound left memory behind";
#endif
  // The kit still loads a good file afterwards.
  EXPECT_NE(kit::LoadSound("file/real.ogg", 3, -1), -1);
}

}  // namespace
