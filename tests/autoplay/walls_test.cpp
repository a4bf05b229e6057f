// The walls table's parties: found by play, where the strength measure ranks
// companions one by one and misses what they do together.
#include "tools/autoplay/walls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "data/charactor_data.h"
#include "data/spell_data.h"
#include "scenes/member.h"
#include "tests/support/shared_records.h"
#include "tools/autoplay/campaign.h"

namespace {

using Party = std::array<int, kPartySize>;
using Names = std::multiset<std::string>;
// Whether a party of these companions clears trial sortie `trial`.
using Dungeon = std::function<bool(const Names& party, int trial)>;

// Clears `quarters` of every four trials.
bool Quarters(int quarters, int trial) { return trial % 4 < quarters; }

class WallPartiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::SpellFields fight;
    fight.name = fight.id = "fight";
    state_.spellTable.push_back(test_support::MakeSpell(fight));
    // The measure ranks by HP here: the star, the brutes and the guard
    // first, the healer, the caster and the page last.
    const std::vector<std::tuple<std::string, int, int>> companions = {
        {"Star", 2000, 5},  {"Brute", 900, 3},  {"Guard", 800, 3}, {"Knight", 700, 2},
        {"Healer", 150, 1}, {"Caster", 140, 1}, {"Page", 100, 1}};
    for (const auto& [name, hp, rarity] : companions) {
      test_support::RecordStats stats;
      stats.hp = hp;
      state_.characters.push_back(test_support::MakeRecord(name, stats));
      state_.characters.back()->rarity = rarity;
      index_[name] = static_cast<int>(state_.characters.size()) - 1;
    }
    for (const char* name : {"Star", "Brute", "Brute", "Guard", "Knight", "Healer", "Caster", "Page"})
      pool_.push_back(index_.at(name));
  }

  Names NamesOf(const Party& party) const {
    Names names;
    for (int charaIndex : party) names.insert(FindCharacter(state_, charaIndex)->name);
    return names;
  }

  // Every party of four the pool makes, as one index per copy.
  std::vector<Party> AllParties() const {
    std::vector<Party> parties;
    const std::size_t n = pool_.size();
    std::set<Names> seen;
    for (std::size_t a = 0; a < n; ++a)
      for (std::size_t b = a + 1; b < n; ++b)
        for (std::size_t c = b + 1; c < n; ++c)
          for (std::size_t d = c + 1; d < n; ++d) {
            const Party party{pool_[a], pool_[b], pool_[c], pool_[d]};
            if (seen.insert(NamesOf(party)).second) parties.push_back(party);
          }
    return parties;
  }

  GameState state_;
  std::map<std::string, int> index_;
  std::vector<int> pool_;
};

