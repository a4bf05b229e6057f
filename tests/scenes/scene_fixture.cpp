#include "tests/scenes/scene_fixture.h"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <fstream>

#include "audio/se_controller.h"
#include "platform/audio_testing.h"
#include "platform/kit.h"

namespace {

constexpr int kSoundRate = 8000;
constexpr int kClipFrames = 400;

// Each effect is a constant level with its own bit, so the sum of the
// recorded output says which effects are playing.
struct ProbeEffect {
  const char* name;
  std::int16_t level;
};
constexpr std::array<ProbeEffect, 5> kProbeEffects{{
    {"z", 1000},
    {"key", 2000},
    {"x", 4000},
    {"gatya", 8000},
    {"get", 16000},
}};

void WriteLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A mono 16-bit WAV file of one constant level.
void WriteLevelWav(const std::string& path, std::int16_t level) {
  std::ofstream out(path, std::ios::binary);
  const std::uint32_t dataBytes = kClipFrames * 2;
  out.write("RIFF", 4);
  WriteLittleEndian(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  WriteLittleEndian(out, 16, 4);
  WriteLittleEndian(out, 1, 2);  // PCM
  WriteLittleEndian(out, 1, 2);  // mono
  WriteLittleEndian(out, kSoundRate, 4);
  WriteLittleEndian(out, kSoundRate * 2, 4);
  WriteLittleEndian(out, 2, 2);
  WriteLittleEndian(out, 16, 2);
  out.write("data", 4);
  WriteLittleEndian(out, dataBytes, 4);
  for (int i = 0; i < kClipFrames; ++i) WriteLittleEndian(out, static_cast<std::uint16_t>(level), 2);
}

}  // namespace

void SceneTest::SetUp() {
  previous_ = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "velmaria-scenes-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  folder_ = pattern;
  std::filesystem::current_path(folder_);

  kit::testing::ResetKit();
  kit::testing::UseHeadless(true);
  ASSERT_EQ(kit::InitKit(), 0);
  kit::testing::StartAudioCapture(kSoundRate);

  auto font = [](int size) {
    return kit::CreateFont(nullptr, size, 0, kit::kFontAntialiased, -1, -1, 0, -1);
  };
  state_.font22 = font(22);
  state_.font14 = font(14);
  state_.font32 = font(32);
  state_.font24 = font(24);
  state_.font20 = font(20);

  CSe_Controller::Clear();
  std::filesystem::create_directories("se");
  for (const ProbeEffect& effect : kProbeEffects) {
    const std::string path = std::string("se/") + effect.name + ".wav";
    WriteLevelWav(path, effect.level);
    const int handle = kit::LoadSound(path.c_str(), 3, -1);
    ASSERT_NE(handle, -1) << path;
    effectHandles_.push_back(handle);
    CSe_Controller::Add(effect.name, handle);
  }
}

void SceneTest::TearDown() {
  CSe_Controller::Clear();
  kit::EndKit();
  kit::testing::ResetKit();
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void SceneTest::WritePicture(const std::string& utf8Path, int width, int height, std::uint32_t argb) {
  const std::filesystem::path path(utf8Path);
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), argb);
  ASSERT_TRUE(kit::testing::WritePicturePng(utf8Path, width, height, pixels)) << utf8Path;
}

int SceneTest::LoadPicture(const std::string& utf8Path, int width, int height, std::uint32_t argb) {
  WritePicture(utf8Path, width, height, argb);
  // Plain ASCII paths read the same in CP932.
  const int handle = kit::LoadImage(utf8Path.c_str(), 0);
  EXPECT_NE(handle, -1) << utf8Path;
  return handle;
}

std::vector<std::string> SceneTest::Heard() {
  const std::vector<std::int16_t> mixed = kit::testing::MixCapturedAudio(1);
  const int sum = mixed.empty() ? 0 : mixed[0];
  std::vector<std::string> heard;
  for (const ProbeEffect& effect : kProbeEffects) {
    if ((sum / 1000) & (effect.level / 1000)) heard.push_back(effect.name);
  }
  for (int handle : effectHandles_) kit::StopSound(handle);
  return heard;
}

std::vector<kit::testing::DrawTraceEntry> SceneTest::Trace() {
  std::vector<kit::testing::DrawTraceEntry> trace = kit::testing::FrameTrace();
  if (!trace.empty() && trace.front().kind == kit::testing::DrawKind::Clear) trace.erase(trace.begin());
  return trace;
}

std::vector<kit::testing::DrawTraceEntry> SceneTest::Only(
    const std::vector<kit::testing::DrawTraceEntry>& trace, kit::testing::DrawKind kind) {
  std::vector<kit::testing::DrawTraceEntry> kept;
  for (const auto& entry : trace) {
    if (entry.kind == kind) kept.push_back(entry);
  }
  return kept;
}

std::vector<std::string> SceneTest::Texts(const std::vector<kit::testing::DrawTraceEntry>& trace) {
  std::vector<std::string> texts;
  for (const auto& entry : Only(trace, kit::testing::DrawKind::Text)) texts.push_back(entry.text);
  return texts;
}

void SceneTest::Press(const std::vector<int>& keys) {
  state_.keyHoldCount.fill(0);
  for (int key : keys) state_.keyHoldCount[static_cast<std::size_t>(key)] = 1;
}
