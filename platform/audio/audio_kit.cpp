// The kit's sound operations and its sound device: sounds are read through
// the data-file layer, decoded by AudioDecoder and played by the one
// AudioMixer, whose output goes to an SDL audio device, to a test's
// recorder, or nowhere (headless, or no device on this machine).
//
// A short sound is opened (its header read) on the game's thread, so a load
// that fails fails at once as before, and decoded in full on the kit's
// worker pool; the game's thread waits for it when the sound is first
// played or set, and for every sound when the next frame begins.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "platform/audio/audio_decoder.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_testing.h"
#include "platform/files/data_file_source.h"
#include "platform/files/work_pool.h"
#include "platform/kit.h"

namespace kit {
namespace {

// The rate the mixer works at. The device is asked for exactly this; SDL
// converts when the hardware runs at another rate.
constexpr int kMixRate = 44100;
constexpr int kDeviceBufferFrames = 1024;
// A play buffer count beyond this is taken as this.
constexpr int kMaxPlayBuffers = 32;
// Sound handles are counted from here and never reused within a run, so a
// handle kept past EndKit cannot name a later sound, and a picture or font
// handle passed by mistake is refused.
constexpr int kFirstSoundHandle = 0x50000;

enum class Output { kNone, kDevice, kCapture };

// A short sound decoding on the pool: the decoder goes in, the samples come
// out; the game's thread moves them into the sound once the task has run.
struct SoundLoad {
  std::unique_ptr<detail::AudioDecoder> decoder;
  std::vector<std::int16_t> clip;
  detail::Sound* sound = nullptr;
  detail::WorkPool::Ticket ticket;
};

struct AudioSystem {
  std::unique_ptr<detail::AudioMixer> mixer;
  Output output = Output::kNone;
  SDL_AudioDeviceID device = 0;
  bool sdlAudioStarted = false;
  int firstHandle = kFirstSoundHandle;  // handle of the mixer's sound 0
  int nextFirstHandle = kFirstSoundHandle;
  int streamingThresholdMs = testing::kDefaultStreamingThresholdMilliseconds;
  std::vector<std::shared_ptr<SoundLoad>> pending;  // oldest first
};

AudioSystem& Audio() {
  static AudioSystem audio;
  return audio;
}

detail::AudioMixer& Mixer() {
  AudioSystem& audio = Audio();
  if (audio.mixer == nullptr) {
    audio.mixer = std::make_unique<detail::AudioMixer>(kMixRate);
    audio.firstHandle = audio.nextFirstHandle;
  }
  return *audio.mixer;
}

void SDLCALL DeviceCallback(void* userData, Uint8* stream, int length) {
  static_cast<detail::AudioMixer*>(userData)->Mix(reinterpret_cast<std::int16_t*>(stream),
                                                  length / static_cast<int>(2 * sizeof(std::int16_t)));
}

// Gives a decoded sound its samples.
void Finish(SoundLoad& load) {
  detail::WorkPool::Shared().Wait(load.ticket);
  load.ticket.reset();
  load.sound->clip = std::move(load.clip);
  load.sound->totalFrames = static_cast<std::int64_t>(load.sound->clip.size() / 2);
  load.sound->decoding = false;
  load.sound = nullptr;
}

void CloseDevice() {
  AudioSystem& audio = Audio();
  if (audio.device != 0) SDL_CloseAudioDevice(audio.device);  // waits for a running callback
  audio.device = 0;
  if (audio.sdlAudioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audio.sdlAudioStarted = false;
  if (audio.mixer != nullptr) audio.mixer->StopDecodeThread();
  audio.output = Output::kNone;
}

detail::Sound* FindSound(int handle) {
  AudioSystem& audio = Audio();
  if (audio.mixer == nullptr || handle < audio.firstHandle) return nullptr;
  detail::Sound* sound = audio.mixer->SoundAt(handle - audio.firstHandle);
  if (sound != nullptr && sound->decoding) {
    // Played before its decode finished: wait for it (and the ones before).
    detail::FinishSoundLoads();
  }
  return sound;
}

}  // namespace

namespace detail {

void StartAudio(bool headless) {
  AudioSystem& audio = Audio();
  AudioMixer& mixer = Mixer();
  if (headless || audio.output != Output::kNone) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no sound on this machine: play silently
  audio.sdlAudioStarted = true;
  SDL_AudioSpec wanted{};
  wanted.freq = kMixRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = kDeviceBufferFrames;
  wanted.callback = &DeviceCallback;
  wanted.userdata = &mixer;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts our 44.1 kHz stereo to what the device wants.
  audio.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (audio.device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio.sdlAudioStarted = false;
    return;
  }
  mixer.SetOutputRate(obtained.freq);
  mixer.StartDecodeThread();
  audio.output = Output::kDevice;
  SDL_PauseAudioDevice(audio.device, 0);
}

void FinishSoundLoads() {
  auto loads = std::move(Audio().pending);
  Audio().pending.clear();
  for (const auto& load : loads) Finish(*load);
}

void StopAudio() {
  AudioSystem& audio = Audio();
  // Decodes not started are dropped; those in hand end first.
  for (const auto& load : audio.pending) detail::WorkPool::Shared().Cancel(load->ticket);
  audio.pending.clear();
  CloseDevice();
  if (audio.mixer != nullptr) {
    audio.nextFirstHandle = audio.firstHandle + audio.mixer->SoundCount();
    audio.mixer.reset();
  }
}

}  // namespace detail

int LoadSound(const char* path, int buffers, int /*unionHandle*/) {
  if (path == nullptr) return -1;
  std::optional<std::vector<std::uint8_t>> bytes = detail::ReadWholeDataFile(path);
  if (!bytes) return -1;
  auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
  std::unique_ptr<detail::AudioDecoder> decoder = detail::OpenAudioDecoder(shared, path);
  if (decoder == nullptr) return -1;

  auto sound = std::make_unique<detail::Sound>();
  sound->path = path;
  sound->sampleRate = decoder->SampleRate();
  const std::int64_t thresholdFrames =
      static_cast<std::int64_t>(Audio().streamingThresholdMs) * sound->sampleRate / 1000;
  const int instances = std::clamp(buffers, 1, kMaxPlayBuffers);
  for (int i = 0; i < instances; ++i) sound->voices.push_back(std::make_unique<detail::Voice>());
  std::shared_ptr<SoundLoad> load;
  if (decoder->TotalFrames() >= 0 && decoder->TotalFrames() <= thresholdFrames) {
    load = std::make_shared<SoundLoad>();
    load->decoder = std::move(decoder);
    load->sound = sound.get();
    sound->decoding = true;
  } else {
    // Long (music): keep the file and decode while it plays. The decoder
    // opened to look at it serves the first play buffer.
    sound->compressed = std::move(shared);
    sound->totalFrames = decoder->TotalFrames();
    sound->voices.front()->decoder = std::move(decoder);
  }
  detail::AudioMixer& mixer = Mixer();
  const int index = mixer.AddSound(std::move(sound));
  if (load != nullptr) {
    load->ticket = detail::WorkPool::Shared().Submit([load] {
      try {
        load->clip = detail::DecodeToEnd(*load->decoder);
      } catch (const std::bad_alloc&) {
        load->clip.clear();  // silent, as a sound that decodes to nothing
      }
      load->decoder.reset();
    });
    Audio().pending.push_back(std::move(load));
  }
  return Audio().firstHandle + index;
}

int SetSoundLoopPoint(int milliseconds, int sound) {
  detail::Sound* found = FindSound(sound);
  if (found == nullptr) return -1;
  return Audio().mixer->SetLoopPoint(*found, milliseconds);
}

int PlaySound(int sound, int mode, int fromStart) {
  detail::Sound* found = FindSound(sound);
  if (found == nullptr) return -1;
  // Every mode but looping plays once and returns at once.
  return Audio().mixer->Play(*found, mode == kPlayLoop, fromStart != 0);
}

int StopSound(int sound) {
  detail::Sound* found = FindSound(sound);
  if (found == nullptr) return -1;
  return Audio().mixer->Stop(*found);
}

namespace testing {

void StartAudioCapture(int sampleRate) {
  CloseDevice();
  Mixer().SetOutputRate(sampleRate > 0 ? sampleRate : kDefaultCaptureRate);
  Audio().output = Output::kCapture;
}

std::vector<std::int16_t> MixCapturedAudio(int frames) {
  AudioSystem& audio = Audio();
  if (audio.output != Output::kCapture || audio.mixer == nullptr || frames <= 0) return {};
  constexpr int kBlockFrames = 1024;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * 2);
  for (int done = 0; done < frames; done += kBlockFrames) {
    audio.mixer->FillStreams();
    audio.mixer->Mix(samples.data() + 2 * static_cast<std::size_t>(done),
                     std::min(kBlockFrames, frames - done));
  }
  return samples;
}

void SetStreamingThresholdMilliseconds(int milliseconds) {
  Audio().streamingThresholdMs = std::max(0, milliseconds);
}

bool IsSoundStreamed(int sound) {
  const detail::Sound* found = FindSound(sound);
  return found != nullptr && found->Streamed();
}

int PlayingSoundInstances() { return Audio().mixer == nullptr ? 0 : Audio().mixer->PlayingVoices(); }

bool IsAudioDeviceOpen() { return Audio().output == Output::kDevice; }

std::uint64_t DecodeThreadPasses() { return Audio().mixer == nullptr ? 0 : Audio().mixer->DecodePasses(); }

}  // namespace testing
}  // namespace kit
