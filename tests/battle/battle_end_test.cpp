// How waves, stages and sorties end: victory and defeat banners, the next
// wave, the stage's gold, the corridor's tiers, restoring and best streak,
// and the sorties that have nothing to fight.
#include "tests/battle/battle_fixture.h"

namespace battle_test {
namespace {

// Checks what follows once a wave, a stage or a sortie is decided. A test builds its enemies,
// stages or corridor tiers, starts a sortie, then sets hit points, wins or the phase by hand and
// steps single frames, so hardly a blow has to be fought out. Results are read from the phase, the
// banner, the sounds and the game state shared with the battle. Hand-set values must come after
// the sortie has started, because a new sortie resets them. The helpers that fell a side rely on a
// full party in slots 0 to 3 with the enemies from slot 4 on.
class BattleEndTest : public BattleTest {
 protected:
  const CharactorData* Enemy(const char* name = "E") {
    return Record(name, Stats{50, 0, 1, 0, 0, 0, 1, 0}, true);
  }

  // Every enemy of the wave falls.
  void FellEnemies() {
    // Only the hit points change here. The battle notices on its next frame, so a test has to step
    // once before the phase moves.
    for (std::size_t slot = 4; slot < battle_->combatants.size(); ++slot) At(static_cast<int>(slot)).hp = 0;
  }
  void FellParty() {
    for (int slot = 0; slot < 4; ++slot) At(slot).hp = 0;
  }

  // The corridor with one named enemy per tier ("T0" to "T<count-1>").
  void MakeTiers(int count) {
    // Clearing first lets one test build the corridor again with another count; a count of 0
    // leaves it without tiers.
    battle_->endlessTiers.clear();
    for (int tier = 0; tier < count; ++tier) {
      battle_->endlessTiers.emplace_back();
      // Appended, not "T" + std::to_string: GCC 12 raises a false -Wrestrict
      // alarm on a literal plus a temporary string once this is inlined.
      std::string name = "T";
      name += std::to_string(tier);
      const CharactorData* enemy = Record(name, Stats{}, true);
      battle_->endlessTiers.back().push_back(
          std::make_unique<CBattleChara>(MakeBattleChara(*enemy, 0, 0, true)));
    }
  }
};

TEST_F(BattleEndTest, AWonWaveLeadsToTheNextWithHpKeptAndBuffsReset) {
  const int stage = AddStage({{Enemy("E1")}, {Enemy("E2"), Enemy("E3")}});
  SortieToFirstCommand(stage, Party());
  // One member is hurt and another buffed, to tell what a new wave keeps from what it resets.
  At(0).hp = 40;
  At(1).attackBuff = 2;
  FellEnemies();
  // The first frame only finds the enemies fallen and changes the phase; the banner and the sound
  // come with the second.
  Frame();
  EXPECT_EQ(battle_->phase, CBattleMain::kPhaseVictory);
  Frame();
  EXPECT_EQ(Banner(), "勝利!!");
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"win"}));
  EXPECT_EQ(battle_->phase, CBattleMain::kPhaseAfterVictory);
  // The win is counted on the 60th frame after the banner appeared, together with the change to
  // wave set-up, so after 59 frames it must still be 0.
  for (int frame = 0; frame < 59; ++frame) Frame();
  EXPECT_EQ(battle_->wins, 0);
  Frame();
  EXPECT_EQ(battle_->wins, 1);
  EXPECT_EQ(battle_->phase, CBattleMain::kPhaseWaveSetUp);
  Frame();
  EXPECT_EQ(battle_->phase, CBattleMain::kPhaseWaveBanner);
  EXPECT_EQ(Banner(), "BATTLE   ");
  ASSERT_EQ(battle_->combatants.size(), 6u);
  EXPECT_EQ(At(4).name, "E2");
  EXPECT_EQ(At(5).name, "E3");
  // Enemies stand 150 apart, centred on 320: two of them start at 320 - 75 = 245 and the second
  // stands at 395.
  EXPECT_EQ(At(4).x, 245);
  EXPECT_EQ(At(5).x, 395);
  EXPECT_EQ(At(4).y, 220);
  EXPECT_EQ(battle_->enemyRowX, 245);
  EXPECT_EQ(At(0).hp, 40) << "HP carries over from wave to wave";
  EXPECT_EQ(At(1).attackBuff, 0);
  EXPECT_EQ(state_.sceneId, kSceneTitle) << "the sortie goes on";
}

