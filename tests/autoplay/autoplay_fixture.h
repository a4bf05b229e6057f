// A battle made by hand for the auto-player's tests: the headless kit in a
// temporary folder with no data files, a spell table and companions and
// enemies written by the test, and the battle's own Update run frame by
// frame.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "audio/se_controller.h"
#include "battle/battle_chara.h"
#include "battle/battle_main.h"
#include "data/charactor_data.h"
#include "data/spell_data.h"
#include "data/stage_data.h"
#include "message/message_window.h"
#include "platform/kit.h"
#include "platform/kit_testing.h"
#include "tests/support/shared_records.h"
#include "tests/support/temp_work_folder.h"

namespace autoplay_test {

using Stats = test_support::RecordStats;

class HandMadeBattle : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<test_support::TempWorkFolder>("velmaria-autoplay");
    kit::testing::ResetKit();
    kit::testing::UseHeadless(true);
    kit::SetLogOutput(0);
    ASSERT_NE(kit::InitKit(), -1);
    ResetSharedMessageState();
    CSe_Controller::Clear();
    battle_ = std::make_unique<CBattleMain>(state_);
    battle_->LoadBattleResources();  // no files here: empty tables
    state_.stageTable.clear();
    state_.spellTable.clear();
    AddSpell("fight", "none", 0, 1.0f, 0.0f, false);
  }

  void TearDown() override {
    battle_.reset();
    kit::EndKit();
    kit::testing::ResetKit();
    CSe_Controller::Clear();
    ResetSharedMessageState();
    folder_.reset();
  }

  void AddSpell(const std::string& id, const std::string& element, int cost, float physicalRate,
                float magicRate, bool allTargets) {
    test_support::SpellFields fields;
    fields.name = id;
    fields.id = id;
    fields.cost = cost;
    fields.element = element;
    fields.physicalRate = physicalRate;
    fields.magicRate = magicRate;
    fields.allTargets = allTargets;
    state_.spellTable.push_back(test_support::MakeSpell(fields));
  }

  // The spells the policy and command tests fight with: single and all-target
  // fire, single and all-target heals, the war cry and guard break.
  void AddSampleSpells() {
    AddSpell("fire", "fire", 4, 0.0f, 1.0f, false);
    AddSpell("blaze", "fire", 10, 0.0f, 0.65f, true);
    AddSpell("heal", "heal", 5, 0.0f, 1.0f, false);
    AddSpell("healall", "heal", 14, 0.0f, 0.6f, true);
    AddSpell("warcry", "buff", 8, 0.0f, 0.0f, true);
    AddSpell("gbreak", "none", 6, 0.9f, 0.0f, false);
  }

  const CharactorData* Record(const std::string& name, const Stats& stats) {
    records_.push_back(test_support::MakeRecord(name, stats));
    return records_.back().get();
  }

  // A one-wave stage of these enemies against four companions; runs to the
  // first command prompt.
  void Fight(const std::vector<Stats>& party, const std::vector<Stats>& enemies, int waves = 1) {
    std::vector<std::vector<const CharactorData*>> wavesOfEnemies(static_cast<std::size_t>(waves));
    for (auto& wave : wavesOfEnemies) {
      for (std::size_t i = 0; i < enemies.size(); ++i)
        wave.push_back(Record(std::string("E").append(std::to_string(i)), enemies[i]));
    }
    state_.stageTable.push_back(test_support::MakeStage(wavesOfEnemies));
    std::vector<const CharactorData*> members;
    for (std::size_t i = 0; i < 4; ++i)
      members.push_back(Record(std::string("M").append(std::to_string(i)), party[i % party.size()]));
    battle_->PrepareSortie(static_cast<int>(state_.stageTable.size()) - 1, members[0], members[1], members[2],
                           members[3]);
    battle_->Start();
    for (int frame = 0; frame < 200 && battle_->phase != CBattleMain::kPhaseCommand; ++frame) Frame(0);
    ASSERT_EQ(battle_->phase, CBattleMain::kPhaseCommand);
  }

  // One frame of the battle with this key (0: none) pressed in it.
  void Frame(int key) {
    kit::ClearScreen();
    state_.keyHoldCount.fill(0);
    if (key != 0) state_.keyHoldCount[static_cast<std::size_t>(key)] = 1;
    battle_->Update();
    state_.keyHoldCount.fill(0);
  }

  CBattleChara& At(int slot) { return *battle_->combatants[static_cast<std::size_t>(slot)]; }

  GameState state_;
  std::unique_ptr<CBattleMain> battle_;
  std::vector<std::unique_ptr<CharactorData>> records_;

 private:
  std::unique_ptr<test_support::TempWorkFolder> folder_;
};

}  // namespace autoplay_test
