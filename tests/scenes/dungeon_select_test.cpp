// The dungeon selection: moving between the rows, the row handed to the
// battle, leaving, and the list as drawn.
#include "scenes/dungeon_select.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/scene_table.h"
#include "data/stage_data.h"
#include "platform/kit.h"
#include "tests/scenes/scene_fixture.h"

namespace {

using kit::testing::DrawKind;

// The selection under test shares state_ with the fixture, so a test sets the scene up by writing
// to state_ and reads back the scene change there. The row stays in select_ between calls, and
// tests with several cases have to set it again.
class DungeonSelectTest : public SceneTest {
 protected:
  // Replaces the whole table, so a test can call it again for another length. The names carry the
  // table index, which lets the drawn text show which stage landed on which line.
  void SetStages(int count) {
    state_.stageTable.clear();
    for (int i = 0; i < count; ++i) {
      auto stage = std::make_unique<CStage>();
      stage->name = "stage" + std::to_string(i);
      state_.stageTable.push_back(std::move(stage));
    }
  }
  void SetUp() override {
    // The fixture's own stages and scene id go on top of the base set-up, so the base has to run
    // first.
    SceneTest::SetUp();
    SetStages(5);
    state_.sceneId = kSceneDungeonSelect;
  }

  CKENBURO select_{state_};
};

TEST_F(DungeonSelectTest, KeysMoveTheRowConfirmAndLeave) {
  // Rows count from 1, and 0 stands for a selection not yet visited. With the five stages from
  // SetUp, rows 1 to 5 are dungeons and row 6 is the corridor. Moves take effect before Z: down
  // and Z on row 5 hand over row 6, not 5.
  struct Case {
    const char* what;
    int rowBefore;
    std::vector<int> keys;
    int rowAfter;
    int chosen;    // what Choose returned
    int handOver;  // ChosenRow when a row was confirmed
    int sceneAfter;
    std::vector<std::string> sounds;
  } cases[] = {
      {"first visit highlights the first dungeon", 0, {}, 1, 0, 0, kSceneDungeonSelect, {}},
      {"down", 1, {kKeyDown}, 2, 0, 0, kSceneDungeonSelect, {"key"}},
      {"up", 4, {kKeyUp}, 3, 0, 0, kSceneDungeonSelect, {"key"}},
      {"up on the first row stays", 1, {kKeyUp}, 1, 0, 0, kSceneDungeonSelect, {"key"}},
      {"down on the corridor stays", 6, {kKeyDown}, 6, 0, 0, kSceneDungeonSelect, {"key"}},
      {"up and down together", 3, {kKeyUp, kKeyDown}, 3, 0, 0, kSceneDungeonSelect, {"key"}},
      {"z on the first dungeon is stage row 1", 1, {kKeyZ}, 1, 1, 1, kSceneDungeonSelect, {"z"}},
      {"z on the fifth dungeon", 5, {kKeyZ}, 5, 1, 5, kSceneDungeonSelect, {"z"}},
      {"z on the corridor hands over row 6", 6, {kKeyZ}, 6, 1, 6, kSceneDungeonSelect, {"z"}},
      {"down and z on row 5 start the corridor",
       5,
       {kKeyDown, kKeyZ},
       6,
       1,
       6,
       kSceneDungeonSelect,
       {"z", "key"}},
      {"up and z on row 1 start stage row 1", 1, {kKeyUp, kKeyZ}, 1, 1, 1, kSceneDungeonSelect, {"z", "key"}},
      {"z and x together: only z acts", 3, {kKeyZ, kKeyX}, 3, 1, 3, kSceneDungeonSelect, {"z"}},
      {"x goes home and keeps the row", 4, {kKeyX}, 4, 0, 0, kSceneHome, {"x"}},
  };
  for (const Case& c : cases) {
    state_.sceneId = kSceneDungeonSelect;
    select_.row = c.rowBefore;
    state_.keyHoldCount.fill(0);
    // A count of 1 is a key pressed in this very frame; larger counts are holds, which
    // HeldKeysDoNotRepeat covers.
    for (int key : c.keys) state_.keyHoldCount[static_cast<std::size_t>(key)] = 1;
    // The result is dropped on purpose: this empties the sounds gathered so far, so the later call
    // returns those of this case.
    Heard();
    const int chosen = select_.Choose();
    EXPECT_EQ(chosen, c.chosen) << c.what;
    EXPECT_EQ(select_.row, c.rowAfter) << c.what;
    // For cases without a confirmed row, handOver is just a filler 0 and is not compared.
    if (chosen == 1) {
      EXPECT_EQ(select_.ChosenRow(), c.handOver) << c.what;
    }
    // Confirming leaves the scene id alone; Choose reports it by returning 1, and the move to the
    // battle shows up in the frame loop test below.
    EXPECT_EQ(state_.sceneId, c.sceneAfter) << c.what;
    EXPECT_EQ(Heard(), c.sounds) << c.what;
  }
}

TEST_F(DungeonSelectTest, HeldKeysDoNotRepeat) {
  select_.row = 2;
  for (int hold : {2, 3, 40}) {
    state_.keyHoldCount.fill(0);
    // All four keys are held together. Up and down could cancel out in the row, so the silence
    // checked after the loop is what shows that neither was acted on.
    for (int key : {kKeyUp, kKeyDown, kKeyZ, kKeyX})
      state_.keyHoldCount[static_cast<std::size_t>(key)] = hold;
    EXPECT_EQ(select_.Choose(), 0);
    EXPECT_EQ(select_.row, 2);
    EXPECT_EQ(state_.sceneId, kSceneDungeonSelect);
  }
  EXPECT_TRUE(Heard().empty());
}

// The corridor always follows the listed dungeons and is always handed over
// as row 6; at most five dungeons are listed.
TEST_F(DungeonSelectTest, CorridorRowFollowsTheStageTable) {
  // The last row is the number of listed dungeons plus one: 3 stages give row 4, while 7 stages
  // are cut to 5 and give row 6.
  struct Case {
    int stages;
    int lastRow;
  } cases[] = {{0, 1}, {1, 2}, {3, 4}, {5, 6}, {7, 6}};
  for (const Case& c : cases) {
    SetStages(c.stages);
    select_.row = 1;
    // Ten steps exceed the longest list of six rows, so the row must stop at the end rather than
    // wrap round.
    for (int step = 0; step < 10; ++step) {
      Press({kKeyDown});
      select_.Choose();
    }
    EXPECT_EQ(select_.row, c.lastRow) << c.stages << " stages";
    kit::ClearScreen();
    select_.Draw();
    const auto texts = Only(Trace(), DrawKind::Text);
    // One text per row plus the streak: 3 stages give three names, the corridor and the streak, 5
    // in all.
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(c.lastRow + 1)) << c.stages << " stages";
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // Only the corridor row, drawn last with its streak, is highlighted.
      EXPECT_EQ(texts[i].colour, i + 2 >= texts.size() ? kCyan : kBlue) << c.stages << " stages, text " << i;
    }
    Press({kKeyZ});
    ASSERT_EQ(select_.Choose(), 1);
    EXPECT_EQ(select_.ChosenRow(), 6) << c.stages << " stages";
    // With no stages the corridor is row 1 and nothing lies above it. Otherwise one step up
    // reaches the last dungeon, whose own row number is handed over: 3 with three stages.
    if (c.lastRow > 1) {
      Press({kKeyUp});
      select_.Choose();
      Press({kKeyZ});
      ASSERT_EQ(select_.Choose(), 1);
      EXPECT_EQ(select_.ChosenRow(), c.lastRow - 1) << c.stages << " stages";
    }
    // A row kept from a longer table is brought back onto the list.
    select_.row = 6;
    // No key is pressed, so the correction has to come from Choose itself, before any movement.
    Press({});
    select_.Choose();
    EXPECT_EQ(select_.row, c.lastRow) << c.stages << " stages";
  }
}

