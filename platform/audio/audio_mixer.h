// The kit's audio wing: sound decoder, mixer, sound device and the kit's sound calls.
//
// The kit's software mixer: the loaded sounds, the voices playing them and
// the sum that goes to the sound device.
//
// Three threads meet here. The game thread loads, plays and stops sounds.
// The output (the sound device's callback, or a test mixing synchronously)
// calls Mix. The decode thread keeps the ring of every streamed voice filled
// ahead of the output. The mix lock guards which voices play and where each
// stands; it is held only for bookkeeping and for summing samples that are
// already decoded. Decoding happens under a voice's own decode lock, which
// the output never takes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_decoder.h"

namespace kit::detail {

// A single-producer, single-consumer queue of stereo frames: the decode
// thread writes, the output reads.
class FrameRing {
 public:
  // capacityFrames must be a power of two.
  explicit FrameRing(std::size_t capacityFrames);

  // Producer: the free space that lies in one piece, and handing it over.
  std::int16_t* WritableSpan(long& frames);
  void Commit(long frames);
  // Consumer: the next frame, false when the ring is empty.
  bool Pop(std::int16_t frame[2]);
  // Only while neither side runs.
  void Reset();

 private:
  std::vector<std::int16_t> samples_;
  std::uint64_t mask_;
  std::atomic<std::uint64_t> written_{0};
  std::atomic<std::uint64_t> read_{0};
};

struct Sound;

// One of a sound's play buffers: an instance of the sound that can play at
// the same time as its other instances.
struct Voice {
  enum class State { kIdle, kPlaying, kPaused };

  Sound* sound = nullptr;

  // Guarded by the mix lock.
  State state = State::kIdle;
  bool looping = false;
  std::uint64_t startSerial = 0;    // orders the instances by their start
  std::int64_t clipPosition = 0;    // decoded sounds: the next frame to read
  bool readSinceLoopStart = false;  // a loop that yields nothing ends the sound
  // Linear interpolation between the frame at the play position and the
  // next one; phase counts output-rate steps toward the next frame.
  std::int16_t current[2]{};
  std::int16_t next[2]{};
  bool currentValid = false;
  bool nextValid = false;
  std::uint64_t phase = 0;

  // Streamed sounds only; guarded by decodeLock.
  std::mutex decodeLock;
  std::unique_ptr<AudioDecoder> decoder;
  std::unique_ptr<FrameRing> ring;
  bool decodeLooping = false;
  bool decodedSinceSeek = false;
  std::atomic<bool> endOfStream{false};
};

// A loaded sound: decoded in full when short, kept compressed and decoded
// while it plays when long.
struct Sound {
  std::string path;  // the data path it came from
  int sampleRate = 0;
  std::int64_t totalFrames = -1;           // -1: not known (streamed only)
  std::atomic<std::int64_t> loopStart{0};  // where a looping pass resumes
  std::vector<std::int16_t> clip;          // stereo samples when decoded in full
  SoundBytes compressed;                   // the file when streamed
  std::vector<std::unique_ptr<Voice>> voices;
  int lastVoice = 0;  // the instance the last play used
  bool decoding = false;  // game thread: its clip is still being decoded on the pool

  bool Streamed() const { return compressed != nullptr; }
};

class AudioMixer {
 public:
  explicit AudioMixer(int outputRate);
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  int OutputRate() const;
  void SetOutputRate(int rate);

  // --- Game thread ---------------------------------------------------------
  // Takes a sound with its voices made; returns its index.
  int AddSound(std::unique_ptr<Sound> sound);
  Sound* SoundAt(int index);
  int SoundCount() const { return static_cast<int>(sounds_.size()); }
  // Starts an instance: from the top in a free play buffer (or in the one
  // that started first when all play), or, without fromStart, continues
  // the last instance where it was stopped.
  int Play(Sound& sound, bool loop, bool fromStart);
  // Stops every instance; a later play without fromStart continues.
  int Stop(Sound& sound);
  int SetLoopPoint(Sound& sound, int milliseconds);
  int PlayingVoices();

  // --- Output ----------------------------------------------------------------
  // Sums every playing voice into `frames` stereo frames, clipped to 16 bits.
  void Mix(std::int16_t* output, int frames);

  // --- Decoding ahead --------------------------------------------------------
  // Tops up the ring of every streamed voice (the decode thread, or a test
  // before it mixes). True when a streamed voice plays on with more to
  // decode, so the rings need topping up again soon.
  bool FillStreams();
  void StartDecodeThread();
  void StopDecodeThread();
  // How many times the decode thread has topped up the rings, for tests:
  // it sleeps until a play wakes it while nothing streams.
  std::uint64_t DecodePasses() const { return decodePasses_.load(std::memory_order_relaxed); }

 private:
  enum class Fetch { kFrame, kEnd, kStall };

  Fetch FetchFrame(Voice& voice, std::int16_t frame[2]);
  bool RenderVoice(Voice& voice, std::int32_t* sum, int frames);
  void Activate(Voice& voice, bool loop);
  void Deactivate(Voice& voice);
  bool PrepareStream(Sound& sound, Voice& voice, bool loop);
  void FillStream(Voice& voice);
  void DecodeThreadMain();
  void WakeDecoder();

  std::vector<std::unique_ptr<Sound>> sounds_;  // game thread only

  mutable std::mutex mixLock_;
  int outputRate_;
  std::vector<Voice*> playing_;
  std::uint64_t nextSerial_ = 0;
  std::vector<std::int32_t> sum_;

  std::mutex streamListLock_;
  std::vector<Voice*> streamVoices_;

  std::mutex wakeLock_;
  std::condition_variable wake_;
  bool wakeRequested_ = false;
  bool quitDecoder_ = false;
  std::thread decodeThread_;
  std::atomic<std::uint64_t> decodePasses_{0};
};

}  // namespace kit::detail
