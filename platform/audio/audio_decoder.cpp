/*
 * Turns the bytes of a sound file in memory into 16-bit stereo frames at the file's own rate, with
 * one decoder class per library behind a common interface. OpenAudioDecoder chooses by the first
 * bytes, and by the file name only as a last resort, and hands out a decoder only after its Open
 * succeeded; Read and Seek rely on that. The streaming decoders pull bytes through callbacks from
 * their own MemoryCursor, decode into a scratch buffer and pass it through ToStereo. Nothing here
 * locks, so two threads must not use one decoder at the same time.
 */
#include "platform/audio/audio_decoder.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>
#ifdef VELMARIA_WAV_THROUGH_SDL
#include <SDL.h>
#else
#include <sndfile.h>
#endif

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace kit::detail {
namespace {

// Frames a decoder converts per step; its scratch buffer holds this many.
constexpr long kScratchFrames = 4096;
// Enough for any channel layout the libraries hand out (Vorbis: 255).
constexpr int kMaxChannels = 255;

// Interleaved samples of `channels` channels into left, right pairs.
void ToStereo(const std::int16_t* in, int channels, long frames, std::int16_t* out) {
  if (channels == 2) {
    std::memcpy(out, in, static_cast<std::size_t>(frames) * 2 * sizeof(std::int16_t));
    return;
  }
  for (long i = 0; i < frames; ++i) {
    const std::int16_t* frame = in + i * channels;
    out[2 * i] = frame[0];
    // Mono goes to both sides. Of three or more channels the first two are kept and the rest
    // dropped, so a frame of 7, 8, 9 comes out as 7, 8.
    out[2 * i + 1] = channels == 1 ? frame[0] : frame[1];
  }
}

// A read position over the shared bytes, in the shape every library's
// callbacks want.
struct MemoryCursor {
  SoundBytes bytes;
  std::int64_t position = 0;

  std::int64_t Size() const { return static_cast<std::int64_t>(bytes->size()); }
  // Gives fewer bytes than wanted near the end, and 0 from the end on: with 10 bytes left a
  // request for 64 copies 10.
  std::size_t Read(void* destination, std::size_t wanted) {
    const std::int64_t left = std::max<std::int64_t>(0, Size() - position);
    const std::size_t count = static_cast<std::size_t>(std::min<std::int64_t>(left, wanted));
    if (count > 0) std::memcpy(destination, bytes->data() + position, count);
    position += static_cast<std::int64_t>(count);
    return count;
  }
  // -1 when the target lies before the start; past the end is allowed (reads give 0).
  std::int64_t Seek(std::int64_t offset, int whence) {
    // Any other whence counts from the start. On 100 bytes, an offset of -4 from SEEK_END lands on
    // 96; a refused seek leaves the position where it was.
    std::int64_t base = 0;
    if (whence == SEEK_CUR) base = position;
    if (whence == SEEK_END) base = Size();
    if (base + offset < 0) return -1;
    position = base + offset;
    return position;
  }
};

// --- Ogg Vorbis -----------------------------------------------------------------

class VorbisDecoder final : public AudioDecoder {
 public:
  explicit VorbisDecoder(SoundBytes bytes) : cursor_{std::move(bytes)} {}
  ~VorbisDecoder() override {
    // Set once the library has opened the stream, so a stream that Open turns down afterwards is
    // still cleared, while one the library itself refused is not.
    if (open_) ov_clear(&file_);
  }

  bool Open() {
    const ov_callbacks callbacks{&ReadCallback, &SeekCallback, nullptr, &TellCallback};
    // The library keeps this pointer for its callbacks, so the decoder must stay at its address
    // from here on; TryOpen puts it on the heap first. The null close callback leaves the bytes to
    // the cursor.
    if (ov_open_callbacks(this, &file_, nullptr, 0, callbacks) != 0) return false;
    open_ = true;
    const vorbis_info* info = ov_info(&file_, -1);
    if (info == nullptr || info->channels < 1 || info->channels > kMaxChannels || info->rate <= 0) {
      return false;
    }
    sampleRate_ = static_cast<int>(info->rate);
    const ogg_int64_t total = ov_pcm_total(&file_, -1);
    // A length of -1 stands for unknown; DecodeToEnd then reserves nothing in advance.
    totalFrames_ = total >= 0 ? total : -1;
    scratch_.resize(static_cast<std::size_t>(kScratchFrames) * info->channels);
    return true;
  }

  long Read(std::int16_t* stereo, long frames) override {
    long done = 0;
    while (done < frames) {
      const vorbis_info* info = ov_info(&file_, -1);
      if (info == nullptr) break;
      const int channels = info->channels;
      const long wantedFrames = std::min(frames - done, kScratchFrames);
      // A later link of a chained file may have more channels than the one Open sized the buffer
      // for, so it grows before the read.
      if (static_cast<long>(scratch_.size()) < wantedFrames * channels) {
        scratch_.resize(static_cast<std::size_t>(wantedFrames) * channels);
      }
      int link = 0;
      // The result is in bytes and is often less than asked for, hence the loop. The arguments ask
      // for signed 16-bit samples in the machine's own byte order.
      const long got = ov_read(&file_, reinterpret_cast<char*>(scratch_.data()),
                               static_cast<int>(wantedFrames * channels * 2),
                               std::endian::native == std::endian::big ? 1 : 0, 2, 1, &link);
      if (got == OV_HOLE) continue;  // a gap in the data; decoding goes on after it
      // The end of the stream and an error both stop here, and the caller sees a short count.
      if (got <= 0) break;
      // The data read belongs to `link`; a chained file may change its layout.
      const vorbis_info* linkInfo = ov_info(&file_, link);
      const int linkChannels = linkInfo != nullptr ? linkInfo->channels : channels;
      const long gotFrames = got / (2 * linkChannels);
      ToStereo(scratch_.data(), linkChannels, gotFrames, stereo + 2 * done);
      done += gotFrames;
    }
    return done;
  }

  bool Seek(std::int64_t frame) override { return ov_pcm_seek(&file_, frame) == 0; }

 private:
  static std::size_t ReadCallback(void* destination, std::size_t size, std::size_t count, void* source) {
    // The library expects a count of items, as from fread, so a size of 0 has to leave before the
    // division.
    if (size == 0) return 0;
    return static_cast<VorbisDecoder*>(source)->cursor_.Read(destination, size * count) / size;
  }
  static int SeekCallback(void* source, ogg_int64_t offset, int whence) {
    // Only success or failure is reported here; the new position goes back through TellCallback.
    return static_cast<VorbisDecoder*>(source)->cursor_.Seek(offset, whence) < 0 ? -1 : 0;
  }
  static long TellCallback(void* source) {
    return static_cast<long>(static_cast<VorbisDecoder*>(source)->cursor_.position);
  }

  MemoryCursor cursor_;
  OggVorbis_File file_{};
  bool open_ = false;
  std::vector<std::int16_t> scratch_;
};

#ifdef VELMARIA_WAV_THROUGH_SDL
// --- WAV through SDL ---------------------------------------------------------------
// The browser build carries no libsndfile: SDL reads WAV itself (PCM, float,
// ADPCM, A-law and mu-law), the whole file at once; the game's WAV sounds
// are short effects.

class SdlWavDecoder final : public AudioDecoder {
 public:
  explicit SdlWavDecoder(SoundBytes bytes) : bytes_{std::move(bytes)} {}

  bool Open() {
    // SDL takes the length as an int, so larger data is refused before the cast.
    if (bytes_->size() > static_cast<std::size_t>(INT_MAX)) return false;
    SDL_RWops* source = SDL_RWFromConstMem(bytes_->data(), static_cast<int>(bytes_->size()));
    if (source == nullptr) return false;
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the source whether or not loading works, so neither path closes it
    // here.
    if (SDL_LoadWAV_RW(source, 1, &spec, &buffer, &length) == nullptr) return false;
    const bool converted = Convert(spec, buffer, length);
    // Convert has copied what it needs by now, so SDL's buffer is released on success and failure
    // alike.
    SDL_FreeWAV(buffer);
    return converted;
  }

  long Read(std::int16_t* stereo, long frames) override {
    const std::int64_t left = totalFrames_ - position_;
    // At the end of the samples the count is 0, which is how callers learn that nothing is left.
    const long count = static_cast<long>(std::clamp<std::int64_t>(left, 0, frames));
    ToStereo(samples_.data() + position_ * channels_, channels_, count, stereo);
    position_ += count;
    return count;
  }

  bool Seek(std::int64_t frame) override {
    // The position just past the last frame is accepted; a Read from there gives 0.
    if (frame < 0 || frame > totalFrames_) return false;
    position_ = frame;
    return true;
  }

 private:
  // The file's samples as 16-bit ones of the same channels and rate.
  bool Convert(const SDL_AudioSpec& spec, const Uint8* buffer, Uint32 length) {
    if (spec.channels < 1 || spec.freq <= 0) return false;
    SDL_AudioCVT cvt{};
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, spec.channels,
                          spec.freq) < 0) {
      return false;
    }
    // SDL converts in place, so the buffer needs room for the largest stage: 1000 bytes of 8-bit
    // samples become 2000 bytes of 16-bit ones. The minimum of 1 covers data that needs no
    // conversion.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * std::max(cvt.len_mult, 1));
    if (length > 0) std::memcpy(work.data(), buffer, length);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) != 0) return false;
    // The converted length is filled in by the conversion, so without one the loaded length is
    // used.
    const std::size_t bytes = cvt.needed != 0 ? static_cast<std::size_t>(cvt.len_cvt) : length;
    channels_ = spec.channels;
    sampleRate_ = spec.freq;
    // Rounds down to whole frames: 10 bytes of 16-bit stereo give 2 frames, and the last 2 bytes
    // are left out of the copy below.
    totalFrames_ = static_cast<std::int64_t>(bytes / (2 * static_cast<std::size_t>(channels_)));
    samples_.resize(static_cast<std::size_t>(totalFrames_) * channels_);
    std::memcpy(samples_.data(), work.data(), samples_.size() * sizeof(std::int16_t));
    return true;
  }

  SoundBytes bytes_;
  std::vector<std::int16_t> samples_;
  int channels_ = 0;
  std::int64_t position_ = 0;
};
using PcmDecoder = SdlWavDecoder;

