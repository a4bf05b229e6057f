// A battle in the headless kit, started afresh for every test in a temporary
// working folder: hand-made spells, companions, enemies and stages, keys
// pressed through the shared hold counters, and the sounds and music the
// battle asked for read back from the kit's mixer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "audio/se_controller.h"
#include "battle/battle_chara.h"
#include "battle/battle_main.h"
#include "battle/number_effect.h"
#include "data/charactor_data.h"
#include "data/spell_data.h"
#include "data/stage_data.h"
#include "message/message_window.h"
#include "platform/audio/audio_testing.h"
#include "platform/kit.h"
#include "platform/kit_testing.h"
#include "tests/support/draw_trace.h"
#include "tests/support/headless_session.h"
#include "tests/support/scripted_input.h"
#include "tests/support/scripted_random.h"
#include "tests/support/shared_records.h"
#include "tests/support/sound_probe.h"
#include "tests/support/test_pictures.h"

namespace battle_test {

using kit::testing::DrawKind;
using kit::testing::DrawTraceEntry;

// Stats of a hand-made companion or enemy.
using Stats = test_support::RecordStats;

class BattleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.emplace("velmaria-battle");
    std::filesystem::create_directories("file");
    ResetSharedMessageState();
    CSe_Controller::Clear();
    CBattleMain::commandPulse = 0;

    // The buff marks need their cells; the background may stay missing.
    std::filesystem::create_directories("file/graphic");
    WritePicture("file/graphic/buff.png", 160, 16);
    battle_ = std::make_unique<CBattleMain>(state_);
    // No data files here: the tables come out empty and the tests fill them.
    battle_->LoadBattleResources();
    state_.stageTable.clear();
    state_.spellTable.clear();

    // Silent clips: a sound is told by whether stopping it ends a voice.
    ASSERT_TRUE(test_support::WriteConstantWav("file/clip.wav", 0, 800));
    CSe_Controller::Clear();
    for (const char* name : {"key", "x", "win", "heal", "punch"}) {
      const int handle = kit::LoadSound("file/clip.wav", 3, -1);
      ASSERT_GT(handle, 0);
      CSe_Controller::Add(name, handle);
    }
    for (int slot = 0; slot < 3; ++slot) {
      state_.bgmHandles[static_cast<std::size_t>(slot)] = kit::LoadSound("file/clip.wav", 3, -1);
    }

    WritePicture("file/portrait.png", 10, 10);
    WritePicture("file/enemy.png", 10, 10);
    portraitImage_ = kit::LoadImage("file/portrait.png", 0);
    enemyImage_ = kit::LoadImage("file/enemy.png", 0);
    ASSERT_GT(portraitImage_, 0);
    ASSERT_GT(enemyImage_, 0);

    AddSpell("たたかう", "fight", 0, "none", 1.0f, 0.0f, false, "slash", "punch");
  }

  void TearDown() override {
    random_.Drop();
    battle_.reset();  // the windows release their fonts while the kit runs
    session_.reset();
    CSe_Controller::Clear();
    ResetSharedMessageState();
  }

  static void WritePicture(const std::string& path, int width, int height) {
    ASSERT_TRUE(test_support::WritePlainPng(path, width, height));
  }

  const CSpell& AddSpell(const std::string& name, const std::string& id, int cost, const std::string& element,
                         float physicalRate, float magicRate, bool allTargets,
                         const std::string& effectName = "", const std::string& soundName = "",
                         const std::string& description = "") {
    state_.spellTable.push_back(test_support::MakeSpell(
        {name, id, cost, element, physicalRate, magicRate, allTargets, effectName, soundName, description}));
    return *state_.spellTable.back();
  }

  const CharactorData* Record(const std::string& name, const Stats& stats, bool enemy = false) {
    auto record = test_support::MakeRecord(name, stats);
    record->portrait = enemy ? enemyImage_ : portraitImage_;
    records_.push_back(std::move(record));
    return records_.back().get();
  }

  // A stage of the given waves, appended to the stage table; returns its index.
  int AddStage(const std::vector<std::vector<const CharactorData*>>& waves) {
    state_.stageTable.push_back(test_support::MakeStage(waves));
    return static_cast<int>(state_.stageTable.size()) - 1;
  }

  // Four companions named A to D with the given stats (the same for all when
  // one is given).
  std::vector<const CharactorData*> Party(std::vector<Stats> stats = {Stats{}}) {
    std::vector<const CharactorData*> party;
    const char* names[4] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) party.push_back(Record(names[i], stats[stats.size() == 1 ? 0 : i]));
    return party;
  }

  void Sortie(int stageIndex, const std::vector<const CharactorData*>& party) {
    battle_->PrepareSortie(stageIndex, party[0], party[1], party[2], party[3]);
    battle_->Start();
    TakeSounds();
  }

  // Prepares a sortie and runs it to the first command prompt (wave set-up
  // and the 90 frames of the wave banner).
  void SortieToFirstCommand(int stageIndex, const std::vector<const CharactorData*>& party) {
    Sortie(stageIndex, party);
    for (int frame = 0; frame < 91; ++frame) Frame();
    ASSERT_EQ(battle_->phase, CBattleMain::kPhaseCommand);
    TakeSounds();
  }

  // One frame of the battle, with these keys pressed in it.
  void Frame(std::initializer_list<int> keys = {}) {
    kit::ClearScreen();
    test_support::Press(state_, keys);
    battle_->Update();
    test_support::ReleaseAll(state_);
  }

  // Runs frames until the phase is reached; false after `limit` frames.
  bool RunUntilPhase(int phase, int limit = 2000) {
    for (int frame = 0; frame < limit; ++frame) {
      if (battle_->phase == phase) return true;
      Frame();
    }
    return battle_->phase == phase;
  }

  std::string Banner() const {
    const CMessageWindow& banner = battle_->bannerWindow;
    if (banner.directPage.empty() || banner.directPage[0].lines.empty()) return "";
    return banner.directPage[0].lines[0];
  }

  // The effects asked for since the last call, in registration order (each
  // counted once); their voices are stopped.
  std::vector<std::string> TakeSounds() {
    std::vector<std::string> played;
    for (const auto& effect : CSe_Controller::Effects()) {
      if (test_support::StopIfPlaying(effect->handle)) played.push_back(effect->name);
    }
    return played;
  }

  // The music slot playing now, or -1.
  int PlayingMusic() {
    int playing = -1;
    for (int slot = 0; slot < 3; ++slot) {
      const int handle = state_.bgmHandles[static_cast<std::size_t>(slot)];
      if (test_support::StopIfPlaying(handle)) {
        playing = slot;
        kit::PlaySound(handle, kit::kPlayLoop, 1);
      }
    }
    return playing;
  }

  CBattleChara& At(int slot) { return *battle_->combatants[static_cast<std::size_t>(slot)]; }

  static std::vector<DrawTraceEntry> Only(const std::vector<DrawTraceEntry>& trace, DrawKind kind) {
    return test_support::Only(trace, kind);
  }
  static const DrawTraceEntry* FindText(const std::vector<DrawTraceEntry>& trace, const std::string& text) {
    return test_support::FindText(trace, text);
  }

  GameState state_;
  std::unique_ptr<CBattleMain> battle_;
  std::vector<std::unique_ptr<CharactorData>> records_;
  int portraitImage_ = -1;
  int enemyImage_ = -1;

 private:
  std::optional<test_support::HeadlessSession> session_;
  test_support::ScriptedRandom random_;
};

}  // namespace battle_test
