/*
 * Produces sound files and sample sequences for tests, and decodes files to compare against.
 * Samples are interleaved 16-bit values, and the decoded results are brought to stereo through
 * ToStereo whatever the file held. The generators build known input, while Frames, LoopedSequence
 * and MixOf derive the output expected from it; these three take stereo only.
 */
#include "tests/support/audio_fixtures.h"

#include <sndfile.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>

namespace audio_test {

// channels must be at least 1, as it divides the sample count. Samples left over after the last
// whole frame are not written.
bool WriteSoundFile(const std::string& path, FileFormat format, int sampleRate, int channels,
                    const Samples& samples) {
  const std::filesystem::path file(path);
  // A bare file name has no parent, and there is then no folder to create.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  switch (format) {
    case FileFormat::kWav:
      info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
      break;
    case FileFormat::kOggVorbis:
      info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
      break;
    case FileFormat::kMp3:
      info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
      break;
  }
  SNDFILE* out = sf_open(path.c_str(), SFM_WRITE, &info);
  if (out == nullptr) return false;
  // In slices: the Vorbis encoder does not take long stretches in one call.
  const sf_count_t frames = static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels));
  bool written = true;
  for (sf_count_t done = 0; done < frames && written; done += 4096) {
    // The last slice is shorter: 10000 frames go out as 4096, 4096 and 1808.
    const sf_count_t count = std::min<sf_count_t>(4096, frames - done);
    written = sf_writef_short(out, samples.data() + done * channels, count) == count;
  }
  // sf_close comes first in the condition so that the file is closed even when a write has failed.
  return sf_close(out) == 0 && written;
}

namespace {

// Mono is copied to both sides; with more than two channels only the first two are kept.
Samples ToStereo(const std::vector<std::int16_t>& interleaved, int channels) {
  if (channels == 2) return interleaved;
  Samples stereo;
  const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
  stereo.reserve(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const std::int16_t* frame = interleaved.data() + i * static_cast<std::size_t>(channels);
    stereo.push_back(frame[0]);
    stereo.push_back(channels == 1 ? frame[0] : frame[1]);
  }
  return stereo;
}

Samples DecodeVorbis(const std::string& path) {
  OggVorbis_File file;
  if (ov_fopen(path.c_str(), &file) != 0) return {};
  // Copied out now, because the info belongs to the open file and is gone after ov_clear.
  const int channels = ov_info(&file, -1)->channels;
  std::vector<std::int16_t> interleaved;
  char buffer[8192];
  int link = 0;
  for (;;) {
    // Asks for little-endian, 2-byte, signed samples. The result counts bytes, hence got / 2
    // below.
    const long got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &link);
    // OV_HOLE is negative, so it must be tested before the end check, or a gap in the data would
    // end the decoding early.
    if (got == OV_HOLE) continue;
    if (got <= 0) break;
    const auto* samples = reinterpret_cast<const std::int16_t*>(buffer);
    interleaved.insert(interleaved.end(), samples, samples + got / 2);
  }
  ov_clear(&file);
  return ToStereo(interleaved, channels);
}

}  // namespace

// The suffix match is case-sensitive: only a lower-case ".ogg" goes to vorbisfile. A file that
// cannot be opened gives an empty result.
Samples DecodeReference(const std::string& path) {
  if (path.ends_with(".ogg")) return DecodeVorbis(path);
  SF_INFO info{};
  SNDFILE* in = sf_open(path.c_str(), SFM_READ, &info);
  if (in == nullptr) return {};
  std::vector<std::int16_t> interleaved(static_cast<std::size_t>(info.frames * info.channels));
  const sf_count_t got = sf_readf_short(in, interleaved.data(), info.frames);
  // Fewer frames may be read than the header announced; the unread tail would otherwise look like
  // silence.
  interleaved.resize(static_cast<std::size_t>(got * info.channels));
  sf_close(in);
  return ToStereo(interleaved, info.channels);
}

// The same seed repeats the same noise with a given standard library. amplitude must not exceed
// 32767, or values would not fit the sample type.
Samples Noise(int frames, int channels, int amplitude, std::uint32_t seed) {
  std::mt19937 engine(seed);
  std::uniform_int_distribution<int> value(-amplitude, amplitude);
  Samples samples(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
  for (auto& sample : samples) sample = static_cast<std::int16_t>(value(engine));
  return samples;
}

Samples Constant(int frames, int channels, std::int16_t value) {
  return Samples(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels), value);
}

// Values past the 16-bit range wrap round: with step 100, frame 328 is 32800 and is stored as
// -32736.
Samples Ramp(int frames, int step) {
  Samples samples;
  samples.reserve(static_cast<std::size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    samples.push_back(static_cast<std::int16_t>(i * step));
    samples.push_back(static_cast<std::int16_t>(-i * step));
  }
  return samples;
}

Samples Tone(int frames, int sampleRate, double frequency, int amplitude) {
  Samples samples;
  samples.reserve(static_cast<std::size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    const double value = amplitude * std::sin(2.0 * std::numbers::pi * frequency * i / sampleRate);
    samples.push_back(static_cast<std::int16_t>(std::lround(value)));
    // The right side has half the level, so swapped or merged channels can be told apart.
    samples.push_back(static_cast<std::int16_t>(std::lround(value / 2)));
  }
  return samples;
}

Samples Frames(const Samples& stereo, std::size_t first, std::size_t count) {
  Samples part;
  // Stops at the end of the input: asking for 5 frames from frame 8 of 10 returns 2.
  for (std::size_t i = first; i < first + count && 2 * i + 1 < stereo.size(); ++i) {
    part.push_back(stereo[2 * i]);
    part.push_back(stereo[2 * i + 1]);
  }
  return part;
}

// With 5 frames, loopFrame 2 and count 9 the frames are 0 1 2 3 4 2 3 4 2. A loopFrame at or past
// the end gives an empty result, since there is nothing to repeat.
Samples LoopedSequence(const Samples& stereo, std::size_t loopFrame, std::size_t count) {
  const std::size_t total = stereo.size() / 2;
  Samples sequence;
  sequence.reserve(count * 2);
  std::size_t position = 0;
  while (sequence.size() < count * 2 && total > loopFrame) {
    if (position == total) position = loopFrame;
    sequence.push_back(stereo[2 * position]);
    sequence.push_back(stereo[2 * position + 1]);
    ++position;
  }
  return sequence;
}

Samples MixOf(const Samples& a, const Samples& b) {
  Samples sum(std::max(a.size(), b.size()));
  for (std::size_t i = 0; i < sum.size(); ++i) {
    // Added as int so the sum cannot overflow before the clamp: 30000 + 10000 becomes 32767.
    const int value = (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0);
    sum[i] = static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
  }
  return sum;
}

// An empty sequence counts as silent.
bool IsSilent(const Samples& samples) {
  return std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; });
}

}  // namespace audio_test