TEST_F(DungeonSelectTest, DrawsTheBackdropTheDungeonsAndTheCorridorWithTheBestStreak) {
  state_.titleFrames[0] = LoadPicture("backdrop.png", 40, 40);
  state_.bestStreak = 27;
  struct Case {
    int row;
    int cyanLine;  // 0 to 4 the dungeons, 5 the corridor
  } cases[] = {{1, 0}, {3, 2}, {5, 4}, {6, 5}};
  for (const Case& c : cases) {
    select_.row = c.row;
    kit::ClearScreen();
    select_.Draw();
    const auto trace = Trace();
    ASSERT_FALSE(trace.empty());
    // The backdrop comes first so that the texts lie over it. Its blending must be undone
    // afterwards, which the blendMode 0 expected of each text checks.
    const auto& backdrop = trace.front();
    EXPECT_EQ(backdrop.kind, DrawKind::ImageRotated);
    EXPECT_EQ(backdrop.handle, state_.titleFrames[0]);
    EXPECT_EQ(backdrop.blendMode, 1);
    EXPECT_EQ(backdrop.blendAlpha, 100);
    EXPECT_DOUBLE_EQ(backdrop.scale, 0.75);
    EXPECT_EQ(CentreX(backdrop), 320);
    EXPECT_EQ(CentreY(backdrop), 210);

    const auto texts = Only(trace, DrawKind::Text);
    ASSERT_EQ(texts.size(), 7u);
    const std::vector<std::string> expectedTexts{"stage0", "stage1",   "stage2",         "stage3",
                                                 "stage4", "無限回廊", "最高記録:27連勝"};
    const int expectedX[] = {50, 50, 50, 50, 50, 50, 250};
    // Dungeon lines are 50 apart from 45, and the corridor sits at 345, leaving the 295 line
    // empty. The streak shares the corridor's height.
    const int expectedY[] = {45, 95, 145, 195, 245, 345, 345};
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i].text, expectedTexts[i]);
      EXPECT_EQ(texts[i].x1, expectedX[i]) << i;
      EXPECT_EQ(texts[i].y1, expectedY[i]) << i;
      EXPECT_EQ(texts[i].handle, state_.font32) << i;
      EXPECT_EQ(texts[i].blendMode, 0) << i;
      const int line = i < 6 ? static_cast<int>(i) : 5;  // the streak belongs to the corridor row
      EXPECT_EQ(texts[i].colour, line == c.cyanLine ? kCyan : kBlue) << "row " << c.row << " text " << i;
    }
  }
}

TEST_F(DungeonSelectTest, BeforeAnyCorridorRunTheStreakShownIsZero) {
  Press({});
  select_.Choose();
  kit::ClearScreen();
  select_.Draw();
  EXPECT_EQ(Texts(Trace()).back(), "最高記録:0連勝");
}

TEST_F(DungeonSelectTest, InTheFrameLoopAConfirmedRowIsNotDrawn) {
  SceneTable scenes;
  // The table just points at the fixture's select_, so the row and the state stay those of this
  // test.
  scenes.dungeonSelect = &select_;
  RunFrame(state_, scenes);
  EXPECT_EQ(Texts(Trace()).size(), 7u);  // drawn while choosing
  // The key goes down in the kit rather than through Press, so the press has to reach Choose by
  // way of the loop.
  kit::testing::SetKeyDown(kKeyZ, true);
  RunFrame(state_, scenes);
  EXPECT_EQ(state_.sceneId, kSceneBattle);
  // The frame that confirms draws no selection, and nothing is left over from the seven texts of
  // the frame before.
  EXPECT_TRUE(Trace().empty());
}

}  // namespace
