// What the game costs while it idles on a title-like screen in a real window:
// a full-screen picture drawn at 0.75 scale that changes every 2.5 frames, as
// the title animation does, and its prompt. The pictures are what the
// title's are: eleven opaque 856 x 720 pixel-art pictures with a palette;
// with --true-colour, eleven 853 x 640 true-colour pictures with a keyed
// corner instead (what a photograph-like title would cost). Needs a display
// (Xvfb will do); prints the process's CPU use over a few seconds of frames.
// With a window size the window is made that large first, so the picture is
// shown scaled (1920 1440: scale 3).
//
//   window_idle_bench [--true-colour] [seconds] [width height]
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
  const bool trueColour = argc > 1 && std::string(argv[1]) == "--true-colour";
  if (trueColour) {
    --argc;
    ++argv;
  }
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  if (std::getenv("DISPLAY") == nullptr) {
    std::fprintf(stderr, "window_idle_bench needs a display (try: xvfb-run -a %s)\n", argv[0]);
    return 2;
  }
  // Eleven animation frames.
  const auto folder =
      std::filesystem::temp_directory_path() / ("velmaria-idle-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const int width = trueColour ? 853 : 856;
  const int height = trueColour ? 640 : 720;
  std::vector<std::string> paths;
  for (int f = 0; f < 11; ++f) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        std::uint32_t colour = 0;
        if (trueColour) {
          const bool keyed = x < 40 && y < 40;
          colour = keyed ? 0xFF00FF00u
                         : 0xFF000000u | ((x + f * 9) & 255) << 16 | ((y * 2) & 255) << 8 | ((x ^ y) & 255);
        } else {
          // Blocks of 4 x 4 pixels in 64 colours, shifting from frame to frame.
          const std::uint32_t shade = ((x / 4 + f * 3) ^ (y / 4)) & 63;
          colour = 0xFF000000u | (shade * 4) << 16 | ((63 - shade) * 4) << 8 | ((shade * 37) & 255);
        }
        pixels[static_cast<std::size_t>(y) * width + x] = colour;
      }
    }
    paths.push_back((folder / ("frame" + std::to_string(f) + ".png")).string());
    kit::testing::WritePicturePng(paths.back(), width, height, pixels, !trueColour);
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
      "title-like idle (%s pictures) in a %d x %d window: %d frames in %.2f s (%.1f frames/s), CPU %.1f %% of one core\n",
      trueColour ? "true-colour" : "pixel-art", windowWidth, windowHeight, frameCount, wall, frameCount / wall, 100.0 * cpu / wall);
  return 0;
}
