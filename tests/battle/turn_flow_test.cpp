// The battle's state machine: command entry with its keys and sounds, target
// selection, the speed order and the timing of a turn, and the music of the
// last wave.
#include <map>

#include "tests/battle/battle_fixture.h"

namespace battle_test {
namespace {

using Phase = int;

// Follows the battle from the wave banner through command entry, target choice and the queue of
// actions to the end of a turn. Tests press keys frame by frame and read the phase, cursors,
// banner and sounds; where only one step matters they set the phase, queue or timer directly and
// run a single frame. Slots tie it together: a full party takes 0 to 3 and the enemies come after,
// and the target cursor, the command index and the order of equal speeds all count in them.
class TurnFlowTest : public BattleTest {
 protected:
  // A stage of one wave of the given enemies (a sturdy one by default).
  int OneWaveStage(int enemies = 1, Stats stats = Stats{1000, 0, 1, 0, 0, 0, 1, 0}) {
    // At most six enemies can be asked for, as there are six names.
    std::vector<const CharactorData*> wave;
    const char* names[] = {"E1", "E2", "E3", "E4", "E5", "E6"};
    for (int i = 0; i < enemies; ++i) wave.push_back(Record(names[i], stats, true));
    return AddStage({wave});
  }
  // Z on "たたかう", then Z on the target the cursor starts on.
  void Fight() {
    // Two presses are needed because the first only opens target selection. The command cursor
    // must be on its first entry, and the blow goes to the first enemy standing.
    Frame({kKeyZ});
    Frame({kKeyZ});
  }
};

TEST_F(TurnFlowTest, ATurnRunsEveryActionInEightyTwoFrames) {
  const int stage = OneWaveStage();
  SortieToFirstCommand(stage, Party({Stats{1000, 10, 1, 0, 0, 0, 5, 0}}));
  EXPECT_EQ(Banner(), "Aはどうする?");
  for (const char* next : {"B", "C", "D"}) {
    Fight();
    EXPECT_EQ(Banner(), std::string(next) + "はどうする?");
  }
  Fight();
  EXPECT_EQ(battle_->phase, CBattleMain::kPhaseActionPause);
  EXPECT_EQ(Banner(), "");
  // The key sounds of command entry are dropped before the timing starts.
  TakeSounds();

  // Record when each action starts, when its sound plays and when it hits.
  std::vector<int> starts;
  std::vector<std::string> messages;
  std::vector<int> soundFrames;
  std::vector<int> hitFrames;
  int enemyHp = At(4).hp;
  int frame = 0;
  // Frame 0 is the first after command entry. With actions starting at 20, 102, 184, 266 and 348,
  // the next command prompt comes on frame 430; the limit of 600 only stops a battle that hangs.
  for (; frame < 600 && !(battle_->phase == CBattleMain::kPhaseCommand); ++frame) {
    const Phase before = battle_->phase;
    Frame();
    // An action starts on the frame that turns the pause into the start phase, which is also when
    // its message appears.
    if (before == CBattleMain::kPhaseActionPause && battle_->phase == CBattleMain::kPhaseActionStart) {
      starts.push_back(frame);
      messages.push_back(Banner());
    }
    for (const std::string& sound : TakeSounds()) {
      if (sound == "punch") soundFrames.push_back(frame);
    }
    // Only the enemy's HP is watched, so the enemy's own blow gives a fifth sound but no fifth
    // hit.
    if (At(4).hp != enemyHp) {
      hitFrames.push_back(frame);
      enemyHp = At(4).hp;
    }
  }
  EXPECT_EQ(messages, (std::vector<std::string>{"Aのたたかう!", "Bのたたかう!", "Cのたたかう!",
                                                "Dのたたかう!", "E1のたたかう!"}));
  ASSERT_EQ(starts.size(), 5u);
  EXPECT_EQ(starts[0], 20) << "the first action waits 20 frames";
  // The 82 frames are 61 from the start to the hit and 21 more until the next action starts.
  for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_EQ(starts[i] - starts[i - 1], 82);
  ASSERT_EQ(soundFrames.size(), 5u);
  ASSERT_EQ(hitFrames.size(), 4u) << "the enemy is hit by the four members";
  for (std::size_t i = 0; i < hitFrames.size(); ++i) {
    EXPECT_EQ(soundFrames[i] - starts[i], 16) << "the sound on the 15th frame of the action";
    EXPECT_EQ(hitFrames[i] - starts[i], 61) << "the hit on the 60th";
  }
  // After the last action, 21 frames and the next turn asks A again.
  EXPECT_EQ(frame - 1 - starts.back(), 82);
  EXPECT_EQ(Banner(), "Aはどうする?");
  EXPECT_EQ(battle_->commandIndex, 0);
  EXPECT_EQ(battle_->cursorCount, 2);
  EXPECT_EQ(battle_->targetCursor, 0) << "the last target of the turn is forgotten";
}

TEST_F(TurnFlowTest, TheWaveBannerStandsNinetyFrames) {
  const int stage = OneWaveStage();
  Sortie(stage, Party());
  int bannerFrames = 0;
  // The set-up frame already ends in the banner phase and counts as the first of the 90; the 91st
  // frame opens command entry.
  while (battle_->phase != CBattleMain::kPhaseCommand && bannerFrames < 200) {
    Frame();
    if (battle_->phase == CBattleMain::kPhaseWaveBanner) {
      ++bannerFrames;
      EXPECT_EQ(Banner(), "BATTLE   ");
    }
  }
  EXPECT_EQ(bannerFrames, 90);
  EXPECT_EQ(Banner(), "Aはどうする?");
}

TEST_F(TurnFlowTest, SpellsArePaidWhenTheActionStartsEvenBelowZero) {
  const CSpell& fire = AddSpell("ファイア", "fire1", 4, "fire", 0.0f, 1.0f, false);
  const CSpell& drain = AddSpell("ドレイン", "drain", 7, "dark", 0.0f, 1.0f, false);
  const int stage = OneWaveStage();
  SortieToFirstCommand(stage, Party());
  struct Case {
    const char* what;
    int actor;
    const CSpell* spell;
    int sp;
    int expectedSp;
  };
  // The cost is subtracted without a floor: 10 - 4 = 6 for a member, 0 - 7 = -7 and -3 - 7 = -10
  // for an enemy. Members are kept from overspending earlier, in the spell list.
  const Case cases[] = {
      {"a member pays the cost", 0, &fire, 10, 6},
      {"a member may pay all it has", 1, &fire, 4, 0},
      {"the basic attack is free", 2, FindSpell(state_, "fight"), 10, 10},
      {"an enemy pays the cost", 4, &drain, 20, 13},
      {"an enemy without SP goes below 0", 4, &drain, 0, -7},
      {"and further below", 4, &drain, -3, -10},
  };
  for (const Case& c : cases) {
    CBattleChara& actor = At(c.actor);
    actor.sp = c.sp;
    actor.action = c.spell;
    // Members aim at the first enemy and the enemy at the first member.
    actor.target = &At(c.actor < 4 ? 4 : 0);
    battle_->phase = CBattleMain::kPhaseActionPause;
    battle_->actionQueue = {&actor};
    // The pause before an action is 20 frames, so with the timer already there the next frame
    // starts it.
    battle_->actionTimer = 20;
    Frame();
    ASSERT_EQ(battle_->phase, CBattleMain::kPhaseActionStart) << c.what;
    EXPECT_EQ(actor.sp, c.expectedSp) << c.what;
  }
}

TEST_F(TurnFlowTest, TheTargetCursorStartsOnTheFirstStandingCombatant) {
  AddSpell("ヒール", "heal1", 0, "heal", 0.0f, 1.0f, false);
  Stats healer;
  healer.spells = {"heal1"};
  struct Case {
    const char* what;
    std::vector<int> fallen;
    bool heal;
    int expectedCursor;
  };
  const Case cases[] = {
      {"the first enemy stands", {}, false, 4},
      {"over a fallen first enemy", {4}, false, 5},
      {"over two fallen enemies", {4, 5}, false, 6},
      {"a heal starts on the first member", {}, true, 0},
      {"a heal over a fallen first member", {0}, true, 1},
  };
  for (const Case& c : cases) {
    const int stage = OneWaveStage(3);
    SortieToFirstCommand(stage, Party({healer}));
    // The members fall after the prompt is up; the empty frame that follows lets the battle pass
    // over a fallen A before any key is pressed.
    for (int slot : c.fallen) At(slot).hp = 0;
    Frame();
    if (c.heal) {
      // The second command entry opens the spell list, where the heal is the only spell; the press
      // after this block picks it.
      Frame({kKeyDown});
      Frame({kKeyZ});
    }
    Frame({kKeyZ});
    ASSERT_EQ(battle_->phase, CBattleMain::kPhaseTarget) << c.what;
    EXPECT_EQ(battle_->targetCursor, c.expectedCursor) << c.what;
    Frame({kKeyZ});
    // Confirming moves command entry on by one, so the member who chose is the one before. With A
    // fallen, B chooses and the index stands at 2.
    EXPECT_EQ(At(battle_->commandIndex - 1).target, &At(c.expectedCursor)) << c.what;
  }
}

TEST_F(TurnFlowTest, AFallenTargetIsReplacedAtOnceNotOnlyOnTheHit) {
  const int stage = OneWaveStage(2);
  SortieToFirstCommand(stage, Party());
  At(0).action = FindSpell(state_, "fight");
  At(0).target = &At(4);
  // A queue of one leaves out the other members and the enemies, so nobody else can change the
  // target.
  battle_->actionQueue = {&At(0)};
  battle_->phase = CBattleMain::kPhaseActionStart;
  Frame();
  for (int frame = 0; frame < 10; ++frame) Frame();
  ASSERT_EQ(battle_->shownTarget, &At(4));
  At(4).hp = 0;  // fallen to someone else's blow while the action runs
  Frame();
  // The timer still running shows that the change came before the hit was due.
  ASSERT_GT(battle_->actionTimer, 0);
  EXPECT_EQ(At(0).target, &At(5));
  EXPECT_EQ(battle_->shownTarget, &At(5)) << "the animation already plays on the new target";
}

TEST_F(TurnFlowTest, SpeedOrderIsDescendingAndKeepsSlotOrderOnTies) {
  struct Case {
    const char* what;
    std::vector<int> speeds;  // slots 0 to 5: A, B, C, D, E1, E2
    std::vector<int> speedBuffs;
    std::string expected;
  };
  // Speed and speed level are added: D with 5 + 1 ties with E1 at 6 and goes first because its
  // slot is lower, while A with 5 - 2 = 3 falls behind enemies with 4.
  const Case cases[] = {
      {"all equal: slot order", {5, 5, 5, 5, 5, 5}, {0, 0, 0, 0, 0, 0}, "A B C D E1 E2 "},
      {"fastest first", {1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 0, 0}, "E2 E1 D C B A "},
      {"a speed level counts one for one", {5, 5, 5, 5, 6, 5}, {0, 0, 0, 1, 0, 0}, "D E1 A B C E2 "},
      {"a lowered level", {5, 5, 5, 5, 4, 4}, {-2, 0, 0, 0, 0, 0}, "B C D E1 E2 A "},
      {"equal enemies act left to right", {1, 1, 1, 1, 9, 9}, {0, 0, 0, 0, 0, 0}, "E1 E2 A B C D "},
  };
  const int stage = OneWaveStage(2);
  SortieToFirstCommand(stage, Party());
  for (const Case& c : cases) {
    for (int slot = 0; slot < 6; ++slot) {
      At(slot).speed = c.speeds[static_cast<std::size_t>(slot)];
      At(slot).speedBuff = c.speedBuffs[static_cast<std::size_t>(slot)];
    }
    battle_->phase = CBattleMain::kPhaseCommand;
    // An index past the last member means that all commands are in, so the next frame sorts the
    // queue at once.
    battle_->commandIndex = 4;
    Frame();
    ASSERT_EQ(battle_->phase, CBattleMain::kPhaseActionPause);
    std::string order;
    for (const CBattleChara* chara : battle_->actionQueue) order += chara->name + " ";
    EXPECT_EQ(order, c.expected) << c.what;
  }
}

TEST_F(TurnFlowTest, CommandListKeysAndTheSkipOfFallenMembers) {
  const int stage = OneWaveStage();
  SortieToFirstCommand(stage, Party());
  struct Step {
    int key;
    int expectedCursor;
    std::vector<std::string> expectedSounds;
  };
  // The list has only two entries, so up and down both lead to the other one.
  const Step steps[] = {
      {kKeyUp, 1, {"key"}},    // wraps to the last entry
      {kKeyUp, 0, {"key"}},    //
      {kKeyDown, 1, {"key"}},  //
      {kKeyDown, 0, {"key"}},  // wraps to the first
      {kKeyX, 0, {}},          // the first member cannot step back: no sound
  };
  for (const Step& step : steps) {
    Frame({step.key});
    EXPECT_EQ(battle_->cursor, step.expectedCursor);
    EXPECT_EQ(TakeSounds(), step.expectedSounds);
  }
  EXPECT_EQ(battle_->commandIndex, 0);

  // X steps back to the previous member.
  Fight();
  EXPECT_EQ(Banner(), "Bはどうする?");
  // Moving the cursor off the first entry makes its return to 0 visible when X steps back.
  Frame({kKeyDown});
  TakeSounds();
  Frame({kKeyX});
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"x"}));
  EXPECT_EQ(battle_->commandIndex, 0);
  EXPECT_EQ(battle_->cursor, 0);
  EXPECT_EQ(Banner(), "Aはどうする?");

  // A fallen member gets no command and cannot be stepped back to.
  At(2).hp = 0;
  Fight();
  Fight();
  EXPECT_EQ(Banner(), "Dはどうする?") << "C has fallen";
  EXPECT_EQ(battle_->commandIndex, 3);
  Frame({kKeyDown});
  TakeSounds();
  // X looks only at the member just before. As C has fallen, D keeps the turn instead of passing
  // it back to B, yet the cursor is reset and the sound plays.
  Frame({kKeyX});
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"x"}));
  EXPECT_EQ(battle_->cursor, 0);
  EXPECT_EQ(battle_->commandIndex, 3);
  EXPECT_EQ(Banner(), "Dはどうする?");
  Fight();
  EXPECT_EQ(battle_->phase, CBattleMain::kPhaseActionPause);
  EXPECT_EQ(At(1).target, &At(4));
  EXPECT_EQ(At(3).action, FindSpell(state_, "fight"));
}

