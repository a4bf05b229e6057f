// A few sorties with fixed seeds on the shipped data, through the real
// battle and recruitment scenes: outcomes the balance of the data must keep.
// They are written as clear rates over a few seeds, not as frame counts, so
// that the data can change while the balance holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "battle/battle_main.h"
#include "data/charactor_data.h"
#include "data/stage_data.h"
#include "platform/kit_testing.h"
#include "scenes/member.h"
#include "tools/autoplay/campaign.h"
#include "tools/autoplay/game.h"
#include "tools/autoplay/measures.h"
#include "tools/autoplay/report.h"

namespace {

constexpr std::array<int, kPartySize> kStartingParty{0, 1, 2, 3};

class ShippedDataSampleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    previousFolder_ = std::filesystem::current_path();
    const std::filesystem::path gameFolder = std::filesystem::path(VELMARIA_BUILD_DIR) / "game";
    if (!std::filesystem::exists(gameFolder / "file" / "charaData.csv")) return;
    std::filesystem::current_path(gameFolder);
    game_ = new AutoplayGame();
  }

  static void TearDownTestSuite() {
    delete game_;
    game_ = nullptr;
    std::filesystem::current_path(previousFolder_);
  }

  void SetUp() override {
    if (game_ == nullptr) GTEST_SKIP() << "the game data is not built (target velmaria_game_data)";
    ASSERT_TRUE(game_->Problems().empty()) << game_->Problems().front();
    GameState& state = game_->State();
    state.money = kStartMoney;
    state.bestStreak = 0;
    SetUpFirstRoster(state);
  }

  // Clears of a stage over seeds 1 to `seeds`.
  static int Clears(int stage, const std::array<int, kPartySize>& party, AutoplayPolicy policy, int seeds) {
    int clears = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
      clears += game_->RunSortie(stage, party, policy, static_cast<std::uint32_t>(seed)).cleared ? 1 : 0;
    }
    return clears;
  }

  // The strongest four of the character table, `copies` of each, of at most
  // `topRarity` stars and without the companion `leftOut` (-1: nobody);
  // judged against the enemies of dungeon `forStage` when it is given, as a
  // player picks a party for a dungeon.
  static std::array<int, kPartySize> StrongestOfTheTable(int topRarity = 5, int forStage = -1,
                                                         int copies = 1, int leftOut = -1) {
    const GameState& state = game_->State();
    std::vector<int> everyone;
    for (int index = 0; index < static_cast<int>(state.characters.size()); ++index) {
      if (state.characters[static_cast<std::size_t>(index)]->rarity > topRarity) continue;
      if (index == leftOut) continue;
      for (int copy = 0; copy < copies; ++copy) everyone.push_back(index);
    }
    return StrongestFour(state, everyone, StageFoes(state, forStage));
  }

  // The row of the companion `idName`; -1 when the table has none.
  static int IndexOf(const char* idName) {
    const auto& characters = game_->State().characters;
    for (std::size_t index = 0; index < characters.size(); ++index) {
      if (characters[index]->idName == idName) return static_cast<int>(index);
    }
    return -1;
  }

  static inline AutoplayGame* game_ = nullptr;
  static inline std::filesystem::path previousFolder_;
};

// At least nine sorties in ten.
TEST_F(ShippedDataSampleTest, TheStartingPartyClearsTheFirstDungeonWithTheBasicAttack) {
  EXPECT_GE(Clears(0, kStartingParty, AutoplayPolicy::kBasic, 5), 4);
}

TEST_F(ShippedDataSampleTest, TheSmartPlayerDoesAtLeastAsWellOnTheSecondDungeon) {
  EXPECT_GE(Clears(1, kStartingParty, AutoplayPolicy::kSmart, 5),
            Clears(1, kStartingParty, AutoplayPolicy::kBasic, 5));
}

// Spells must matter: the basic attack alone takes the strongest party
// through no dungeon after the first more than three times in ten.
TEST_F(ShippedDataSampleTest, NoDungeonAfterTheFirstIsClearedWithTheBasicAttackAlone) {
  const std::array<int, kPartySize> strongest = StrongestOfTheTable();
  for (int stage = 1; stage < game_->StageCount(); ++stage) {
    EXPECT_LE(Clears(stage, strongest, AutoplayPolicy::kBasic, 5), 1) << "dungeon " << stage;
  }
}

// The fourth dungeon is no wall that only a 5-star companion opens.
TEST_F(ShippedDataSampleTest, TheFourthDungeonFallsToAPartyWithNoFiveStarCompanion) {
  EXPECT_GE(Clears(3, StrongestOfTheTable(4), AutoplayPolicy::kSmart, 5), 3);
}

