// The frame loop: input sampling into hold counters and the dispatch on the
// scene number, driven through the headless kit.
#include "app/frame_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_state.h"
#include "app/scene_table.h"
#include "battle/battle_main.h"
#include "platform/kit.h"
#include "platform/kit_testing.h"

namespace {

// A scene that notes each frame it ran in.
class RecordingScene : public CGameScene {
 public:
  // Keeps a reference to the log, not a copy, so several scenes write into one list and the order
  // of their calls can be compared. The log must outlive the scene.
  RecordingScene(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  void Update() override { log_.push_back(name_); }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

class RecordingChooser : public IDungeonChooser {
 public:
  explicit RecordingChooser(std::vector<std::string>& log) : log_(log) {}
  // The answer 1 means that a row was confirmed and 0 that the choice goes on; tests set confirm
  // and row beforehand to steer the frame.
  int Choose() override {
    log_.push_back("choose");
    return confirm ? 1 : 0;
  }
  void Draw() override { log_.push_back("draw selection"); }
  int ChosenRow() const override { return row; }
  bool confirm = false;
  int row = 1;

 private:
  std::vector<std::string>& log_;
};

class FrameLoopTest : public ::testing::Test {
 protected:
  // The headless switch comes before InitKit, so the kit starts without a real window. The table
  // gets pointers to the fixture's own scenes; its battle entry is filled in by the one test that
  // needs it.
  void SetUp() override {
    kit::testing::ResetKit();
    kit::testing::UseHeadless(true);
    ASSERT_EQ(kit::InitKit(), 0);
    scenes_.home = &home_;
    scenes_.dungeonSelect = &chooser_;
    scenes_.recruitment = &recruitment_;
    scenes_.title = &title_;
  }
  void TearDown() override {
    kit::EndKit();
    kit::testing::ResetKit();
  }
  void Frame() { RunFrame(state_, scenes_); }

  GameState state_;
  // Must stay above the scenes: members are built in the order of their declaration, and the
  // scenes below take a reference to this list.
  std::vector<std::string> log_;
  RecordingScene home_{log_, "home"};
  RecordingChooser chooser_{log_};
  RecordingScene recruitment_{log_, "recruitment"};
  RecordingScene title_{log_, "title"};
  SceneTable scenes_;
};

TEST_F(FrameLoopTest, HoldCountersCountFramesDown) {
  std::vector<int> counts;
  // A released frame puts the counter back to 0, so the press after it counts as new and starts at
  // 1 again.
  for (bool down : {true, true, true, false, true}) {
    kit::testing::SetKeyDown(kKeyZ, down);
    Frame();
    counts.push_back(state_.keyHoldCount[kKeyZ]);
  }
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 0, 1}));
}

TEST_F(FrameLoopTest, ConsumedPressKeepsCountingFromTheSetValue) {
  kit::testing::SetKeyDown(kKeyZ, true);
  Frame();
  // Code that waits for a new press looks for the value 1. Setting 2 hides this press from it, and
  // the next frame must add to the 2 instead of starting over.
  state_.keyHoldCount[kKeyZ] = 2;  // a scene hands over and consumes the press
  Frame();
  EXPECT_EQ(state_.keyHoldCount[kKeyZ], 3);
}

TEST_F(FrameLoopTest, MouseHoldCountersFollowLeftAndRightOnly) {
  // The rows are consecutive frames of one run, so their order matters. Left is down in rows two
  // and three and reaches 2, while right starts one row later and reaches 2 in row four.
  struct Case {
    int buttons;
    int left, right;
  } cases[] = {{kit::kMouseMiddle, 0, 0}, {kit::kMouseLeft, 1, 0}, {kit::kMouseLeft | kit::kMouseRight, 2, 1},
               {kit::kMouseRight, 0, 2}, {0, 0, 0}};
  for (const Case& c : cases) {
    kit::testing::HeadlessInput().mouseButtons = c.buttons;
    Frame();
    EXPECT_EQ(state_.mouseLeftHold, c.left) << c.buttons;
    EXPECT_EQ(state_.mouseRightHold, c.right) << c.buttons;
  }
}

