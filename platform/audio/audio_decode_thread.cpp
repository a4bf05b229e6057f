// The decode thread of the desktop's mixer: it wakes every few milliseconds,
// or when a voice starts, and tops up the ring of every streamed voice.
#include <chrono>

#include "platform/audio/audio_mixer.h"

namespace kit::detail {
namespace {

constexpr auto kDecodePeriod = std::chrono::milliseconds(10);

}  // namespace

void AudioMixer::StartDecodeThread() {
  if (decodeThread_.joinable()) return;
  {
    std::lock_guard lock(wakeLock_);
    quitDecoder_ = false;
  }
  decodeThread_ = std::thread([this] { DecodeThreadMain(); });
}

void AudioMixer::StopDecodeThread() {
  if (!decodeThread_.joinable()) return;
  {
    std::lock_guard lock(wakeLock_);
    quitDecoder_ = true;
  }
  wake_.notify_one();
  decodeThread_.join();
}

void AudioMixer::WakeDecoder() {
  {
    std::lock_guard lock(wakeLock_);
    wakeRequested_ = true;
  }
  wake_.notify_one();
}

void AudioMixer::DecodeThreadMain() {
  std::unique_lock lock(wakeLock_);
  while (!quitDecoder_) {
    wakeRequested_ = false;
    lock.unlock();
    FillStreams();
    lock.lock();
    wake_.wait_for(lock, kDecodePeriod, [this] { return wakeRequested_ || quitDecoder_; });
  }
}

}  // namespace kit::detail