TEST_F(TurnFlowTest, SpellListMovesInTwoColumnsAndChecksTheCost) {
  AddSpell("ファイア", "fire1", 5, "fire", 0.0f, 1.0f, false, "", "", "fire text");
  AddSpell("ヒール", "heal1", 5, "heal", 0.0f, 1.0f, false, "", "", "heal text");
  AddSpell("ストーム", "storm", 5, "none", 0.0f, 1.0f, true, "", "", "storm text");
  // The cost of 999 is far above a member's 50 SP, which makes this the one spell that cannot be
  // chosen.
  AddSpell("メテオ", "meteor", 999, "fire", 0.0f, 1.0f, false, "", "", "meteor text");
  Stats caster;
  caster.spells = {"fight", "fire1", "heal1", "storm", "meteor"};
  const int stage = OneWaveStage();
  SortieToFirstCommand(stage, Party({caster}));

  Frame({kKeyDown});
  Frame({kKeyZ});
  EXPECT_EQ(battle_->inSpellList, 1);
  EXPECT_EQ(battle_->cursorCount, 5);
  TakeSounds();
  struct Step {
    int key;
    int expectedCursor;
  };
  // Entries: 0 1 / 2 3 / 4.
  const Step steps[] = {{kKeyDown, 2},  {kKeyDown, 4}, {kKeyDown, 4}, {kKeyRight, 4}, {kKeyUp, 2},
                        {kKeyRight, 3}, {kKeyLeft, 2}, {kKeyUp, 0},   {kKeyUp, 0},    {kKeyLeft, 1}};
  for (const Step& step : steps) {
    Frame({step.key});
    EXPECT_EQ(battle_->cursor, step.expectedCursor);
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"key"})) << "every move sounds, even a refused one";
  }
  // The description is read after one more frame without keys; the cursor stands on entry 1, the
  // fire spell.
  Frame();
  EXPECT_EQ(Banner(), "fire text");

  // Too expensive: nothing happens, no sound.
  Frame({kKeyLeft});
  Frame({kKeyDown});
  Frame({kKeyDown});
  ASSERT_EQ(battle_->cursor, 4);
  TakeSounds();
  Frame({kKeyZ});
  EXPECT_EQ(battle_->phase, CBattleMain::kPhaseCommand);
  EXPECT_EQ(battle_->inSpellList, 1);
  EXPECT_TRUE(TakeSounds().empty());

  // A heal starts its target cursor on the party.
  Frame({kKeyUp});
  Frame({kKeyZ});
  EXPECT_EQ(battle_->phase, CBattleMain::kPhaseTarget);
  EXPECT_EQ(battle_->targetCursor, 0);
  // X in target selection goes back to the spell list.
  Frame({kKeyX});
  EXPECT_EQ(battle_->phase, CBattleMain::kPhaseCommand);
  EXPECT_EQ(battle_->inSpellList, 1);

  // An all-target spell ends the member's command entry at once.
  Frame({kKeyRight});
  ASSERT_EQ(battle_->cursor, 3);
  TakeSounds();
  Frame({kKeyZ});
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"key"}));
  // A spell on all needs no target, so the member's target stays null and target selection is left
  // out.
  EXPECT_EQ(At(0).target, nullptr);
  EXPECT_EQ(At(0).action, FindSpell(state_, "storm"));
  EXPECT_EQ(battle_->commandIndex, 1);
  EXPECT_EQ(battle_->phase, CBattleMain::kPhaseCommand);
  EXPECT_EQ(battle_->inSpellList, 0);
  EXPECT_EQ(battle_->cursorCount, 2);
  EXPECT_EQ(Banner(), "Bはどうする?");

  // X in the spell list goes back to the command list.
  Frame({kKeyDown});
  Frame({kKeyZ});
  TakeSounds();
  Frame({kKeyX});
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"x"}));
  EXPECT_EQ(battle_->inSpellList, 0);
  EXPECT_EQ(battle_->cursorCount, 2);
  EXPECT_EQ(Banner(), "Bはどうする?");
}