// Each row is the party of its kind that clears the most trials, among those
// not listed above it; every kind gets a row, none repeats another, and
// every party is played on the same trials, counted from the first.
TEST_F(WallPartiesTest, EachRowIsThePartyOfItsKindThatClearsMost) {
  struct Case {
    const char* what;
    Dungeon dungeon;
  };
  const auto has = [](const Names& party, const char* name) { return party.count(name) > 0; };
  const std::vector<Case> cases = {
      {"a healer and a caster, whom the measure ranks last, clear it together",
       [&](const Names& party, int trial) {
         return Quarters(has(party, "Healer") + has(party, "Caster") == 2 ? 4
                         : has(party, "Healer") || has(party, "Caster")   ? 1
                                                                          : 0,
                         trial);
       }},
      {"the measure's pick clears the first trials but not the longer run; one swap away clears them all",
       [&](const Names& party, int trial) {
         if (party == Names{"Star", "Brute", "Brute", "Knight"}) return true;
         return party == Names{"Star", "Brute", "Brute", "Guard"} && trial != 7;
       }},
      {"the star and the guard are worth something only together: the best without either is the same",
       [&](const Names& party, int trial) {
         const int quarters = static_cast<int>(party.count("Brute")) + has(party, "Knight") +
                              has(party, "Healer") + (has(party, "Star") && has(party, "Guard") ? 2 : 0);
         return Quarters(std::min(quarters, 4), trial);
       }},
  };
  const WallSearch search;
  const std::vector<Party> everyParty = AllParties();
  // One case: an ASSERT ends just that case.
  const auto check = [&](const Case& c) {
    std::map<Names, int> nextTrial;
    const TrialSortie trial = [&](const Party& party, int index) {
      int& expected = nextTrial[NamesOf(party)];
      EXPECT_EQ(index, expected) << "trials are played in order from the first";
      EXPECT_LT(index, search.confirmSorties);
      expected = index + 1;
      return c.dungeon(NamesOf(party), index);
    };
    const std::vector<WallParty> rows = WallParties(state_, pool_, {}, trial, search);
    ASSERT_FALSE(rows.empty());
    const auto clears = [&](const Party& party) {
      int count = 0;
      for (int i = 0; i < search.confirmSorties; ++i) count += c.dungeon(NamesOf(party), i) ? 1 : 0;
      return count;
    };

    // The kinds of party, in the order of the rows.
    std::vector<std::pair<std::string, std::function<bool(const Names&)>>> kinds;
    kinds.emplace_back("best", [](const Names&) { return true; });
    const Names best = NamesOf(rows.front().party);
    std::vector<std::string> members;
    for (int charaIndex : rows.front().party) {
      const std::string name = FindCharacter(state_, charaIndex)->name;
      if (std::find(members.begin(), members.end(), name) == members.end()) members.push_back(name);
    }
    for (const std::string& name : members) {
      kinds.emplace_back("without " + name, [name](const Names& party) { return party.count(name) == 0; });
    }
    if (best.count("Star") > 0)
      kinds.emplace_back("no 5-star", [](const Names& party) { return party.count("Star") == 0; });

    ASSERT_EQ(rows.size(), kinds.size());
    std::vector<Party> listed;
    for (std::size_t row = 0; row < rows.size(); ++row) {
      const WallParty& wall = rows[row];
      const auto& [what, allowed] = kinds[row];
      EXPECT_EQ(wall.what, what);
      const Names names = NamesOf(wall.party);
      EXPECT_TRUE(allowed(names)) << what;
      // Played in the order the measure would field it.
      EXPECT_EQ(wall.party, StrongestFour(state_, {wall.party.begin(), wall.party.end()})) << what;
      int most = -1;
      for (const Party& party : everyParty) {
        const bool isListed = std::any_of(listed.begin(), listed.end(), [&](const Party& other) {
          return NamesOf(other) == NamesOf(party);
        });
        if (allowed(NamesOf(party)) && !isListed) most = std::max(most, clears(party));
      }
      EXPECT_EQ(clears(wall.party), most) << what;
      for (const Party& other : listed) EXPECT_NE(NamesOf(other), names) << what << " repeats a row above";
      listed.push_back(wall.party);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    check(c);
  }
}

// Where play cannot tell parties apart, the measure's picks stand: those
// for the dungeon's own enemies, not those against the average enemy. Its
// pick with no 5-star is its pick without the star, which the measure alone
// lists once; played, the kind gets a row of its own.
TEST_F(WallPartiesTest, WhenEveryPartyDoesAlikeTheMeasuresPicksStand) {
  // An armoured golem that only the caster's fire gets through.
  test_support::SpellFields fire;
  fire.name = fire.id = "fire";
  fire.element = "fire";
  fire.cost = 4;
  fire.physicalRate = 0.0f;
  fire.magicRate = 1.0f;
  state_.spellTable.push_back(test_support::MakeSpell(fire));
  CharactorData& caster = *state_.characters[static_cast<std::size_t>(index_.at("Caster"))];
  caster.magic = 40;
  caster.spells = {"fight", "fire"};
  test_support::RecordStats golemStats;
  golemStats.hp = 900;
  golemStats.defence = 80;
  golemStats.weakness = "fire";
  const std::unique_ptr<CharactorData> golem = test_support::MakeRecord("Golem", golemStats);
  state_.stageTable.push_back(test_support::MakeStage({{golem.get()}}));
  const std::vector<const CBattleChara*> foes = StageFoes(state_, 0);
  ASSERT_NE(StrongestFour(state_, pool_, foes), StrongestFour(state_, pool_));

  const std::vector<WallParty> picked = WallParties(state_, pool_, foes);
  ASSERT_EQ(picked.size(), 4u);  // best, without each of its three companions
  for (const bool cleared : {true, false}) {
    SCOPED_TRACE(cleared ? "every trial cleared" : "none cleared");
    std::vector<WallParty> rows =
        WallParties(state_, pool_, foes, [cleared](const Party&, int) { return cleared; });
    ASSERT_EQ(rows.size(), picked.size() + 1);
    EXPECT_EQ(rows.back().what, "no 5-star");
    EXPECT_EQ(NamesOf(rows.back().party).count("Star"), 0u);
    rows.pop_back();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].what, picked[i].what);
      EXPECT_EQ(rows[i].party, picked[i].party) << rows[i].what;
    }
  }
}

