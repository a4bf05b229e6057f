// What the game costs while it idles on a title-like screen in a real window:
// a full-screen picture drawn at 0.75 scale that changes every 2.5 frames, as
// the title animation does, and its prompt. Needs a display (Xvfb will do);
// prints the process's CPU use over a few seconds of frames. With a window
// size the window is made that large first, so the picture is shown scaled
// (1920 1440: scale 3).
//
//   window_idle_bench [seconds] [width height]
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_testing.h"
#include "platform/session.h"

namespace {

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
         usage.ru_stime.tv_usec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  if (std::getenv("DISPLAY") == nullptr) {
    std::fprintf(stderr, "window_idle_bench needs a display (try: xvfb-run -a %s)\n", argv[0]);
    return 2;
  }
  // Eleven animation frames of 853 x 640 with a keyed corner.
  const auto folder =
      std::filesystem::temp_directory_path() / ("velmaria-idle-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::vector<std::string> paths;
  for (int f = 0; f < 11; ++f) {
    std::vector<std::uint32_t> pixels(853 * 640);
    for (int y = 0; y < 640; ++y) {
      for (int x = 0; x < 853; ++x) {
        const bool keyed = x < 40 && y < 40;
        pixels[static_cast<std::size_t>(y) * 853 + x] =
            keyed ? 0xFF00FF00u
                  : 0xFF000000u | ((x + f * 9) & 255) << 16 | ((y * 2) & 255) << 8 | ((x ^ y) & 255);
      }
    }
    paths.push_back((folder / ("frame" + std::to_string(f) + ".png")).string());
    kit::testing::WritePicturePng(paths.back(), 853, 640, pixels);
  }

  kit::SetWindowCaption("Velmaria idle benchmark");
  kit::SetAllowSecondInstance(1);
  kit::SetRunWhileInactive(1);
  kit::SetLogOutput(0);
  if (kit::InitKit() != 0) return 1;
  int windowWidth = 640, windowHeight = 480;
  if (argc > 3) {
    windowWidth = std::atoi(argv[2]);
    windowHeight = std::atoi(argv[3]);
    SDL_SetWindowSize(kit::detail::CurrentSession().window, windowWidth, windowHeight);
  }
  kit::SetTransparentColour(0, 255, 0);
  std::vector<int> frames;
  for (const std::string& path : paths) frames.push_back(kit::LoadImage(path.c_str(), 0));
  std::filesystem::remove_all(folder);
  const int font = kit::CreateFont(nullptr, 22, 0, kit::kFontAntialiased);
  // The pictures decode on the kit's worker pool; they are all complete
  // once a frame begins, and that start-up work stays out of the figure.
  if (kit::PumpMessages() != 0) return 1;

  const int frameCount = static_cast<int>(seconds * 60);
  const auto wallStart = std::chrono::steady_clock::now();
  const double cpuStart = ProcessCpuSeconds();
  for (int t = 0; t < frameCount && kit::PumpMessages() == 0; ++t) {
    kit::ClearScreen();
    kit::DrawImageRotated(320, 210, 0.75, 0.0,
                          frames[static_cast<std::size_t>(static_cast<int>(t / 2.5) % 11)], 1, 0);
    kit::DrawTextWithFont(500, 460, "PUSH ANY KEY", kit::MakeColour(255, 255, 255), font, 0, 0);
    kit::PresentFrame();
  }
  const double cpu = ProcessCpuSeconds() - cpuStart;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  kit::EndKit();
  std::printf(
      "title-like idle in a %d x %d window: %d frames in %.2f s (%.1f frames/s), CPU %.1f %% of one core\n",
      windowWidth, windowHeight, frameCount, wall, frameCount / wall, 100.0 * cpu / wall);
  return 0;
}
