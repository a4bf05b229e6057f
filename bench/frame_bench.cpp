// What a frame costs the kit's software renderer: a busy battle-like frame
// against a bare clear-and-present frame and against the memory floor (four
// plain copies of a 640 x 480 32-bit screen, about what the busy frame's
// pixels come to), the time from start to the first presented frame with the
// shipped data, and the memory a start-up leaves resident.
//
// Prints Google Benchmark's table, then a summary in milliseconds of CPU
// time per frame and their ratios.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/game_state.h"
#include "platform/files/archive_folder_packer.h"
#include "platform/graphics/display_list.h"
#include "platform/kit.h"
#include "platform/kit_testing.h"

namespace {

double ThreadCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// A picture with a pattern, a keyed (pure green) border when asked.
std::vector<std::uint32_t> Pattern(int width, int height, bool keyedBorder, std::uint32_t seed) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool border = keyedBorder && (x < width / 8 || x >= width - width / 8 || y < height / 10);
      const std::uint32_t r = (x * 7 + seed) & 255, g = (y * 5 + seed * 3) & 255, b = ((x ^ y) + seed) & 255;
      pixels[static_cast<std::size_t>(y) * width + x] =
          border ? 0xFF00FF00u : (0xFF000000u | r << 16 | g << 8 | b);
    }
  }
  return pixels;
}

struct BusyScene {
  int background = -1;
  int title = -1;
  int portraits[4] = {};
  int sprites[4] = {};
  int font18 = -1, font22 = -1, font28 = -1;
};

BusyScene& Scene() {
  static BusyScene scene;
  return scene;
}

void SetUpKit() {
  const auto folder =
      std::filesystem::temp_directory_path() / ("velmaria-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto write = [&](const char* name, int width, int height, bool keyed, std::uint32_t seed) {
    const std::string path = (folder / name).string();
    kit::testing::WritePicturePng(path, width, height, Pattern(width, height, keyed, seed));
    return path;
  };
  const std::string background = write("background.png", 640, 480, false, 1);
  const std::string title = write("title.png", 853, 640, true, 2);
  const std::string portrait = write("portrait.png", 96, 96, true, 3);
  const std::string sprite = write("sprite.png", 24, 24, true, 4);

  kit::testing::ResetKit();
  kit::testing::UseHeadless(true);
  kit::InitKit();
  kit::SetTransparentColour(0, 255, 0);
  BusyScene& scene = Scene();
  // The kit reads CP932 paths; these are ASCII.
  scene.background = kit::LoadImage(background.c_str(), 0);
  scene.title = kit::LoadImage(title.c_str(), 0);
  for (int i = 0; i < 4; ++i) {
    scene.portraits[i] = kit::LoadImage(portrait.c_str(), 0);
    scene.sprites[i] = kit::LoadImage(sprite.c_str(), 0);
  }
  scene.font18 = kit::CreateFont(nullptr, 18, 0, kit::kFontAntialiasedEdge, -1, 1);
  scene.font22 = kit::CreateFont(nullptr, 22, 0, kit::kFontAntialiased);
  scene.font28 = kit::CreateFont(nullptr, 28, 0, kit::kFontAntialiasedEdge, -1, 2);
  std::filesystem::remove_all(folder);
}

// A clear and a present; the clear colour alternates so that every frame is
// really drawn (a frame equal to the last one is not drawn again).
void BareFrame(int frame) {
  kit::SetClearColour(0, 0, frame & 1);
  kit::ClearScreen();
  kit::PresentFrame();
}

// What an idle screen costs: the same frame again.
void RepeatedFrame() {
  kit::SetClearColour(0, 0, 0);
  kit::ClearScreen();
  kit::PresentFrame();
}