TEST_F(BattleEndTest, AClearedStagePaysItsRewardAndGoesHome) {
  struct Case {
    int stageIndex;
    std::string rewardLine;
    int expectedMoney;
  };
  // The reward is 400 times the stage index plus 200, added to the 400 in hand: index 2 pays 1000
  // and leaves 1400.
  const Case cases[] = {
      {0, "獲得ゴールド:200", 600}, {2, "獲得ゴールド:1000", 1400}, {4, "獲得ゴールド:1800", 2200}};
  // The stage table starts empty, so these five stages get the indices 0 to 4 that the cases name.
  for (int stage = 0; stage < 5; ++stage) AddStage({{Enemy()}});
  for (const Case& c : cases) {
    state_.money = 400;
    state_.sceneId = kSceneBattle;
    SortieToFirstCommand(c.stageIndex, Party());
    At(2).hp = 0;  // a member fallen in the last wave changes nothing
    FellEnemies();
    ASSERT_TRUE(RunUntilPhase(CBattleMain::kPhaseStageCleared));
    EXPECT_EQ(battle_->wins, 1);
    std::vector<std::string> banners;
    int frames = 0;
    while (state_.sceneId == kSceneBattle && frames < 1000) {
      Frame();
      ++frames;
      // A banner is noted only when it changes, so the list proves that exactly two were shown, in
      // this order.
      if (banners.empty() || banners.back() != Banner()) banners.push_back(Banner());
      if (frames == 75) {
        EXPECT_EQ(Banner(), "ダンジョン踏破達成!!");
      }
      if (frames == 76) {
        EXPECT_EQ(Banner(), c.rewardLine);
      }
      // The gold must arrive on the very frame that leaves for home, the 150th, and not with the
      // banner that announces it.
      if (frames < 150) {
        EXPECT_EQ(state_.money, 400);
      }
    }
    EXPECT_EQ(frames, 150);
    EXPECT_EQ(banners, (std::vector<std::string>{"ダンジョン踏破達成!!", c.rewardLine}));
    EXPECT_EQ(state_.sceneId, kSceneHome);
    EXPECT_EQ(state_.money, c.expectedMoney);
    EXPECT_EQ(PlayingMusic(), 2);
    // Should the scene run on, the reward is not paid twice.
    Frame();
    EXPECT_EQ(state_.money, c.expectedMoney);
  }
}

TEST_F(BattleEndTest, ADefeatGoesHomeWithoutReward) {
  const int stage = AddStage({{Enemy()}});
  state_.money = 400;
  state_.bestStreak = 3;
  state_.sceneId = kSceneBattle;
  SortieToFirstCommand(stage, Party());
  FellParty();
  Frame();
  EXPECT_EQ(battle_->phase, CBattleMain::kPhaseDefeat);
  Frame();
  EXPECT_EQ(Banner(), "敗北…");
  // Counting starts after the frame that first showed the banner. The farewell line follows at 60
  // and the home scene at 120.
  int frames = 0;
  while (state_.sceneId == kSceneBattle && frames < 1000) {
    Frame();
    ++frames;
    if (frames == 59) {
      EXPECT_EQ(Banner(), "敗北…");
    }
    if (frames == 60) {
      EXPECT_EQ(Banner(), "帰還します…。");
    }
  }
  EXPECT_EQ(frames, 120);
  EXPECT_EQ(state_.sceneId, kSceneHome);
  EXPECT_EQ(state_.money, 400);
  EXPECT_EQ(state_.bestStreak, 3) << "only the corridor records a streak";
  EXPECT_EQ(PlayingMusic(), 2);
}