TEST_F(TurnFlowTest, SpellListsThatCannotBeUsed) {
  Stats silent;
  silent.spells = {};
  Stats broken;
  broken.spells = {"nothing"};
  const int stage = OneWaveStage();
  SortieToFirstCommand(stage, Party({silent, broken, Stats{}, Stats{}}));

  // No spells: the list stays closed and the refusal sounds.
  Frame({kKeyDown});
  TakeSounds();
  Frame({kKeyZ});
  EXPECT_EQ(battle_->inSpellList, 0);
  EXPECT_EQ(battle_->cursorCount, 2);
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"x"}));
  // The refusal leaves the cursor on the spell entry; it has to go back up before the basic attack
  // can be chosen.
  Frame({kKeyUp});
  Fight();

  // A spell id that names nothing: no description, Z does nothing.
  Frame({kKeyDown});
  Frame({kKeyZ});
  ASSERT_EQ(battle_->inSpellList, 1);
  TakeSounds();
  // The list has a single entry, so no direction has anywhere to go.
  for (int key : {kKeyRight, kKeyDown, kKeyUp}) Frame({key});
  EXPECT_EQ(battle_->cursor, 0);
  Frame({kKeyZ});
  EXPECT_EQ(Banner(), "");
  EXPECT_EQ(battle_->phase, CBattleMain::kPhaseCommand);
  // The index still names B, so the press used up nobody's turn.
  EXPECT_EQ(battle_->commandIndex, 1);
}

