// The browser build's mixer decodes on the page's one thread: the page is
// served without the headers that shared memory between threads needs, so
// the work of the desktop's decode thread runs once a frame and whenever a
// voice starts. The sound device's callback runs on the same thread, between
// frames, so it never meets a half-filled ring.
#include "platform/audio/audio_mixer.h"
#include "platform/web/page.h"

namespace kit::detail {
namespace {

AudioMixer* decodingMixer = nullptr;

}  // namespace

void AudioMixer::StartDecodeThread() { decodingMixer = this; }

void AudioMixer::StopDecodeThread() {
  if (decodingMixer == this) decodingMixer = nullptr;
}

void AudioMixer::WakeDecoder() { FillStreams(); }

void AudioMixer::DecodeThreadMain() { FillStreams(); }

void DecodeAheadOnPageThread() {
  if (decodingMixer != nullptr) decodingMixer->FillStreams();
}

}  // namespace kit::detail