#else
// --- WAV and the other containers of libsndfile -----------------------------------

class SndfileDecoder final : public AudioDecoder {
 public:
  explicit SndfileDecoder(SoundBytes bytes) : cursor_{std::move(bytes)} {}
  ~SndfileDecoder() override {
    if (file_ != nullptr) sf_close(file_);
  }

  bool Open() {
    SF_VIRTUAL_IO io{&LengthCallback, &SeekCallback, &ReadCallback, &WriteCallback, &TellCallback};
    // Zeroed because libsndfile wants the format field at 0 when it opens a file for reading.
    SF_INFO info{};
    file_ = sf_open_virtual(&io, SFM_READ, &info, this);
    if (file_ == nullptr) return false;
    // A return here leaves file_ set, and the destructor closes it.
    if (info.channels < 1 || info.channels > kMaxChannels || info.samplerate <= 0) return false;
    channels_ = info.channels;
    sampleRate_ = info.samplerate;
    totalFrames_ = info.frames >= 0 && info.frames < SF_COUNT_MAX ? info.frames : -1;
    scratch_.resize(static_cast<std::size_t>(kScratchFrames) * channels_);
    return true;
  }

  long Read(std::int16_t* stereo, long frames) override {
    long done = 0;
    while (done < frames) {
      const long wanted = std::min(frames - done, kScratchFrames);
      // This call counts frames, not single samples, so a request of kScratchFrames fits the
      // buffer for every channel count accepted by Open.
      const sf_count_t got = sf_readf_short(file_, scratch_.data(), wanted);
      if (got <= 0) break;
      ToStereo(scratch_.data(), channels_, static_cast<long>(got), stereo + 2 * done);
      done += static_cast<long>(got);
    }
    return done;
  }

