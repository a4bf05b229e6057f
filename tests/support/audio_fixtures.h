// Small sound files written on the fly for the sound tests, and a temporary
// working folder to hold them (data paths are relative to the working
// directory).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_work_folder.h"
#include "tests/support/test_files.h"

namespace audio_test {

// Interleaved 16-bit samples.
using Samples = std::vector<std::int16_t>;

enum class FileFormat { kWav, kOggVorbis, kMp3 };

// A fresh temporary folder made the working directory; the destructor goes
// back and removes it.
class TempDataFolder : public test_support::TempWorkFolder {
 public:
  TempDataFolder() : TempWorkFolder("velmaria-audio") {}
};

// Writes `samples` (interleaved, `channels` per frame) with libsndfile to a
// path relative to the working directory, making its folders. False on failure.
bool WriteSoundFile(const std::string& path, FileFormat format, int sampleRate, int channels,
                    const Samples& samples);
// Writes raw bytes (for files that are not sound at all), making its folders.
inline bool WriteBytes(const std::string& path, const std::string& bytes) {
  return test_support::WriteFile(path, bytes);
}

// The file decoded by the reference library of its format (vorbisfile for
// Ogg Vorbis, libsndfile otherwise), as stereo frames like the kit mixes them.
Samples DecodeReference(const std::string& path);

// Signals.
Samples Noise(int frames, int channels, int amplitude, std::uint32_t seed);
Samples Constant(int frames, int channels, std::int16_t value);
// Left rises 0, step, 2*step, ...; right falls.
Samples Ramp(int frames, int step);
Samples Tone(int frames, int sampleRate, double frequency, int amplitude);

// Frames [first, first + count) of a stereo sample vector.
Samples Frames(const Samples& stereo, std::size_t first, std::size_t count);
// Stereo frames of the sequence a looping sound plays: the whole sound once,
// then from loopFrame to the end over and over, `count` frames in all.
Samples LoopedSequence(const Samples& stereo, std::size_t loopFrame, std::size_t count);
// Sum of two stereo sequences, clipped to 16 bits; the shorter is padded with silence.
Samples MixOf(const Samples& a, const Samples& b);
bool IsSilent(const Samples& samples);

}  // namespace audio_test
