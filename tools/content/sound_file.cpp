#include "tools/content/sound_file.h"

#include <ogg/ogg.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace content {

std::uint32_t OggSerialFor(std::string_view trackName) {
  // FNV-1a: a fixed number per name, the same on every machine.
  std::uint32_t hash = 2166136261u;
  for (const char c : trackName) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

bool SetOggSerial(const std::string& path, std::uint32_t serial, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.eof() && in.fail()) {
    error = path + ": cannot read it back";
    return false;
  }
  in.close();
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
  if (buffer == nullptr) {
    ogg_sync_clear(&sync);
    error = path + ": too large to rewrite";
    return false;
  }
  if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));

  std::vector<unsigned char> out;
  out.reserve(bytes.size());
  ogg_page page;
  bool holey = false;
  int pages = 0;
  for (;;) {
    const int result = ogg_sync_pageout(&sync, &page);
    if (result == 0) break;
    if (result < 0) {
      holey = true;
      continue;
    }
    // The serial number sits in bytes 14 to 17 of a page's header, least
    // significant first; the page's checksum covers it.
    for (int i = 0; i < 4; ++i) page.header[14 + i] = static_cast<unsigned char>(serial >> (8 * i));
    ogg_page_checksum_set(&page);
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
    ++pages;
  }
  // Bytes left in the sync buffer are a page cut short.
  const bool cut = sync.fill > sync.returned;
  ogg_sync_clear(&sync);
  if (holey || cut || pages == 0) {
    error = path + ": not a whole Ogg stream";
    return false;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!file.flush()) {
    error = path + ": writing failed";
    return false;
  }
  return true;
}

bool WriteSound(const std::string& path, const StereoBuffer& sound, std::string& error) {
  const std::filesystem::path file(path);
  std::error_code ignored;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
  SF_INFO info{};
  info.samplerate = kSampleRate;
  info.channels = 2;
  const std::string extension = file.extension().string();
  if (extension == ".wav") {
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  } else if (extension == ".ogg") {
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  } else if (extension == ".mp3") {
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
  } else {
    error = path + ": no sound format for '" + extension + "'";
    return false;
  }
  SNDFILE* out = sf_open(path.c_str(), SFM_WRITE, &info);
  if (out == nullptr) {
    error = path + ": " + sf_strerror(nullptr);
    return false;
  }
  double quality = 0.6;  // Vorbis and MP3: good enough for chip music, small files
  sf_command(out, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
  // Whole float samples are clipped here, not wrapped, should one exceed 1.
  int clip = SF_TRUE;
  sf_command(out, SFC_SET_CLIPPING, &clip, sizeof clip);
  const auto frames = static_cast<sf_count_t>(sound.Frames());
  bool written = true;
  // In slices: the encoders do not take long stretches in one call.
  for (sf_count_t done = 0; done < frames && written; done += 4096) {
    const sf_count_t count = std::min<sf_count_t>(4096, frames - done);
    written = sf_writef_float(out, sound.samples.data() + done * 2, count) == count;
  }
  if (sf_close(out) != 0 || !written) {
    error = path + ": writing failed";
    return false;
  }
  // The encoder draws each stream's serial number at random; the track's own
  // number keeps the file a function of its source.
  if (extension == ".ogg") return SetOggSerial(path, OggSerialFor(file.stem().string()), error);
  return true;
}

}  // namespace content