TEST_F(TurnFlowTest, TargetCursorCyclesWithinItsSideAndSkipsTheFallen) {
  const int stage = OneWaveStage(3);
  SortieToFirstCommand(stage, Party());
  // One combatant falls on each side, so that both have a gap to jump: slot 5 among the enemies
  // and slot 2 in the party.
  At(5).hp = 0;
  At(2).hp = 0;
  Frame({kKeyZ});
  ASSERT_EQ(battle_->phase, CBattleMain::kPhaseTarget);
  ASSERT_EQ(battle_->targetCursor, 4);
  TakeSounds();
  struct Step {
    int key;
    int expectedCursor;
    bool sounds;
  };
  // Left and right stay within a side and wrap there, while up and down change sides and land on
  // the first one standing. A jump to the side the cursor is already on changes nothing and stays
  // silent.
  const Step steps[] = {
      {kKeyRight, 6, true},  // over the fallen E2
      {kKeyRight, 4, true},  // the enemy side wraps
      {kKeyLeft, 6, true},   //
      {kKeyLeft, 4, true},   //
      {kKeyDown, 0, true},   // jump to the party
      {kKeyDown, 0, false},  // already there: no sound
      {kKeyLeft, 3, true},   // the party side wraps
      {kKeyLeft, 1, true},   // over the fallen C
      {kKeyRight, 3, true},  //
      {kKeyRight, 0, true},  //
      {kKeyUp, 4, true},     // jump to the enemies
      {kKeyUp, 4, false},    //
  };
  for (const Step& step : steps) {
    Frame({step.key});
    EXPECT_EQ(battle_->targetCursor, step.expectedCursor);
    EXPECT_EQ(TakeSounds().size(), step.sounds ? 1u : 0u);
  }
  Frame();
  EXPECT_EQ(Banner(), "E1");
  Frame({kKeyDown});
  Frame({kKeyRight});
  Frame();
  EXPECT_EQ(Banner(), "B");
  // Any spell may be aimed at either side.
  Frame({kKeyZ});
  EXPECT_EQ(At(0).target, &At(1));
  EXPECT_EQ(Banner(), "Bはどうする?");
  // X goes back to the command list with the prompt.
  Frame({kKeyZ});
  TakeSounds();
  Frame({kKeyX});
  EXPECT_EQ(battle_->phase, CBattleMain::kPhaseCommand);
  EXPECT_EQ(Banner(), "Bはどうする?");
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"x"}));
}

