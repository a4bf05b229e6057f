// The auto-player's speed: waves fought per minute of CPU on one core, with
// the shipped data (the starting party, smart player, every dungeon and the
// corridor), once as the tool runs (the kit records no draws) and once with
// every frame drawn, to show what the drawing would cost.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "battle/battle_main.h"
#include "tools/autoplay/game.h"

namespace {

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Waves fought: the ones won and the one a lost sortie ended in.
int WavesFought(const SortieResult& result) {
  return result.wins + (!result.cleared && !result.stalled ? 1 : 0);
}

void Sorties(benchmark::State& state, bool drawFrames) {
  const std::filesystem::path game = std::filesystem::path(VELMARIA_BUILD_DIR) / "game";
  if (!std::filesystem::exists(game / "file" / "charaData.csv") || chdir(game.c_str()) != 0) {
    state.SkipWithError("the game data is not built (target velmaria_game_data)");
    return;
  }
  AutoplayGame autoplay(drawFrames);
  if (!autoplay.Problems().empty()) {
    state.SkipWithError("the game data is refused by its check");
    return;
  }
  std::vector<int> stages;
  for (int stage = 0; stage < autoplay.StageCount(); ++stage) stages.push_back(stage);
  stages.push_back(CBattleMain::kEndlessStage);

  long long waves = 0;
  double frames = 0.0;
  double cpuSeconds = 0.0;
  std::uint32_t seed = 1;
  for (auto _ : state) {
    const double before = ThreadCpuSeconds();
    for (int stage : stages) {
      const SortieResult result = autoplay.RunSortie(stage, {0, 1, 2, 3}, AutoplayPolicy::kSmart, seed);
      waves += WavesFought(result);
      frames += static_cast<double>(result.frames);
    }
    cpuSeconds += ThreadCpuSeconds() - before;
    ++seed;
  }
  if (cpuSeconds > 0.0) {
    state.counters["waves_per_cpu_minute"] = static_cast<double>(waves) / cpuSeconds * 60.0;
    state.counters["frames_per_cpu_second"] = frames / cpuSeconds;
  }
  state.counters["waves"] = static_cast<double>(waves);
}

void BM_SortiesWithoutDrawing(benchmark::State& state) { Sorties(state, false); }
void BM_SortiesDrawingEveryFrame(benchmark::State& state) { Sorties(state, true); }

BENCHMARK(BM_SortiesWithoutDrawing)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_SortiesDrawingEveryFrame)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
