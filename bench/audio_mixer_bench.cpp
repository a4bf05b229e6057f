// What the game's sound costs: loading the three music tracks and the
// fourteen effects as start-up does, and the CPU time the mixer spends per
// second of audio with the music and several effects playing.
//
// The fixtures are generated once per run: three 90-second stereo Ogg Vorbis
// tracks at 44.1 kHz and fourteen short effects (WAV and MP3), like the
// game's own files.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "audio/se_controller.h"
#include "audio/sound_tables.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_testing.h"
#include "platform/kit.h"

namespace {

constexpr int kRate = 44100;
constexpr int kTrackSeconds = 90;

// Something like music for the encoder: a slowly changing chord with a
// little noise, so the bit rate is that of a real track.
std::vector<std::int16_t> MusicLike(int seconds, double rootFrequency, std::uint32_t seed) {
  const std::size_t frames = static_cast<std::size_t>(seconds) * kRate;
  std::vector<std::int16_t> samples(frames * 2);
  std::mt19937 engine(seed);
  std::normal_distribution<double> noise(0.0, 600.0);
  const double ratios[] = {1.0, 1.25, 1.5, 2.0};
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double bar = std::floor(t / 2.0);
    const double root = rootFrequency * (1.0 + 0.125 * std::fmod(bar, 4.0));
    double value = 0.0;
    for (const double ratio : ratios) value += 2500.0 * std::sin(2.0 * std::numbers::pi * root * ratio * t);
    const double beat = std::exp(-8.0 * std::fmod(t, 0.5));
    const double left = value * (0.6 + 0.4 * beat) + noise(engine) * beat;
    const double right = value * (0.6 + 0.4 * beat) + noise(engine) * beat;
    samples[2 * i] = static_cast<std::int16_t>(std::clamp(left, -32768.0, 32767.0));
    samples[2 * i + 1] = static_cast<std::int16_t>(std::clamp(right, -32768.0, 32767.0));
  }
  return samples;
}

std::vector<std::int16_t> EffectLike(double seconds, double frequency, std::uint32_t seed) {
  const std::size_t frames = static_cast<std::size_t>(seconds * kRate);
  std::vector<std::int16_t> samples(frames);
  std::mt19937 engine(seed);
  std::normal_distribution<double> noise(0.0, 2000.0);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double envelope = std::exp(-4.0 * t / seconds);
    const double value =
        (9000.0 * std::sin(2.0 * std::numbers::pi * frequency * t * (1.0 + t)) + noise(engine)) * envelope;
    samples[i] = static_cast<std::int16_t>(std::clamp(value, -32768.0, 32767.0));
  }
  return samples;
}

bool Write(const std::string& path, int format, int channels, const std::vector<std::int16_t>& samples) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = channels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return false;
  // In slices: the Vorbis encoder does not take minutes of audio in one call.
  const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
  bool written = true;
  for (sf_count_t done = 0; done < frames && written; done += 4096) {
    const sf_count_t count = std::min<sf_count_t>(4096, frames - done);
    written = sf_writef_short(file, samples.data() + done * channels, count) == count;
  }
  return sf_close(file) == 0 && written;
}

// Makes the game's sound files below a temporary folder and works there.
class GameSoundFixtures {
 public:
  GameSoundFixtures() {
    previous_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "velmaria-audio-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder_ = pattern;
    std::filesystem::current_path(folder_);
    const char* tracks[] = {"file/audio/battle1.ogg", "file/audio/battle2.ogg", "file/audio/menu.ogg"};
    for (int i = 0; i < 3; ++i) {
      if (!Write(tracks[i], SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2,
                 MusicLike(kTrackSeconds, 110.0 + 30.0 * i, i))) {
        std::abort();
      }
    }
    std::uint32_t seed = 10;
    for (const SoundEffectFile& effect : kSoundEffects) {
      const std::string path = effect.path;
      const bool mp3 = path.ends_with(".mp3");
      const double seconds = 0.3 + 0.1 * static_cast<double>(seed % 12);
      const int format = mp3 ? SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III : SF_FORMAT_WAV | SF_FORMAT_PCM_16;
      if (!Write(path, format, 1, EffectLike(seconds, 300.0 + 40.0 * seed, seed))) std::abort();
      ++seed;
    }
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("file")) {
      if (entry.is_regular_file()) bytes += entry.file_size();
    }
    std::printf("Fixtures: 3 tracks of %d s (Ogg Vorbis, 44.1 kHz stereo) and 14 effects, %.1f MB on disk\n",
                kTrackSeconds, static_cast<double>(bytes) / 1e6);
  }
  ~GameSoundFixtures() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path folder_;
};

GameSoundFixtures& Fixtures() {
  static GameSoundFixtures fixtures;
  return fixtures;
}

void ReleaseAudio() {
  kit::detail::StopAudio();
  CSe_Controller::Clear();
}

// LoadAudio as start-up runs it: the tracks stay compressed.
void BM_LoadAudio(benchmark::State& state) {
  Fixtures();
  const int threshold = static_cast<int>(state.range(0));
  kit::testing::SetStreamingThresholdMilliseconds(threshold);
  for (auto _ : state) {
    kit::testing::StartAudioCapture();
    GameState game;
    LoadAudio(game);
    benchmark::DoNotOptimize(game.bgmHandles);
    state.PauseTiming();
    ReleaseAudio();
    state.ResumeTiming();
  }
  kit::testing::SetStreamingThresholdMilliseconds(kit::testing::kDefaultStreamingThresholdMilliseconds);
}
// The default, and for comparison every track decoded in full before the title.
BENCHMARK(BM_LoadAudio)
    ->ArgName("stream_above_ms")
    ->Arg(kit::testing::kDefaultStreamingThresholdMilliseconds)
    ->Arg(1000 * 1000)
    ->Unit(benchmark::kMillisecond);

// One second of output (44,100 frames) mixed and decoded, with the music
// looping and `effects` effects started every 100 ms.
void BM_MixOneSecond(benchmark::State& state) {
  Fixtures();
  const int effects = static_cast<int>(state.range(0));
  const bool music = state.range(1) != 0;
  kit::testing::StartAudioCapture(kRate);
  GameState game;
  LoadAudio(game);
  if (music) SwitchBgm(game, kBgmMenu);
  std::size_t next = 0;
  for (auto _ : state) {
    for (int slice = 0; slice < 10; ++slice) {
      for (int i = 0; i < effects; ++i) {
        CSe_Controller::Play(kSoundEffects[next++ % kSoundEffects.size()].name);
      }
      benchmark::DoNotOptimize(kit::testing::MixCapturedAudio(kRate / 10));
    }
  }
  // Seconds of audio made per second of CPU time.
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  ReleaseAudio();
}
BENCHMARK(BM_MixOneSecond)
    ->ArgNames({"effects", "music"})
    ->Args({0, 1})
    ->Args({4, 1})
    ->Args({8, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
