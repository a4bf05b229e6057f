// The auto-player's two policies on hand-made battles: which command each
// enters in a situation that has one sensible answer.
#include "tools/autoplay/policy.h"

#include <functional>
#include <string>
#include <vector>

#include "autoplay/autoplay_fixture.h"

namespace autoplay_test {
namespace {

// Checks what the auto-player decides on battles built by hand. Each row of a table starts a small
// fight, changes hit points or a comrade's command, asks ChooseCommand for one member's choice and
// compares it with the expected one; the choice itself is not carried out. Two further tests pin
// down the arithmetic, ExpectedAmount for a blow or a heal and CriticalChance for luck. The sample
// spells go in during set-up because the rows name spells by id as soon as they start a fight.
class PolicyTest : public HandMadeBattle {
 protected:
  void SetUp() override {
    HandMadeBattle::SetUp();
    AddSampleSpells();
  }
};

// Slots count the whole battlefield: the party starts at 0 and the first enemy stands at 4,
// however few members a row lists.
struct PolicyCase {
  const char* what;
  AutoplayPolicy policy;
  // May be shorter than the slots a row uses: some rows list one member yet touch slot 1 or 2, and
  // rely on Fight to fill those places.
  std::vector<Stats> party;
  std::vector<Stats> enemies;
  // Decides whether SP is worth saving: with the same 8 SP, fire and heal, a mage attacks when 2
  // waves are set and casts fire when there is 1.
  int waves;
  // Changes made to the battle after the first prompt (hp, sp, comrades'
  // commands).
  std::function<void(CBattleMain&, GameState&)> situation;
  int memberSlot;
  // The spell entry, then the target slot. The entry is an index into the member's own spells, so
  // {1, 2} with {"fire", "heal"} means a heal on slot 2.
  BattleCommand expected;
};

// The other stats keep their defaults. The rows lower sp to put a spell out of reach or make it
// worth saving.
Stats Mage(std::vector<std::string> spells, int magic = 20, int sp = 50) {
  Stats stats;
  stats.magic = magic;
  stats.sp = sp;
  stats.spells = std::move(spells);
  return stats;
}

Stats Enemy(int hp, std::string weakness = "none") {
  Stats stats;
  stats.hp = hp;
  stats.weakness = std::move(weakness);
  return stats;
}

// The loop calls every row's situation, and calling an empty std::function throws, so rows without
// changes need this.
const auto kNothing = [](CBattleMain&, GameState&) {};

TEST_F(PolicyTest, ChoosesTheSensibleCommand) {
  // Several rows form pairs that differ in one value, which shows the threshold between them: a
  // comrade at 30 hp gets a heal and one at 60 does not; an enemy of 9000 hp is worth a war cry
  // and one of 300 is not. Keep the partner in view when changing either.
  const std::vector<PolicyCase> cases = {
      {"basic: the first living enemy",
       AutoplayPolicy::kBasic,
       {Mage({"fire"})},
       {Enemy(100), Enemy(100)},
       1,
       [](CBattleMain& b, GameState&) { b.combatants[4]->hp = 0; },
       0,
       {BattleCommand::kBasicAttack, 5}},
      {"basic: never a spell, even a better one",
       AutoplayPolicy::kBasic,
       {Mage({"fire"}, 90)},
       {Enemy(900, "fire")},
       1,
       kNothing,
       0,
       {BattleCommand::kBasicAttack, 4}},
      {"smart: heals a member below half",
       AutoplayPolicy::kSmart,
       {Mage({"fire", "heal"})},
       {Enemy(5000)},
       1,
       [](CBattleMain& b, GameState&) { b.combatants[2]->hp = 30; },
       0,
       {1, 2}},
      {"smart: no heal it cannot afford",
       AutoplayPolicy::kSmart,
       {Mage({"heal"}, 20, 4)},
       {Enemy(5000)},
       1,
       [](CBattleMain& b, GameState&) { b.combatants[2]->hp = 30; },
       0,
       {BattleCommand::kBasicAttack, 4}},
      {"smart: no heal for a member above half",
       AutoplayPolicy::kSmart,
       {Mage({"fire", "heal"})},
       {Enemy(5000)},
       1,
       [](CBattleMain& b, GameState&) { b.combatants[2]->hp = 60; },
       0,
       {0, 4}},
      {"smart: the enemy weak to the spell",
       AutoplayPolicy::kSmart,
       {Mage({"fire"})},
       {Enemy(900), Enemy(900, "fire")},
       1,
       kNothing,
       0,
       {0, 5}},
      {"smart: all targets when several enemies stand",
       AutoplayPolicy::kSmart,
       {Mage({"fire", "blaze"})},
       {Enemy(900), Enemy(900), Enemy(900)},
       1,
       kNothing,
       0,
       {1, BattleCommand::kAllTargets}},
      {"smart: one target when one enemy stands",
       AutoplayPolicy::kSmart,
       {Mage({"fire", "blaze"})},
       {Enemy(900), Enemy(900), Enemy(900)},
       1,
       [](CBattleMain& b, GameState&) { b.combatants[4]->hp = b.combatants[6]->hp = 0; },
       0,
       {0, 5}},
      {"smart: fells the wounded enemy first",
       AutoplayPolicy::kSmart,
       {Stats{}},
       {Enemy(900), Enemy(900)},
       1,
       [](CBattleMain& b, GameState&) { b.combatants[5]->hp = 20; },
       0,
       {BattleCommand::kBasicAttack, 5}},
      {"smart: leaves an enemy its comrade fells to it",
       AutoplayPolicy::kSmart,
       {Stats{}},
       {Enemy(100), Enemy(900)},
       1,
       [](CBattleMain& b, GameState& s) {
         // Slot 0 already has its blow aimed at the enemy with 100 hp, so slot 1 should count that
         // enemy as felled and strike slot 5 instead.
         b.combatants[0]->action = FindSpell(s, "fight");
         b.combatants[0]->target = b.combatants[4].get();
       },
       1,
       {BattleCommand::kBasicAttack, 5}},
      {"smart: keeps SP for a heal before the last wave",
       AutoplayPolicy::kSmart,
       {Mage({"fire", "heal"}, 20, 8)},
       {Enemy(900)},
       2,
       kNothing,
       0,
       {BattleCommand::kBasicAttack, 4}},
      {"smart: paces its SP over the dungeon's waves",
       AutoplayPolicy::kSmart,
       {Mage({"fire"}, 20, 10)},
       {Enemy(900)},
       5,
       kNothing,
       0,
       {BattleCommand::kBasicAttack, 4}},
      {"smart: spends it on the last wave",
       AutoplayPolicy::kSmart,
       {Mage({"fire", "heal"}, 20, 8)},
       {Enemy(900)},
       1,
       kNothing,
       0,
       {0, 4}},
      {"smart: a war cry before a long fight",
       AutoplayPolicy::kSmart,
       {Mage({"warcry"}, 0)},
       {Enemy(9000)},
       1,
       kNothing,
       0,
       {0, BattleCommand::kAllTargets}},
      {"smart: no war cry for a wave about to fall",
       AutoplayPolicy::kSmart,
       {Mage({"warcry"}, 0)},
       {Enemy(300)},
       1,
       kNothing,
       0,
       {BattleCommand::kBasicAttack, 4}},
      {"smart: no second war cry in one turn",
       AutoplayPolicy::kSmart,
       {Mage({"warcry"}, 0)},
       {Enemy(9000)},
       1,
       [](CBattleMain& b, GameState& s) {
         // The cry is entered but not yet cast, so the policy has to find it in the comrade's
         // pending action.
         b.combatants[0]->action = FindSpell(s, "warcry");
         b.combatants[0]->target = nullptr;
       },
       1,
       {BattleCommand::kBasicAttack, 4}},
  };
  for (const PolicyCase& c : cases) {
    SCOPED_TRACE(c.what);
    // GoogleTest has run SetUp before this body and runs TearDown after it, so each row tears down
    // first. That keeps the calls paired and stops one row's hp or commands from reaching the
    // next.
    TearDown();
    SetUp();
    Fight(c.party, c.enemies, c.waves);
    // Must follow Fight, which prepares the battle being edited, and precede ChooseCommand, which
    // reads the result.
    c.situation(*battle_, state_);
    const BattleCommand chosen = ChooseCommand(c.policy, *battle_, state_, c.memberSlot);
    EXPECT_EQ(chosen.spellEntry, c.expected.spellEntry);
    EXPECT_EQ(chosen.targetSlot, c.expected.targetSlot);
  }
}

// Each row moves one term of the formula. Attack 10 gives 10 × 16.5 = 165, defence 2 leaves 165 ×
// 0.875 × 0.875, about 126.3, and attack -3 would give -49.5 but is held at 0.
TEST(ExpectedAmountTest, FollowsTheAmountFormulaAtItsMeanRandomFactor) {
  CSpell fight;
  fight.id = "fight";
  fight.element = "none";
  fight.physicalRate = 1.0f;
  // A copy of fight, so the physical rate has to be cleared below or attack would count as well.
  CSpell fire = fight;
  fire.id = "fire";
  fire.element = "fire";
  fire.physicalRate = 0.0f;
  fire.magicRate = 1.0f;
  // Keeps fire's id and rates, so the element alone marks it as a heal. Its row also makes the
  // target weak to "heal" and still expects a plain 165, neither doubled nor guarded.
  CSpell heal = fire;
  heal.element = "heal";
  struct Case {
    const char* what;
    const CSpell* spell;
    int attack, magic, defence, spirit;
    const char* weakness;
    double expected;
  };
  const std::vector<Case> cases = {
      {"attack times 16.5", &fight, 10, 0, 0, 0, "none", 165.0},
      {"each point of defence takes an eighth", &fight, 10, 0, 2, 0, "none", 165.0 * 0.875 * 0.875},
      {"defence below 0 adds nothing", &fight, 10, 0, -2, 0, "none", 165.0},
      {"spirit guards the magic part", &fire, 0, 10, 5, 1, "none", 165.0 * 0.875},
      {"a weakness doubles", &fire, 0, 10, 0, 0, "fire", 330.0},
      {"\"none\" is no weakness", &fight, 10, 0, 0, 0, "none", 165.0},
      {"a heal ignores the target's guard", &heal, 0, 10, 5, 5, "heal", 165.0},
      {"never below 0", &fight, -3, 0, 0, 0, "none", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBattleChara actor;
    actor.attack = c.attack;
    actor.magic = c.magic;
    CBattleChara target;
    target.defence = c.defence;
    target.spirit = c.spirit;
    target.weakness = c.weakness;
    EXPECT_NEAR(ExpectedAmount(actor, target, *c.spell), c.expected, 1e-9);
  }
}

// Chances move in steps of 1/101: luck 1 gives 5 of them and luck 14 gives 96. Luck 15 is already
// certain, while 0 and negative luck give no chance at all.
TEST(CriticalChanceTest, OneInAHundredAndOnePerPointOfTheThreshold) {
  const std::vector<std::pair<int, double>> cases = {
      {0, 0.0}, {1, 5.0 / 101}, {14, 96.0 / 101}, {15, 1.0}, {-4, 0.0}};
  for (const auto& [luck, chance] : cases) {
    CBattleChara actor;
    actor.luck = luck;
    EXPECT_NEAR(CriticalChance(actor), chance, 1e-12) << "luck " << luck;
  }
}

}  // namespace
}  // namespace autoplay_test
