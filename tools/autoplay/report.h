// The auto-player's figures: what a set of sorties of one stage (or of the
// corridor) comes to, and the tables it prints.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/autoplay/game.h"

struct StageSummary {
  int sorties = 0;
  int clears = 0;
  int stalled = 0;
  double meanFrames = 0.0;
  double meanWins = 0.0;
  // Lost sorties by the wave they ended in (1 = the first wave).
  std::map<int, int> lostAtWave;
  // The corridor's streaks (waves won per sortie).
  double medianWins = 0.0;
  int highestWins = 0;

  double ClearRate() const { return sorties == 0 ? 0.0 : static_cast<double>(clears) / sorties; }
};

StageSummary Summarise(const std::vector<SortieResult>& results);

// The middle value (the mean of the two middle ones for an even count); 0
// for none.
double Median(std::vector<double> values);

// "3:2 4:5": the wave, a colon, the count, for every wave where sorties were
// lost; "-" when none was.
std::string LostWavesText(const std::map<int, int>& lostAtWave);

// Frames as play time, "1h02m03s" (60 frames a second).
std::string PlayTimeText(double frames);

// The header and one line per stage of the sortie table.
std::string StageTableHeader();
std::string StageTableLine(const std::string& policy, int stageIndex, const std::string& name,
                           const StageSummary& summary);
std::string CorridorTableHeader();
std::string CorridorTableLine(const std::string& policy, const StageSummary& summary);
