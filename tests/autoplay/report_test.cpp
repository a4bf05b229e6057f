// What the auto-player's tables make of a set of sorties.
#include "tools/autoplay/report.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/game_state.h"
#include "data/charactor_data.h"
#include "tools/autoplay/campaign.h"
#include "tools/autoplay/measures.h"

namespace {

// Feeds small made-up results to the reporting functions and compares the answers with figures
// worked out by hand. This helper builds the bare sortie that the summary and person-time tests
// start from; the others pass plain numbers, rosters or a game state holding only characters. No
// battle is played, so the game's balance cannot change an outcome here. Empty input recurs as a
// case because means and shares would otherwise divide by zero.
SortieResult Sortie(bool cleared, int wins, std::uint64_t frames, bool stalled = false) {
  SortieResult result;
  result.cleared = cleared;
  result.wins = wins;
  result.frames = frames;
  result.stalled = stalled;
  return result;
}

TEST(SummariseTest, CountsClearsFramesAndTheWaveWhereLostSortiesEnd) {
  // The stalled sortie still counts in the means: 3400 frames over 5 sorties is 680, and 11 wins
  // over 5 is 2.2. The wins sort to 0, 2, 2, 3, 4, hence the median of 2.
  const StageSummary summary = Summarise({Sortie(true, 4, 1000), Sortie(false, 2, 600), Sortie(false, 0, 200),
                                          Sortie(false, 2, 700), Sortie(false, 3, 900, true)});
  EXPECT_EQ(summary.sorties, 5);
  EXPECT_EQ(summary.clears, 1);
  EXPECT_DOUBLE_EQ(summary.ClearRate(), 0.2);
  EXPECT_DOUBLE_EQ(summary.meanFrames, 680.0);
  EXPECT_DOUBLE_EQ(summary.meanWins, 2.2);
  // Two wins means the third wave ended the sortie; a stalled sortie was not
  // lost anywhere.
  EXPECT_EQ(summary.lostAtWave, (std::map<int, int>{{1, 1}, {3, 2}}));
  EXPECT_EQ(summary.stalled, 1);
  EXPECT_EQ(summary.highestWins, 4);
  EXPECT_DOUBLE_EQ(summary.medianWins, 2.0);
  // Wave, colon, number of sorties lost there; the map keeps the waves in ascending order.
  EXPECT_EQ(LostWavesText(summary.lostAtWave), "1:1 3:2");
}

// A mean of 0 / 0 would be NaN, so an empty set has to give plain zeros, and a dash for the waves.
TEST(SummariseTest, NoSortiesDivideNothing) {
  const StageSummary summary = Summarise({});
  EXPECT_EQ(summary.sorties, 0);
  EXPECT_DOUBLE_EQ(summary.ClearRate(), 0.0);
  EXPECT_DOUBLE_EQ(summary.meanFrames, 0.0);
  EXPECT_EQ(LostWavesText(summary.lostAtWave), "-");
}

// Values arrive unsorted: 4, 1, 3, 10 has the middle pair 3 and 4, giving 3.5. Infinity sorts
// last, so it becomes the median only once it reaches the middle.
TEST(MedianTest, MiddleValueOrMeanOfTheTwoMiddleOnes) {
  const double never = std::numeric_limits<double>::infinity();
  const std::vector<std::pair<std::vector<double>, double>> cases = {
      {{}, 0.0},
      {{7.0}, 7.0},
      {{9.0, 1.0, 5.0}, 5.0},
      {{4.0, 1.0, 3.0, 10.0}, 3.5},
      {{1.0, never, never}, never},  // most campaigns never cleared it
      {{1.0, 2.0, never}, 2.0},
  };
  for (const auto& [values, median] : cases) EXPECT_EQ(Median(values), median);
}

// Part seconds are dropped, so 59 frames still read as zero. Infinity and NaN need their own text,
// since converting either to an integer is undefined.
TEST(PlayTimeTextTest, SixtyFramesASecond) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0.0, "0h00m00s"},
      {59.0, "0h00m00s"},
      {60.0, "0h00m01s"},
      {60.0 * 61, "0h01m01s"},
      {60.0 * 3600 * 6 + 60.0 * 59, "6h00m59s"},
      {std::numeric_limits<double>::infinity(), "never"},
      {std::numeric_limits<double>::quiet_NaN(), "never"},
  };
  for (const auto& [frames, text] : cases) EXPECT_EQ(PlayTimeText(frames), text) << frames;
}

