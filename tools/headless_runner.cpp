// The headless runner: the real start-up and frame loop with no window and
// no sound device, in a chosen working directory, with a fixed random seed
// and scripted input; it saves screenshots of chosen frames and the shared
// state (with the battle's, while one runs) at chosen frames and at the end.
//
//   velmaria_headless [--dir DIR] [--frames N] [--seed N] [--input FILE]
//                     [--screenshot FRAME:FILE.png]... [--state FILE.json]
//                     [--state-at FRAME:FILE.json]...
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/frame_loop.h"
#include "app/game_state.h"
#include "app/scene_table.h"
#include "platform/kit_testing.h"
#include "tools/input_script.h"
#include "tools/state_json.h"

namespace {

struct Options {
  std::string directory = ".";
  unsigned long long frames = 600;
  unsigned seed = 1;
  std::string inputFile;
  std::map<unsigned long long, std::string> screenshots;
  std::string stateFile;
  std::map<unsigned long long, std::string> stateDumps;
};

int Usage(const char* message) {
  std::fprintf(stderr,
               "%s\nusage: velmaria_headless [--dir DIR] [--frames N] [--seed N] [--input FILE]\n"
               "                         [--screenshot FRAME:FILE.png]... [--state FILE.json]\n"
               "                         [--state-at FRAME:FILE.json]...\n",
               message);
  return 2;
}

std::string Absolute(const std::string& path) {
  return path.empty() ? path : std::filesystem::absolute(path).string();
}

// FRAME:FILE into the map; false when there is no colon.
bool AddFrameFile(const std::string& spec, std::map<unsigned long long, std::string>& files) {
  const auto colon = spec.find(':');
  if (colon == std::string::npos) return false;
  files[std::stoull(spec.substr(0, colon))] = Absolute(spec.substr(colon + 1));
  return true;
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  if (out) return true;
  std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* next = argument == "--help" ? nullptr : value();
    if (next == nullptr) return Usage("missing value");
    try {
      if (argument == "--dir") {
        options.directory = next;
      } else if (argument == "--frames") {
        options.frames = std::stoull(next);
      } else if (argument == "--seed") {
        options.seed = static_cast<unsigned>(std::stoul(next));
      } else if (argument == "--input") {
        options.inputFile = Absolute(next);
      } else if (argument == "--screenshot") {
        if (!AddFrameFile(next, options.screenshots)) return Usage("--screenshot wants FRAME:FILE");
      } else if (argument == "--state") {
        options.stateFile = Absolute(next);
      } else if (argument == "--state-at") {
        if (!AddFrameFile(next, options.stateDumps)) return Usage("--state-at wants FRAME:FILE");
      } else {
        return Usage(("unknown option " + argument).c_str());
      }
    } catch (const std::exception&) {
      return Usage(("bad value for " + argument).c_str());
    }
  }

  std::vector<InputEvent> events;
  if (!options.inputFile.empty()) {
    std::ifstream file(options.inputFile);
    if (!file) return Usage(("cannot read " + options.inputFile).c_str());
    std::stringstream text;
    text << file.rdbuf();
    InputScriptParse parsed = ParseInputScript(text.str());
    if (!parsed.error.empty()) {
      std::fprintf(stderr, "%s: %s\n", options.inputFile.c_str(), parsed.error.c_str());
      return 2;
    }
    events = std::move(parsed.events);
  }
  if (chdir(options.directory.c_str()) != 0) return Usage(("cannot enter " + options.directory).c_str());

  kit::testing::UseHeadless(true);
  kit::testing::SetRandomSeed(options.seed);
  kit::testing::SetFrameLimit(options.frames);
  InputScriptPlayer player(std::move(events));
  kit::testing::SetInputScript([&player](std::uint64_t frame, int waitTick, kit::testing::InputState& input) {
    player.ApplyUpTo(frame + static_cast<std::uint64_t>(waitTick), input);
  });
  GameState state;
  // The battle scene lives only while the game runs, so every dump that
  // shows it is made from the frame hook; the end-of-run dump too, on the
  // last frame.
  const CBattleMain* battle = nullptr;
  std::string finalState;
  bool filesSaved = true;
  kit::testing::SetFrameHook([&](std::uint64_t frame) {
    const auto screenshot = options.screenshots.find(frame);
    if (screenshot != options.screenshots.end() && !kit::testing::SaveBackBufferPng(screenshot->second)) {
      std::fprintf(stderr, "cannot write %s\n", screenshot->second.c_str());
      filesSaved = false;
    }
    const auto dump = options.stateDumps.find(frame);
    if (dump != options.stateDumps.end()) {
      filesSaved = WriteText(dump->second, GameStateToJson(state, frame + 1, battle)) && filesSaved;
    }
    if (!options.stateFile.empty() && frame + 1 == options.frames) {
      finalState = GameStateToJson(state, frame + 1, battle);
    }
  });

  const int result = RunGame(state, [&battle](const SceneTable& scenes) { battle = scenes.battle; });
  battle = nullptr;
  if (!options.stateFile.empty()) {
    // A run that ended before its last frame (the data was refused) has no
    // battle to show.
    if (finalState.empty()) finalState = GameStateToJson(state, kit::testing::PresentedFrames());
    if (!WriteText(options.stateFile, finalState)) return 1;
  }
  if (result != 0) return result;
  return filesSaved ? 0 : 1;
}