TEST_F(TurnFlowTest, AFallenCombatantIsSkippedAndAWonWaveDropsTheRestOfTheTurn) {
  Stats weak{10, 0, 1, 0, 0, 0, 1, 0};
  const int stage = AddStage({{Record("E1", weak, true), Record("E2", weak, true)}});
  SortieToFirstCommand(stage, Party({Stats{1000, 10, 10, 0, 0, 0, 5, 0}}));
  // Every member picks E1. A's blow fells it, so C's action moves on to E2 and fells that one too,
  // which ends the wave.
  for (int i = 0; i < 4; ++i) Fight();  // A and B on E1, C and D (retargeted) on E2
  At(1).hp = 0;                         // B falls before its turn
  std::vector<std::string> messages;
  // The comparison relies on the phases of a turn being numbered below victory.
  while (battle_->phase < CBattleMain::kPhaseVictory) {
    const Phase before = battle_->phase;
    Frame();
    if (before == CBattleMain::kPhaseActionPause && battle_->phase == CBattleMain::kPhaseActionStart) {
      messages.push_back(Banner());
    }
  }
  EXPECT_EQ(messages, (std::vector<std::string>{"Aのたたかう!", "Cのたたかう!"}))
      << "B is skipped without a word; D's action and the enemies' are dropped";
  EXPECT_EQ(battle_->phase, CBattleMain::kPhaseVictory);
}

