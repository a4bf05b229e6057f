// Compiled with kit=web_kit (tests/CMakeLists.txt): "kit" below is the
// browser build's copy of the decoder.
#include "tests/web/web_wav_decoder.h"

#include "platform/audio/audio_decoder.h"

namespace web_test {
namespace {

// Forwards each call to the browser's decoder, letting only standard types cross to the test. The
// decoder is never null, because OpenWebDecoder checks it before wrapping.
class Wrapped final : public WebDecoder {
 public:
  explicit Wrapped(std::unique_ptr<kit::detail::AudioDecoder> decoder) : decoder_(std::move(decoder)) {}
  int SampleRate() const override { return decoder_->SampleRate(); }
  std::int64_t TotalFrames() const override { return decoder_->TotalFrames(); }
  long Read(std::int16_t* stereo, long frames) override { return decoder_->Read(stereo, frames); }
  bool Seek(std::int64_t frame) override { return decoder_->Seek(frame); }
  // The qualified name calls the free function of the browser's copy; the bare name would find
  // this method instead.
  std::vector<std::int16_t> DecodeToEnd() override { return kit::detail::DecodeToEnd(*decoder_); }

 private:
  std::unique_ptr<kit::detail::AudioDecoder> decoder_;
};

}  // namespace

std::unique_ptr<WebDecoder> OpenWebDecoder(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                           std::string_view pathHint) {
  auto decoder = kit::detail::OpenAudioDecoder(std::move(bytes), pathHint);
  // A refusal must be passed on as null here: wrapped, it would look like a decoder and fail at
  // the first call.
  if (decoder == nullptr) return nullptr;
  return std::make_unique<Wrapped>(std::move(decoder));
}

}  // namespace web_test