  // The library returns the position it reached, or -1, so only an exact hit counts as success.
  bool Seek(std::int64_t frame) override { return sf_seek(file_, frame, SEEK_SET) == frame; }

 private:
  static sf_count_t LengthCallback(void* source) {
    return static_cast<SndfileDecoder*>(source)->cursor_.Size();
  }
  static sf_count_t SeekCallback(sf_count_t offset, int whence, void* source) {
    return static_cast<SndfileDecoder*>(source)->cursor_.Seek(offset, whence);
  }
  static sf_count_t ReadCallback(void* destination, sf_count_t count, void* source) {
    if (count <= 0) return 0;
    return static_cast<sf_count_t>(
        static_cast<SndfileDecoder*>(source)->cursor_.Read(destination, static_cast<std::size_t>(count)));
  }
  // The file is opened for reading only; this fills the write slot of the callback table and
  // accepts no bytes.
  static sf_count_t WriteCallback(const void*, sf_count_t, void*) { return 0; }
  static sf_count_t TellCallback(void* source) {
    return static_cast<SndfileDecoder*>(source)->cursor_.position;
  }

  MemoryCursor cursor_;
  SNDFILE* file_ = nullptr;
  int channels_ = 0;
  std::vector<std::int16_t> scratch_;
};
using PcmDecoder = SndfileDecoder;
#endif  // VELMARIA_WAV_THROUGH_SDL

