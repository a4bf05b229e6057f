// A battle in the headless kit, started afresh for every test in a temporary
// working folder: hand-made spells, companions, enemies and stages, keys
// pressed through the shared hold counters, and the sounds and music the
// battle asked for read back from the kit's mixer.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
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
#include "platform/audio_testing.h"
#include "platform/kit.h"
#include "platform/kit_testing.h"

namespace battle_test {

using kit::testing::DrawKind;
using kit::testing::DrawTraceEntry;

// Stats of a hand-made companion or enemy.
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

// A short silent clip, so that the battle's sounds have real handles whose
// playing voices can be counted.
inline void WriteSilentWav(const std::string& path) {
  const std::uint32_t samples = 800;
  const std::uint32_t dataBytes = samples * 2;
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(8000);
  u32(16000);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (std::uint32_t i = 0; i < samples; ++i) u16(0);
}

class BattleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousFolder_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "velmaria-battle-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    std::filesystem::current_path(folder_);
    std::filesystem::create_directories("file");

    kit::testing::ResetKit();
    kit::testing::UseHeadless(true);
    ASSERT_NE(kit::InitKit(), -1);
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

    WriteSilentWav("file/clip.wav");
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
    kit::testing::SetRandomScript({});
    battle_.reset();  // the windows release their fonts while the kit runs
    kit::EndKit();
    kit::testing::ResetKit();
    CSe_Controller::Clear();
    ResetSharedMessageState();
    std::filesystem::current_path(previousFolder_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  static void WritePicture(const std::string& path, int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), 0xFF808080u);
    ASSERT_TRUE(kit::testing::WritePicturePng(path, width, height, pixels));
  }

  const CSpell& AddSpell(const std::string& name, const std::string& id, int cost, const std::string& element,
                         float physicalRate, float magicRate, bool allTargets,
                         const std::string& effectName = "", const std::string& soundName = "",
                         const std::string& description = "") {
    auto spell = std::make_unique<CSpell>();
    spell->name = name;
    spell->id = id;
    spell->cost = cost;
    spell->element = element;
    spell->physicalRate = physicalRate;
    spell->magicRate = magicRate;
    spell->allTargets = allTargets;
    spell->effectName = effectName;
    spell->soundName = soundName;
    spell->description = description.empty() ? name + " description" : description;
    state_.spellTable.push_back(std::move(spell));
    return *state_.spellTable.back();
  }

  const CharactorData* Record(const std::string& name, const Stats& stats, bool enemy = false) {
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
    record->portrait = enemy ? enemyImage_ : portraitImage_;
    records_.push_back(std::move(record));
    return records_.back().get();
  }

  // A stage of the given waves, appended to the stage table; returns its index.
  int AddStage(const std::vector<std::vector<const CharactorData*>>& waves) {
    auto stage = std::make_unique<CStage>();
    stage->name = "stage";
    for (const auto& wave : waves) {
      auto group = std::make_unique<BattleGroup>();
      for (const CharactorData* enemy : wave) {
        group->members.push_back(std::make_unique<CBattleChara>(MakeBattleChara(*enemy, 0, 0, true)));
      }
      stage->groups.push_back(std::move(group));
    }
    state_.stageTable.push_back(std::move(stage));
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
    for (int key : keys) state_.keyHoldCount[static_cast<std::size_t>(key)] = 1;
    battle_->Update();
    state_.keyHoldCount.fill(0);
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
      const int before = kit::testing::PlayingSoundInstances();
      kit::StopSound(effect->handle);
      if (kit::testing::PlayingSoundInstances() < before) played.push_back(effect->name);
    }
    return played;
  }

  // The music slot playing now, or -1.
  int PlayingMusic() {
    int playing = -1;
    for (int slot = 0; slot < 3; ++slot) {
      const int handle = state_.bgmHandles[static_cast<std::size_t>(slot)];
      const int before = kit::testing::PlayingSoundInstances();
      kit::StopSound(handle);
      if (kit::testing::PlayingSoundInstances() < before) {
        playing = slot;
        kit::PlaySound(handle, kit::kPlayLoop, 1);
      }
    }
    return playing;
  }

  CBattleChara& At(int slot) { return *battle_->combatants[static_cast<std::size_t>(slot)]; }

  static std::vector<DrawTraceEntry> Only(const std::vector<DrawTraceEntry>& trace, DrawKind kind) {
    std::vector<DrawTraceEntry> kept;
    for (const auto& entry : trace) {
      if (entry.kind == kind) kept.push_back(entry);
    }
    return kept;
  }
  static const DrawTraceEntry* FindText(const std::vector<DrawTraceEntry>& trace, const std::string& text) {
    for (const auto& entry : trace) {
      if (entry.kind == DrawKind::Text && entry.text == text) return &entry;
    }
    return nullptr;
  }

  GameState state_;
  std::unique_ptr<CBattleMain> battle_;
  std::vector<std::unique_ptr<CharactorData>> records_;
  int portraitImage_ = -1;
  int enemyImage_ = -1;

 private:
  std::filesystem::path previousFolder_;
  std::filesystem::path folder_;
};

}  // namespace battle_test
