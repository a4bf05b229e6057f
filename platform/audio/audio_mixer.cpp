#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kit::detail {
namespace {

// Frames summed per pass; the sum buffer holds this many.
constexpr int kMixChunkFrames = 1024;
// Decoded frames a streamed voice keeps ahead: about 1.5 s at 44.1 kHz, far
// more than the decode thread's wake-up period.
constexpr std::size_t kRingFrames = 65536;
// Frames decoded per hold of a voice's decode lock, so that a restart on the
// game thread never waits long.
constexpr long kDecodeChunkFrames = 4096;

std::int16_t ClipToSample(std::int32_t value) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                            std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

// --- FrameRing --------------------------------------------------------------------

FrameRing::FrameRing(std::size_t capacityFrames) : samples_(capacityFrames * 2), mask_(capacityFrames - 1) {}

std::int16_t* FrameRing::WritableSpan(long& frames) {
  const std::uint64_t written = written_.load(std::memory_order_relaxed);
  const std::uint64_t read = read_.load(std::memory_order_acquire);
  const std::uint64_t capacity = mask_ + 1;
  const std::uint64_t free = capacity - (written - read);
  const std::uint64_t offset = written & mask_;
  frames = static_cast<long>(std::min(free, capacity - offset));
  return samples_.data() + offset * 2;
}

void FrameRing::Commit(long frames) {
  written_.store(written_.load(std::memory_order_relaxed) + static_cast<std::uint64_t>(frames),
                 std::memory_order_release);
}

bool FrameRing::Pop(std::int16_t frame[2]) {
  const std::uint64_t read = read_.load(std::memory_order_relaxed);
  if (read == written_.load(std::memory_order_acquire)) return false;
  const std::int16_t* source = samples_.data() + (read & mask_) * 2;
  frame[0] = source[0];
  frame[1] = source[1];
  read_.store(read + 1, std::memory_order_release);
  return true;
}

void FrameRing::Reset() {
  written_.store(0, std::memory_order_relaxed);
  read_.store(0, std::memory_order_relaxed);
}

// --- AudioMixer: game thread ------------------------------------------------------

AudioMixer::AudioMixer(int outputRate) : outputRate_(outputRate), sum_(kMixChunkFrames * 2) {
  playing_.reserve(64);
}

AudioMixer::~AudioMixer() { StopDecodeThread(); }

int AudioMixer::OutputRate() const {
  std::lock_guard lock(mixLock_);
  return outputRate_;
}

void AudioMixer::SetOutputRate(int rate) {
  if (rate <= 0) return;
  std::lock_guard lock(mixLock_);
  // Keep every voice's place between its two frames.
  for (Voice* voice : playing_) {
    voice->phase = voice->phase * static_cast<std::uint64_t>(rate) / static_cast<std::uint64_t>(outputRate_);
  }
  for (const auto& sound : sounds_) {
    for (const auto& voice : sound->voices) {
      if (voice->state == Voice::State::kPaused) {
        voice->phase =
            voice->phase * static_cast<std::uint64_t>(rate) / static_cast<std::uint64_t>(outputRate_);
      }
    }
  }
  outputRate_ = rate;
}

int AudioMixer::AddSound(std::unique_ptr<Sound> sound) {
  for (auto& voice : sound->voices) voice->sound = sound.get();
  if (sound->Streamed()) {
    std::lock_guard lock(streamListLock_);
    for (auto& voice : sound->voices) streamVoices_.push_back(voice.get());
  }
  sounds_.push_back(std::move(sound));
  return static_cast<int>(sounds_.size()) - 1;
}

Sound* AudioMixer::SoundAt(int index) {
  if (index < 0 || index >= static_cast<int>(sounds_.size())) return nullptr;
  return sounds_[static_cast<std::size_t>(index)].get();
}

void AudioMixer::Activate(Voice& voice, bool loop) {
  voice.state = Voice::State::kPlaying;
  voice.looping = loop;
  voice.startSerial = ++nextSerial_;
  voice.readSinceLoopStart = false;
  voice.currentValid = false;
  voice.nextValid = false;
  // Two steps due: the first fetch fills `next`, the second moves it to
  // `current` and reads the frame after it.
  voice.phase = 2 * static_cast<std::uint64_t>(outputRate_);
  playing_.push_back(&voice);
}

void AudioMixer::Deactivate(Voice& voice) {
  if (voice.state == Voice::State::kPlaying) {
    const auto found = std::find(playing_.begin(), playing_.end(), &voice);
    if (found != playing_.end()) {
      *found = playing_.back();
      playing_.pop_back();
    }
  }
  voice.state = Voice::State::kIdle;
}

bool AudioMixer::PrepareStream(Sound& sound, Voice& voice, bool loop) {
  if (voice.ring == nullptr) voice.ring = std::make_unique<FrameRing>(kRingFrames);
  if (voice.decoder != nullptr && !voice.decoder->Seek(0)) voice.decoder.reset();
  if (voice.decoder == nullptr) voice.decoder = OpenAudioDecoder(sound.compressed, sound.path);
  voice.ring->Reset();
  voice.decodeLooping = loop;
  voice.decodedSinceSeek = false;
  voice.endOfStream.store(voice.decoder == nullptr, std::memory_order_release);
  return voice.decoder != nullptr;
}

int AudioMixer::Play(Sound& sound, bool loop, bool fromStart) {
  if (sound.voices.empty()) return -1;
  if (!fromStart) {
    Voice& last = *sound.voices[static_cast<std::size_t>(sound.lastVoice)];
    Voice::State state;
    {
      std::lock_guard lock(mixLock_);
      state = last.state;
    }
    if (state == Voice::State::kPlaying) return 0;
    if (state == Voice::State::kPaused) {
      if (sound.Streamed()) {
        std::lock_guard decode(last.decodeLock);
        last.decodeLooping = loop;
        // A stream that was decoded to its end but now loops goes on from
        // its loop position behind what is still queued.
        if (loop && last.decoder != nullptr && last.endOfStream.load(std::memory_order_relaxed) &&
            last.decoder->Seek(sound.loopStart.load())) {
          last.decodedSinceSeek = false;
          last.endOfStream.store(false, std::memory_order_release);
        }
      }
      {
        std::lock_guard lock(mixLock_);
        last.state = Voice::State::kPlaying;
        last.looping = loop;
        playing_.push_back(&last);
      }
      WakeDecoder();
      return 0;
    }
    // Never played or played to its end: start from the top.
  }

  // A free play buffer, else the instance that started first.
  int chosen = 0;
  {
    std::lock_guard lock(mixLock_);
    std::uint64_t oldest = std::numeric_limits<std::uint64_t>::max();
    for (std::size_t i = 0; i < sound.voices.size(); ++i) {
      const Voice& voice = *sound.voices[i];
      if (voice.state != Voice::State::kPlaying) {
        chosen = static_cast<int>(i);
        break;
      }
      if (voice.startSerial < oldest) {
        oldest = voice.startSerial;
        chosen = static_cast<int>(i);
      }
    }
  }
  Voice& voice = *sound.voices[static_cast<std::size_t>(chosen)];
  sound.lastVoice = chosen;
  if (!sound.Streamed()) {
    std::lock_guard lock(mixLock_);
    Deactivate(voice);
    voice.clipPosition = 0;
    Activate(voice, loop);
    return 0;
  }
  {
    std::lock_guard decode(voice.decodeLock);
    {
      std::lock_guard lock(mixLock_);
      Deactivate(voice);
    }
    // Seeking (and opening the decoder the first time) happens outside the
    // mix lock; the output does not touch an idle voice.
    if (!PrepareStream(sound, voice, loop)) return -1;
    std::lock_guard lock(mixLock_);
    Activate(voice, loop);
  }
  WakeDecoder();
  return 0;
}

int AudioMixer::Stop(Sound& sound) {
  std::lock_guard lock(mixLock_);
  for (auto& voice : sound.voices) {
    if (voice->state != Voice::State::kPlaying) continue;
    Deactivate(*voice);
    voice->state = Voice::State::kPaused;
  }
  return 0;
}

int AudioMixer::SetLoopPoint(Sound& sound, int milliseconds) {
  if (milliseconds < 0) return -1;
  const std::int64_t frame = static_cast<std::int64_t>(milliseconds) * sound.sampleRate / 1000;
  if (sound.totalFrames >= 0 && frame >= sound.totalFrames) return -1;
  sound.loopStart.store(frame);
  return 0;
}

int AudioMixer::PlayingVoices() {
  std::lock_guard lock(mixLock_);
  return static_cast<int>(playing_.size());
}

// --- AudioMixer: output -----------------------------------------------------------

AudioMixer::Fetch AudioMixer::FetchFrame(Voice& voice, std::int16_t frame[2]) {
  const Sound& sound = *voice.sound;
  if (sound.Streamed()) {
    if (voice.ring->Pop(frame)) return Fetch::kFrame;
    if (!voice.endOfStream.load(std::memory_order_acquire)) return Fetch::kStall;
    // The end mark follows the last frame; one more look catches a frame
    // written just before it.
    return voice.ring->Pop(frame) ? Fetch::kFrame : Fetch::kEnd;
  }
  const std::int64_t total = static_cast<std::int64_t>(sound.clip.size() / 2);
  if (voice.clipPosition >= total) {
    if (!voice.looping || !voice.readSinceLoopStart) return Fetch::kEnd;
    voice.clipPosition = sound.loopStart.load(std::memory_order_relaxed);
    voice.readSinceLoopStart = false;
    if (voice.clipPosition < 0 || voice.clipPosition >= total) return Fetch::kEnd;
  }
  const std::int16_t* source = sound.clip.data() + voice.clipPosition * 2;
  frame[0] = source[0];
  frame[1] = source[1];
  ++voice.clipPosition;
  voice.readSinceLoopStart = true;
  return Fetch::kFrame;
}

bool AudioMixer::RenderVoice(Voice& voice, std::int32_t* sum, int frames) {
  const std::uint64_t outputRate = static_cast<std::uint64_t>(outputRate_);
  const std::uint64_t step = static_cast<std::uint64_t>(voice.sound->sampleRate);
  for (int i = 0; i < frames; ++i) {
    while (voice.phase >= outputRate) {
      std::int16_t frame[2];
      const Fetch got = FetchFrame(voice, frame);
      // The decoder is behind: stay silent at this place until it catches up.
      if (got == Fetch::kStall) return true;
      voice.current[0] = voice.next[0];
      voice.current[1] = voice.next[1];
      voice.currentValid = voice.nextValid;
      voice.nextValid = got == Fetch::kFrame;
      voice.next[0] = voice.nextValid ? frame[0] : 0;
      voice.next[1] = voice.nextValid ? frame[1] : 0;
      voice.phase -= outputRate;
    }
    if (!voice.currentValid) return false;
    if (voice.phase == 0) {
      sum[2 * i] += voice.current[0];
      sum[2 * i + 1] += voice.current[1];
    } else {
      const std::int64_t phase = static_cast<std::int64_t>(voice.phase);
      const std::int64_t rate = static_cast<std::int64_t>(outputRate);
      for (int side = 0; side < 2; ++side) {
        const std::int64_t from = voice.current[side];
        const std::int64_t to = voice.next[side];
        sum[2 * i + side] += static_cast<std::int32_t>(from + (to - from) * phase / rate);
      }
    }
    voice.phase += step;
  }
  return true;
}

void AudioMixer::Mix(std::int16_t* output, int frames) {
  std::lock_guard lock(mixLock_);
  int done = 0;
  while (done < frames) {
    const int count = std::min(frames - done, kMixChunkFrames);
    std::fill(sum_.begin(), sum_.begin() + 2 * count, 0);
    for (std::size_t i = 0; i < playing_.size();) {
      Voice* voice = playing_[i];
      if (RenderVoice(*voice, sum_.data(), count)) {
        ++i;
        continue;
      }
      voice->state = Voice::State::kIdle;
      playing_[i] = playing_.back();
      playing_.pop_back();
    }
    std::int16_t* out = output + 2 * done;
    for (int i = 0; i < 2 * count; ++i) out[i] = ClipToSample(sum_[static_cast<std::size_t>(i)]);
    done += count;
  }
}

// --- AudioMixer: decoding ahead ---------------------------------------------------

void AudioMixer::FillStream(Voice& voice) {
  for (;;) {
    std::lock_guard decode(voice.decodeLock);
    if (voice.decoder == nullptr || voice.ring == nullptr ||
        voice.endOfStream.load(std::memory_order_relaxed)) {
      return;
    }
    long space = 0;
    std::int16_t* destination = voice.ring->WritableSpan(space);
    if (space == 0) return;
    const long got = voice.decoder->Read(destination, std::min(space, kDecodeChunkFrames));
    if (got > 0) {
      voice.ring->Commit(got);
      voice.decodedSinceSeek = true;
      continue;
    }
    // The end of the file: a looping voice goes on at its loop position,
    // unless the last pass yielded nothing (then it would spin forever).
    if (voice.decodeLooping && voice.decodedSinceSeek) {
      voice.decodedSinceSeek = false;
      if (voice.decoder->Seek(voice.sound->loopStart.load())) continue;
    }
    voice.endOfStream.store(true, std::memory_order_release);
    return;
  }
}

bool AudioMixer::FillStreams() {
  std::vector<Voice*> voices;
  {
    std::lock_guard lock(streamListLock_);
    voices = streamVoices_;
  }
  for (Voice* voice : voices) FillStream(*voice);
  // A streamed voice that plays and has more of its file to decode drains
  // its ring and needs topping up again; paused and idle voices wait for a
  // play, which wakes the decoder.
  std::lock_guard lock(mixLock_);
  return std::any_of(voices.begin(), voices.end(), [](const Voice* voice) {
    return voice->state == Voice::State::kPlaying && !voice->endOfStream.load(std::memory_order_acquire);
  });
}

}  // namespace kit::detail
