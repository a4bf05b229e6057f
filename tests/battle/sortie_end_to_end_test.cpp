// Whole sorties with the shipped data, driven through the frame loop: the
// party enters "たたかう" on the first target every turn (Z pressed every
// fourth frame) until the battle hands back to the home scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/frame_loop.h"
#include "app/game_state.h"
#include "app/scene_table.h"
#include "audio/se_controller.h"
#include "battle/battle_main.h"
#include "data/data_validation.h"
#include "data/game_data.h"
#include "message/message_window.h"
#include "platform/kit.h"
#include "platform/kit_testing.h"

namespace {

// Plays complete sorties through the real frame loop with the built game data, checking that they
// end and leave the right gold and streak. The set-up enters the data folder, starts the kit,
// loads and validates the tables and puts the battle in the scene table; a sortie then runs until
// the scene changes. The tear-down undoes this in reverse, the battle going before the kit it
// draws with.
class SortieEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousFolder_ = std::filesystem::current_path();
    const std::filesystem::path gameFolder = std::filesystem::path(VELMARIA_BUILD_DIR) / "game";
    if (!std::filesystem::exists(gameFolder / "file" / "charaData.csv")) {
      // Skipping leaves the kit unstarted, but the tear-down still runs; the folder was saved
      // before this point so that it can be restored.
      GTEST_SKIP() << "the game data is not built (target velmaria_game_data)";
    }
    std::filesystem::current_path(gameFolder);
    kit::testing::ResetKit();
    kit::testing::UseHeadless(true);
    ASSERT_NE(kit::InitKit(), -1);
    started_ = true;
    ResetSharedMessageState();
    CSe_Controller::Clear();
    LoadCharacterTables(state_);
    kit::LoadImageCells("file/graphic/spell.png", 10, 10, 1, 16, 16, state_.spellIcons.data(), 0);
    battle_ = std::make_unique<CBattleMain>(state_);
    battle_->LoadBattleResources();
    ASSERT_TRUE(ValidateGameData(state_).empty());
    // Every sortie takes the first four characters, so fewer would be read past the end of the
    // table.
    ASSERT_GE(state_.characters.size(), 4u);
    scenes_.battle = battle_.get();
  }

  void TearDown() override {
    battle_.reset();
    if (started_) {
      kit::EndKit();
      kit::testing::ResetKit();
    }
    CSe_Controller::Clear();
    ResetSharedMessageState();
    std::filesystem::current_path(previousFolder_);
  }

  // Runs a sortie until the battle hands back; the number of frames it took,
  // or -1 when it was still running after `limit` frames.
  int RunSortie(int stageIndex, int limit) {
    // Without this the wait below would end after one frame, as the scene would not be the battle.
    state_.sceneId = kSceneBattle;
    battle_->PrepareSortie(stageIndex, state_.characters[0].get(), state_.characters[1].get(),
                           state_.characters[2].get(), state_.characters[3].get());
    battle_->Start();
    for (int frame = 0; frame < limit; ++frame) {
      // Held for one frame and released for three, so that each press counts as a new one.
      kit::testing::SetKeyDown(kKeyZ, frame % 4 == 0);
      RunFrame(state_, scenes_);
      if (state_.sceneId != kSceneBattle) return frame + 1;
    }
    return -1;
  }

  GameState state_;
  std::unique_ptr<CBattleMain> battle_;
  SceneTable scenes_;

 private:
  std::filesystem::path previousFolder_;
  bool started_ = false;
};

TEST_F(SortieEndToEndTest, EveryStageEndsAtHomeWithItsRewardOrNone) {
  kit::testing::SetRandomSeed(7);
  for (int stage = 0; stage < 5; ++stage) {
    const int moneyBefore = state_.money;
    const int frames = RunSortie(stage, 40000);
    ASSERT_GT(frames, 0) << "stage " << stage << " did not end";
    EXPECT_EQ(state_.sceneId, kSceneHome);
    // Both outcomes are accepted; what must hold is the link between wins and gold. Clearing stage
    // 3 adds 3 * 400 + 200 = 1400, and a defeat adds nothing.
    const bool cleared = battle_->wins == static_cast<int>(battle_->waves.size());
    EXPECT_EQ(state_.money, moneyBefore + (cleared ? stage * 400 + 200 : 0)) << "stage " << stage;
    EXPECT_EQ(state_.bestStreak, 0);
    std::printf("stage %d: %s after %d of %zu waves, %d frames\n", stage, cleared ? "cleared" : "defeated",
                battle_->wins, battle_->waves.size(), frames);
  }
}

TEST_F(SortieEndToEndTest, TheCorridorEndsInDefeatAndRecordsItsWins) {
  kit::testing::SetRandomSeed(11);
  const int frames = RunSortie(CBattleMain::kEndlessStage, 200000);
  ASSERT_GT(frames, 0) << "the corridor did not end";
  EXPECT_EQ(state_.sceneId, kSceneHome);
  // The state is new for this test, so the run's own wins must become the best streak.
  EXPECT_EQ(state_.bestStreak, battle_->wins);
  std::printf("corridor: %d wins in %d frames\n", battle_->wins, frames);
}

}  // namespace