TEST_F(BattleEndTest, TheCorridorRecordsItsBestStreak) {
  struct Case {
    int wins;
    int previousBest;
    int expectedBest;
  };
  // The larger of the old best and this run is kept: 9 wins after a best of 12 leave 12, while 13
  // replace it.
  const Case cases[] = {{0, 0, 0}, {7, 0, 7}, {9, 12, 12}, {13, 12, 13}};
  MakeTiers(8);
  for (const Case& c : cases) {
    state_.bestStreak = c.previousBest;
    state_.sceneId = kSceneBattle;
    SortieToFirstCommand(CBattleMain::kEndlessStage, Party());
    battle_->wins = c.wins;
    FellParty();
    ASSERT_TRUE(RunUntilPhase(CBattleMain::kPhaseGoingHome));
    for (int frame = 0; frame < 200 && state_.sceneId == kSceneBattle; ++frame) Frame();
    EXPECT_EQ(state_.sceneId, kSceneHome);
    EXPECT_EQ(state_.bestStreak, c.expectedBest) << c.wins << " wins";
  }
}

TEST_F(BattleEndTest, CorridorWavesClimbATierEveryFiveWins) {
  struct Case {
    int wins;
    std::string expectedEnemy;
  };
  // The tier is the wins divided by five, rounded down and held at the last tier: 34 gives 6, 35
  // gives 7, and 500 would give 100 but stays at 7.
  const Case cases[] = {{0, "T0"}, {4, "T0"}, {5, "T1"}, {34, "T6"}, {35, "T7"}, {500, "T7"}};
  MakeTiers(8);
  SortieToFirstCommand(CBattleMain::kEndlessStage, Party());
  for (const Case& c : cases) {
    battle_->wins = c.wins;
    // Going straight to wave set-up avoids fighting up to 500 waves; the next frame builds the
    // wave from the wins set above.
    battle_->phase = CBattleMain::kPhaseWaveSetUp;
    kit::testing::SetRandomScript({99, 0, 0, 0, 0});  // four enemies
    Frame();
    ASSERT_EQ(battle_->combatants.size(), 8u);
    EXPECT_EQ(At(4).name, c.expectedEnemy) << c.wins << " wins";
    EXPECT_EQ(battle_->enemyRowX, 95);
    EXPECT_EQ(At(7).x, 545);
  }
}

TEST_F(BattleEndTest, TheCorridorRestoresThePartyBeforeTheWaveAfterEveryFifthWin) {
  MakeTiers(8);
  SortieToFirstCommand(CBattleMain::kEndlessStage, Party({Stats{100, 40, 10, 0, 10, 0, 5, 0}}));
  struct Case {
    const char* what;
    int wins;
    int hp;
    int sp;
    int maxHp;
    int expectedHp;
    int expectedSp;
    bool expectedSound;
  };
  // Worked through with an SP maximum of 40: a standing member goes from 10 to 10 + 60 = 70 HP and
  // from 4 to 4 + 24 = 28 SP. A fallen one gets 100 / 4 = 25 HP and 10 SP. With a maximum of 3 HP
  // the quarter rounds down to 0, so the member stays down although its SP still rises.
  const Case cases[] = {
      {"standing: 60 % of each maximum", 5, 10, 4, 100, 70, 28, true},
      {"capped at the maximum", 10, 90, 40, 100, 100, 40, true},
      {"fallen: a quarter", 15, 0, 0, 100, 25, 10, true},
      {"fallen with 3 HP stays fallen", 5, 0, 0, 3, 0, 10, true},
      {"not after the fourth win", 4, 10, 4, 100, 10, 4, false},
      {"not before the first wave", 0, 10, 4, 100, 10, 4, false},
  };
  for (const Case& c : cases) {
    // Members A and D take the case; B and C stand at full HP, so that the
    // party never falls as a whole.
    for (int slot = 0; slot < 4; ++slot) {
      const bool tried = slot == 0 || slot == 3;
      At(slot).maxHp = c.maxHp;
      At(slot).hp = tried ? c.hp : c.maxHp;
      At(slot).sp = c.sp;
    }
    battle_->wins = c.wins;
    battle_->phase = CBattleMain::kPhaseWaveSetUp;
    // Sounds left from the case before are dropped, so that only the set-up frame is judged.
    TakeSounds();
    Frame();
    ASSERT_EQ(battle_->phase, CBattleMain::kPhaseWaveBanner) << c.what;
    EXPECT_EQ(At(0).hp, c.expectedHp) << c.what;
    EXPECT_EQ(At(3).sp, c.expectedSp) << c.what;
    const std::vector<std::string> sounds = TakeSounds();
    EXPECT_EQ(sounds == std::vector<std::string>{"heal"}, c.expectedSound) << c.what;
  }
}

