// The decode thread of the desktop's mixer: while a streamed voice plays it
// wakes every few milliseconds, or when a voice starts, and tops up the ring
// of every streamed voice; while none does it sleeps until a voice starts.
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
    const bool streaming = FillStreams();
    decodePasses_.fetch_add(1, std::memory_order_relaxed);
    lock.lock();
    const auto woken = [this] { return wakeRequested_ || quitDecoder_; };
    if (streaming) {
      wake_.wait_for(lock, kDecodePeriod, woken);
    } else {
      wake_.wait(lock, woken);
    }
  }
}

}  // namespace kit::detail
