// The auto-player: plays sorties with the game's own battle scene and rules,
// drawing nothing, and prints how they went; or plays whole campaigns from a
// new game and prints when each dungeon was first cleared.
//
//   velmaria_autoplay --data DIR [--party 0,1,2,3|strongest|strongest:LIST]
//                     [--stage 0..4|corridor|all] [--sorties 40] [--seed 1] [--policy basic|smart|both]
//   velmaria_autoplay --data DIR --campaign 20 [--seed 1] [--checks 20]
//
// DIR is a game folder holding file/ (for instance build/game). "strongest"
// is the four strongest companions of the character table by the campaign's
// measure (campaign.h), "strongest:8,8,9,12,20" the four strongest of that
// list (one index per copy); with one --stage N they are judged against that
// dungeon's enemies. Sortie i of
// every stage and policy uses seed + i; campaign c uses seed + c.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "battle/battle_main.h"
#include "data/charactor_data.h"
#include "platform/text/cp932.h"
#include "scenes/member.h"
#include "tools/autoplay/campaign.h"
#include "tools/autoplay/game.h"
#include "tools/autoplay/measures.h"
#include "tools/autoplay/policy.h"
#include "tools/autoplay/report.h"

namespace {

// A marker, not a dungeon number: PrintSorties turns it into every dungeon from 0 to StageCount()
// - 1.
constexpr int kAllStages = -1;
// A trial sortie of the walls' search still running after an hour of
// battle is taken as no clear.
constexpr std::uint64_t kTrialFrameLimit = 60ull * 60 * 60;

// What the command line asks for; the initial values apply to options not given. A campaign count
// above 0 selects the campaign report, which uses only the seed and the number of check sorties
// besides that count.
struct Options {
  std::string dataFolder;
  std::array<int, kPartySize> party{0, 1, 2, 3};
  int stage = kAllStages;  // or 0 to 4, or the corridor
  // Set together with `stage` by --stage: "all" prints both tables, "corridor" only the
  // corridor's, and a number only that dungeon's.
  bool corridorToo = true;
  int sorties = 40;
  std::uint32_t seed = 1;
  std::vector<AutoplayPolicy> policies{AutoplayPolicy::kBasic, AutoplayPolicy::kSmart};
  // 0 means single sorties are played instead of campaigns.
  int campaigns = 0;
  // Sorties per party of the campaign report's walls and corridor figures
  // (0: leave them out).
  int checkSorties = 20;
  // The four strongest companions of the table, one of each, or of
  // `strongestOf` when it is not empty; judged against the enemies of the
  // stage when only one stage is played.
  bool strongestParty = false;
  std::vector<int> strongestOf;
};

// Returns the exit code 2, so that main can report and leave with one return statement. Unusable
// game data ends with 1 instead.
int Usage(const std::string& message) {
  std::fprintf(stderr,
               "%s\nusage: velmaria_autoplay --data DIR [--party 0,1,2,3|strongest|strongest:LIST]\n"
               "                         [--stage 0..4|corridor|all]\n"
               "                         [--sorties 40] [--seed 1] [--policy basic|smart|both]\n"
               "       velmaria_autoplay --data DIR --campaign 20 [--seed 1] [--checks 20]\n",
               message.c_str());
  return 2;
}

// Reads exactly kPartySize indices separated by commas. Slots are written as they are read, so a
// false return may leave `party` partly changed. Whether the characters exist is checked in main,
// once the game data is loaded.
bool ParseParty(const std::string& text, std::array<int, kPartySize>& party) {
  std::size_t start = 0;
  for (int slot = 0; slot < kPartySize; ++slot) {
    const std::size_t comma = text.find(',', start);
    const bool last = slot == kPartySize - 1;
    // Every cell but the last must be followed by a comma, and the last must not be. With four
    // slots, "0,1,2" fails at the third and "0,1,2,3,4" at the fourth.
    if (last != (comma == std::string::npos)) return false;
    const std::string cell = text.substr(start, last ? std::string::npos : comma - start);
    // Digits only and at most six of them, so std::stoi can neither throw nor overflow. Signs and
    // spaces are refused too.
    if (cell.empty() || cell.find_first_not_of("0123456789") != std::string::npos || cell.size() > 6)
      return false;
    party[static_cast<std::size_t>(slot)] = std::stoi(cell);
    start = comma + 1;
  }
  return true;
}

// A comma-separated list of character indices, at least one.
bool ParseIndices(const std::string& text, std::vector<int>& indices) {
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string cell =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // An empty cell fails, which also refuses a trailing comma: "8," gives 8 and then an empty
    // cell.
    if (cell.empty() || cell.find_first_not_of("0123456789") != std::string::npos || cell.size() > 6)
      return false;
    indices.push_back(std::stoi(cell));
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// Accepts whole numbers from 0 to `most`; callers that need at least 1 check that themselves. Ten
// digits are enough for the largest seed, 4294967295, and cannot overflow a long long. `value` is
// also written when the number is too large, so it counts only after a true return.
bool ParseCount(const std::string& text, long long most, long long& value) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::stoll(text);
  return value <= most;
}

std::string PartyText(const std::array<int, kPartySize>& party) {
  std::string text;
  for (int index : party) {
    if (!text.empty()) text += ',';
    text += std::to_string(index);
  }
  return text;
}

// Plays each case, a dungeon or the corridor with one policy, through `run`, which collects the
// results of its sorties and condenses them into one table line.
void PrintSorties(AutoplayGame& game, const Options& options) {
  // Seed 1 with 40 sorties gives seeds 1 to 40. The sum is unsigned 32-bit arithmetic, so it wraps
  // round to 0 after 4294967295.
  std::printf("party %s, %d sorties per case, seeds %u to %u\n", PartyText(options.party).c_str(),
              options.sorties, options.seed, options.seed + static_cast<std::uint32_t>(options.sorties) - 1);
  std::vector<int> stages;
  if (options.stage == kAllStages) {
    for (int stage = 0; stage < game.StageCount(); ++stage) stages.push_back(stage);
  } else if (options.stage != CBattleMain::kEndlessStage) {
    stages.push_back(options.stage);
  }
  const auto run = [&](int stage, AutoplayPolicy policy) {
    std::vector<SortieResult> results;
    for (int i = 0; i < options.sorties; ++i) {
      results.push_back(
          game.RunSortie(stage, options.party, policy, options.seed + static_cast<std::uint32_t>(i)));
    }
    return Summarise(results);
  };
  if (!stages.empty()) {
    std::printf("%s", StageTableHeader().c_str());
    for (AutoplayPolicy policy : options.policies) {
      for (int stage : stages) {
        std::printf(
            "%s", StageTableLine(AutoplayPolicyName(policy), stage, game.StageName(stage), run(stage, policy))
                      .c_str());
        // Flushed so that each finished line shows at once, even when the output goes to a pipe or
        // file.
        std::fflush(stdout);
      }
    }
  }
  if (options.corridorToo) {
    std::printf("%s", CorridorTableHeader().c_str());
    for (AutoplayPolicy policy : options.policies) {
      std::printf(
          "%s",
          CorridorTableLine(AutoplayPolicyName(policy), run(CBattleMain::kEndlessStage, policy)).c_str());
      std::fflush(stdout);
    }
  }
}

// Character names of a party, as UTF-8.
std::string PartyNames(const GameState& state, const std::array<int, kPartySize>& party) {
  std::string text;
  for (int index : party) {
    if (!text.empty()) text += ',';
    // An index without a record is shown as "-", so the names still line up with the party's
    // slots.
    const CharactorData* record = FindCharacter(state, index);
    text += record == nullptr ? std::string("-") : kit::detail::Cp932ToUtf8(record->name);
  }
  return text;
}

// Clears over `sorties` sorties with seeds 1 on; what they pay is given back.
int CountClears(AutoplayGame& game, int stage, const std::array<int, kPartySize>& party,
                AutoplayPolicy policy, int sorties) {
  GameState& state = game.State();
  // Sorties are played on the game's shared state; without putting the money back, measuring would
  // change what later code finds there.
  const int money = state.money;
  int clears = 0;
  // The seeds start at 1 whatever --seed says, so every party and policy counted here meets the
  // same seeds.
  for (int i = 1; i <= sorties; ++i) {
    clears += game.RunSortie(stage, party, policy, static_cast<std::uint32_t>(i)).cleared ? 1 : 0;
  }
  state.money = money;
  return clears;
}

// The number of wins of each corridor sortie by the smart player, in seed order from `firstSeed`
// on. The best streak in the shared state is put back afterwards, so measuring sets no record.
std::vector<int> CorridorStreaks(AutoplayGame& game, const std::array<int, kPartySize>& party, int sorties,
                                 std::uint32_t firstSeed) {
  GameState& state = game.State();
  const int record = state.bestStreak;
  std::vector<int> streaks;
  for (int i = 0; i < sorties; ++i) {
    streaks.push_back(game.RunSortie(CBattleMain::kEndlessStage, party, AutoplayPolicy::kSmart,
                                     firstSeed + static_cast<std::uint32_t>(i))
                          .wins);
  }
  state.bestStreak = record;
  return streaks;
}

// Whole percent, rounded down: 2 of 3 gives 66%. With nothing to divide by, the answer is "-".
std::string Percent(int part, int whole) {
  return whole == 0 ? "-" : std::to_string(100 * part / whole) + "%";
}

void PrintDrawChances(const GameState& state) {
  // Entry i belongs to character i of the table. The values are fractions, so 0.05 is printed as
  // 5.00%.
  const std::vector<double> chances = DrawChances(state);
  std::printf("\ndraw chance per companion (one draw)\n");
  for (std::size_t i = 0; i < chances.size(); ++i) {
    const CharactorData& record = *state.characters[i];
    std::printf("  %2zu  %d star  %5.2f%%  %s\n", i, record.rarity, 100.0 * chances[i],
                kit::detail::Cp932ToUtf8(record.name).c_str());
  }
  std::printf("every higher rarity at most as likely a draw as every lower one: %s\n",
              RarerStarsAreRarerDraws(state, chances) ? "yes" : "NO");
}

// For every dungeon from the second on: parties made of what at least half
// the campaigns own when they first clear it, chosen by trial sorties on the
// seeds after the measured ones, each then measured with both policies.
void PrintWalls(AutoplayGame& game, const std::vector<CampaignResult>& campaigns, int sorties) {
  GameState& state = game.State();
  const int stages = game.StageCount();
  // The same settings are printed in the heading and passed to WallParties, so the text always
  // matches the search that is made.
  const WallSearch search;
  std::printf(
      "\nwalls: parties of the companions at least half the campaigns own at the first clear,\n"
      "%d sorties each (seeds 1 to %d); chosen by the smart player's trial sorties (seeds %d on,\n"
      "%d for every party looked at, %d for the few best of each kind)\n",
      sorties, sorties, sorties + 1, search.screenSorties, search.confirmSorties);
  std::printf("dungeon  smart  basic  chosen as              party\n");
  // Dungeon 0 has no search; the starting party's result there is printed at the end.
  for (int stage = 1; stage < stages; ++stage) {
    std::vector<std::vector<int>> rosters;
    for (const CampaignResult& result : campaigns) {
      // Each campaign needs a roster entry for every dungeon, since the stage number is used as
      // the index without a check.
      rosters.push_back(result.rosterAtFirstClear[static_cast<std::size_t>(stage)]);
    }
    int halfOrBetter = 0;
    const std::vector<int> pool = CommonRoster(rosters);
    std::string poolText;
    for (int index : pool) {
      if (!poolText.empty()) poolText += ',';
      poolText += std::to_string(index);
    }
    std::printf("%7d  owned by at least half: %s\n", stage, poolText.c_str());
    int trials = 0;
    // WallParties calls this to try out a party, and `index` picks the seed. The calls are counted
    // for the dungeon's closing line, and the money a trial earns is taken back.
    const TrialSortie trial = [&](const std::array<int, kPartySize>& party, int index) {
      ++trials;
      const int money = state.money;
      // Trial seeds begin after the measured ones: with 20 sorties, index 0 plays seed 21, while
      // CountClears uses 1 to 20. Measured on the trial seeds, a party chosen for its luck there
      // would look better than it is.
      const auto seed = static_cast<std::uint32_t>(sorties + 1 + index);
      const SortieResult sortie = game.RunSortie(stage, party, AutoplayPolicy::kSmart, seed, kTrialFrameLimit);
      state.money = money;
      return sortie.cleared;
    };
    for (const WallParty& wall : WallParties(state, pool, StageFoes(state, stage), trial, search)) {
      const int smart = CountClears(game, stage, wall.party, AutoplayPolicy::kSmart, sorties);
      const int basic = CountClears(game, stage, wall.party, AutoplayPolicy::kBasic, sorties);
      // Doubling avoids a fraction: 10 of 20 counts as half and 9 does not, while 21 sorties need
      // 11 clears.
      halfOrBetter += 2 * smart >= sorties ? 1 : 0;
      // The names last: their width in a terminal is not their length in bytes.
      std::printf("%7d  %5s  %5s  %-21s  %s\n", stage, Percent(smart, sorties).c_str(),
                  Percent(basic, sorties).c_str(), wall.what.c_str(), PartyNames(state, wall.party).c_str());
      std::fflush(stdout);
    }
    std::printf("%7d  parties clearing it at least half the time: %d (%d trial sorties)\n", stage,
                halfOrBetter, trials);
  }
  // The basic attack alone: the new game's party on the first dungeon, the
  // strongest four of the table on every later one.
  std::vector<int> everyone;
  // Each character goes in once, so the strongest four are chosen from single copies.
  for (int index = 0; index < static_cast<int>(state.characters.size()); ++index) everyone.push_back(index);
  const std::array<int, kPartySize> strongest = StrongestFour(state, everyone);
  // Written out here and not taken from the options, so --party does not affect this figure.
  const std::array<int, kPartySize> starting{0, 1, 2, 3};
  std::printf("basic attack alone: the first dungeon with the new game's party %s;",
              Percent(CountClears(game, 0, starting, AutoplayPolicy::kBasic, sorties), sorties).c_str());
  std::printf(" the strongest four of the table (%s):", PartyNames(state, strongest).c_str());
  for (int stage = 1; stage < stages; ++stage) {
    std::printf(
        " %d %s", stage,
        Percent(CountClears(game, stage, strongest, AutoplayPolicy::kBasic, sorties), sorties).c_str());
  }
  std::printf("\n");
}

// Measures the corridor in two ways. One strong party plays many sorties with seeds from 1 on,
// which shows how streaks spread; then the final party of each campaign plays a single sortie.
void PrintCorridor(AutoplayGame& game, const std::vector<CampaignResult>& campaigns, std::uint32_t seed,
                   int sorties) {
  const GameState& state = game.State();
  std::vector<int> everyone;
  for (int index = 0; index < static_cast<int>(state.characters.size()); ++index) everyone.push_back(index);
  const std::array<int, kPartySize> strongest = StrongestFour(state, everyone);
  const std::vector<int> streaks = CorridorStreaks(game, strongest, sorties, 1);
  // Median works on doubles, so the whole numbers are copied over.
  std::vector<double> asDoubles(streaks.begin(), streaks.end());
  // An empty list has no largest element, and the end iterator that max_element would return must
  // not be read, hence the 0.
  std::printf(
      "\ncorridor, smart player: the strongest four of the table (%s), %d sorties: median streak "
      "%.1f, highest %d\n",
      PartyNames(state, strongest).c_str(), sorties, Median(asDoubles),
      streaks.empty() ? 0 : *std::max_element(streaks.begin(), streaks.end()));
  std::printf("  fell within five waves, of the sorties that won at least:");
  // An entry such as "10 25% (of 8)" means that 8 sorties won at least 10 waves and a quarter of
  // those fell within the next five.
  for (const StretchFall& fall : StretchFalls(streaks)) {
    std::printf(" %d %.0f%% (of %d)", fall.wins, 100.0 * fall.fallShare, fall.reached);
  }
  std::printf("\n");
  std::vector<double> finals;
  int highest = 0;
  for (std::size_t c = 0; c < campaigns.size(); ++c) {
    // One sortie gives exactly one streak, so front() exists. Campaign c plays with the seed it
    // was played with before, seed + c.
    const int wins =
        CorridorStreaks(game, campaigns[c].party, 1, seed + static_cast<std::uint32_t>(c)).front();
    finals.push_back(wins);
    highest = std::max(highest, wins);
  }
  std::printf("  the campaigns' final parties, one sortie each: median streak %.1f, highest %d\n",
              Median(finals), highest);
}

// Runs the campaigns one after another on the same game, printing a line for each, and then sums
// them up: medians, each dungeon, the spread of the last one, the draw chances and the optional
// check sorties. Times are held in frames; a person's times arrive in seconds and are multiplied
// by the frame rate so that PlayTimeText can print both kinds.
void PrintCampaigns(AutoplayGame& game, const Options& options) {
  const int stages = game.StageCount();
  std::printf("%d campaigns from a new game, smart player, seeds %u to %u\n", options.campaigns, options.seed,
              options.seed + static_cast<std::uint32_t>(options.campaigns) - 1);
  // The figures come from a default PersonTime, so a changed default shows up here by itself.
  std::printf(
      "(a person: %.1f s a command, %.2f s a key, animations at 60 fps, %.0f s of menus a sortie, "
      "%.0f s a draw, %.0f s a party change)\n",
      PersonTime{}.secondsPerCommand, PersonTime{}.secondsPerKey, PersonTime{}.secondsPerSortie,
      PersonTime{}.secondsPerDraw, PersonTime{}.secondsPerPartyChange);
  std::printf(
      "seed        play time     person  sorties  draws  changes   gold  party        "
      "first clear of each dungeon (person's time)\n");
  // Indexed by dungeon first and campaign second, so that each inner list can go straight to
  // Median.
  std::vector<std::vector<double>> firstClears(static_cast<std::size_t>(stages));
  std::vector<std::vector<double>> personClears(static_cast<std::size_t>(stages));
  std::vector<double> playTimes, personTimes, sorties, draws;
  std::vector<CampaignResult> results;
  for (int c = 0; c < options.campaigns; ++c) {
    const std::uint32_t seed = options.seed + static_cast<std::uint32_t>(c);
    const CampaignResult result = RunCampaign(game, seed);
    std::string clears;
    for (int stage = 0; stage < stages; ++stage) {
      const auto at = static_cast<std::size_t>(stage);
      // Added even if the dungeon was never cleared, so each list has one entry per campaign and
      // the medians count the failures.
      firstClears[at].push_back(result.firstClear[at]);
      personClears[at].push_back(result.personFirstClear[at] * CampaignSettings::kFramesPerSecond);
      clears += ' ';
      clears += PlayTimeText(result.personFirstClear[at] * CampaignSettings::kFramesPerSecond);
    }
    playTimes.push_back(result.playTime);
    personTimes.push_back(result.personTime * CampaignSettings::kFramesPerSecond);
    sorties.push_back(result.sorties);
    draws.push_back(result.draws);
    std::printf("%-10u  %9s  %9s  %7d  %5d  %7d  %5d  %-11s %s\n", seed,
                PlayTimeText(result.playTime).c_str(), PlayTimeText(personTimes.back()).c_str(),
                result.sorties, result.draws, result.partyChanges, result.money,
                PartyText(result.party).c_str(), clears.c_str());
    std::fflush(stdout);
    // Kept whole, because the walls need the rosters at each first clear and the corridor needs
    // the final parties.
    results.push_back(result);
  }
  std::printf("medians: play time %s, person's time %s, %.1f sorties, %.1f draws\n",
              PlayTimeText(Median(playTimes)).c_str(), PlayTimeText(Median(personTimes)).c_str(),
              Median(sorties), Median(draws));
  std::printf("dungeon  first clear (median)  person's time  campaigns that cleared it  name\n");
  for (int stage = 0; stage < stages; ++stage) {
    const auto at = static_cast<std::size_t>(stage);
    int cleared = 0;
    // The marker for "never" was copied into this list without any arithmetic, so an exact
    // comparison finds it. The person's times have been multiplied and are not used for this
    // count.
    for (double frames : firstClears[at]) cleared += frames != CampaignResult::kNever ? 1 : 0;
    std::printf("%7d  %20s  %13s  %14d of %-8d  %s\n", stage, PlayTimeText(Median(firstClears[at])).c_str(),
                PlayTimeText(Median(personClears[at])).c_str(), cleared,
                static_cast<int>(firstClears[at].size()), game.StageName(stage).c_str());
  }
  // The spread of the last dungeon's first clear: a campaign that never
  // cleared it counts as never.
  if (stages > 0) {
    // There is a last dungeon only when there is at least one. --campaign takes no count below 1,
    // so the lists hold something for min_element and max_element to point at.
    const auto last = static_cast<std::size_t>(stages - 1);
    for (const auto& [what, times] :
         {std::make_pair("clock", firstClears[last]), std::make_pair("person's time", personClears[last])}) {
      const double fastest = *std::min_element(times.begin(), times.end());
      const double slowest = *std::max_element(times.begin(), times.end());
      const double median = Median(times);
      // A median of 0 prints the ratio 0.00 instead of dividing by zero. A ratio of 1.50 means the
      // slowest campaign took half as long again as the median.
      std::printf(
          "spread of the last dungeon's first clear (%s): fastest %s, median %s, slowest %s, "
          "slowest / median %.2f\n",
          what, PlayTimeText(fastest).c_str(), PlayTimeText(median).c_str(), PlayTimeText(slowest).c_str(),
          median > 0.0 ? slowest / median : 0.0);
    }
  }
  PrintDrawChances(game.State());
  if (options.checkSorties > 0) {
    PrintWalls(game, results, options.checkSorties);
    PrintCorridor(game, results, options.seed, options.checkSorties);
  }
}

}  // namespace

