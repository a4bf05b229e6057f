// A headless kit in a fresh temporary working folder and a fresh game state
// with a few hand-made characters, each with its own portrait and full
// picture, for the home screens and the save file. The four sounds of the
// home screens are real clips of different loudness, so a test hears which
// of them a frame asked for.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "app/game_state.h"
#include "audio/se_controller.h"
#include "data/charactor_data.h"
#include "data/spell_data.h"
#include "message/message_window.h"
#include "platform/kit.h"
#include "platform/kit_testing.h"
#include "tests/support/draw_trace.h"
#include "tests/support/headless_session.h"
#include "tests/support/scripted_input.h"
#include "tests/support/shared_records.h"
#include "tests/support/sound_probe.h"
#include "tests/support/startup_fonts.h"
#include "tests/support/test_files.h"
#include "tests/support/test_pictures.h"

namespace home_test {

using kit::testing::DrawKind;
using kit::testing::DrawTraceEntry;
using test_support::Trace;

class HomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.emplace("velmaria-home");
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
    session_.reset();
  }

  // Fixtures that hold screens drop them here.
  virtual void ReleaseScreens() {}

  GameState& State() { return *state_; }

  // A character record with stats derived from its index, so each shows its
  // own numbers.
  int AddCharacter(const std::string& name, int rarity, std::vector<std::string> spells = {}) {
    const int index = static_cast<int>(state_->characters.size());
    auto chara = test_support::MakeRecord(name, test_support::NumberedStats(index, std::move(spells)));
    chara->idName = "id" + name;
    chara->caption = "caption " + name;
    chara->rarity = rarity;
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
    ASSERT_TRUE(test_support::WritePlainPng("spell.png", 160, 16));
    kit::LoadImageCells("spell.png", 10, 10, 1, 16, 16, state_->spellIcons.data(), 0);
    test_support::MakeStartupFonts(*state_);
  }

  static int LoadPicture(const std::string& path, int width, int height) {
    const int handle = test_support::LoadPlainPicture(path, width, height, 0xFF4060A0u);
    EXPECT_NE(handle, -1) << path;
    return handle;
  }

  // Registers the home screens' four sounds and records what is played.
  void LoadSounds() { ASSERT_TRUE(sounds_.Register({"z", "key", "x", "win"}, "se")); }

  // The sounds started since the last call, in the order "z", "key", "x",
  // "win"; every sound is stopped again afterwards.
  std::vector<std::string> SoundsPlayed() { return sounds_.Heard(); }

  // The keys held down from now on are exactly these.
  static void HoldKeys(std::initializer_list<int> keys) { test_support::HoldKeys(keys); }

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
  static Trace TraceSinceClear() { return test_support::TraceSinceClear(); }
  static Trace Only(const Trace& trace, DrawKind kind) { return test_support::Only(trace, kind); }
  static const DrawTraceEntry* FindText(const Trace& trace, const std::string& text) {
    return test_support::FindText(trace, text);
  }
  static std::vector<int> Corners(const DrawTraceEntry& entry) { return test_support::Corners(entry); }

  static std::string ReadFile(const std::string& path) { return test_support::ReadFile(path); }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    test_support::WriteFile(path, bytes);
  }

 private:
  std::optional<test_support::HeadlessSession> session_;
  std::unique_ptr<GameState> state_;
  test_support::SoundProbe sounds_;
};

}  // namespace home_test
