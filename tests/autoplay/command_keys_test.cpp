// The auto-player enters its commands through the battle's own menus: one
// key a frame until the member's action and target are the ones meant.
#include <string>
#include <vector>

#include "autoplay/autoplay_fixture.h"
#include "tools/autoplay/keys.h"

namespace autoplay_test {
namespace {

// Drives a real battle with the keys that NextCommandKey chooses and checks the action and target
// that the first companion ends up with. Each case starts a new hand-made battle, places the
// menus, then feeds one key per frame until commandIndex moves on. The last test looks at
// KeyPresser alone, through the headless keyboard state.
class CommandKeysTest : public HandMadeBattle {
 protected:
  void SetUp() override {
    HandMadeBattle::SetUp();
    AddSampleSpells();
  }
};

struct EntryCase {
  const char* what;
  BattleCommand command;
  const char* spellId;
  int targetSlot;  // -1: no target (all)
  int fallenSlot;  // an enemy felled before the entry, or -1
  // Where the menus stand when the entry begins.
  int inSpellList, cursor;
};

TEST_F(CommandKeysTest, EntersTheMeantCommandThroughTheMenus) {
  Stats member;
  member.spells = {"fire", "blaze", "heal", "gbreak", "warcry"};  // entry 3: row 1, column 1
  Stats enemy;
  enemy.hp = 900;
  // A command pairs an index into member.spells with a combatant slot. Companions hold slots 0 to
  // 3 and the enemies follow from 4, so {3, 4} is gbreak on the first enemy.
  const std::vector<EntryCase> cases = {
      {"basic attack on the last enemy", {BattleCommand::kBasicAttack, 6}, "fight", 6, -1, 0, 0},
      {"first spell on the middle enemy", {0, 5}, "fire", 5, -1, 0, 0},
      {"a heal on a comrade", {2, 2}, "heal", 2, -1, 0, 0},
      {"the second column of the second row", {3, 4}, "gbreak", 4, -1, 0, 0},
      {"the third row, all targets", {4, BattleCommand::kAllTargets}, "warcry", -1, -1, 0, 0},
      {"an all-target attack", {1, BattleCommand::kAllTargets}, "blaze", -1, -1, 0, 0},
      {"past a fallen enemy", {0, 6}, "fire", 6, 5, 0, 0},
      {"from the spell list back to the basic attack",
       {BattleCommand::kBasicAttack, 4},
       "fight",
       4,
       -1,
       1,
       3},
      {"from the spell list's last row up to its first", {0, 4}, "fire", 4, -1, 1, 4},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The test framework sets the fixture up once per test, so each case rebuilds it by hand;
    // otherwise commandIndex and the menus would carry over.
    TearDown();
    SetUp();
    Fight({member}, {enemy, enemy, enemy});
    if (c.fallenSlot >= 0) At(c.fallenSlot).hp = 0;
    if (c.inSpellList != 0) {
      Frame(kKeyDown);
      Frame(kKeyZ);
      ASSERT_EQ(battle_->inSpellList, 1);
      battle_->cursor = c.cursor;
    }
    int frames = 0;
    // The key is worked out anew from the battle's state each frame. The limit of 60 ends the loop
    // if the entry never completes.
    for (; frames < 60 && battle_->commandIndex == 0; ++frames) Frame(NextCommandKey(*battle_, c.command));
    ASSERT_EQ(battle_->commandIndex, 1) << "the entry did not finish";
    EXPECT_EQ(At(0).action, FindSpell(state_, c.spellId));
    // Compares addresses, so an identical enemy in another slot does not pass; a command for all
    // targets leaves the target null.
    EXPECT_EQ(At(0).target, c.targetSlot < 0 ? nullptr : &At(c.targetSlot));
    EXPECT_LE(frames, 8);
  }
}

TEST_F(CommandKeysTest, NoKeyOutsideCommandEntry) {
  Fight({Stats{}}, {Stats{}});
  // The command itself would be valid at the prompt, so only the phase can be the reason for no
  // key.
  battle_->phase = CBattleMain::kPhaseActionPause;
  EXPECT_EQ(NextCommandKey(*battle_, BattleCommand{BattleCommand::kBasicAttack, 4}), 0);
}

TEST_F(CommandKeysTest, AKeyWantedTwiceRunningIsLetUpInBetween) {
  KeyPresser keys;
  auto& input = kit::testing::HeadlessInput().keys;
  // Each step pairs the key asked for with the keys then held. A different key goes down at once,
  // and an idle step already counts as the release.
  const std::vector<std::pair<int, std::vector<int>>> steps = {{kKeyZ, {kKeyZ}}, {kKeyZ, {}},
                                                               {kKeyZ, {kKeyZ}}, {kKeyDown, {kKeyDown}},
                                                               {0, {}},          {kKeyDown, {kKeyDown}}};
  int step = 0;
  for (const auto& [pressed, down] : steps) {
    keys.Press(pressed);
    for (int key : {kKeyZ, kKeyX, kKeyUp, kKeyDown, kKeyLeft, kKeyRight}) {
      const bool expected = std::find(down.begin(), down.end(), key) != down.end();
      EXPECT_EQ(input[static_cast<std::size_t>(key)] != 0, expected) << "step " << step << " key " << key;
    }
    ++step;
  }
}

}  // namespace
}  // namespace autoplay_test
