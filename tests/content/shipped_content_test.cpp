// The content the build generated: every picture and sound the game names
// exists, loads in the kit, and has the size the game draws it at; the music
// loops without a seam at the game's loop points.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_testing.h"
#include "tests/content/screen_text_fit.h"
#include "tools/content/score.h"

namespace {

// Rows of a data table of the source tree (UTF-8, header dropped), as cells.
std::vector<std::vector<std::string>> Rows(const std::string& table) {
  std::vector<std::vector<std::string>> rows;
  for (auto& row :
       content_test::ReadTableRows(std::string(VELMARIA_SOURCE_DIR) + "/assets/data/" + table, 1)) {
    rows.push_back(std::move(row.cells));
  }
  return rows;
}

class ShippedContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(std::string(VELMARIA_BUILD_DIR) + "/game");
    kit::testing::UseHeadless(true);
    ASSERT_NE(kit::InitKit(), -1);
  }
  void TearDown() override {
    kit::EndKit();
    kit::testing::ResetKit();
    std::filesystem::current_path(previous_);
  }
  // Width and height of a loaded picture, read from where the kit places it.
  static std::pair<int, int> SizeOf(int image) {
    kit::ClearScreen();
    kit::DrawImage(0, 0, image, 1);
    const auto trace = kit::testing::FrameTrace();
    if (trace.empty() || trace.back().kind != kit::testing::DrawKind::Image) return {0, 0};
    return {trace.back().x2 - trace.back().x1, trace.back().y2 - trace.back().y1};
  }
  static void ExpectPicture(const std::string& path, int width, int height) {
    const int image = kit::LoadImage(path.c_str(), 0);
    ASSERT_GE(image, 0) << path;
    EXPECT_EQ(SizeOf(image), std::make_pair(width, height)) << path;
  }
  std::filesystem::path previous_;
};

TEST_F(ShippedContentTest, EveryCompanionHasAPortraitAndAFullPicture) {
  const auto rows = Rows("charaData.csv");
  ASSERT_GE(rows.size(), 4u);
  for (const auto& row : rows) {
    ASSERT_GT(row.size(), 10u);
    // Portraits are drawn 150 square in battle; full pictures up to 480.
    ExpectPicture("file/graphic/face/" + row[10], 150, 150);
    ExpectPicture("file/graphic/chara/" + row[10], 480, 480);
  }
}

// Rows of a stage file of the source tree (no header), as cells.
std::vector<std::vector<std::string>> StageRows(const std::string& file) {
  std::vector<std::vector<std::string>> rows;
  for (auto& row :
       content_test::ReadTableRows(std::string(VELMARIA_SOURCE_DIR) + "/assets/data/stage/" + file, 0)) {
    rows.push_back(std::move(row.cells));
  }
  return rows;
}

TEST_F(ShippedContentTest, EveryEnemyPictureFitsItsPlaceOnTheBattlefield) {
  // Enemies are drawn six times their size, centred 150 pixels apart on
  // y 220, between the banner and the party's panels (y 330).
  constexpr int kScale = 6, kPitch = 150, kCentreY = 220, kPanelsTop = 330, kScreenWidth = 640;
  std::map<std::string, std::pair<int, int>> sizes;
  for (const auto& row : Rows("enemyData.csv")) {
    ASSERT_GT(row.size(), 10u);
    const int image = kit::LoadImage(("file/graphic/enemy/" + row[10]).c_str(), 0);
    ASSERT_GE(image, 0) << row[10];
    sizes[row[1]] = SizeOf(image);
    const auto [width, height] = sizes[row[1]];
    EXPECT_GT(width, 0) << row[10];
    EXPECT_LE(kCentreY + height * kScale / 2, kPanelsTop) << row[10];
  }
  ASSERT_FALSE(sizes.empty());
  // Neighbours in a wave stand side by side without covering each other; a
  // lone enemy has the screen's width.
  auto checkWave = [&](const std::vector<std::string>& wave, const std::string& where) {
    for (const auto& id : wave) ASSERT_TRUE(sizes.count(id)) << where << ": " << id;
    if (wave.size() == 1) {
      EXPECT_LE(sizes[wave[0]].first * kScale, kScreenWidth) << where;
    }
    for (std::size_t k = 1; k < wave.size(); ++k) {
      EXPECT_LE((sizes[wave[k - 1]].first + sizes[wave[k]].first) * kScale / 2, kPitch)
          << where << ": " << wave[k - 1] << " beside " << wave[k];
    }
  };
  for (int stage = 0; stage < 5; ++stage) {
    const std::string file = "stage" + std::to_string(stage) + ".csv";
    auto rows = StageRows(file);
    ASSERT_GE(rows.size(), 2u) << file;
    rows.erase(rows.begin());  // the stage's name
    for (std::size_t wave = 0; wave < rows.size(); ++wave) {
      checkWave(rows[wave], file + " wave " + std::to_string(wave + 1));
    }
    // The last wave is the boss's: it stands taller and wider than every
    // enemy met on the way.
    const std::string boss = rows.back().front();
    for (std::size_t wave = 0; wave + 1 < rows.size(); ++wave) {
      for (const auto& id : rows[wave]) {
        EXPECT_GT(sizes[boss].first, sizes[id].first) << file << ": boss " << boss << " beside " << id;
        EXPECT_GT(sizes[boss].second, sizes[id].second) << file << ": boss " << boss << " beside " << id;
      }
    }
  }
  // The corridor draws up to four of a tier in any order.
  for (const auto& tier : StageRows("mugen.csv")) {
    for (const auto& id : tier) {
      ASSERT_TRUE(sizes.count(id)) << "mugen.csv: " << id;
      EXPECT_LE(sizes[id].first * kScale, kPitch) << "mugen.csv: " << id;
    }
  }
}