// Reads the options, enters the data folder, loads the game, checks the dungeon and party against
// it and then prints one of the two reports. Values that depend on the game data can be checked
// only after loading, so parsing tests little more than their form. The exit code is 0 after a
// report, 1 for unusable game data and 2 for a command line that cannot be carried out.
int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // Every option takes a value, so an argument standing alone at the end is an error. A final
    // --help also arrives here and prints the usage without a complaint.
    if (i + 1 >= argc) return Usage(argument == "--help" ? "" : "missing value for " + argument);
    // Steps onto the value; the loop's own increment then moves to the next option.
    const std::string value = argv[++i];
    long long number = 0;
    if (argument == "--data") {
      options.dataFolder = value;
    } else if (argument == "--party") {
      if (value == "strongest") {
        options.strongestParty = true;
      } else if (value.rfind("strongest:", 0) == 0) {
        // Searching backwards from position 0 can match only at the very start, so the condition
        // above is a test for the prefix.
        options.strongestParty = true;
        if (!ParseIndices(value.substr(std::string("strongest:").size()), options.strongestOf))
          return Usage("--party strongest: wants character indices, as strongest:0,1,2,3,8");
      } else if (!ParseParty(value, options.party)) {
        return Usage("--party wants four character indices, as 0,1,2,3, or strongest");
      }
    } else if (argument == "--stage") {
      if (value == "all") {
        options.stage = kAllStages;
        options.corridorToo = true;
      } else if (value == "corridor") {
        options.stage = CBattleMain::kEndlessStage;
        options.corridorToo = true;
      } else if (ParseCount(value, 1000, number)) {
        // The limit of 1000 only keeps the number small; whether the dungeon exists is checked
        // after the game has loaded.
        options.stage = static_cast<int>(number);
        options.corridorToo = false;
      } else {
        return Usage("--stage wants a stage number, corridor or all");
      }
    } else if (argument == "--sorties") {
      if (!ParseCount(value, 1000000, number) || number < 1)
        return Usage("--sorties wants a count of 1 or more");
      options.sorties = static_cast<int>(number);
    } else if (argument == "--seed") {
      // The limit is the largest 32-bit value, so the cast below loses nothing.
      if (!ParseCount(value, 0xFFFFFFFFll, number)) return Usage("--seed wants a whole number");
      options.seed = static_cast<std::uint32_t>(number);
    } else if (argument == "--policy") {
      AutoplayPolicy policy;
      if (value == "both") {
        options.policies = {AutoplayPolicy::kBasic, AutoplayPolicy::kSmart};
      } else if (ParseAutoplayPolicy(value, policy)) {
        options.policies = {policy};
      } else {
        return Usage("--policy wants basic, smart or both");
      }
    } else if (argument == "--checks") {
      if (!ParseCount(value, 100000, number)) return Usage("--checks wants a count of 0 or more");
      options.checkSorties = static_cast<int>(number);
    } else if (argument == "--campaign") {
      if (!ParseCount(value, 100000, number) || number < 1)
        return Usage("--campaign wants a count of 1 or more");
      options.campaigns = static_cast<int>(number);
    } else {
      return Usage("unknown option " + argument);
    }
  }
  if (options.dataFolder.empty()) return Usage("--data DIR is needed");
  // A relative DIR counts from the folder the program was started in. This must come before the
  // game is made, because the game's data paths are relative to the working folder.
  if (chdir(options.dataFolder.c_str()) != 0) return Usage("cannot enter " + options.dataFolder);

  AutoplayGame game;
  if (!game.Problems().empty()) {
    std::fprintf(stderr, "The game data cannot be used:\n");
    for (const std::string& problem : game.Problems()) {
      // The messages are CP932 text like the game's own, and are converted for a UTF-8 terminal.
      std::fprintf(stderr, "%s\n", kit::detail::Cp932ToUtf8(problem).c_str());
    }
    return 1;
  }
  // The markers for all dungeons and for the corridor are let through; any other value must be
  // below the stage count. With five dungeons, 5 is refused and the message says 0 to 4.
  if (options.stage != kAllStages && options.stage != CBattleMain::kEndlessStage &&
      options.stage >= game.StageCount()) {
    return Usage("there are stages 0 to " + std::to_string(game.StageCount() - 1));
  }
  if (options.strongestParty) {
    const GameState& state = game.State();
    std::vector<int> pool = options.strongestOf;
    // Without a list after "strongest", every character of the table is a candidate once.
    if (pool.empty()) {
      for (int index = 0; index < static_cast<int>(state.characters.size()); ++index) pool.push_back(index);
    }
    // The list comes from the command line unchecked, so each index must be known to exist before
    // StrongestFour looks the characters up.
    for (int index : pool) {
      if (!IsCharacterIndex(state, index)) {
        return Usage("there are characters 0 to " + std::to_string(state.characters.size() - 1));
      }
    }
    // StageFoes needs a real dungeon number, which neither marker is; in those cases an empty list
    // of enemies is passed.
    const bool oneStage = options.stage != kAllStages && options.stage != CBattleMain::kEndlessStage;
    options.party = StrongestFour(
        state, pool, oneStage ? StageFoes(state, options.stage) : std::vector<const CBattleChara*>{});
    // A slot of -1 is one that could not be filled, as when the list names fewer than four. Tested
    // before the general check below, which would give a less helpful message.
    if (std::find(options.party.begin(), options.party.end(), -1) != options.party.end())
      return Usage("--party strongest: wants at least four companions");
  }
  // Parties typed as numbers have had only their form checked so far, and the default party may
  // also name characters that a short table lacks.
  for (int index : options.party) {
    if (!IsCharacterIndex(game.State(), index)) {
      return Usage("there are characters 0 to " + std::to_string(game.State().characters.size() - 1));
    }
  }
  if (options.campaigns > 0) {
    PrintCampaigns(game, options);
  } else {
    PrintSorties(game, options);
  }
  return 0;
}
