// What an action does: the amount formula, heals and buffs on a combatant,
// critical hits, all-target spells, retargeting, the enemies' choice and the
// floating numbers.
#include "battle/action_resolution.h"

#include <limits>

#include "tests/battle/battle_fixture.h"

namespace battle_test {
namespace {

// Builds a combatant with hp and maxHp both at 100, so expected values can be worked out from the
// few stats a case names. Defence and spirit start at 0 and the weakness at "none", which leaves
// the formula with no reduction and no doubling unless a case asks for them.
CBattleChara Chara(int attack, int magic, int defence = 0, int spirit = 0,
                   const std::string& weakness = "none") {
  CBattleChara chara;
  chara.maxHp = chara.hp = 100;
  chara.attack = attack;
  chara.magic = magic;
  chara.defence = defence;
  chara.spirit = spirit;
  chara.weakness = weakness;
  return chara;
}

// The default id "s" is none of the ids that change a level in these tests, so a case gets such an
// effect only by naming "gbreak", "warcry" or "barrier" itself.
CSpell Spell(const std::string& element, float physicalRate, float magicRate, const std::string& id = "s") {
  CSpell spell;
  spell.id = id;
  spell.element = element;
  spell.physicalRate = physicalRate;
  spell.magicRate = magicRate;
  return spell;
}

// The rows fit one formula: stat × rate × (15 + draw) for a physical and a magic part, with each
// point of defence or spirit taking an eighth off its part. The parts are summed, doubled on a
// weakness and truncated last. Attack 10 with a draw of 3 gives 10 × 18 = 180, and two points of
// defence give 150 × 7/8 × 7/8 = 114.84, so 114.
TEST_F(BattleTest, ComputeAmountFollowsTheFormula) {
  struct Case {
    const char* what;
    CBattleChara actor;
    CBattleChara target;
    CSpell spell;
    std::vector<int> randoms;  // physical factor, magic factor
    int expected;
  };
  // Level 2 makes the attack count as 12, and 12 × 15 = 180 with a draw of 0.
  CBattleChara buffed = Chara(10, 0);
  buffed.attackBuff = 2;
  // Defence 3 and level -3 add up to exactly 0, the edge at which no eighth comes off any more.
  CBattleChara guardBroken = Chara(0, 0, 3);
  guardBroken.defenceBuff = -3;
  CBattleChara spiritUp = Chara(0, 0, 0, 0);
  spiritUp.spiritBuff = 1;
  const int kMax = std::numeric_limits<int>::max();
  const int kMin = std::numeric_limits<int>::min();
  // The highest stats with "barrier" on top, and the lowest with "gbreak"
  // under them: the sums must not wrap round to the other end.
  CBattleChara barrierOnTop = Chara(0, 0, kMax, kMax);
  barrierOnTop.defenceBuff = 1;
  barrierOnTop.spiritBuff = 1;
  CBattleChara gbreakUnder = Chara(0, 0, kMin, kMin);
  gbreakUnder.defenceBuff = -1;
  gbreakUnder.spiritBuff = -1;
  // Several rows are picked so that a slip yields a different number. Swapping the two draws would
  // turn 180 + 320 = 500 into 160 + 360 = 520. Truncating before the doubling would give 228,
  // while 114.84 doubled is 229.69 and ends as 229. The heal row stays at 80 + 360 = 440 although
  // its target has 100 defence, 100 spirit and "heal" as its weakness.
  const Case cases[] = {
      {"plain physical", Chara(10, 0), Chara(0, 0), Spell("none", 1.0f, 0.0f), {0, 0}, 150},
      {"highest physical factor", Chara(10, 0), Chara(0, 0), Spell("none", 1.0f, 0.0f), {3, 0}, 180},
      {"one point of defence takes an eighth",
       Chara(10, 0),
       Chara(0, 0, 1),
       Spell("none", 1.0f, 0.0f),
       {0, 0},
       131},
      {"two points, step by step", Chara(10, 0), Chara(0, 0, 2), Spell("none", 1.0f, 0.0f), {0, 0}, 114},
      {"defence 3 at level -3 counts 0", Chara(10, 0), guardBroken, Spell("none", 1.0f, 0.0f), {0, 0}, 150},
      {"negative defence adds nothing",
       Chara(10, 0),
       Chara(0, 0, -2),
       Spell("none", 1.0f, 0.0f),
       {0, 0},
       150},
      {"attack level counts one for one", buffed, Chara(0, 0), Spell("none", 1.0f, 0.0f), {0, 0}, 180},
      {"magic with spirit", Chara(0, 10), Chara(0, 0, 0, 1), Spell("fire", 0.0f, 1.5f), {0, 2}, 223},
      {"spirit level counts", Chara(0, 10), spiritUp, Spell("fire", 0.0f, 1.5f), {0, 2}, 223},
      {"first draw is physical, second magic",
       Chara(10, 20),
       Chara(0, 0),
       Spell("none", 1.0f, 1.0f),
       {3, 1},
       500},
      {"heal ignores the target",
       Chara(10, 20),
       Chara(0, 0, 100, 100, "heal"),
       Spell("heal", 0.5f, 1.0f),
       {1, 3},
       440},
      {"weakness doubles before truncation",
       Chara(10, 0),
       Chara(0, 0, 2, 0, "fire"),
       Spell("fire", 1.0f, 0.0f),
       {0, 0},
       229},
      {"other element, no doubling",
       Chara(10, 0),
       Chara(0, 0, 2, 0, "ice"),
       Spell("fire", 1.0f, 0.0f),
       {0, 0},
       114},
      {"'none' is never a weakness",
       Chara(10, 0),
       Chara(0, 0, 0, 0, "none"),
       Spell("none", 1.0f, 0.0f),
       {0, 0},
       150},
      {"zero rates deal nothing", Chara(50, 50), Chara(0, 0), Spell("none", 0.0f, 0.0f), {3, 3}, 0},
      {"huge stats stay within int",
       Chara(2000000000, 0),
       Chara(0, 0),
       Spell("none", 1000.0f, 0.0f),
       {3, 0},
       kMax},
      {"huge defence leaves nothing",
       Chara(10, 0),
       Chara(0, 0, 2000000000),
       Spell("none", 1.0f, 0.0f),
       {0, 0},
       0},
      {"huge spirit leaves nothing",
       Chara(0, 10),
       Chara(0, 0, 0, 2000000000),
       Spell("fire", 0.0f, 1.0f),
       {0, 0},
       0},
      {"huge defence against a negative part",
       Chara(-10, 0),
       Chara(0, 0, kMax),
       Spell("none", 1.0f, 0.0f),
       {0, 0},
       0},
      {"highest defence and spirit with a level on top",
       Chara(10, 10),
       barrierOnTop,
       Spell("none", 1.0f, 1.0f),
       {0, 0},
       0},
      {"lowest defence and spirit with a level under them",
       Chara(10, 10),
       gbreakUnder,
       Spell("none", 1.0f, 1.0f),
       {0, 0},
       300},
  };
  for (const Case& c : cases) {
    // The script has to be set before each call, because ComputeAmount takes the physical factor
    // from its first value and the magic factor from its second.
    kit::testing::SetRandomScript(c.randoms);
    EXPECT_EQ(ComputeAmount(c.actor, c.target, c.spell), c.expected) << c.what;
  }
}

// For a heal the sign of the amount is ignored and hp rises, so 20 and -20 both lead from 50 to
// 70; otherwise the amount is subtracted. The result is held between 0 and maxHp. The same call
// brings the levels back into -3 to 3, even when the amount is 0.
TEST_F(BattleTest, ApplyAmountKeepsHpAndLevelsInRange) {
  struct Case {
    const char* what;
    CSpell spell;
    int hp;
    int amount;
    int defenceBuff;
    int attackBuff;
    int expectedHp;
    int expectedDefenceBuff;
    int expectedAttackBuff;
  };
  // In the last row, 50 minus the lowest int does not fit an int. The sum must be formed without
  // wrapping and then held at maxHp, which gives 100.
  const Case cases[] = {
      {"damage", Spell("none", 1, 0), 50, 20, 0, 0, 30, 0, 0},
      {"damage stops at 0", Spell("none", 1, 0), 5, 20, 0, 0, 0, 0, 0},
      {"heal of a positive amount", Spell("heal", 0, 1), 50, 20, 0, 0, 70, 0, 0},
      {"heal of a negated amount", Spell("heal", 0, 1), 50, -20, 0, 0, 70, 0, 0},
      {"heal stops at maxHp", Spell("heal", 0, 1), 90, 20, 0, 0, 100, 0, 0},
      {"guard break lowers defence", Spell("none", 1, 0, "gbreak"), 50, 10, 0, 0, 40, -1, 0},
      {"guard break stops at -3", Spell("none", 1, 0, "gbreak"), 50, 10, -3, 0, 40, -3, 0},
      {"a hit brings a level of 4 back to 3", Spell("none", 1, 0), 50, 0, 4, 4, 50, 3, 3},
      {"the most negative amount", Spell("none", 1, 0), 50, std::numeric_limits<int>::min(), 0, 0, 100, 0, 0},
  };
  for (const Case& c : cases) {
    // A new combatant for each row keeps hp and levels from carrying over, and its maxHp of 100 is
    // the ceiling the heal rows run into.
    CBattleChara chara = Chara(0, 0);
    chara.hp = c.hp;
    chara.defenceBuff = c.defenceBuff;
    chara.attackBuff = c.attackBuff;
    chara.ApplyAmount(c.spell, c.amount);
    EXPECT_EQ(chara.hp, c.expectedHp) << c.what;
    EXPECT_EQ(chara.defenceBuff, c.expectedDefenceBuff) << c.what;
    EXPECT_EQ(chara.attackBuff, c.expectedAttackBuff) << c.what;
  }
}

TEST_F(BattleTest, BuffSpellsRiseToFourAndTheNextHitBringsThemToThree) {
  CBattleChara chara = Chara(0, 0);
  const CSpell warcry = Spell("buff", 0, 0, "warcry");
  const CSpell barrier = Spell("buff", 0, 0, "barrier");
  std::vector<int> levels;
  // Five casts against a ceiling of 4 show that the level stops there. That ceiling is one above
  // the limit of 3 kept by ApplyAmount, so the top level lasts until the next amount is applied to
  // this combatant.
  for (int i = 0; i < 5; ++i) {
    chara.ApplyBuffSpell(warcry);
    levels.push_back(chara.attackBuff);
  }
  EXPECT_EQ(levels, (std::vector<int>{1, 2, 3, 4, 4}));
  chara.ApplyBuffSpell(barrier);
  EXPECT_EQ(chara.defenceBuff, 1);
  // The element "buff" alone does not raise the attack level: with the id "other" it stays at 4,
  // so the id decides which level a buff changes.
  chara.ApplyBuffSpell(Spell("buff", 0, 0, "other"));
  EXPECT_EQ(chara.attackBuff, 4);
  chara.ApplyAmount(Spell("none", 1, 0), 1);
  EXPECT_EQ(chara.attackBuff, 3);
}

// A party of four (A to D) against two enemies, with the actor at the front
// of the queue.
class ResolutionTest : public BattleTest {
 protected:
  // The base SetUp comes first because the record, the stage and the sortie build on what it
  // prepares. One wave of two equal enemies fills slots 4 and 5, behind the party in slots 0 to 3.
  void SetUp() override {
    BattleTest::SetUp();
    const CharactorData* enemy = Record("E", Stats{}, true);
    const int stage = AddStage({{enemy, enemy}});
    SortieToFirstCommand(stage, Party());
  }
  // Resolves a single action directly, without running frames up to it. A negative targetSlot
  // leaves the target null, which is how all-target spells are cast. The number list is emptied
  // first, so its size afterwards counts this action's numbers alone.
  void Act(int actorSlot, const CSpell* spell, int targetSlot, std::vector<int> randoms) {
    CBattleChara& actor = At(actorSlot);
    actor.action = spell;
    actor.target = targetSlot < 0 ? nullptr : &At(targetSlot);
    battle_->actionQueue = {&actor};
    battle_->numberEffects.clear();
    kit::testing::SetRandomScript(std::move(randoms));
    battle_->ResolveAction();
  }
};

TEST_F(ResolutionTest, CriticalHitsAndNumberKinds) {
  const CSpell& fire = AddSpell("ファイア", "fire1", 0, "fire", 1.0f, 0.0f, false);
  struct Case {
    const char* what;
    int luck;
    std::string weakness;
    const CSpell* spell;
    int criticalRoll;
    int expectedAmount;
    int expectedKind;
  };
  const CSpell* fight = FindSpell(state_, "fight");
  // The table below keeps spells by address, and "fight" was looked up before this spell is added,
  // so the test relies on AddSpell leaving stored spells where they are.
  const CSpell& odd = AddSpell("ななめ斬り", "odd", 0, "none", 1.1f, 0.0f, false);
  // Kind 0 is a plain hit, 1 a critical one and 2 a hit on a weakness; a critical hit on a weak
  // target counts as 1. The steps multiply: 150 doubled is 300, and 300 × 1.5 = 450. Truncation
  // comes after the 1.5, so 165 becomes 247.5 and then 247.
  const Case cases[] = {
      {"luck 0: threshold -2, never critical", 0, "none", fight, 0, 150, 0},
      {"165 critical is 247, truncated, not rounded", 15, "none", &odd, 0, 247, 1},
      {"luck 1: roll 4 is critical", 1, "none", fight, 4, 225, 1},
      {"luck 1: roll 5 is not", 1, "none", fight, 5, 150, 0},
      {"luck 15: even roll 100 is critical", 15, "none", fight, 100, 225, 1},
      {"weak target shows 'Effective!'", 0, "fire", &fire, 0, 300, 2},
      {"critical on a weak target: doubled, then 1.5", 15, "fire", &fire, 0, 450, 1},
  };
  for (const Case& c : cases) {
    At(0).luck = c.luck;
    At(4).weakness = c.weakness;
    // With 1000 hp, refilled for each row, the enemy outlasts the largest hit of 450, so the loss
    // can be read in full instead of being cut off at 0.
    At(4).hp = At(4).maxHp = 1000;
    At(4).x = 245;
    At(4).y = 220;
    // The draws are used in this order: physical factor, magic factor, critical roll, sideways
    // speed of the number. The 13 becomes a vx of 0.3, which fits (draw - 10) / 10.
    Act(0, c.spell, 4, {0, 0, c.criticalRoll, 13});
    EXPECT_EQ(At(4).hp, 1000 - c.expectedAmount) << c.what;
    ASSERT_EQ(battle_->numberEffects.size(), 1u) << c.what;
    const CNumberEffect& number = *battle_->numberEffects[0];
    EXPECT_EQ(number.value, c.expectedAmount) << c.what;
    EXPECT_EQ(number.kind, c.expectedKind) << c.what;
    EXPECT_FLOAT_EQ(number.x, 245.0f);
    EXPECT_FLOAT_EQ(number.y, 220.0f);
    EXPECT_FLOAT_EQ(number.vx, 0.3f);
    EXPECT_FLOAT_EQ(number.vy, -4.0f);
  }
}

TEST_F(ResolutionTest, SingleTargetHealsShowNoNumberAndNeedALivingTarget) {
  const CSpell& heal = AddSpell("ヒール", "heal1", 0, "heal", 0.0f, 1.0f, false);
  At(1).hp = 10;
  Act(0, &heal, 1, {0, 0});
  EXPECT_EQ(At(1).hp, 100);
  EXPECT_TRUE(battle_->numberEffects.empty());
  At(2).hp = 0;
  // A heal does nothing for a target at 0 hp, so healing cannot bring a fallen member back.
  Act(0, &heal, 2, {0, 0});
  EXPECT_EQ(At(2).hp, 0);
  const CSpell& buff = AddSpell("ためる", "focus", 0, "buff", 0.0f, 0.0f, false);
  Act(0, &buff, 4, {});
  EXPECT_EQ(At(4).hp, 100);
  EXPECT_TRUE(battle_->numberEffects.empty());
}

TEST_F(ResolutionTest, AllTargetSpellsOfThePartyAndOfEnemies) {
  const CSpell& quake = AddSpell("クエイク", "quake", 0, "none", 1.0f, 0.0f, true);
  const CSpell& gbreak = AddSpell("ガードブレイク", "gbreak", 0, "none", 0.0f, 0.0f, true);
  const CSpell& healAll = AddSpell("ヒールオール", "healall", 0, "heal", 0.0f, 1.0f, true);
  const CSpell& warcry = AddSpell("ウォークライ", "warcry", 0, "buff", 0.0f, 0.0f, true);

  // A party attack on all: each living enemy with its own factors, one number each.
  Act(0, &quake, -1, {0, 0, 20, 3, 0, 0});
  // An attack on all uses three draws per living target: two factors and the number's speed. The
  // script 0, 0, 20, 3, 0, 0 thus gives 10 × 15 and 10 × 18. A critical roll would take a fourth
  // draw and shift the second enemy's factors.
  EXPECT_EQ(At(4).hp, 0);  // 150 damage
  EXPECT_EQ(At(5).hp, 0);  // 180 damage
  EXPECT_EQ(battle_->numberEffects.size(), 2u);
  At(4).hp = At(5).hp = 100;
  At(5).hp = 0;
  // One enemy is left standing, so three draws are enough. Rates of 0 make the amount 0, yet the
  // hit still lowers defence and shows its number.
  Act(0, &gbreak, -1, {0, 0, 0});
  EXPECT_EQ(At(4).defenceBuff, -1);
  EXPECT_EQ(At(5).defenceBuff, 0) << "the fallen are not hit";
  EXPECT_EQ(battle_->numberEffects.size(), 1u);
  At(5).hp = 100;

  // A party heal on all: no numbers, the fallen stay fallen.
  At(1).hp = 50;
  At(3).hp = 0;
  Act(0, &healAll, -1, {0, 0, 0, 0, 0, 0});
  EXPECT_EQ(At(1).hp, 100);
  EXPECT_EQ(At(3).hp, 0);
  EXPECT_TRUE(battle_->numberEffects.empty());

  // A party buff on all: the fallen are raised too.
  Act(0, &warcry, -1, {});
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(At(slot).attackBuff, 1) << slot;
  EXPECT_EQ(At(4).attackBuff, 0);

  // An enemy's all-target heal heals the living party and shows their numbers.
  At(1).hp = 50;
  // Nine draws are three for each living member, as slot 3 is still down from the step above. A
  // member's heal on all needs only the two factors, because it shows no number.
  Act(4, &healAll, -1, {0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(At(1).hp, 100);
  EXPECT_EQ(battle_->numberEffects.size(), 3u) << "three living members";
  // And its attack on all hits the living party with numbers, no critical roll.
  Act(4, &quake, -1, {0, 0, 5, 0, 0, 5, 0, 0, 5});
  EXPECT_EQ(At(0).hp, 0);
  EXPECT_EQ(At(1).hp, 0);
  EXPECT_EQ(At(2).hp, 0);
  EXPECT_EQ(battle_->numberEffects.size(), 3u);
}

TEST_F(ResolutionTest, AnAllTargetHealOfTheMostNegativeAmountDoesNotOverflow) {
  // A magic so low that the heal truncates to the lowest int; its opposite
  // does not exist, so turning it round must not overflow.
  const CSpell& healAll = AddSpell("ヒールオール", "healall", 0, "heal", 0.0f, 1.0f, true);
  At(0).magic = std::numeric_limits<int>::min();
  At(1).hp = 50;
  Act(0, &healAll, -1, {0, 0, 0, 0, 0, 0, 0, 0});
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(At(slot).hp, 100) << slot;
}

TEST_F(ResolutionTest, AllTargetHitsShowEffectiveOnAWeakTarget) {
  const CSpell& blaze = AddSpell("ブレイズ", "blaze", 0, "fire", 0.0f, 0.1f, true);
  struct Case {
    const char* what;
    int actor;
    int weakSlot;
    std::vector<int> expectedKinds;  // one per living target, in slot order
  };
  const Case cases[] = {
      {"a member's blaze on the enemies", 0, 5, {0, 2}},
      {"an enemy's blaze on the party", 4, 2, {0, 0, 2, 0}},
  };
  for (const Case& c : cases) {
    // Everyone but the chosen slot is weak to ice, so kind 2 can come from that slot alone.
    for (int slot = 0; slot < 6; ++slot) At(slot).weakness = slot == c.weakSlot ? "fire" : "ice";
    // Twelve zeros cover the larger row, four members with three draws each; the two enemies need
    // six.
    Act(c.actor, &blaze, -1, std::vector<int>(12, 0));
    std::vector<int> kinds;
    for (const auto& number : battle_->numberEffects) kinds.push_back(number->kind);
    EXPECT_EQ(kinds, c.expectedKinds) << c.what;
  }
}

TEST_F(ResolutionTest, RetargetingTakesTheLowestLivingSlotOfTheAimedSide) {
  const CSpell* fight = FindSpell(state_, "fight");
  const CSpell& heal = AddSpell("ヒール", "heal1", 0, "heal", 0.0f, 1.0f, false);
  struct Case {
    const char* what;
    int actor;
    const CSpell* spell;
    int target;
    std::vector<int> fallen;
    int expected;
  };
  // The side is chosen from the actor and the spell, not from where the old target stood. That is
  // why a member's blow at fallen slot 1 moves to enemy slot 4, while a heal aimed at fallen enemy
  // 5 moves to party slot 0.
  const Case cases[] = {
      {"an enemy's fallen target: the first living member", 4, fight, 2, {0, 2}, 1},
      {"a member's fallen enemy: the first living enemy", 0, fight, 4, {4}, 5},
      {"a member's attack on a fallen member goes to the enemies", 0, fight, 1, {1}, 4},
      {"a heal on a fallen enemy goes to the party", 0, &heal, 5, {5}, 0},
      {"a living target is kept", 0, fight, 5, {}, 5},
  };
  for (const Case& c : cases) {
    for (int slot = 0; slot < 6; ++slot) At(slot).hp = 100;
    for (int slot : c.fallen) At(slot).hp = 0;
    At(c.actor).action = c.spell;
    At(c.actor).target = &At(c.target);
    battle_->Retarget(At(c.actor));
    EXPECT_EQ(At(c.actor).target, &At(c.expected)) << c.what;
  }
  // Nobody left on the aimed side: the target stays and the blow falls on nobody.
  At(4).hp = At(5).hp = 0;
  // Slot 0 still holds "fight" from the last row, so the side it aims at is the enemies, both of
  // them fallen now.
  At(0).target = &At(4);
  battle_->Retarget(At(0));
  EXPECT_EQ(At(0).target, &At(4));
  Act(0, fight, 4, {0, 0, 0, 0});
  EXPECT_EQ(At(4).hp, 0);
  EXPECT_TRUE(battle_->numberEffects.empty());
}

TEST_F(ResolutionTest, EnemiesDrawASpellThenAPartySlot) {
  const CSpell& fire = AddSpell("ファイア", "fire1", 5, "fire", 0.0f, 1.0f, false);
  const CSpell& storm = AddSpell("ストーム", "storm", 5, "none", 0.0f, 1.0f, true);
  At(4).spells = {"fight", "fire1", "storm"};
  At(5).spells = {"storm", "fight"};
  At(5).hp = 0;  // the fallen choose too
  // Slot 4 uses the first two values: spell index 1 is "fire1", and party slot 3 is the target.
  // Slot 5 then draws index 0, "storm".
  kit::testing::SetRandomScript({1, 3, 0, 2});
  battle_->ChooseEnemyActions();
  EXPECT_EQ(At(4).action, &fire);
  EXPECT_EQ(At(4).target, &At(3));
  EXPECT_EQ(At(5).action, &storm);
  EXPECT_EQ(At(5).target, nullptr) << "an all-target spell has no target";

  // Safe choices for data the start-up check refuses: no spells, or an id
  // that names nothing, fall back to the basic attack.
  At(4).spells.clear();
  At(5).spells = {"nothing"};
  // An enemy without spells makes no spell draw, so the 1 is already the target slot of enemy 4.
  // Enemy 5 draws index 0, finds no such spell and takes party slot 2.
  kit::testing::SetRandomScript({1, 0, 2});
  battle_->ChooseEnemyActions();
  EXPECT_EQ(At(4).action, FindSpell(state_, "fight"));
  EXPECT_EQ(At(4).target, &At(1));
  EXPECT_EQ(At(5).action, FindSpell(state_, "fight"));
  EXPECT_EQ(At(5).target, &At(2));
}

TEST_F(ResolutionTest, NumbersRiseFallAndExpireAfterFiftyFrames) {
  At(4).x = 100;
  At(4).y = 220;
  kit::testing::SetRandomScript({20});
  battle_->AddNumberEffect(At(4), 42, 0);
  // This reference is used through all 60 moves, so MoveNumberEffects must leave an expired number
  // in the list and only clear its alive flag; erasing it would leave the reference dangling.
  const CNumberEffect& number = *battle_->numberEffects.back();
  float highest = number.y;
  // The frame that makes a number moves it once before drawing it.
  int drawnFrames = 0;
  // The expected path fits a start at 4 pixels a frame upwards, slowed by 0.2 after each move: 20
  // moves climb 80 - 0.2 × 190 = 42, from 220 to 178. The number is alive after moves 1 to 50 and
  // expires on move 51. That move still shifts it, so a draw of 20, or 1 pixel a frame, ends at
  // 100 + 51 = 151.
  for (int move = 1; move <= 60; ++move) {
    battle_->MoveNumberEffects();
    if (number.alive) ++drawnFrames;
    if (move == 20) {
      EXPECT_NEAR(number.y, 178.0f, 0.01f);
    }
    highest = std::min(highest, number.y);
  }
  EXPECT_NEAR(highest, 178.0f, 0.01f);
  EXPECT_EQ(drawnFrames, 50);
  EXPECT_EQ(number.age, 51) << "an expired number stops moving";
  EXPECT_NEAR(number.x, 151.0f, 0.01f);
}

}  // namespace
}  // namespace battle_test