TEST_F(ShippedContentTest, EveryEffectHasItsFramesOf150Square) {
  for (const auto& row : Rows("effect.csv")) {
    ASSERT_GE(row.size(), 3u);
    if (row[1] == "none") continue;
    const int frames = std::stoi(row[2]);
    std::vector<int> handles(static_cast<std::size_t>(frames), -1);
    ASSERT_EQ(kit::LoadImageCells(("file/graphic/effect/" + row[1]).c_str(), frames, frames, 1, 150, 150,
                                  handles.data(), 0),
              0)
        << row[1];
    for (const int handle : handles) EXPECT_GE(handle, 0) << row[1];
    ExpectPicture("file/graphic/effect/" + row[1], 150 * frames, 150);
  }
}

TEST_F(ShippedContentTest, SharedPicturesLoad) {
  int cells[10];
  for (const char* strip : {"file/graphic/spell.png", "file/graphic/buff.png"}) {
    ASSERT_EQ(kit::LoadImageCells(strip, 10, 10, 1, 16, 16, cells, 0), 0) << strip;
    for (const int cell : cells) EXPECT_GE(cell, 0) << strip;
  }
  ExpectPicture("file/graphic/bg1.jpg", 640, 480);
  for (const char* path : {"file/graphic/title1.png", "file/graphic/sord1.png", "file/graphic/sord2.png"}) {
    EXPECT_GE(kit::LoadImage(path, 0), 0) << path;
  }
  for (int frame = 1; frame <= 11; ++frame) {
    char path[64];
    std::snprintf(path, sizeof path, "file/graphic/title/タイトル%02d.png", frame);
    const int image = kit::LoadImage(path, 0);
    ASSERT_GE(image, 0) << frame;
    // The backdrop of the home screens: at 0.75 around (320, 210) it covers the screen.
    const auto [width, height] = SizeOf(image);
    EXPECT_GE(width * 0.75, 640) << frame;
    EXPECT_GE(height * 0.75 / 2, 270) << frame;
  }
}

TEST_F(ShippedContentTest, EverySoundLoads) {
  for (const char* name :
       {"punch.wav", "sord.wav", "dark.wav", "light.wav", "fire.wav", "ice.wav", "thunder.wav", "heal.wav",
        "pin.mp3", "po.mp3", "pya.mp3", "syararan.mp3", "pirorin.mp3", "win.mp3"}) {
    EXPECT_GE(kit::LoadSound((std::string("file/audio/se/") + name).c_str(), 3, -1), 0) << name;
  }
}

TEST_F(ShippedContentTest, MusicLoopsSeamlesslyAtTheGamesLoopPoints) {
  struct Track {
    const char* path;
    int loopMilliseconds;
  };
  for (const Track track : {Track{"file/audio/battle1.ogg", 5333}, Track{"file/audio/battle2.ogg", 5333},
                            Track{"file/audio/menu.ogg", 1059}}) {
    const int sound = kit::LoadSound(track.path, 3, -1);
    ASSERT_GE(sound, 0) << track.path;
    EXPECT_EQ(kit::SetSoundLoopPoint(track.loopMilliseconds, sound), 0) << track.path;

    SF_INFO info{};
    SNDFILE* in = sf_open(track.path, SFM_READ, &info);
    ASSERT_NE(in, nullptr) << track.path;
    std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t frames = sf_readf_float(in, samples.data(), info.frames);
    sf_close(in);
    EXPECT_EQ(info.channels, 2) << track.path;
    EXPECT_EQ(info.samplerate, 44100) << track.path;
    EXPECT_GE(frames, 40 * 44100) << track.path;
    EXPECT_LE(frames, 90 * 44100) << track.path;
    // The frame after the last is the loop frame: the jump between them is
    // no larger than the steps the music takes anyway.
    const long loop = content::LoopFrameOf(track.loopMilliseconds);
    double seam = 0, largest = 0;
    for (int side = 0; side < 2; ++side) {
      seam = std::max(
          seam, static_cast<double>(std::abs(samples[2 * (frames - 1) + side] - samples[2 * loop + side])));
      for (sf_count_t i = loop + 1; i < frames; ++i) {
        largest = std::max(
            largest, static_cast<double>(std::abs(samples[2 * i + side] - samples[2 * (i - 1) + side])));
      }
    }
    EXPECT_LT(seam, largest * 0.5) << track.path;
  }
}

}  // namespace
