// The auto-player: plays sorties with the game's own battle scene and rules,
// drawing nothing, and prints how they went; or plays whole campaigns from a
// new game and prints when each dungeon was first cleared.
//
//   velmaria_autoplay --data DIR [--party 0,1,2,3|strongest] [--stage 0..4|corridor|all]
//                     [--sorties 40] [--seed 1] [--policy basic|smart|both]
//   velmaria_autoplay --data DIR --campaign 20 [--seed 1]
//
// DIR is a game folder holding file/ (for instance build/game). "strongest"
// is the four strongest companions of the character table by the campaign's
// measure (campaign.h). Sortie i of
// every stage and policy uses seed + i; campaign c uses seed + c.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "battle/battle_main.h"
#include "platform/text/cp932.h"
#include "scenes/member.h"
#include "tools/autoplay/campaign.h"
#include "tools/autoplay/game.h"
#include "tools/autoplay/policy.h"
#include "tools/autoplay/report.h"

namespace {

constexpr int kAllStages = -1;

struct Options {
  std::string dataFolder;
  std::array<int, kPartySize> party{0, 1, 2, 3};
  int stage = kAllStages;  // or 0 to 4, or the corridor
  bool corridorToo = true;
  int sorties = 40;
  std::uint32_t seed = 1;
  std::vector<AutoplayPolicy> policies{AutoplayPolicy::kBasic, AutoplayPolicy::kSmart};
  int campaigns = 0;
  // The four strongest companions of the table, one of each.
  bool strongestParty = false;
};

int Usage(const std::string& message) {
  std::fprintf(
      stderr,
      "%s\nusage: velmaria_autoplay --data DIR [--party 0,1,2,3|strongest] [--stage 0..4|corridor|all]\n"
      "                         [--sorties 40] [--seed 1] [--policy basic|smart|both]\n"
      "       velmaria_autoplay --data DIR --campaign 20 [--seed 1]\n",
      message.c_str());
  return 2;
}

bool ParseParty(const std::string& text, std::array<int, kPartySize>& party) {
  std::size_t start = 0;
  for (int slot = 0; slot < kPartySize; ++slot) {
    const std::size_t comma = text.find(',', start);
    const bool last = slot == kPartySize - 1;
    if (last != (comma == std::string::npos)) return false;
    const std::string cell = text.substr(start, last ? std::string::npos : comma - start);
    if (cell.empty() || cell.find_first_not_of("0123456789") != std::string::npos || cell.size() > 6)
      return false;
    party[static_cast<std::size_t>(slot)] = std::stoi(cell);
    start = comma + 1;
  }
  return true;
}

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

void PrintSorties(AutoplayGame& game, const Options& options) {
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

void PrintCampaigns(AutoplayGame& game, const Options& options) {
  const int stages = game.StageCount();
  std::printf("%d campaigns from a new game, smart player, seeds %u to %u\n", options.campaigns, options.seed,
              options.seed + static_cast<std::uint32_t>(options.campaigns) - 1);
  std::printf("seed        play time  sorties  draws   gold  party        first clear of each dungeon\n");
  std::vector<std::vector<double>> firstClears(static_cast<std::size_t>(stages));
  std::vector<double> playTimes, sorties, draws;
  for (int c = 0; c < options.campaigns; ++c) {
    const std::uint32_t seed = options.seed + static_cast<std::uint32_t>(c);
    const CampaignResult result = RunCampaign(game, seed);
    std::string clears;
    for (int stage = 0; stage < stages; ++stage) {
      const double frames = result.firstClear[static_cast<std::size_t>(stage)];
      firstClears[static_cast<std::size_t>(stage)].push_back(frames);
      clears += ' ';
      clears += PlayTimeText(frames);
    }
    playTimes.push_back(result.playTime);
    sorties.push_back(result.sorties);
    draws.push_back(result.draws);
    std::printf("%-10u  %9s  %7d  %5d  %5d  %-11s %s\n", seed, PlayTimeText(result.playTime).c_str(),
                result.sorties, result.draws, result.money, PartyText(result.party).c_str(), clears.c_str());
    std::fflush(stdout);
  }
  std::printf("medians: play time %s, %.1f sorties, %.1f draws\n", PlayTimeText(Median(playTimes)).c_str(),
              Median(sorties), Median(draws));
  std::printf("dungeon  first clear (median)  campaigns that cleared it  name\n");
  for (int stage = 0; stage < stages; ++stage) {
    const auto& times = firstClears[static_cast<std::size_t>(stage)];
    int cleared = 0;
    for (double frames : times) cleared += frames != CampaignResult::kNever ? 1 : 0;
    std::printf("%7d  %20s  %14d of %-8d  %s\n", stage, PlayTimeText(Median(times)).c_str(), cleared,
                static_cast<int>(times.size()), game.StageName(stage).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (i + 1 >= argc) return Usage(argument == "--help" ? "" : "missing value for " + argument);
    const std::string value = argv[++i];
    long long number = 0;
    if (argument == "--data") {
      options.dataFolder = value;
    } else if (argument == "--party") {
      if (value == "strongest") {
        options.strongestParty = true;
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
    } else if (argument == "--campaign") {
      if (!ParseCount(value, 100000, number) || number < 1)
        return Usage("--campaign wants a count of 1 or more");
      options.campaigns = static_cast<int>(number);
    } else {
      return Usage("unknown option " + argument);
    }
  }
  if (options.dataFolder.empty()) return Usage("--data DIR is needed");
  if (chdir(options.dataFolder.c_str()) != 0) return Usage("cannot enter " + options.dataFolder);

  AutoplayGame game;
  if (!game.Problems().empty()) {
    std::fprintf(stderr, "The game data cannot be used:\n");
    for (const std::string& problem : game.Problems()) {
      std::fprintf(stderr, "%s\n", kit::detail::Cp932ToUtf8(problem).c_str());
    }
    return 1;
  }
  if (options.stage != kAllStages && options.stage != CBattleMain::kEndlessStage &&
      options.stage >= game.StageCount()) {
    return Usage("there are stages 0 to " + std::to_string(game.StageCount() - 1));
  }
  if (options.strongestParty) {
    GameState& state = game.State();
    const std::vector<CMember> roster = state.roster;
    state.roster.clear();
    for (int index = 0; index < static_cast<int>(state.characters.size()); ++index) {
      state.roster.push_back(MakeMember(state, index, false));
    }
    options.party = StrongestFour(state);
    state.roster = roster;
  }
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