// --- MP3 --------------------------------------------------------------------------

class Mp3Decoder final : public AudioDecoder {
 public:
  explicit Mp3Decoder(SoundBytes bytes) : cursor_{std::move(bytes)} {}
  ~Mp3Decoder() override {
    // Open can fail at several steps after the handle exists, and this releases it for each of
    // them.
    if (handle_ != nullptr) {
      mpg123_close(handle_);
      mpg123_delete(handle_);
    }
  }

  bool Open() {
    mpg123_init();  // a no-op in current versions, required by older ones
    int error = MPG123_OK;
    handle_ = mpg123_new(nullptr, &error);
    if (handle_ == nullptr) return false;
    // Gapless mode cuts the silence that encoders add at the start and end, so that lengths and
    // positions count the real samples.
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    // The callbacks must be in place before mpg123_open_handle, which reads through them. The null
    // clean-up callback leaves the source to its owner.
    if (mpg123_replace_reader_handle(handle_, &ReadCallback, &SeekCallback, nullptr) != MPG123_OK)
      return false;
    if (mpg123_open_handle(handle_, this) != MPG123_OK) return false;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK) return false;
    if (rate <= 0 || channels < 1 || channels > 2) return false;
    // Always 16-bit samples at the file's own rate and channel count.
    mpg123_format_none(handle_);
    if (mpg123_format(handle_, rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK) return false;
    channels_ = channels;
    sampleRate_ = static_cast<int>(rate);
    // A full frame scan makes the length and every seek exact.
    if (mpg123_scan(handle_) != MPG123_OK) return false;
    const off_t length = mpg123_length(handle_);
    totalFrames_ = length >= 0 ? static_cast<std::int64_t>(length) : -1;
    // Goes back to the first sample, so the first Read starts there whatever the steps above have
    // consumed.
    if (mpg123_seek(handle_, 0, SEEK_SET) < 0) return false;
    scratch_.resize(static_cast<std::size_t>(kScratchFrames) * channels_);
    return true;
  }

  long Read(std::int16_t* stereo, long frames) override {
    long done = 0;
    int idleRounds = 0;
    while (done < frames) {
      const long wanted = std::min(frames - done, kScratchFrames);
      std::size_t bytes = 0;
      const int result =
          mpg123_read(handle_, scratch_.data(),
                      static_cast<std::size_t>(wanted) * channels_ * sizeof(std::int16_t), &bytes);
      const long gotFrames = static_cast<long>(bytes / (sizeof(std::int16_t) * channels_));
      // Frames are taken before the result is judged, so data that arrives together with an end or
      // an error is kept.
      if (gotFrames > 0) {
        ToStereo(scratch_.data(), channels_, gotFrames, stereo + 2 * done);
        done += gotFrames;
        idleRounds = 0;
      }
      // A format notice may come without samples and is read past. After three rounds in a row
      // without frames the fourth ends the read, so a stream that makes no progress cannot hold
      // the loop.
      if (result == MPG123_NEW_FORMAT && ++idleRounds < 4) continue;
      if (result != MPG123_OK) break;
      if (gotFrames == 0 && ++idleRounds >= 4) break;
    }
    return done;
  }

  bool Seek(std::int64_t frame) override {
    return mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) >= 0;
  }

 private:
  static mpg123_ssize_t ReadCallback(void* source, void* destination, std::size_t count) {
    return static_cast<mpg123_ssize_t>(static_cast<Mp3Decoder*>(source)->cursor_.Read(destination, count));
  }
  static off_t SeekCallback(void* source, off_t offset, int whence) {
    return static_cast<off_t>(static_cast<Mp3Decoder*>(source)->cursor_.Seek(offset, whence));
  }

  MemoryCursor cursor_;
  mpg123_handle* handle_ = nullptr;
  int channels_ = 0;
  std::vector<std::int16_t> scratch_;
};

// Gives a decoder that is ready to read, or null. Each attempt has a new decoder with its own
// cursor at 0, so a library that refused the bytes does not disturb the next one tried.
template <typename Decoder>
std::unique_ptr<AudioDecoder> TryOpen(const SoundBytes& bytes) {
  auto decoder = std::make_unique<Decoder>(bytes);
  if (!decoder->Open()) return nullptr;
  return decoder;
}