TEST_F(TurnFlowTest, TheLastWaveOfAStagePlaysItsOwnMusic) {
  Stats weak{1, 0, 1, 0, 0, 0, 1, 0};
  const CharactorData* enemy = Record("E", weak, true);
  struct Case {
    const char* what;
    int waves;  // 0: the corridor
    std::vector<int> musicAtEachWaveStart;
  };
  // Slot 0 holds battle1 and slot 1 battle2. The corridor has no last wave, so it stays on slot 0.
  const Case cases[] = {
      {"one wave: battle2 from its first command", 1, {1}},
      {"two waves: battle1, then battle2", 2, {0, 1}},
      {"the corridor keeps battle1", 0, {0, 0}},
  };
  for (const Case& c : cases) {
    int stage = CBattleMain::kEndlessStage;
    battle_->endlessTiers.clear();
    battle_->endlessTiers.emplace_back();
    battle_->endlessTiers.back().push_back(
        std::make_unique<CBattleChara>(MakeBattleChara(*enemy, 0, 0, true)));
    if (c.waves > 0) stage = AddStage(std::vector<std::vector<const CharactorData*>>(c.waves, {enemy}));
    Sortie(stage, Party());
    EXPECT_EQ(PlayingMusic(), 0) << c.what;
    std::vector<int> music;
    for (std::size_t wave = 0; wave < c.musicAtEachWaveStart.size(); ++wave) {
      kit::testing::SetRandomScript({0, 0});  // a corridor wave of one enemy
      ASSERT_TRUE(RunUntilPhase(CBattleMain::kPhaseWaveBanner));
      Frame();
      // The change comes with the first command and not with the banner, so until then the music
      // of the wave before must still play.
      EXPECT_EQ(PlayingMusic(), wave == 0 ? 0 : music.back()) << c.what << ": during the banner";
      ASSERT_TRUE(RunUntilPhase(CBattleMain::kPhaseCommand));
      music.push_back(PlayingMusic());
      // Felling the only enemy leads on to the next wave, if there is one.
      At(4).hp = 0;
      Frame();
    }
    EXPECT_EQ(music, c.musicAtEachWaveStart) << c.what;
  }
}

