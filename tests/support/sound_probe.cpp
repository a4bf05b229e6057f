/*
 * Tells effects apart by loudness: each gets a clip of constant level whose multiple of the unit
 * is a single bit. Register starts the capture, writes and loads the clips and adds them to the
 * game's effect list, so it must come before Heard. Heard mixes one frame, reads the bits from its
 * level and stops the effects.
 */
#include "tests/support/sound_probe.h"

#include <filesystem>
#include <fstream>

#include "audio/se_controller.h"
#include "platform/audio/audio_testing.h"
#include "platform/kit.h"

namespace test_support {

namespace {

// The quietest effect's level; the others double it, so all eight together
// still fit in 16 bits.
constexpr int kLevelUnit = 100;
// All eight levels add up to 100 * 255 = 25500, below the 16-bit limit of 32767; a ninth would
// bring the sum to 51100.
constexpr std::size_t kMostEffects = 8;
// A tenth of a second at 8000 samples a second.
constexpr int kClipFrames = 800;

void PutLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

bool WriteConstantWav(const std::string& path, std::int16_t level, int frames) {
  std::ofstream out(path, std::ios::binary);
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames) * 2;
  out.write("RIFF", 4);
  PutLittleEndian(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  PutLittleEndian(out, 16, 4);
  PutLittleEndian(out, 1, 2);  // PCM
  PutLittleEndian(out, 1, 2);  // mono
  PutLittleEndian(out, kProbeSoundRate, 4);
  PutLittleEndian(out, kProbeSoundRate * 2, 4);
  PutLittleEndian(out, 2, 2);
  PutLittleEndian(out, 16, 2);
  out.write("data", 4);
  PutLittleEndian(out, dataBytes, 4);
  for (int i = 0; i < frames; ++i) PutLittleEndian(out, static_cast<std::uint16_t>(level), 2);
  return static_cast<bool>(out);
}

bool StopIfPlaying(int handle) {
  // The count covers all sounds of the kit, so only a fall across the stop shows that this handle
  // was playing.
  const int before = kit::testing::PlayingSoundInstances();
  kit::StopSound(handle);
  return kit::testing::PlayingSoundInstances() < before;
}

bool SoundProbe::Register(const std::vector<std::string>& names, const std::string& folder) {
  if (names_.size() + names.size() > kMostEffects) return false;
  kit::testing::StartAudioCapture(kProbeSoundRate);
  std::filesystem::create_directories(folder);
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name + ".wav";
    // The third name, with two registered before it, gets 100 << 2 = 400.
    const auto level = static_cast<std::int16_t>(kLevelUnit << names_.size());
    if (!WriteConstantWav(path, level, kClipFrames)) return false;
    const int handle = kit::LoadSound(path.c_str(), 3, -1);
    if (handle == -1) return false;
    CSe_Controller::Add(name, handle);
    names_.push_back(name);
    handles_.push_back(handle);
  }
  return true;
}

std::vector<std::string> SoundProbe::Heard() {
  const std::vector<std::int16_t> mixed = kit::testing::MixCapturedAudio(1);
  // With the first and third effects playing the frame holds 500, which is 5 units: bits 0 and 2.
  const int units = mixed.empty() ? 0 : mixed[0] / kLevelUnit;
  std::vector<std::string> heard;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if ((units >> i) & 1) heard.push_back(names_[i]);
  }
  // Stopped so that the next call reports only what was started after this one.
  for (int handle : handles_) kit::StopSound(handle);
  return heard;
}

}  // namespace test_support