// A pool too small for a party has nothing to try, and a party never holds
// more copies of a companion than the pool does.
TEST_F(WallPartiesTest, PartiesAreMadeOfThePoolAsItIs) {
  // More brutes and healers clear more, as many as the pool holds.
  const TrialSortie brutesWin = [&](const Party& party, int trial) {
    const Names names = NamesOf(party);
    return Quarters(static_cast<int>(std::min<std::size_t>(4, names.count("Brute") + names.count("Healer"))),
                    trial);
  };
  EXPECT_TRUE(WallParties(state_, {index_.at("Brute"), index_.at("Brute"), index_.at("Page")}, {}, brutesWin)
                  .empty());
  for (const WallParty& wall : WallParties(state_, pool_, {}, brutesWin)) {
    EXPECT_LE(NamesOf(wall.party).count("Brute"), 2u) << wall.what;
    EXPECT_LE(NamesOf(wall.party).count("Healer"), 1u) << wall.what;
  }
}

// A search set to no trials or no finalists still plays every party it
// looks at once, and keeps the one that cleared: here any party with the
// healer or the caster, whom the measure ranks last.
TEST_F(WallPartiesTest, ASearchSetToNoTrialsStillPlaysEachPartyOnce) {
  const auto hasHelper = [&](const Party& party) {
    const Names names = NamesOf(party);
    return names.count("Healer") + names.count("Caster") > 0;
  };
  int played = 0;
  const TrialSortie trial = [&](const Party& party, int index) {
    EXPECT_EQ(index, 0);
    ++played;
    return hasHelper(party);
  };
  WallSearch none;
  none.screenSorties = 0;
  none.confirmSorties = 0;
  none.finalists = 0;
  const std::vector<WallParty> rows = WallParties(state_, pool_, {}, trial, none);
  EXPECT_GT(played, 0);
  ASSERT_FALSE(rows.empty());
  for (const WallParty& wall : rows) EXPECT_TRUE(hasHelper(wall.party)) << wall.what;
}

// A search whose longer run is set shorter than its first still judges its
// finalists on the first run's trials at least. The measure's pick clears
// the last three of four, a party one swap away the first three: on four
// trials they tie and the pick stands; on two the other would win.
TEST_F(WallPartiesTest, FinalistsAreNeverJudgedOnFewerTrialsThanTheFirstRun) {
  const Names pick{"Star", "Brute", "Brute", "Guard"};
  const Names swapped{"Star", "Brute", "Brute", "Knight"};
  const TrialSortie trial = [&](const Party& party, int index) {
    const Names names = NamesOf(party);
    if (names == pick) return index >= 1 && index <= 3;
    return names == swapped && index <= 2;
  };
  WallSearch shorter;
  shorter.screenSorties = 4;
  shorter.confirmSorties = 2;
  const std::vector<WallParty> rows = WallParties(state_, pool_, {}, trial, shorter);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(NamesOf(rows.front().party), pick);
}

}  // namespace
