// Sound effects a test can tell apart. Each effect is a clip of one constant
// level with a bit of its own, so the sum the kit's mixer records says which
// effects are playing; or, for clips that need not be heard, whether stopping
// a handle ended a playing voice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// The sample rate of the clips and of the recorded output.
constexpr int kProbeSoundRate = 8000;

// A mono 16-bit PCM WAV file of `frames` samples of one constant level.
// False when it cannot be written.
bool WriteConstantWav(const std::string& path, std::int16_t level, int frames);

// Stops every voice of the handle; true when one of them was playing.
bool StopIfPlaying(int handle);

class SoundProbe {
 public:
  // Starts recording the kit's output and registers one effect per name with
  // the game's effect list, its clip written as "<folder>/<name>.wav" (the
  // folder made as needed). At most eight names. False on any failure.
  bool Register(const std::vector<std::string>& names, const std::string& folder);
  // The effects started since the last call, in the order registered; every
  // effect is stopped afterwards.
  std::vector<std::string> Heard();

 private:
  std::vector<std::string> names_;
  std::vector<int> handles_;
};

}  // namespace test_support