TEST_F(BattleEndTest, TheRestoringWaitsForTheNextWaveNotTheVictoryBanner) {
  MakeTiers(8);
  SortieToFirstCommand(CBattleMain::kEndlessStage, Party());
  // With four wins already counted, felling this wave makes the fifth, the one that earns a
  // restoring.
  battle_->wins = 4;
  At(0).hp = 10;
  FellEnemies();
  ASSERT_TRUE(RunUntilPhase(CBattleMain::kPhaseWaveSetUp));
  EXPECT_EQ(battle_->wins, 5);
  EXPECT_EQ(At(0).hp, 10) << "unchanged through the fifth victory banner";
  Frame();
  EXPECT_EQ(At(0).hp, 70);
}

TEST_F(BattleEndTest, SortiesWithNothingToFightGoHomeWithoutReward) {
  struct Case {
    const char* what;
    int tiers;            // for the corridor
    bool emptyFirstTier;  //
    int stageIndex;       // -1: a stage without waves
  };
  const Case cases[] = {
      {"a stage without waves", 0, false, -1},
      {"a stage index outside the table", 0, false, 42},
      {"a corridor without tiers", 0, false, CBattleMain::kEndlessStage},
      {"a corridor tier without enemies", 8, true, CBattleMain::kEndlessStage},
  };
  for (const Case& c : cases) {
    MakeTiers(c.tiers);
    // A sortie starts with 0 wins and so draws on tier 0; emptying that one is enough, though
    // seven others still hold enemies.
    if (c.emptyFirstTier) battle_->endlessTiers[0].clear();
    int stage = c.stageIndex;
    if (stage == -1) stage = AddStage({});
    state_.money = 400;
    state_.sceneId = kSceneBattle;
    // The helper that runs to the first command cannot be used, since these sorties never ask for
    // one.
    Sortie(stage, Party());
    int frames = 0;
    while (state_.sceneId == kSceneBattle && frames < 1000) {
      Frame();
      ++frames;
      if (frames == 1) {
        EXPECT_EQ(Banner(), "帰還します…。") << c.what;
      }
    }
    EXPECT_EQ(state_.sceneId, kSceneHome) << c.what;
    // The first frame finds nothing to fight and shows the farewell; 60 more pass before home.
    EXPECT_EQ(frames, 61) << c.what;
    EXPECT_EQ(state_.money, 400) << c.what;
    EXPECT_EQ(battle_->combatants.size(), 4u) << c.what;
  }
}

