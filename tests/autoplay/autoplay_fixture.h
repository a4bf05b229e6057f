// A battle made by hand for the auto-player's tests: the headless kit in a
// temporary folder with no data files, a spell table and companions and
// enemies written by the test, and the battle's own Update run frame by
// frame.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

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

namespace autoplay_test {

struct Stats {
  int hp = 100;
  int sp = 50;
  int attack = 10;
  int defence = 0;
  int magic = 10;
  int spirit = 0;
  int speed = 5;
  int luck = 0;
  std::string weakness = "none";
  std::vector<std::string> spells = {"fight"};
};

class HandMadeBattle : public ::testing::Test {
 protected:
  void SetUp() override {
    previousFolder_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "velmaria-autoplay-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    std::filesystem::current_path(folder_);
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
    std::filesystem::current_path(previousFolder_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  void AddSpell(const std::string& id, const std::string& element, int cost, float physicalRate,
                float magicRate, bool allTargets) {
    auto spell = std::make_unique<CSpell>();
    spell->name = id;
    spell->id = id;
    spell->element = element;
    spell->cost = cost;
    spell->physicalRate = physicalRate;
    spell->magicRate = magicRate;
    spell->allTargets = allTargets;
    state_.spellTable.push_back(std::move(spell));
  }

  const CharactorData* Record(const std::string& name, const Stats& stats) {
    auto record = std::make_unique<CharactorData>();
    record->name = name;
    record->idName = name;
    record->hp = stats.hp;
    record->sp = stats.sp;
    record->attack = stats.attack;
    record->defence = stats.defence;
    record->magic = stats.magic;
    record->spirit = stats.spirit;
    record->speed = stats.speed;
    record->luck = stats.luck;
    record->spells = stats.spells;
    record->weakness = stats.weakness;
    records_.push_back(std::move(record));
    return records_.back().get();
  }

  // A one-wave stage of these enemies against four companions; runs to the
  // first command prompt.
  void Fight(const std::vector<Stats>& party, const std::vector<Stats>& enemies, int waves = 1) {
    auto stage = std::make_unique<CStage>();
    stage->name = "stage";
    for (int wave = 0; wave < waves; ++wave) {
      auto group = std::make_unique<BattleGroup>();
      for (std::size_t i = 0; i < enemies.size(); ++i) {
        const CharactorData* enemy = Record("E" + std::to_string(i), enemies[i]);
        group->members.push_back(std::make_unique<CBattleChara>(MakeBattleChara(*enemy, 0, 0, true)));
      }
      stage->groups.push_back(std::move(group));
    }
    state_.stageTable.push_back(std::move(stage));
    std::vector<const CharactorData*> members;
    for (std::size_t i = 0; i < 4; ++i)
      members.push_back(Record("M" + std::to_string(i), party[i % party.size()]));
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
  std::filesystem::path previousFolder_;
  std::filesystem::path folder_;
};

}  // namespace autoplay_test
