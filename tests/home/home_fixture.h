// A headless kit in a fresh temporary working folder and a fresh game state
// with a few hand-made characters, each with its own portrait and full
// picture, for the home screens and the save file. The four sounds of the
// home screens are real clips of different loudness, so a test hears which
// of them a frame asked for.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "app/game_state.h"
#include "audio/se_controller.h"
#include "data/charactor_data.h"
#include "data/spell_data.h"
#include "message/message_window.h"
#include "platform/audio_testing.h"
#include "platform/kit.h"
#include "platform/kit_testing.h"

namespace home_test {

using kit::testing::DrawKind;
using kit::testing::DrawTraceEntry;
using Trace = std::vector<DrawTraceEntry>;

constexpr int kSoundRate = 8000;

// The sounds a home screen plays, each at its own level so that any mix of
// them adds up to a sum that says which were playing.
struct TestSound {
  const char* name;
  std::int16_t level;
};
constexpr TestSound kTestSounds[] = {{"z", 256}, {"key", 512}, {"x", 1024}, {"win", 2048}};

class HomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "velmaria-home-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    std::filesystem::current_path(folder_);

    kit::testing::ResetKit();
    kit::testing::UseHeadless(true);
    ASSERT_EQ(kit::InitKit(), 0);
    CSe_Controller::Clear();
    ResetSharedMessageState();
    state_ = std::make_unique<GameState>();
  }

  void TearDown() override {
    // Scenes and windows release their fonts while the kit still runs.
    ReleaseScreens();
    state_.reset();
    CSe_Controller::Clear();
    ResetSharedMessageState();
    kit::EndKit();
    kit::testing::ResetKit();
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Fixtures that hold screens drop them here.
  virtual void ReleaseScreens() {}

  GameState& State() { return *state_; }

  // A character record with stats derived from its index, so each shows its
  // own numbers.
  int AddCharacter(const std::string& name, int rarity, std::vector<std::string> spells = {}) {
    const int index = static_cast<int>(state_->characters.size());
    auto chara = std::make_unique<CharactorData>();
    chara->name = name;
    chara->idName = "id" + name;
    chara->caption = "caption " + name;
    chara->hp = 100 + index;
    chara->sp = 200 + index;
    chara->attack = 300 + index;
    chara->defence = 400 + index;
    chara->magic = 500 + index;
    chara->spirit = 600 + index;
    chara->speed = 700 + index;
    chara->luck = 800 + index;
    chara->rarity = rarity;
    chara->spells = std::move(spells);
    chara->weakness = "none";
    state_->characters.push_back(std::move(chara));
    return index;
  }

  // Adds characters named A, B, C, ... with the given rarities.
  void AddCharacters(std::initializer_list<int> rarities) {
    for (int rarity : rarities) {
      AddCharacter(std::string(1, static_cast<char>('A' + state_->characters.size())), rarity);
    }
  }

  // Loads a small picture for every character, the backdrop, the spell icons
  // and the fonts, so that every draw of the home screens reaches the trace.
  void LoadPictures() {
    for (std::size_t i = 0; i < state_->characters.size(); ++i) {
      CharactorData& chara = *state_->characters[i];
      chara.portrait = LoadPicture("face" + std::to_string(i) + ".png", 8, 8);
      chara.bodyImage = LoadPicture("body" + std::to_string(i) + ".png", 8, 16);
    }
    state_->titleFrames[0] = LoadPicture("title01.png", 64, 48);
    ASSERT_TRUE(kit::testing::WritePicturePng("spell.png", 160, 16,
                                              std::vector<std::uint32_t>(160 * 16, 0xFF808080u)));
    kit::LoadImageCells("spell.png", 10, 10, 1, 16, 16, state_->spellIcons.data(), 0);
    auto font = [](int size) { return kit::CreateFont(nullptr, size, 0, kit::kFontAntialiased); };
    state_->font22 = font(22);
    state_->font14 = font(14);
    state_->font32 = font(32);
    state_->font24 = font(24);
    state_->font20 = font(20);
  }

  static int LoadPicture(const std::string& path, int width, int height) {
    const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), 0xFF4060A0u);
    EXPECT_TRUE(kit::testing::WritePicturePng(path, width, height, pixels));
    const int handle = kit::LoadImage(path.c_str(), 0);
    EXPECT_NE(handle, -1) << path;
    return handle;
  }

  // Registers the home screens' four sounds and records what is played.
  void LoadSounds() {
    kit::testing::StartAudioCapture(kSoundRate);
    for (const TestSound& sound : kTestSounds) {
      const std::string path = std::string("se_") + sound.name + ".wav";
      WriteConstantWav(path, sound.level, kSoundRate / 10);
      const int handle = kit::LoadSound(path.c_str(), 3, -1);
      ASSERT_NE(handle, -1) << path;
      handles_.push_back(handle);
      CSe_Controller::Add(sound.name, handle);
    }
  }

  // The sounds started since the last call, in the table's order; every
  // sound is stopped again afterwards.
  std::vector<std::string> SoundsPlayed() {
    const std::vector<std::int16_t> frame = kit::testing::MixCapturedAudio(1);
    int level = frame.empty() ? 0 : frame[0];
    std::vector<std::string> names;
    for (const TestSound& sound : kTestSounds) {
      if ((level & sound.level) != 0) names.emplace_back(sound.name);
    }
    for (int handle : handles_) kit::StopSound(handle);
    return names;
  }

  // The keys held down from now on are exactly these.
  static void HoldKeys(std::initializer_list<int> keys) {
    kit::testing::HeadlessInput().keys.fill(0);
    for (int key : keys) kit::testing::SetKeyDown(key, true);
  }

  // One frame of a screen: the draw calls it made after the clear.
  template <typename Screen>
  static Trace Frame(Screen& screen) {
    kit::ClearScreen();
    screen.Run();
    return TraceSinceClear();
  }
  static Trace SceneFrame(CGameScene& scene) {
    kit::ClearScreen();
    scene.Update();
    return TraceSinceClear();
  }
  static Trace TraceSinceClear() {
    Trace trace = kit::testing::FrameTrace();
    if (!trace.empty() && trace.front().kind == DrawKind::Clear) trace.erase(trace.begin());
    return trace;
  }

  static Trace Only(const Trace& trace, DrawKind kind) {
    Trace kept;
    for (const DrawTraceEntry& entry : trace) {
      if (entry.kind == kind) kept.push_back(entry);
    }
    return kept;
  }
  // The first text draw with exactly this text, or null.
  static const DrawTraceEntry* FindText(const Trace& trace, const std::string& text) {
    for (const DrawTraceEntry& entry : trace) {
      if (entry.kind == DrawKind::Text && entry.text == text) return &entry;
    }
    return nullptr;
  }
  static std::vector<int> Corners(const DrawTraceEntry& entry) {
    return {entry.x1, entry.y1, entry.x2, entry.y2};
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }

 private:
  static void WriteConstantWav(const std::string& path, std::int16_t level, int frames) {
    std::string bytes;
    auto u32 = [&bytes](std::uint32_t v) {
      for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&bytes](std::uint16_t v) {
      bytes += static_cast<char>(v & 0xFF);
      bytes += static_cast<char>(v >> 8);
    };
    const std::uint32_t dataSize = static_cast<std::uint32_t>(frames) * 2;
    bytes += "RIFF";
    u32(36 + dataSize);
    bytes += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kSoundRate);
    u32(kSoundRate * 2);
    u16(2);
    u16(16);
    bytes += "data";
    u32(dataSize);
    for (int i = 0; i < frames; ++i) u16(static_cast<std::uint16_t>(level));
    WriteFile(path, bytes);
  }

  std::unique_ptr<GameState> state_;
  std::vector<int> handles_;
  std::filesystem::path previous_;
  std::filesystem::path folder_;
};

}  // namespace home_test