TEST_F(BattleEndTest, NothingOfASortieSurvivesIntoTheNext) {
  // Two waves are needed, so that a win can be counted without ending the stage.
  const int stage = AddStage({{Enemy()}, {Enemy()}});
  SortieToFirstCommand(stage, Party());
  At(0).hp = 0;
  At(1).sp = 3;
  At(2).defenceBuff = -3;
  FellEnemies();
  ASSERT_TRUE(RunUntilPhase(CBattleMain::kPhaseWaveBanner));
  ASSERT_EQ(battle_->wins, 1);
  // An effect added by hand stands for a damage number still on screen when the next sortie
  // begins.
  battle_->numberEffects.push_back(std::make_unique<CNumberEffect>());

  SortieToFirstCommand(stage, Party());
  EXPECT_EQ(battle_->wins, 0);
  EXPECT_EQ(At(0).hp, 100);
  EXPECT_EQ(At(1).sp, 50);
  EXPECT_EQ(At(2).defenceBuff, 0);
  EXPECT_TRUE(battle_->numberEffects.empty());
  EXPECT_EQ(Banner(), "Aはどうする?");
}

TEST_F(BattleEndTest, AWaveOfMoreThanFourEnemiesFightsThemAll) {
  struct Case {
    int enemies;
    int expectedRowX;
    std::vector<int> expectedXs;
  };
  // The row starts at 320 - 75 * (enemies - 1): five give 20, and six give -55, so the outer ones
  // may stand partly or wholly off the screen.
  const Case cases[] = {
      {1, 320, {320}},
      {4, 95, {95, 245, 395, 545}},
      {5, 20, {20, 170, 320, 470, 620}},
      {6, -55, {-55, 95, 245, 395, 545, 695}},
  };
  for (const Case& c : cases) {
    std::vector<const CharactorData*> wave;
    const char* names[] = {"E1", "E2", "E3", "E4", "E5", "E6"};
    for (int i = 0; i < c.enemies; ++i) wave.push_back(Enemy(names[i]));
    const int stage = AddStage({wave});
    SortieToFirstCommand(stage, Party());
    ASSERT_EQ(battle_->combatants.size(), static_cast<std::size_t>(4 + c.enemies)) << c.enemies;
    EXPECT_EQ(battle_->enemyRowX, c.expectedRowX) << c.enemies;
    std::vector<int> xs;
    for (int slot = 4; slot < 4 + c.enemies; ++slot) {
      xs.push_back(At(slot).x);
      EXPECT_EQ(At(slot).y, 220);
      EXPECT_EQ(At(slot).name, names[slot - 4]);
    }
    EXPECT_EQ(xs, c.expectedXs) << c.enemies;
  }
}

TEST_F(BattleEndTest, ANewSortieLeavesNoPointerToTheReleasedCombatants) {
  // The last sortie ended in the middle of an action, its queue still full.
  Stats sturdy{1000, 0, 1, 0, 0, 0, 1, 0};
  const int stage = AddStage({{Record("E", sturdy, true)}});
  SortieToFirstCommand(stage, Party());
  // The basic attack names "slash" as its effect, so a one-frame sprite of that name gives the
  // action an animation to show on its target.
  battle_->sprites.push_back(std::make_unique<CSprite>());
  battle_->sprites.back()->name = "slash";
  battle_->sprites.back()->frameCount = 1;
  for (int i = 0; i < 4; ++i) {
    Frame({kKeyZ});
    Frame({kKeyZ});
  }
  ASSERT_TRUE(RunUntilPhase(CBattleMain::kPhaseAction));
  for (int frame = 0; frame < 20; ++frame) Frame();
  ASSERT_FALSE(battle_->actionQueue.empty());
  ASSERT_NE(battle_->shownTarget, nullptr);

  const auto party = Party();
  // Start is left out on purpose: preparing alone replaces the combatants, so it must also drop
  // the queue and the shown target that pointed at them.
  battle_->PrepareSortie(stage, party[0], party[1], party[2], party[3]);
  EXPECT_TRUE(battle_->actionQueue.empty());
  EXPECT_EQ(battle_->shownTarget, nullptr);
  // Drawing before the next Start reads the queue and the shown target.
  battle_->DrawBattle();
}

}  // namespace
}  // namespace battle_test