TEST_F(TurnFlowTest, APartyWithAMissingRecordFightsWithTheOthers) {
  const int stage = OneWaveStage(2);
  const auto party = Party();
  battle_->PrepareSortie(stage, party[0], party[1], nullptr, party[3]);
  battle_->Start();
  ASSERT_TRUE(RunUntilPhase(CBattleMain::kPhaseCommand));
  ASSERT_EQ(battle_->PartySlots(), 3);
  // The missing member leaves no gap: D moves up to slot 2, and the enemies take slots 3 and 4.
  ASSERT_EQ(battle_->combatants.size(), 5u);
  EXPECT_EQ(battle_->enemyRowX, 245) << "the row still holds two enemies centred";
  Frame({kKeyZ});
  EXPECT_EQ(battle_->targetCursor, 3) << "the enemies start after the three members";
  Frame({kKeyZ});
  Fight();
  Fight();
  EXPECT_EQ(battle_->phase, CBattleMain::kPhaseActionPause);
  EXPECT_EQ(battle_->actionQueue.size(), 5u);
  for (int slot = 0; slot < 3; ++slot) At(slot).hp = 0;
  Frame();
  EXPECT_EQ(battle_->phase, CBattleMain::kPhaseDefeat);

  // No member at all: the sortie is lost at once.
  battle_->PrepareSortie(stage, nullptr, nullptr, nullptr, nullptr);
  battle_->Start();
  Frame();
  EXPECT_EQ(battle_->phase, CBattleMain::kPhaseDefeat);
}

TEST_F(TurnFlowTest, WithoutTheBasicAttackTheMembersWhoChoseItAreSkipped) {
  const int stage = OneWaveStage();
  SortieToFirstCommand(stage, Party());
  // The table is emptied only after the prompt, so the attack can no longer be found when the
  // members choose it.
  state_.spellTable.clear();  // the data check refuses such data at start-up
  for (int i = 0; i < 4; ++i) Fight();
  ASSERT_EQ(battle_->phase, CBattleMain::kPhaseActionPause);
  EXPECT_EQ(At(0).action, nullptr);
  std::vector<std::string> messages;
  // Five full actions would need 430 frames. Reaching the next prompt within 200 shows that
  // skipped combatants do not take up the time of an action.
  for (int frame = 0; frame < 200 && battle_->phase != CBattleMain::kPhaseCommand; ++frame) {
    const Phase before = battle_->phase;
    Frame();
    if (before == CBattleMain::kPhaseActionPause && battle_->phase == CBattleMain::kPhaseActionStart) {
      messages.push_back(Banner());
    }
  }
  EXPECT_TRUE(messages.empty()) << "nobody has an action to perform";
  EXPECT_EQ(battle_->phase, CBattleMain::kPhaseCommand);
  EXPECT_EQ(Banner(), "Aはどうする?");
}