bool StartsWith(const std::vector<std::uint8_t>& bytes, std::string_view signature) {
  // The size test comes first, so data shorter than the signature is a plain no and the comparison
  // stays inside the bytes.
  return bytes.size() >= signature.size() &&
         std::memcmp(bytes.data(), signature.data(), signature.size()) == 0;
}

// Whether the first packet of an Ogg stream is a Vorbis identification
// header: after the page header of 27 bytes and its segment table, the byte
// 1 and the word "vorbis".
bool StartsWithVorbisHeader(const std::vector<std::uint8_t>& bytes) {
  constexpr std::size_t kPageHeaderBytes = 27;
  constexpr std::string_view kIdentification("\x01vorbis", 7);
  if (bytes.size() < kPageHeaderBytes) return false;
  // The last byte of the page header is the length of the segment table. With one segment the
  // packet starts at 28, and at least 35 bytes are needed.
  const std::size_t packet = kPageHeaderBytes + bytes[kPageHeaderBytes - 1];
  return bytes.size() >= packet + kIdentification.size() &&
         std::memcmp(bytes.data() + packet, kIdentification.data(), kIdentification.size()) == 0;
}

bool LooksLikeMpeg(const std::vector<std::uint8_t>& bytes) {
  if (StartsWith(bytes, "ID3")) return true;
  // An MPEG frame starts with 11 set bits: FF FB passes, while FF D8 fails because D8 & E0 is C0.
  return bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0;
}

bool HasMpegExtension(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return false;
  // Lower-cased by hand for ASCII letters, so "THEME.MP3" matches whatever the locale is.
  std::string extension(path.substr(dot + 1));
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension == "mp3" || extension == "mp2" || extension == "mpga";
}

}  // namespace

std::unique_ptr<AudioDecoder> OpenAudioDecoder(SoundBytes bytes, std::string_view pathHint) {
  if (bytes == nullptr || bytes->empty()) return nullptr;
  const std::vector<std::uint8_t>& content = *bytes;
  std::unique_ptr<AudioDecoder> decoder;
  if (StartsWith(content, "OggS")) {
    decoder = TryOpen<VorbisDecoder>(bytes);
    // Other codecs in an Ogg stream (Opus, FLAC) are libsndfile's. A Vorbis
    // stream that libvorbisfile refused is broken: libsndfile would refuse
    // it too, through the same codec, and lose the codec set-up it made on
    // the way (LeakSanitizer reports it).
    if (decoder == nullptr && !StartsWithVorbisHeader(content)) decoder = TryOpen<PcmDecoder>(bytes);
    return decoder;
  }
  if (LooksLikeMpeg(content)) {
    decoder = TryOpen<Mp3Decoder>(bytes);
    // Two matching bytes can occur by chance in other data, so the other decoder gets a try when
    // mpg123 refuses.
    if (decoder == nullptr) decoder = TryOpen<PcmDecoder>(bytes);
    return decoder;
  }
  decoder = TryOpen<PcmDecoder>(bytes);
  // MPEG data may start with junk before its first frame; only a file named
  // as MP3 is searched for one, as the decoder accepts nearly anything.
  if (decoder == nullptr && HasMpegExtension(pathHint)) decoder = TryOpen<Mp3Decoder>(bytes);
  return decoder;
}

// Starts at the decoder's current position and does not rewind it first.
std::vector<std::int16_t> DecodeToEnd(AudioDecoder& decoder) {
  constexpr long kChunkFrames = 16384;
  std::vector<std::int16_t> samples;
  if (decoder.TotalFrames() > 0) {
    // The extra chunk is for the last pass, which makes room before it learns that nothing is
    // left. With 20000 frames the passes give 16384, 3616 and 0, and the buffer peaks at 36384
    // frames, just what was reserved.
    samples.reserve((static_cast<std::size_t>(decoder.TotalFrames()) + kChunkFrames) * 2);
  }
  std::size_t used = 0;
  for (;;) {
    samples.resize(used + kChunkFrames * 2);
    const long got = decoder.Read(samples.data() + used, kChunkFrames);
    used += static_cast<std::size_t>(got) * 2;
    // A short chunk does not end the loop; only a read without frames does.
    if (got <= 0) break;
  }
  samples.resize(used);
  samples.shrink_to_fit();
  return samples;
}

}  // namespace kit::detail
