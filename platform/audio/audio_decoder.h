// Decoders of the kit's sound files. Each reads a file held in memory (Ogg
// Vorbis through libvorbisfile, MP3 through libmpg123, WAV and the other PCM
// containers through libsndfile; in the browser build WAV through SDL) and
// hands out 16-bit stereo frames at the file's own rate. A decoder belongs
// to one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kit::detail {

// The compressed bytes of a loaded sound, shared by every decoder reading it.
using SoundBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

class AudioDecoder {
 public:
  virtual ~AudioDecoder() = default;

  int SampleRate() const { return sampleRate_; }
  // Frames in the whole file; -1 when the format does not tell.
  std::int64_t TotalFrames() const { return totalFrames_; }

  // Reads up to `frames` stereo frames (left, right interleaved) into
  // `stereo`. Mono is doubled onto both sides; of more channels the first two
  // are kept. Returns the frames read; 0 at the end of the file or on an error.
  virtual long Read(std::int16_t* stereo, long frames) = 0;
  // Moves to the frame `frame` (0 is the first). False when it cannot.
  virtual bool Seek(std::int64_t frame) = 0;

 protected:
  int sampleRate_ = 0;
  std::int64_t totalFrames_ = -1;
};

// Opens a decoder on the bytes of a sound file. The format is told by the
// content; `pathHint` (the file name) only decides whether bytes without a
// known signature may be tried as MP3. Nothing when no decoder accepts them.
std::unique_ptr<AudioDecoder> OpenAudioDecoder(SoundBytes bytes, std::string_view pathHint);

// Reads the rest of a decoder into interleaved stereo samples.
std::vector<std::int16_t> DecodeToEnd(AudioDecoder& decoder);

}  // namespace kit::detail