// A battle in full swing: background, a translucent title-sized picture,
// portraits, sprites at 6x, panels and texts, a few of which change.
void BusyFrame(int frame) {
  const BusyScene& scene = Scene();
  const kit::Colour white = kit::MakeColour(255, 255, 255);
  kit::ClearScreen();
  kit::DrawImage(0, 0, scene.background, 1);
  kit::SetBlendMode(1, 100);
  kit::DrawImageRotated(320, 240, 0.75, 0.0, scene.title, 1, 0);
  kit::SetBlendMode(0, 0);
  for (int i = 0; i < 4; ++i) {
    kit::DrawImageStretched(20 + 150 * i, 330, 170 + 150 * i, 480, scene.portraits[i], 1);
    kit::DrawImageStretched(95 + 150 * i - 72, 110, 95 + 150 * i + 72, 254, scene.sprites[i], 1);
  }
  const int panels[10][4] = {{20, 330, 145, 145},  {170, 330, 145, 145}, {320, 330, 145, 145},
                             {470, 330, 145, 145}, {20, 5, 600, 50},     {20, 60, 150, 70},
                             {180, 60, 440, 100},  {10, 195, 120, 120},  {320, 10, 310, 120},
                             {400, 200, 200, 60}};
  for (const auto& p : panels) {
    kit::SetBlendMode(1, 100);
    kit::DrawRect(p[0], p[1], p[0] + p[2], p[1] + p[3], kit::MakeColour(0, 0, 100), 1);
    kit::SetBlendMode(0, 0);
    kit::DrawRect(p[0], p[1], p[0] + p[2], p[1] + p[3], white, 0);
  }
  kit::DrawTextWithFont(200, 20, "アルナはどうする?", white, scene.font22, 0, 0);
  kit::DrawTextWithFont(40, 75, "  たたかう", white, scene.font22, 0, 0);
  kit::DrawTextWithFont(40, 98, "  スペル", white, scene.font22, 0, 0);
  const char* spells[6] = {"ファイア", "ブリザド", "サンダー", "ホーリー", "ダーク", "ヒール"};
  for (int j = 0; j < 6; ++j)
    kit::DrawTextWithFont(230 + 205 * (j % 2), 70 + 24 * (j / 2), spells[j], white, scene.font22, 0, 0);
  for (int i = 0; i < 4; ++i) {
    const kit::Colour green = kit::MakeColour(200, 255, 200);
    kit::DrawTextWithFont(30 + 150 * i, 340, "アルナ", white, scene.font22, 0, 0);
    kit::DrawTextWithFont(30 + 150 * i, 440, "HP", green, scene.font18, kit::MakeColour(0, 0, 0), 0);
    kit::DrawTextWithFont(30 + 150 * i, 460, "SP", green, scene.font18, kit::MakeColour(0, 0, 0), 0);
    kit::DrawFormattedTextWithFont(60 + 150 * i, 440, green, scene.font18, "%d", 120 + i * 10);
    kit::DrawFormattedTextWithFont(60 + 150 * i, 460, green, scene.font18, "%d", 30 + i);
  }
  kit::DrawFormattedTextWithFont(360, 20, white, scene.font22, "%d/%d", 2, 4);
  // The floating numbers change every frame.
  kit::DrawFormattedTextWithFont(100 + frame % 40, 150, kit::MakeColour(200, 0, 0), scene.font28, "%d",
                                 frame % 97);
  kit::DrawFormattedTextWithFont(250, 150 - frame % 30, kit::MakeColour(250, 250, 0), scene.font28, "%d",
                                 (frame * 7) % 113);
  kit::DrawFormattedTextWithFont(400, 140, kit::MakeColour(250, 250, 0), scene.font28, "Critical!");
  kit::PresentFrame();
}

double bareMs = 0;
double repeatedMs = 0;
double busyMs = 0;
double floorMs = 0;

// Runs the frame over and over; `result` gets its mean CPU time.
template <typename DrawFrame>
void MeasureFrames(benchmark::State& state, double& result, DrawFrame drawFrame) {
  int frame = 0;
  double cpu = 0;
  for (auto _ : state) {
    const double start = ThreadCpuMilliseconds();
    drawFrame(frame++);
    cpu += ThreadCpuMilliseconds() - start;
  }
  result = cpu / static_cast<double>(state.iterations());
}

