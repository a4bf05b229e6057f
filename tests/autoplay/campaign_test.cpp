// The campaign player's judgement of its companions, and its seeds.
#include "tools/autoplay/campaign.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/game_state.h"
#include "data/charactor_data.h"
#include "data/spell_data.h"
#include "data/stage_data.h"
#include "scenes/member.h"
#include "tests/support/shared_records.h"
#include "tools/autoplay/measures.h"

namespace {

class CompanionStrengthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddSpell("fight", "none", 0, 1.0f, 0.0f);
    AddSpell("fire", "fire", 5, 0.0f, 1.0f);
    auto enemy = std::make_unique<CharactorData>();
    enemy->defence = 4;
    enemy->spirit = 4;
    state_.enemies.push_back(std::move(enemy));
  }

  void AddSpell(const char* id, const char* element, int cost, float physicalRate, float magicRate) {
    auto spell = std::make_unique<CSpell>();
    spell->id = id;
    spell->element = element;
    spell->cost = cost;
    spell->physicalRate = physicalRate;
    spell->magicRate = magicRate;
    state_.spellTable.push_back(std::move(spell));
  }

  // A companion like the plain one with one change; returns its index.
  int Add(void (*change)(CharactorData&)) {
    auto record = std::make_unique<CharactorData>();
    record->hp = 400;
    record->sp = 30;
    record->attack = 10;
    record->defence = 5;
    record->magic = 5;
    record->spirit = 5;
    record->weakness = "none";
    if (change != nullptr) change(*record);
    state_.characters.push_back(std::move(record));
    return static_cast<int>(state_.characters.size()) - 1;
  }

  GameState state_;
};

TEST_F(CompanionStrengthTest, MoreOfAnyStatThatCountsIsStronger) {
  const int plain = Add(nullptr);
  struct Case {
    const char* what;
    void (*change)(CharactorData&);
  };
  const std::vector<Case> cases = {
      {"more HP", [](CharactorData& c) { c.hp = 500; }},
      {"more attack", [](CharactorData& c) { c.attack = 12; }},
      {"more defence", [](CharactorData& c) { c.defence = 7; }},
      {"more spirit", [](CharactorData& c) { c.spirit = 7; }},
      {"more luck (criticals)", [](CharactorData& c) { c.luck = 3; }},
      {"a spell that beats the basic attack",
       [](CharactorData& c) {
         c.magic = 20;
         c.spells = {"fire"};
       }},
      {"more SP for that spell",
       [](CharactorData& c) {
         c.magic = 20;
         c.sp = 60;
         c.spells = {"fire"};
       }},
  };
  double previous = CompanionStrength(state_, plain);
  EXPECT_GT(previous, 0.0);
  for (const Case& c : cases) {
    const int stronger = Add(c.change);
    EXPECT_GT(CompanionStrength(state_, stronger), CompanionStrength(state_, plain)) << c.what;
  }
  // With more SP the same spell is used for more of a long sortie.
  EXPECT_GT(CompanionStrength(state_, static_cast<int>(state_.characters.size()) - 1),
            CompanionStrength(state_, static_cast<int>(state_.characters.size()) - 2));
  EXPECT_EQ(CompanionStrength(state_, -1), 0.0);
  EXPECT_EQ(CompanionStrength(state_, 999), 0.0);
}

