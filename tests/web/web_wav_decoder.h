// The browser build's sound decoder as the WAV test sees it: the decoder is
// compiled under the namespace web_kit, so its types are not the desktop's;
// web_wav_decoder.cpp hands it out behind this interface of standard types.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace web_test {

class WebDecoder {
 public:
  virtual ~WebDecoder() = default;
  virtual int SampleRate() const = 0;
  virtual std::int64_t TotalFrames() const = 0;
  virtual long Read(std::int16_t* stereo, long frames) = 0;
  virtual bool Seek(std::int64_t frame) = 0;
  virtual std::vector<std::int16_t> DecodeToEnd() = 0;
};

// Null when the browser build's decoder refuses the bytes.
std::unique_ptr<WebDecoder> OpenWebDecoder(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                           std::string_view pathHint);

}  // namespace web_test