void BM_BareFrame(benchmark::State& state) { MeasureFrames(state, bareMs, BareFrame); }
BENCHMARK(BM_BareFrame);

void BM_RepeatedFrame(benchmark::State& state) {
  MeasureFrames(state, repeatedMs, [](int) { RepeatedFrame(); });
}
BENCHMARK(BM_RepeatedFrame);

void BM_BusyFrame(benchmark::State& state) { MeasureFrames(state, busyMs, BusyFrame); }
BENCHMARK(BM_BusyFrame);

// The busy frame with every operation carried out: what it costs when a
// frame does not begin as the last one did (the kit otherwise starts it
// from the back buffer as the unchanged background, title, portraits,
// panels and texts left it, and draws only the changing numbers).
double busyWholeMs = 0;
void BM_BusyFrameDrawnWhole(benchmark::State& state) {
  kit::detail::Frame().SetReuseLeadingOps(false);
  MeasureFrames(state, busyWholeMs, BusyFrame);
  kit::detail::Frame().SetReuseLeadingOps(true);
}
BENCHMARK(BM_BusyFrameDrawnWhole);

// The floor: four plain copies of a 640 x 480 32-bit screen, each into a
// buffer of its own, as a frame that touched four screens of pixels would.
void BM_FourScreenCopies(benchmark::State& state) {
  constexpr std::size_t kScreenPixels = 640 * 480;
  std::vector<std::uint32_t> from(kScreenPixels, 0x00336699u);
  std::vector<std::vector<std::uint32_t>> to(4, std::vector<std::uint32_t>(kScreenPixels));
  MeasureFrames(state, floorMs, [&](int frame) {
    from[static_cast<std::size_t>(frame) % kScreenPixels] = static_cast<std::uint32_t>(frame);
    for (auto& target : to) std::memcpy(target.data(), from.data(), kScreenPixels * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_FourScreenCopies);

double ProcessCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// One start: the wall time, and the CPU time of the game's thread and of the
// whole process (helper threads included), to the first presented frame. The
// CPU times tell what a start costs when the machine is busy with others.
struct StartUp {
  double wallMs = -1;
  double gameThreadCpuMs = -1;
  double processCpuMs = -1;
};

// From the program's start to its first presented frame, with the shipped
// data, headless, in `gameFolder`.
StartUp MeasureStartUp(const std::filesystem::path& gameFolder) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(gameFolder);
  kit::testing::ResetKit();
  kit::testing::UseHeadless(true);
  kit::testing::SetFrameLimit(1);
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const double threadStart = ThreadCpuMilliseconds();
  const double processStart = ProcessCpuMilliseconds();
  StartUp startUp;
  kit::testing::SetFrameHook([&](std::uint64_t frame) {
    if (frame != 0) return;
    startUp.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    startUp.gameThreadCpuMs = ThreadCpuMilliseconds() - threadStart;
    startUp.processCpuMs = ProcessCpuMilliseconds() - processStart;
  });
  GameState state;
  RunGame(state);
  kit::testing::ResetKit();
  std::filesystem::current_path(previous);
  return startUp;
}

struct StartUpTimes {
  StartUp loose;
  StartUp archive;
};

// The median of each figure on its own.
StartUp Median(std::vector<StartUp> runs) {
  auto median = [&runs](double StartUp::*figure) {
    std::vector<double> values;
    for (const StartUp& run : runs) values.push_back(run.*figure);
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  return {median(&StartUp::wallMs), median(&StartUp::gameThreadCpuMs), median(&StartUp::processCpuMs)};
}

// Start-up from the loose files and from file.dat packed from them, each in a
// folder of its own holding nothing else. The first run also pays for
// finding the fonts, so it is left out; then the two alternate and the
// median of each is kept.
StartUpTimes MeasureStartUps() {
  namespace fs = std::filesystem;
  const fs::path build(VELMARIA_BUILD_DIR);
  const fs::path looseFiles =
      fs::is_directory(build / "game" / "file") ? build / "game" / "file" : build / "game-unpacked" / "file";
  const fs::path scratch = fs::temp_directory_path() / ("velmaria-startup-" + std::to_string(::getpid()));
  fs::create_directories(scratch / "loose");
  fs::create_directories(scratch / "archive");
  fs::copy(looseFiles, scratch / "loose" / "file", fs::copy_options::recursive);
  const auto packed = kit::detail::PackFolder(
      looseFiles.string(), (scratch / "archive" / "file.dat").string(), VELMARIA_ARCHIVE_KEY);
  StartUpTimes times;
  if (!packed.problem.empty()) {
    std::fprintf(stderr, "cannot pack the data: %s\n", packed.problem.c_str());
  } else {
    MeasureStartUp(scratch / "loose");
    constexpr int kRuns = 5;
    std::vector<StartUp> loose, archive;
    for (int run = 0; run < kRuns; ++run) {
      loose.push_back(MeasureStartUp(scratch / "loose"));
      archive.push_back(MeasureStartUp(scratch / "archive"));
    }
    times = {Median(loose), Median(archive)};
  }
  fs::remove_all(scratch);
  return times;
}

// The peak resident memory of a fresh process that starts the game from the
// loose files and presents its first frame, in megabytes (-1 on failure).
double PeakResidentAfterStartUp() {
  namespace fs = std::filesystem;
  const fs::path build(VELMARIA_BUILD_DIR);
  const fs::path looseFiles =
      fs::is_directory(build / "game" / "file") ? build / "game" / "file" : build / "game-unpacked" / "file";
  const fs::path scratch = fs::temp_directory_path() / ("velmaria-resident-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  fs::create_directory_symlink(looseFiles, scratch / "file");
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    MeasureStartUp(scratch);
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  const bool measured = child > 0 && wait4(child, &status, 0, &usage) == child && WIFEXITED(status) &&
                        WEXITSTATUS(status) == 0;
  fs::remove_all(scratch);
  return measured ? usage.ru_maxrss / 1024.0 : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const double residentMb = PeakResidentAfterStartUp();
  const StartUpTimes startUp = MeasureStartUps();
  SetUpKit();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kit::EndKit();
  std::printf("\nbare frame (clear and present): %.3f ms CPU\n", bareMs);
  std::printf("the same frame again:           %.3f ms CPU\n", repeatedMs);
  std::printf("busy frame:                     %.3f ms CPU\n", busyMs);
  if (bareMs > 0) std::printf("busy / bare:                    %.1f\n", busyMs / bareMs);
  std::printf("floor (four 640 x 480 copies):  %.3f ms CPU\n", floorMs);
  if (floorMs > 0) std::printf("busy / floor:                   %.2f\n", busyMs / floorMs);
  std::printf("busy frame drawn whole:         %.3f ms CPU\n", busyWholeMs);
  if (floorMs > 0) std::printf("drawn whole / floor:            %.2f\n", busyWholeMs / floorMs);
  std::printf(
      "start to first presented frame: %.1f ms from file/, %.1f ms from file.dat"
      " (headless, shipped data, median of 5)\n",
      startUp.loose.wallMs, startUp.archive.wallMs);
  std::printf("  CPU of the game's thread:     %.1f ms from file/, %.1f ms from file.dat\n",
              startUp.loose.gameThreadCpuMs, startUp.archive.gameThreadCpuMs);
  std::printf("  CPU of the whole process:     %.1f ms from file/, %.1f ms from file.dat\n",
              startUp.loose.processCpuMs, startUp.archive.processCpuMs);
  std::printf("peak resident memory of a process after start-up: %.1f MB (from file/)\n", residentMb);
  return 0;
}
