// The content generator: turns the art, music and sound sources of assets/
// into the pictures and sounds the game loads. The build runs it once per
// output (assets/CMakeLists.txt); each command writes the files named last.
//
//   velmaria_content sprite SOURCE.txt OUT.png [DEPFILE]
//                    (the depfile lists every source the picture was built
//                    from, its layers and borrowed palettes, for the build)
//   velmaria_content effect EFFECTS.txt NAME FRAMES OUT.png
//   velmaria_content battlefield OUT.jpg
//   velmaria_content title FRAMES OUT1.png ... OUTn.png
//   velmaria_content music SCORE.txt LOOP_MS OUT.ogg
//   velmaria_content sound SOURCE.txt OUT.(wav|mp3)
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/content/effect_painter.h"
#include "tools/content/pixel_map.h"
#include "tools/content/scenery.h"
#include "tools/content/score.h"
#include "tools/content/sound_effect.h"
#include "tools/content/sound_file.h"
#include "tools/content/source_text.h"

namespace {

// Binary mode hands the file's line endings on unchanged. An empty file still succeeds, with empty
// text; only a failed open is reported.
bool ReadText(const std::string& path, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read the file";
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

bool Write(const std::string& path, const content::Picture& picture, std::string& error) {
  if (content::WritePicture(path, picture)) return true;
  error = path + ": cannot write the picture";
  return false;
}

// Make-style dependencies: "output: input input ...", blanks escaped.
bool WriteDepfile(const std::string& path, const std::string& output, const std::vector<std::string>& inputs,
                  std::string& error) {
  auto escaped = [](const std::string& text) {
    std::string out;
    for (const char c : text) {
      if (c == ' ' || c == '#' || c == '\\') out += '\\';
      out += c;
    }
    return out;
  };
  std::ofstream out(path, std::ios::binary);
  out << escaped(output) << ":";
  for (const std::string& input : inputs) out << " " << escaped(input);
  out << "\n";
  // A failed open also leaves the stream in a failed state and turns the writes above into no-ops,
  // so this one test covers both opening and writing.
  if (!out) error = path + ": cannot write the dependency file";
  return static_cast<bool>(out);
}

// Runs one command and returns false with the reason in `error`. The argument count includes the
// command word and is part of each condition, so a known command with the wrong number of
// arguments falls through to the usage text just as an unknown one does.
bool Run(const std::vector<std::string>& args, std::string& error) {
  const std::string command = args.empty() ? "" : args[0];
  if (command == "sprite" && (args.size() == 3 || args.size() == 4)) {
    std::vector<std::string> dependencies;
    // The dependencies are gathered on every run, even when no depfile was asked for; only the
    // last step of this command uses them.
    const auto source = content::LoadSprite(args[1], error, &dependencies);
    if (!source) return false;
    auto picture = content::RenderSprite(*source, error);
    if (!picture) {
      // The source path is put in front here, while a message from LoadSprite above is passed on
      // as it stands.
      error = args[1] + ": " + error;
      return false;
    }
    if (!Write(args[2], content::ScaleNearest(*picture, source->scale), error)) return false;
    // With three arguments the || ends the command successfully here. With four, the depfile comes
    // last, so it is written only once the picture it describes has been.
    return args.size() == 3 || WriteDepfile(args[3], args[2], dependencies, error);
  }
  if (command == "effect" && args.size() == 5) {
    std::string text;
    int frames = 0;
    if (!ReadText(args[1], text, error)) return false;
    if (!content::ParseInt(args[3], frames)) {
      error = "frame count '" + args[3] + "' is not a number";
      return false;
    }
    const auto style = content::FindEffectStyle(text, args[2], error);
    if (!style) return false;
    const auto strip = content::PaintEffectStrip(*style, frames, error);
    // A strip that could not be painted short-circuits to false, leaving the painter's message in
    // `error` and no output written.
    return strip && Write(args[4], *strip, error);
  }
  if (command == "battlefield" && args.size() == 2) return Write(args[1], content::PaintBattleField(), error);
  if (command == "title" && args.size() >= 3) {
    int frames = 0;
    // The two arguments taken off are the command and the count: "title 3 a.png b.png c.png" has
    // 5, leaving 3. As at least one output is required above, a count that passes is never below
    // 1.
    if (!content::ParseInt(args[1], frames) || frames != static_cast<int>(args.size()) - 2) {
      error = "title: the frame count must match the number of output files";
      return false;
    }
    for (int frame = 0; frame < frames; ++frame) {
      // Frame 0 goes to args[2], the first output. The first failed write ends the loop, and
      // pictures already written stay on disk.
      if (!Write(args[2 + static_cast<std::size_t>(frame)], content::PaintTitleFrame(frame, frames), error))
        return false;
    }
    return true;
  }
  if (command == "music" && args.size() == 4) {
    std::string text;
    int loopMilliseconds = 0;
    if (!ReadText(args[1], text, error)) return false;
    // ParseInt is tested first, so the value is compared only after it has parsed; zero is refused
    // along with negative numbers.
    if (!content::ParseInt(args[2], loopMilliseconds) || loopMilliseconds <= 0) {
      error = "loop point '" + args[2] + "' must be a positive number of milliseconds";
      return false;
    }
    const auto score = content::ParseScore(text, args[1], error);
    if (!score) return false;
    // The loop point arrives in milliseconds and has to be converted to a frame before the score
    // is rendered with it.
    return content::WriteSound(args[3], content::RenderScore(*score, content::LoopFrameOf(loopMilliseconds)),
                               error);
  }
  if (command == "sound" && args.size() == 3) {
    std::string text;
    if (!ReadText(args[1], text, error)) return false;
    const auto sound = content::RenderSoundEffect(text, args[1], error);
    return sound && content::WriteSound(args[2], *sound, error);
  }
  error = "usage: velmaria_content sprite|effect|battlefield|title|music|sound ... (see the source)";
  return false;
}

}  // namespace

// The program name is dropped, so args[0] in Run is the command. Failures go to standard error
// with exit status 1, which is how the calling build learns that an output was not made.
int main(int argc, char** argv) {
  std::string error;
  if (!Run(std::vector<std::string>(argv + 1, argv + argc), error)) {
    std::cerr << "velmaria_content: " << error << "\n";
    return 1;
  }
  return 0;
}