TEST_F(FrameLoopTest, DispatchesOnTheSceneNumber) {
  // The chooser's confirm is false here, so the selection is drawn after the choice. The numbers
  // 4, -1 and 99 must run none of the recording scenes and must not fail either.
  struct Case {
    int sceneId;
    std::vector<std::string> ran;
  } cases[] = {
      {kSceneHome, {"home"}},
      {kSceneDungeonSelect, {"choose", "draw selection"}},
      {kSceneRecruitment, {"recruitment"}},
      {kSceneTitle, {"title"}},
      {4, {}},
      {-1, {}},
      {99, {}},
  };
  for (const Case& c : cases) {
    log_.clear();
    state_.sceneId = c.sceneId;
    Frame();
    EXPECT_EQ(log_, c.ran) << "scene " << c.sceneId;
  }
}

TEST_F(FrameLoopTest, EveryFrameClearsAndPresents) {
  state_.sceneId = 4;
  // The count is compared with its value before the frame, so the test does not depend on what was
  // presented earlier.
  const auto before = kit::testing::PresentedFrames();
  Frame();
  EXPECT_EQ(kit::testing::PresentedFrames(), before + 1);
  const auto trace = kit::testing::FrameTrace();
  // A single entry shows both that the frame was cleared and that nothing else was drawn in it.
  ASSERT_EQ(trace.size(), 1u);
  EXPECT_EQ(trace[0].kind, kit::testing::DrawKind::Clear);
}

TEST_F(FrameLoopTest, ConfirmedRowHandsOverToTheBattleInTheSameFrame) {
  for (int i = 0; i < 4; ++i) {
    auto record = std::make_unique<CharactorData>();
    record->name = "member" + std::to_string(i);
    record->hp = 10 + i;
    state_.characters.push_back(std::move(record));
  }
  // Slot 0 holds character 3 and slot 3 holds character 2. The battle must therefore begin with
  // "member3" and end with the one who has 10 + 2 = 12 HP; roster order would give "member0" and
  // 13.
  state_.party = {3, 1, 0, 2};
  CBattleMain battle(state_);
  // The table gets the address of a local object, which lives until the test ends and so through
  // each Frame call below.
  scenes_.battle = &battle;
  struct Case {
    int row;
    int stageIndex;
  } cases[] = {{1, 0}, {5, 4}, {6, CBattleMain::kEndlessStage}};
  // Rows count from 1 and stages from 0, so row 1 opens stage 0 and row 5 stage 4; row 6 is the
  // endless stage.
  for (const Case& c : cases) {
    log_.clear();
    // The previous case left the scene number at the battle, so it is set back before each frame.
    state_.sceneId = kSceneDungeonSelect;
    chooser_.confirm = true;
    chooser_.row = c.row;
    Frame();
    EXPECT_EQ(state_.sceneId, kSceneBattle);
    EXPECT_EQ(battle.stageIndex, c.stageIndex) << "row " << c.row;
    EXPECT_EQ(log_, std::vector<std::string>{"choose"}) << "the selection is not drawn";
    EXPECT_EQ(battle.phase, 20) << "the battle was started";
    ASSERT_EQ(battle.combatants.size(), 4u);
    EXPECT_EQ(battle.combatants[0]->name, "member3") << "party slot order";
    EXPECT_EQ(battle.combatants[3]->hp, 12);
    // The game's own texts are CP932 bytes: the banner asks what the first
    // member does.
    ASSERT_FALSE(battle.bannerWindow.directPage.empty());
    EXPECT_EQ(battle.bannerWindow.directPage[0].lines[0],
              "member3\x82\xCD\x82\xC7\x82\xA4\x82\xB7\x82\xE9\x3F");
  }
}

}  // namespace