TEST_F(CompanionStrengthTest, TheStrongestFourOfTheRoster) {
  const int weak = Add([](CharactorData& c) { c.hp = 100; });
  const int plain = Add(nullptr);
  const int strong = Add([](CharactorData& c) { c.hp = 900; });
  const int twin = Add(nullptr);  // as strong as `plain`
  const int middle = Add([](CharactorData& c) { c.hp = 600; });
  struct Case {
    const char* what;
    std::vector<int> roster;
    std::array<int, kPartySize> party;
  };
  const std::vector<Case> cases = {
      {"strongest first", {weak, plain, strong, middle}, {strong, middle, plain, weak}},
      {"the weakest stays out", {weak, plain, strong, middle, twin}, {strong, middle, plain, twin}},
      {"copies stand side by side", {strong, weak, strong, plain, strong}, {strong, strong, strong, plain}},
      {"equals by the lower index", {twin, weak, plain}, {plain, twin, weak, -1}},
      {"an empty roster", {}, {-1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    state_.roster.clear();
    for (int index : c.roster) state_.roster.push_back(MakeMember(state_, index, false));
    EXPECT_EQ(StrongestFour(state_), c.party) << c.what;
  }
}

TEST_F(CompanionStrengthTest, WallPartiesTryTheBestAndTheBestWithoutEachOfItsCompanions) {
  const int weak = Add([](CharactorData& c) { c.hp = 100; });
  const int plain = Add(nullptr);
  const int strong = Add([](CharactorData& c) { c.hp = 900; });
  const int middle = Add([](CharactorData& c) { c.hp = 600; });
  const int top = Add([](CharactorData& c) {
    c.hp = 2000;
    c.rarity = 5;
  });
  const std::vector<WallParty> parties = WallParties(state_, {weak, plain, strong, strong, middle, top});
  const std::vector<std::array<int, kPartySize>> expected = {
      {top, strong, strong, middle},    // best
      {strong, strong, middle, plain},  // without the top one, which is also the party with no 5-star
      {top, middle, plain, weak},       // without both copies of the strong one
      {top, strong, strong, plain},     // without the middle one
  };
  ASSERT_EQ(parties.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(parties[i].party, expected[i]) << parties[i].what;
  // Too few companions for a party: none to try.
  EXPECT_TRUE(WallParties(state_, {weak, plain, strong}).empty());
}

// Against a dungeon, strength is judged on its own enemies: a fire caster
// outranks a fighter of the same worth where an armoured boss is weak to
// fire, and the fighter still leads against the average enemy.
TEST_F(CompanionStrengthTest, AgainstADungeonTheCasterItsBossFearsRanksFirst) {
  const int fighter = Add([](CharactorData& c) { c.attack = 14; });
  const int caster = Add([](CharactorData& c) {
    c.attack = 4;
    c.magic = 10;
    c.spells = {"fire"};
  });
  ASSERT_GT(CompanionStrength(state_, fighter), CompanionStrength(state_, caster));

  test_support::RecordStats minion;
  minion.hp = 300;
  minion.defence = 4;
  minion.spirit = 4;
  test_support::RecordStats colossus = minion;
  colossus.hp = 1500;
  colossus.defence = 40;
  colossus.spirit = 0;
  colossus.weakness = "fire";
  std::vector<std::unique_ptr<CharactorData>> records;
  records.push_back(test_support::MakeRecord("minion", minion));
  records.push_back(test_support::MakeRecord("colossus", colossus));
  state_.stageTable.push_back(
      test_support::MakeStage({{records[0].get(), records[0].get()}, {records[1].get()}}));

  const std::vector<const CBattleChara*> foes = StageFoes(state_, 0);
  ASSERT_EQ(foes.size(), 3u);
  EXPECT_GT(CompanionStrength(state_, caster, foes), CompanionStrength(state_, fighter, foes));
  const int plain = Add(nullptr);
  const int twin = Add(nullptr);
  EXPECT_EQ(StrongestFour(state_, {fighter, plain, caster, twin}, foes),
            (std::array<int, kPartySize>{caster, fighter, plain, twin}));
  // The walls' parties are chosen the same way.
  EXPECT_EQ(WallParties(state_, {fighter, plain, caster, twin}, foes).front().party,
            (std::array<int, kPartySize>{caster, fighter, plain, twin}));
  // A stage that does not exist has no enemies: the average enemy judges.
  EXPECT_TRUE(StageFoes(state_, 1).empty());
  EXPECT_TRUE(StageFoes(state_, -1).empty());
  EXPECT_EQ(CompanionStrength(state_, caster, {}), CompanionStrength(state_, caster));
}

// Against a dungeon a companion stands as much shorter as the share of the
// enemies' moves that hit its weakness (those hurt twice); a weakness the
// dungeon never hits, or the average enemy, costs nothing.
TEST_F(CompanionStrengthTest, AgainstADungeonMovesThatHitAWeaknessCutHowLongACompanionStands) {
  AddSpell("thunder", "elec", 5, 0.0f, 1.1f);
  AddSpell("bite", "none", 0, 1.1f, 0.0f);
  const int plain = Add(nullptr);
  const int weakToThunder = Add([](CharactorData& c) { c.weakness = "elec"; });
  const int weakToFire = Add([](CharactorData& c) { c.weakness = "fire"; });
  ASSERT_EQ(CompanionStrength(state_, weakToThunder), CompanionStrength(state_, plain));

  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> foeMoves;  // one list per enemy of the dungeon
    double thunderWeakShare;                         // its strength over the plain one's
  };
  const std::vector<Case> cases = {
      {"half of one enemy's moves", {{"thunder", "bite"}}, 1.0 / 1.5},
      {"every move", {{"thunder"}}, 1.0 / 2.0},
      {"no move of that element", {{"bite"}}, 1.0},
      {"an enemy with no moves", {{}}, 1.0},
      {"one of two enemies, each by its own moves", {{"thunder"}, {"bite", "bite", "bite"}}, 1.0 / 1.5},
      {"a move named twice counts twice", {{"thunder", "thunder", "bite"}}, 1.0 / (1.0 + 2.0 / 3.0)},
  };
  for (const Case& c : cases) {
    state_.stageTable.clear();
    std::vector<std::unique_ptr<CharactorData>> records;
    std::vector<const CharactorData*> wave;
    for (const auto& moves : c.foeMoves) {
      test_support::RecordStats foe;
      foe.hp = 300;
      foe.defence = 4;
      foe.spirit = 4;
      foe.spells = moves;
      records.push_back(test_support::MakeRecord("foe", foe));
      wave.push_back(records.back().get());
    }
    state_.stageTable.push_back(test_support::MakeStage({wave}));
    const std::vector<const CBattleChara*> foes = StageFoes(state_, 0);
    ASSERT_EQ(foes.size(), c.foeMoves.size()) << c.what;
    const double plainStrength = CompanionStrength(state_, plain, foes);
    ASSERT_GT(plainStrength, 0.0) << c.what;
    EXPECT_NEAR(CompanionStrength(state_, weakToThunder, foes) / plainStrength, c.thunderWeakShare, 1e-9)
        << c.what;
    EXPECT_DOUBLE_EQ(CompanionStrength(state_, weakToFire, foes), plainStrength) << c.what;
  }
}

// A party for a dungeon wants one healer: the second one's heals count for
// little, so a fighter or a plain companion takes its place; the party for
// no dungeon in particular ranks every companion on its own.
TEST_F(CompanionStrengthTest, APartyForADungeonTakesOneHealer) {
  AddSpell("heal", "heal", 5, 0.0f, 1.0f);
  const auto healerStats = [](CharactorData& c) {
    c.attack = 6;
    c.magic = 20;
    c.spells = {"heal"};
  };
  const int healer = Add(healerStats);
  const int twinHealer = Add(healerStats);
  const int fighter = Add([](CharactorData& c) { c.attack = 14; });
  const int plain = Add(nullptr);
  const int twin = Add(nullptr);
  test_support::RecordStats minion;
  minion.hp = 300;
  minion.defence = 4;
  minion.spirit = 4;
  std::vector<std::unique_ptr<CharactorData>> records;
  records.push_back(test_support::MakeRecord("minion", minion));
  state_.stageTable.push_back(test_support::MakeStage({{records[0].get(), records[0].get()}}));
  const std::vector<int> pool{healer, twinHealer, fighter, plain, twin};
  EXPECT_EQ(StrongestFour(state_, pool), (std::array<int, kPartySize>{healer, twinHealer, fighter, plain}));
  EXPECT_EQ(StrongestFour(state_, pool, StageFoes(state_, 0)),
            (std::array<int, kPartySize>{healer, fighter, plain, twin}));
}

// The line-up kept for a dungeon comes back only while it, and not the
// usual four, clears that dungeon at least half the time.
TEST(FieldedPartyTest, TheKeptLineUpReturnsWhileOnlyItClearsItsDungeon) {
  using Party = std::array<int, kPartySize>;
  const Party usual{0, 1, 2, 3};
  const Party keptParty{4, 5, 6, 7};
  struct Case {
    const char* what;
    KeptLineUp kept;
    bool usualClears;
    bool keptClears;
    Party fielded;
  };
  const Case cases[] = {
      {"nothing kept", {}, false, true, usual},
      {"the usual four clear the kept line-up's dungeon", {keptParty, 2}, true, true, usual},
      {"only the kept line-up clears it", {keptParty, 2}, false, true, keptParty},
      {"neither clears it", {keptParty, 2}, false, false, usual},
      {"the kept line-up is the usual four", {usual, 2}, false, true, usual},
  };
  for (const Case& c : cases) {
    std::set<std::pair<Party, int>> judged;
    const auto clears = [&](const Party& party, int stage) {
      judged.insert({party, stage});
      return party == usual ? c.usualClears : c.keptClears;
    };
    EXPECT_EQ(FieldedParty(usual, c.kept, clears), c.fielded) << c.what;
    for (const auto& [party, stage] : judged) EXPECT_EQ(stage, c.kept.stage) << c.what;
  }
}

TEST(DeriveSeedTest, NeighbouringBasesAndUsesGiveDifferentSeeds) {
  std::set<std::uint32_t> seeds;
  for (std::uint32_t base = 0; base < 20; ++base) {
    for (std::uint32_t use = 0; use < 20; ++use) seeds.insert(DeriveSeed(base, use));
  }
  EXPECT_EQ(seeds.size(), 400u);
}

}  // namespace