TEST(PersonTimeTest, CommandEntryIsTheirThoughtAndKeysTheRestPlaysAtSixtyFrames) {
  SortieResult sortie = Sortie(true, 1, 600);
  sortie.entryFrames = 120;
  sortie.commands = 4;
  sortie.keyPresses = 10;
  // 480 frames of battle, four commands and ten keys.
  EXPECT_DOUBLE_EQ(PersonTime{}.SortieSeconds(sortie), 8.0 + 2.4 + 2.5);
  sortie.entryFrames = 900;  // never more than the sortie's frames
  sortie.commands = 0;
  sortie.keyPresses = 0;
  // Without the limit, 600 - 900 frames would count as -5 seconds.
  EXPECT_DOUBLE_EQ(PersonTime{}.SortieSeconds(sortie), 0.0);
}

TEST(DrawChancesTest, ARarityWeightIsSharedByItsCharacters) {
  GameState state;
  for (int rarity : {1, 1, 2, 3, 3, 4, 5}) {
    auto record = std::make_unique<CharactorData>();
    record->rarity = rarity;
    state.characters.push_back(std::move(record));
  }
  // Chances come back in the order of the characters. The two 1-stars split 50 % into 25 % each,
  // and the two 3-stars split 10 % into 5 % each.
  const std::vector<double> chances = DrawChances(state);
  const std::vector<double> expected{0.25, 0.25, 0.30, 0.05, 0.05, 0.08, 0.02};
  ASSERT_EQ(chances.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(chances[i], expected[i], 1e-12) << i;
  // The lone 2-star (30 %) is likelier than each 1-star, the lone 4-star
  // (8 %) than each 3-star (5 %).
  EXPECT_FALSE(RarerStarsAreRarerDraws(state, chances));
  // This settles the 2-star's case only; the lone 4-star is still likelier than each 3-star, so
  // the answer stays false.
  state.characters[2]->rarity = 1;
  EXPECT_FALSE(RarerStarsAreRarerDraws(state, DrawChances(state)));
  state.characters[5]->rarity = 3;  // now three 3-stars share 10 %, under the 1-stars' 16.7 % each
  // Drawn up afresh because the rarities have changed. Each 3-star now has about 3.3 %, still
  // above the 5-star's 2 %.
  const std::vector<double> fixed = DrawChances(state);
  EXPECT_TRUE(RarerStarsAreRarerDraws(state, fixed));
}

// Copies are judged one by one: in the first case a second 1 is owned by two rosters of three and
// stays, a second 3 by one of three and goes. Empty rosters still count towards the total, so the
// lone 2 in the last case falls short.
TEST(CommonRosterTest, ACopyCountsWhenAtLeastHalfTheRostersOwnThatMany) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> rosters;
    std::vector<int> common;
  };
  const std::vector<Case> cases = {
      {"two of three", {{1, 1, 2}, {1, 3}, {1, 1, 3, 3}}, {1, 1, 3}},
      {"exactly half", {{5}, {6}}, {5, 6}},
      {"none", {}, {}},
      {"an empty roster owns nothing", {{}, {}, {2}}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(CommonRoster(c.rosters), c.common) << c.what;
}

// The share is taken of the streaks that got that far: of the 3 reaching 10 wins, both 12s end
// before 15, giving 2/3. A streak of exactly 20 belongs to the stretch that starts at 20, and a
// stretch where nobody falls keeps its row.
TEST(StretchFallsTest, TheShareOfStreaksEndingInEachStretchOfFive) {
  const std::vector<StretchFall> falls = StretchFalls({3, 7, 12, 12, 20});
  const std::vector<std::tuple<int, int, double>> expected = {
      {0, 5, 0.2}, {5, 4, 0.25}, {10, 3, 2.0 / 3.0}, {15, 1, 0.0}, {20, 1, 1.0}};
  ASSERT_EQ(falls.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(falls[i].wins, std::get<0>(expected[i]));
    EXPECT_EQ(falls[i].reached, std::get<1>(expected[i]));
    EXPECT_DOUBLE_EQ(falls[i].fallShare, std::get<2>(expected[i]));
  }
  EXPECT_TRUE(StretchFalls({}).empty());
}

}  // namespace
