/*
 * Boils a list of sortie results down to one summary and lays summaries out as fixed-width text.
 * Summarise fills the counts, means and median; the two line functions only read a finished
 * summary, and their column widths have to stay in step with the header strings beside them. No
 * state is kept between calls.
 */
#include "tools/autoplay/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kFramesPerSecond = 60.0;

// The text is cut at 511 characters, as snprintf never writes past the buffer. The values go
// through C varargs, so strings must be passed as c_str().
std::string Format(const char* format, auto... values) {
  char line[512];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

}  // namespace

StageSummary Summarise(const std::vector<SortieResult>& results) {
  StageSummary summary;
  summary.sorties = static_cast<int>(results.size());
  // Returning here keeps the divisions below from dividing by zero; an empty list gives an
  // all-zero summary.
  if (results.empty()) return summary;
  double frames = 0.0;
  double wins = 0.0;
  std::vector<double> streaks;
  for (const SortieResult& result : results) {
    frames += static_cast<double>(result.frames);
    wins += result.wins;
    streaks.push_back(result.wins);
    summary.highestWins = std::max(summary.highestWins, result.wins);
    if (result.stalled) ++summary.stalled;
    if (result.cleared) {
      ++summary.clears;
    } else if (!result.stalled) {
      // A sortie that won 2 waves and then lost is counted under wave 3. Stalled ones are left
      // out, as they were not lost to a wave.
      summary.lostAtWave[result.wins + 1] += 1;
    }
  }
  summary.meanFrames = frames / summary.sorties;
  summary.meanWins = wins / summary.sorties;
  summary.medianWins = Median(std::move(streaks));
  return summary;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  // Four values give middle 2, so places 1 and 2 are averaged; three values give middle 1, the
  // centre itself.
  const std::size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return values[middle];
  return (values[middle - 1] + values[middle]) / 2.0;
}

std::string LostWavesText(const std::map<int, int>& lostAtWave) {
  std::string text;
  for (const auto& [wave, count] : lostAtWave) {
    if (!text.empty()) text += ' ';
    text += std::to_string(wave) + ":" + std::to_string(count);
  }
  return text.empty() ? "-" : text;
}

std::string PlayTimeText(double frames) {
  // Infinity and NaN must be caught before the cast below, which is undefined for them.
  if (!std::isfinite(frames) || frames < 0.0) return "never";
  // Part seconds are dropped: 223380 frames are 3723 seconds, printed as 1h02m03s.
  const long long seconds = static_cast<long long>(frames / kFramesPerSecond);
  return Format("%lldh%02lldm%02llds", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

std::string StageTableHeader() {
  return "policy  stage  clear    frames/sortie  waves won  lost at wave:sorties   name\n";
}

std::string StageTableLine(const std::string& policy, int stageIndex, const std::string& name,
                           const StageSummary& summary) {
  // Widths are minimums, so a long list of lost waves pushes the name to the right instead of
  // being cut.
  std::string line = Format("%-6s  %5d  %5.1f%%  %13.0f  %9.2f  %-22s %s", policy.c_str(), stageIndex,
                            100.0 * summary.ClearRate(), summary.meanFrames, summary.meanWins,
                            LostWavesText(summary.lostAtWave).c_str(), name.c_str());
  if (summary.stalled > 0) line += Format("  (%d stalled)", summary.stalled);
  return line + "\n";
}

std::string CorridorTableHeader() { return "policy  corridor  median streak  highest  frames/sortie\n"; }

std::string CorridorTableLine(const std::string& policy, const StageSummary& summary) {
  // The empty string only fills the column under "corridor" with blanks.
  std::string line = Format("%-6s  %8s  %13.1f  %7d  %13.0f", policy.c_str(), "", summary.medianWins,
                            summary.highestWins, summary.meanFrames);
  if (summary.stalled > 0) line += Format("  (%d stopped at the frame limit)", summary.stalled);
  return line + "\n";
}