TEST_F(TurnFlowTest, AHugeDefenceOrSpiritDoesNotFreezeTheBattle) {
  // Each hit used to take one guard step per point of defence and of spirit:
  // minutes a hit. The blows still come to nothing.
  AddSpell("ファイア", "fire1", 0, "fire", 0.0f, 1.0f, false);
  // The two huge values are defence and spirit, so the physical and the magic blows both meet a
  // wall.
  Stats wall{1000, 0, 1, 2000000000, 0, 2000000000, 1, 0};
  const int stage = OneWaveStage(1, wall);
  Stats mixed;
  mixed.spells = {"fire1"};
  SortieToFirstCommand(stage, Party({Stats{}, mixed, Stats{}, Stats{}}));
  Fight();
  // B casts instead of striking: down to the spell entry, Z to open the list, Z on the fire spell
  // and Z on the target.
  Frame({kKeyDown});
  Frame({kKeyZ});
  Frame({kKeyZ});
  Frame({kKeyZ});
  Fight();
  Fight();
  ASSERT_EQ(battle_->phase, CBattleMain::kPhaseActionPause);
  ASSERT_EQ(At(1).action, FindSpell(state_, "fire1"));
  ASSERT_TRUE(RunUntilPhase(CBattleMain::kPhaseCommand));
  EXPECT_EQ(At(4).hp, 1000);
  // The four members act first (the enemy is slower) and each deals 0.
  ASSERT_GE(battle_->numberEffects.size(), 4u);
  // The effects are kept in the order of the blows, so the first four belong to the members.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(battle_->numberEffects[i]->value, 0) << i;
}

TEST_F(TurnFlowTest, AWaveOfFiveEnemiesTakesPartInEveryList) {
  const CSpell& storm = AddSpell("ストーム", "storm", 0, "none", 1.0f, 0.0f, true);
  Stats caster;
  caster.spells = {"storm"};
  const int stage = OneWaveStage(5);
  SortieToFirstCommand(stage, Party({caster}));
  ASSERT_EQ(battle_->combatants.size(), 9u);

  // The fifth enemy is drawn at the right edge.
  std::vector<int> drawnCentres;
  // This reads the drawing of the last frame run, in which each enemy picture is centred on its
  // place in the row.
  for (const auto& entry : Only(kit::testing::FrameTrace(), DrawKind::ImageRotated)) {
    if (entry.handle == enemyImage_) drawnCentres.push_back((entry.x1 + entry.x2) / 2);
  }
  EXPECT_EQ(drawnCentres, (std::vector<int>{20, 170, 320, 470, 620}));

  // The target cursor reaches it and wraps after it; the arrow stands over it.
  At(6).hp = 0;
  Frame({kKeyZ});
  ASSERT_EQ(battle_->targetCursor, 4);
  std::vector<int> cursors;
  for (int i = 0; i < 5; ++i) {
    Frame({kKeyRight});
    cursors.push_back(battle_->targetCursor);
  }
  EXPECT_EQ(cursors, (std::vector<int>{5, 7, 8, 4, 5}));
  Frame({kKeyLeft});
  Frame({kKeyLeft});
  ASSERT_EQ(battle_->targetCursor, 8);
  Frame();
  EXPECT_EQ(Banner(), "E5");
  // The trace is kept in a variable because the arrow found in it is a pointer into that list.
  const auto trace = kit::testing::FrameTrace();
  const DrawTraceEntry* arrow = FindText(trace, "↓");
  ASSERT_NE(arrow, nullptr);
  // The arrow is drawn from 15 left of the enemy's centre at 620.
  EXPECT_EQ(arrow->x1, 620 - 15);
  Frame({kKeyZ});
  EXPECT_EQ(At(0).target, &At(8));

  // Everybody is in the queue, and an attack on all hits every living enemy.
  for (int i = 1; i < 4; ++i) Fight();
  ASSERT_EQ(battle_->phase, CBattleMain::kPhaseActionPause);
  // All nine are queued, the fallen enemy in slot 6 included; the fallen are passed over only when
  // their turn comes.
  EXPECT_EQ(battle_->actionQueue.size(), 9u);
  At(0).action = &storm;
  At(0).target = nullptr;
  battle_->actionQueue = {&At(0)};
  // Older numbers are cleared, so that those left after the call belong to this one attack.
  battle_->numberEffects.clear();
  // Resolving directly skips the animation and applies the blow at once. With no target set, the
  // spell's own reach decides who is hit.
  battle_->ResolveAction();
  ASSERT_EQ(battle_->numberEffects.size(), 4u) << "four living enemies";
  EXPECT_EQ(battle_->numberEffects.back()->x, 620.0f);
  EXPECT_LT(At(8).hp, 1000);
}

}  // namespace
}  // namespace battle_test