// Nor does the castle open to one companion only: the party chosen for it
// from the companions of four stars or fewer clears it at least half the
// time, and so does the one chosen when its first pick (the holy healer) is
// missing, with the fire the skeletons fear. Twenty seeds, as both parties
// win their sorties narrowly.
TEST_F(ShippedDataSampleTest, TheCastleFallsWithoutTheCompanionItsPartyIsBuiltAround) {
  const std::array<int, kPartySize> best = StrongestOfTheTable(4, 3);
  EXPECT_GE(Clears(3, best, AutoplayPolicy::kSmart, 20), 10);
  EXPECT_GE(Clears(3, StrongestOfTheTable(4, 3, 1, best.front()), AutoplayPolicy::kSmart, 20), 10);
}

// Nor does the volcano open to the ice witch only: its beasts and golems
// wear hides that turn blows, but frost gets through, and the party chosen
// for it from the common companions (two stars or fewer, the 4-star witch
// not among them) clears it at least half the time.
TEST_F(ShippedDataSampleTest, TheVolcanoFallsToCommonCompanionsChosenForIt) {
  EXPECT_GE(Clears(2, StrongestOfTheTable(2, 2), AutoplayPolicy::kSmart, 10), 5);
}

// The ice cave's colossus shrugs off blows but not spells: the common
// companions (two stars or fewer) chosen for the cave clear it, the
// strongest four's basic attack never does.
TEST_F(ShippedDataSampleTest, TheIceCaveFallsToCommonCompanionsChosenForIt) {
  EXPECT_GE(Clears(1, StrongestOfTheTable(2, 1), AutoplayPolicy::kSmart, 5), 3);
  EXPECT_EQ(Clears(1, StrongestOfTheTable(), AutoplayPolicy::kBasic, 5), 0);
}

// The last dungeon is no wall that only a 5-star companion opens either:
// by then a campaign owns two of a 4-star companion or more, and the best
// of those chosen for the tower clears it.
TEST_F(ShippedDataSampleTest, TheLastDungeonFallsToAPartyWithNoFiveStarCompanion) {
  const int last = game_->StageCount() - 1;
  EXPECT_GE(Clears(last, StrongestOfTheTable(4, last, 2), AutoplayPolicy::kSmart, 5), 3);
}

// Nor does the tower open to the ice witch only: most campaigns own two of
// the fire swordsman by then, and with the holy healer and the forest sage
// they outlast its lord, strong of arm but feeble in spells, at least half
// the time.
TEST_F(ShippedDataSampleTest, TheTowerFallsWithoutTheIceWitch) {
  const int last = game_->StageCount() - 1;
  const int swordsman = IndexOf("valk");
  const std::array<int, kPartySize> party{IndexOf("lumina"), IndexOf("fio"), swordsman, swordsman};
  ASSERT_EQ(std::count(party.begin(), party.end(), -1), 0);
  EXPECT_GE(Clears(last, party, AutoplayPolicy::kSmart, 20), 10);
}

TEST_F(ShippedDataSampleTest, ACompanionOfMoreStarsIsNeverTheLikelierDraw) {
  const GameState& state = game_->State();
  EXPECT_TRUE(RarerStarsAreRarerDraws(state, DrawChances(state)));
}

// Every dungeon is a place of its own: six waves or more on the way, and a
// boss at the end with more HP than any wave before it.
TEST_F(ShippedDataSampleTest, EveryDungeonHasSixWavesBeforeABossThatOutweighsThem) {
  const GameState& state = game_->State();
  const auto totalHp = [](const BattleGroup& group) {
    int hp = 0;
    for (const auto& member : group.members) hp += member->maxHp;
    return hp;
  };
  for (std::size_t stage = 0; stage < state.stageTable.size(); ++stage) {
    const auto& groups = state.stageTable[stage]->groups;
    ASSERT_GE(groups.size(), 7u) << "dungeon " << stage;
    const int boss = totalHp(*groups.back());
    for (std::size_t wave = 0; wave + 1 < groups.size(); ++wave) {
      EXPECT_GT(boss, totalHp(*groups[wave])) << "dungeon " << stage << ", wave " << wave + 1;
    }
  }
}

