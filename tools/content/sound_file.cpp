#include "tools/content/sound_file.h"

#include <sndfile.h>

#include <algorithm>
#include <filesystem>

namespace content {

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
  return true;
}

}  // namespace content
