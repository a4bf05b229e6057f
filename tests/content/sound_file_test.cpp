// The generator's sound files: an Ogg track is the same bytes however often
// and wherever it is made, its serial number taken from its name.
#include "tools/content/sound_file.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temp_work_folder.h"

namespace content {
namespace {

std::vector<char> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A second of a quiet tone, long enough for several Ogg pages.
StereoBuffer Tone() {
  StereoBuffer sound;
  sound.samples.resize(static_cast<std::size_t>(kSampleRate) * 2);
  for (std::size_t i = 0; i < sound.samples.size(); ++i)
    sound.samples[i] = static_cast<float>(0.2 * std::sin(static_cast<double>(i / 2) * 0.05));
  return sound;
}

// The serial number of every page, and the bytes of the pages whose
// checksum holds (libogg's sync layer skips the others).
struct Pages {
  std::vector<std::uint32_t> serials;
  std::size_t bytes = 0;
};
Pages ReadPages(const std::string& path) {
  const std::vector<char> bytes = Bytes(path);
  Pages pages;
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), buffer);
  ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
  ogg_page page;
  for (int result; (result = ogg_sync_pageout(&sync, &page)) != 0;) {
    if (result < 0) continue;
    pages.serials.push_back(static_cast<std::uint32_t>(ogg_page_serialno(&page)));
    pages.bytes += static_cast<std::size_t>(page.header_len + page.body_len);
  }
  ogg_sync_clear(&sync);
  return pages;
}

class SoundFileTest : public ::testing::Test {
 protected:
  test_support::TempWorkFolder folder_{"velmaria-sound-file"};
};

TEST_F(SoundFileTest, OggTrackIsTheSameBytesEveryTimeWithItsNamesSerial) {
  std::string error;
  ASSERT_TRUE(WriteSound("a/bgm_title.ogg", Tone(), error)) << error;
  ASSERT_TRUE(WriteSound("b/bgm_title.ogg", Tone(), error)) << error;
  ASSERT_TRUE(WriteSound("a/bgm_battle.ogg", Tone(), error)) << error;
  const std::vector<char> first = Bytes("a/bgm_title.ogg");
  ASSERT_GT(first.size(), 1000u);
  EXPECT_EQ(first, Bytes("b/bgm_title.ogg"));

  const Pages title = ReadPages("a/bgm_title.ogg");
  const Pages battle = ReadPages("a/bgm_battle.ogg");
  // Every page read back whole (its checksum fits), and all carry the name's
  // number.
  EXPECT_EQ(title.bytes, first.size());
  ASSERT_GT(title.serials.size(), 2u);
  for (const std::uint32_t serial : title.serials) EXPECT_EQ(serial, OggSerialFor("bgm_title"));
  ASSERT_FALSE(battle.serials.empty());
  EXPECT_EQ(battle.serials.front(), OggSerialFor("bgm_battle"));
  EXPECT_NE(OggSerialFor("bgm_title"), OggSerialFor("bgm_battle"));

  // And the track still plays: every frame decodes.
  SF_INFO info{};
  SNDFILE* in = sf_open("a/bgm_title.ogg", SFM_READ, &info);
  ASSERT_NE(in, nullptr) << sf_strerror(nullptr);
  std::vector<float> samples(static_cast<std::size_t>(kSampleRate) * 2);
  EXPECT_EQ(sf_readf_float(in, samples.data(), kSampleRate), kSampleRate);
  sf_close(in);
}

TEST_F(SoundFileTest, SerialRewriteRefusesWhatIsNotAWholeOggStream) {
  std::string error;
  ASSERT_TRUE(WriteSound("whole.ogg", Tone(), error)) << error;
  std::vector<char> bytes = Bytes("whole.ogg");
  const struct {
    const char* name;
    std::vector<char> content;
  } cases[] = {
      {"empty.ogg", {}},
      {"text.ogg", {'n', 'o', 't', ' ', 'o', 'g', 'g'}},
      {"cut.ogg", std::vector<char>(bytes.begin(), bytes.end() - 100)},
  };
  for (const auto& c : cases) {
    std::ofstream(c.name, std::ios::binary)
        .write(c.content.data(), static_cast<std::streamsize>(c.content.size()));
    error.clear();
    EXPECT_FALSE(SetOggSerial(c.name, 7, error)) << c.name;
    EXPECT_NE(error.find(c.name), std::string::npos) << error;
    // A refused file is left as it was.
    EXPECT_EQ(Bytes(c.name), c.content) << c.name;
  }
}

}  // namespace
}  // namespace content