// The corridor grows harder tier by tier: every tier's enemies weigh more,
// on average, than the tier before.
TEST_F(ShippedDataSampleTest, EveryCorridorTierOutweighsTheOneBefore) {
  const auto& tiers = game_->Battle().endlessTiers;
  ASSERT_GE(tiers.size(), 8u);
  const auto meanHp = [](const auto& tier) {
    double hp = 0;
    for (const auto& enemy : tier) hp += enemy->maxHp;
    return tier.empty() ? 0.0 : hp / static_cast<double>(tier.size());
  };
  for (std::size_t tier = 1; tier < 8; ++tier) {
    EXPECT_GT(meanHp(tiers[tier]), meanHp(tiers[tier - 1])) << "tier " << tier;
  }
}

// Even the strongest four fall in the corridor's upper tiers, and none falls
// in its first half: a record there is worth chasing.
TEST_F(ShippedDataSampleTest, TheStrongestFourFallInTheCorridorsUpperTiers) {
  const std::array<int, kPartySize> strongest = StrongestOfTheTable();
  for (std::uint32_t seed = 1; seed <= 3; ++seed) {
    const SortieResult result =
        game_->RunSortie(CBattleMain::kEndlessStage, strongest, AutoplayPolicy::kSmart, seed);
    EXPECT_FALSE(result.stalled) << "seed " << seed;
    EXPECT_GE(result.wins, 20) << "seed " << seed;
    EXPECT_LE(result.wins, 45) << "seed " << seed;
  }
}

TEST_F(ShippedDataSampleTest, ACorridorSortieEndsInDefeatAndSetsTheRecord) {
  const SortieResult result =
      game_->RunSortie(CBattleMain::kEndlessStage, kStartingParty, AutoplayPolicy::kSmart, 1);
  EXPECT_FALSE(result.cleared);
  EXPECT_FALSE(result.stalled);
  EXPECT_GE(result.wins, 1);
  EXPECT_EQ(game_->State().bestStreak, result.wins);
  EXPECT_EQ(game_->State().money, kStartMoney);  // the corridor pays nothing
}

TEST_F(ShippedDataSampleTest, AClearedDungeonPaysItsReward) {
  const SortieResult result = game_->RunSortie(0, kStartingParty, AutoplayPolicy::kSmart, 1);
  ASSERT_TRUE(result.cleared);
  EXPECT_EQ(result.wins, result.waveCount);
  EXPECT_EQ(game_->State().money, kStartMoney + 200);
}

TEST_F(ShippedDataSampleTest, TheSameSeedPlaysTheSameSortie) {
  const SortieResult first = game_->RunSortie(1, kStartingParty, AutoplayPolicy::kSmart, 3);
  const SortieResult second = game_->RunSortie(1, kStartingParty, AutoplayPolicy::kSmart, 3);
  EXPECT_EQ(first.frames, second.frames);
  EXPECT_EQ(first.wins, second.wins);
}

TEST_F(ShippedDataSampleTest, ASortieDrawsNothing) {
  game_->RunSortie(0, kStartingParty, AutoplayPolicy::kBasic, 1);
  const auto trace = kit::testing::FrameTrace();
  EXPECT_LE(trace.size(), 1u);  // at most the frame's clear
}

TEST_F(ShippedDataSampleTest, RecruitmentTakesOneHundredGoldPerDrawAndNothingBelow) {
  GameState& state = game_->State();
  const std::size_t rosterBefore = state.roster.size();
  state.money = 99;
  EXPECT_FALSE(game_->RecruitOnce());
  EXPECT_EQ(state.money, 99);
  EXPECT_EQ(state.roster.size(), rosterBefore);
  state.money = 100;
  kit::testing::SetRandomSeed(1);
  EXPECT_TRUE(game_->RecruitOnce());
  EXPECT_EQ(state.money, 0);
  EXPECT_EQ(state.roster.size(), rosterBefore + 1);
  EXPECT_EQ(state.sceneId, kSceneHome);
}

TEST_F(ShippedDataSampleTest, ACampaignClearsTheFirstDungeonInItsFirstSortie) {
  CampaignSettings settings;
  settings.playTimeCap = 5 * 60 * CampaignSettings::kFramesPerSecond;
  settings.trialSorties = 2;
  const CampaignResult result = RunCampaign(*game_, 1, settings);
  ASSERT_FALSE(result.firstClear.empty());
  // Four draws with the new game's 400 gold, then the first dungeon.
  EXPECT_GE(result.draws, 4);
  EXPECT_LT(result.firstClear[0], 3 * 60 * CampaignSettings::kFramesPerSecond);
  EXPECT_GE(result.playTime, settings.playTimeCap);
}

}  // namespace
