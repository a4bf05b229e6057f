// The game's sound: the effect names, the music table and its switching,
// heard through the kit's recorded output.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "audio/se_controller.h"
#include "audio/sound_tables.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_testing.h"
#include "platform/kit.h"
#include "tests/support/audio_fixtures.h"

namespace {

using audio_test::FileFormat;
using audio_test::Samples;

// Checks the game's sound by comparing recorded output with decoded copies of the sound files. The
// fixture starts a capture at 8000 Hz, writes noise files under the game's own paths, and lets
// LoadAudio fill the music slots and the effect list. Tests start sounds with SwitchBgm or
// CSe_Controller::Play. Capture then moves playback on by the frames it returns, so the order and
// length of captures decide what the next one hears. The effect list outlives a test, so it is
// cleared before and after.
constexpr int kRate = 8000;
// The tracks must outlast their loop positions (5333 ms).
constexpr int kTrackFrames = 6 * kRate;
// 800 frames at 8000 Hz are 100 ms, well under the 1000 ms streaming threshold set in SetUp, while
// the 6000 ms tracks lie above it.
constexpr int kEffectFrames = 800;

struct TrackFile {
  const char* path;
  int loopMilliseconds;
};
// The index here is the music slot: the tests use it for bgmHandles, for SwitchBgm and for
// trackReference_, so the order must match the game's table.
constexpr std::array<TrackFile, 3> kTracks{{
    {"file/audio/battle1.ogg", 5333},
    {"file/audio/battle2.ogg", 5333},
    {"file/audio/menu.ogg", 1059},
}};

struct EffectFile {
  const char* name;
  const char* path;
};
// The order matters, because the first test expects the effects to be registered in exactly this
// sequence. A name need not resemble its file: "key" plays po.mp3.
constexpr std::array<EffectFile, 14> kEffects{{
    {"punch", "file/audio/se/punch.wav"},
    {"sord", "file/audio/se/sord.wav"},
    {"dark", "file/audio/se/dark.wav"},
    {"light", "file/audio/se/light.wav"},
    {"fire", "file/audio/se/fire.wav"},
    {"ice", "file/audio/se/ice.wav"},
    {"thunder", "file/audio/se/thunder.wav"},
    {"heal", "file/audio/se/heal.wav"},
    {"z", "file/audio/se/pin.mp3"},
    {"key", "file/audio/se/po.mp3"},
    {"x", "file/audio/se/pya.mp3"},
    {"gatya", "file/audio/se/syararan.mp3"},
    {"get", "file/audio/se/pirorin.mp3"},
    {"win", "file/audio/se/win.mp3"},
}};

Samples Capture(int frames) { return kit::testing::MixCapturedAudio(frames); }

class GameSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::testing::StartAudioCapture(kRate);
    // The tracks are kept compressed and decoded as they play, like the
    // game's minutes-long music.
    kit::testing::SetStreamingThresholdMilliseconds(1000);
    CSe_Controller::Clear();
  }
  void TearDown() override {
    CSe_Controller::Clear();
    kit::detail::StopAudio();
    // The threshold is a setting of the kit and not of this fixture, so it is put back for tests
    // that run later in the same process.
    kit::testing::SetStreamingThresholdMilliseconds(kit::testing::kDefaultStreamingThresholdMilliseconds);
  }

  // Writes every sound file of the game (all but `left out`), each with its
  // own content, and loads them as start-up does.
  void LoadGameSounds(const std::string& leftOut = "") {
    // Each file written takes the next seed, so no two share their noise and a sound played from
    // the wrong file shows up in a comparison.
    std::uint32_t seed = 100;
    for (const TrackFile& track : kTracks) {
      ASSERT_TRUE(audio_test::WriteSoundFile(track.path, FileFormat::kOggVorbis, kRate, 2,
                                             audio_test::Noise(kTrackFrames, 2, 3000, ++seed)));
      // The reference is decoded from the written file, since Ogg Vorbis is lossy and the source
      // noise would not match. It also stays usable after a test deletes the file.
      trackReference_.push_back(audio_test::DecodeReference(track.path));
    }
    for (const EffectFile& effect : kEffects) {
      if (effect.path == leftOut) continue;
      const bool mp3 = std::string(effect.path).ends_with(".mp3");
      ASSERT_TRUE(audio_test::WriteSoundFile(effect.path, mp3 ? FileFormat::kMp3 : FileFormat::kWav, kRate, 1,
                                             audio_test::Noise(kEffectFrames, 1, 3000, ++seed)));
    }
    LoadAudio(state_);
  }

  // What an effect sounds like on its own, from its start.
  Samples EffectAlone(const char* name, int frames) {
    CSe_Controller::Play(name);
    const Samples alone = Capture(frames);
    // Stops whatever is left of the effect when fewer frames were captured than it lasts, so that
    // its tail does not leak into the caller's next capture.
    for (const auto& effect : CSe_Controller::Effects()) kit::StopSound(effect->handle);
    return alone;
  }

  // Declared first, so the folder exists before the other members and is destroyed after them.
  audio_test::TempDataFolder folder_;
  GameState state_;
  std::vector<Samples> trackReference_;
};

TEST_F(GameSoundTest, LoadsTheThreeTracksAndRegistersTheEffectsInTableOrder) {
  LoadGameSounds();
  for (int slot = 0; slot < kMusicSlots; ++slot) {
    // An unused slot holds 0, while -1 marks a track that failed to load; the two must not be
    // confused.
    if (slot < 3) {
      EXPECT_NE(state_.bgmHandles[slot], -1) << slot;
      EXPECT_TRUE(kit::testing::IsSoundStreamed(state_.bgmHandles[slot])) << slot;
    } else {
      EXPECT_EQ(state_.bgmHandles[slot], 0) << slot;
    }
  }
  std::vector<std::string> names;
  for (const auto& effect : CSe_Controller::Effects()) {
    names.push_back(effect->name);
    EXPECT_NE(effect->handle, -1) << effect->name;
  }
  std::vector<std::string> expected;
  for (const EffectFile& effect : kEffects) expected.push_back(effect.name);
  EXPECT_EQ(names, expected);

  // Each name plays its own file.
  for (const EffectFile& effect : kEffects) {
    SCOPED_TRACE(effect.name);
    const Samples file = audio_test::DecodeReference(effect.path);
    const Samples played =
        audio_test::Frames(EffectAlone(effect.name, kEffectFrames + 100), 0, kEffectFrames);
    ASSERT_EQ(played.size(), file.size());
    int worst = 0;
    for (std::size_t i = 0; i < file.size(); ++i) worst = std::max(worst, std::abs(played[i] - file[i]));
    EXPECT_LE(worst, 1);  // MP3: libsndfile's reference rounds through floats
  }
}

TEST_F(GameSoundTest, EveryTrackContinuesFromItsLoopPositionAfterItsLastSample) {
  LoadGameSounds();
  for (int slot = 0; slot < 3; ++slot) {
    SCOPED_TRACE(slot);
    const Samples& track = trackReference_[static_cast<std::size_t>(slot)];
    ASSERT_EQ(track.size(), static_cast<std::size_t>(kTrackFrames) * 2);
    // Multiplying before dividing keeps the position exact: 5333 ms gives frame 42664 and 1059 ms
    // gives frame 8472.
    const std::size_t loopFrame = static_cast<std::size_t>(kTracks[slot].loopMilliseconds) * kRate / 1000;
    SwitchBgm(state_, slot);
    // Two whole passes after the first.
    const std::size_t frames = kTrackFrames + 2 * (kTrackFrames - loopFrame);
    // A battle track needs 48000 + 2 * 5336 = 58672 frames, the menu track 48000 + 2 * 39528 =
    // 127056.
    const Samples played = Capture(static_cast<int>(frames));
    EXPECT_TRUE(played == audio_test::LoopedSequence(track, loopFrame, frames));
    // The seam itself, for a readable failure: the last two frames, then the loop position.
    Samples seam = audio_test::Frames(track, kTrackFrames - 2, 2);
    const Samples resumed = audio_test::Frames(track, loopFrame, 2);
    seam.insert(seam.end(), resumed.begin(), resumed.end());
    // Samples are interleaved stereo, so these four frames, 47998 to 48001, are eight values.
    EXPECT_EQ(audio_test::Frames(played, kTrackFrames - 2, 4), seam);
  }
}

TEST_F(GameSoundTest, SwitchingToThePlayingTrackStartsItOverFromZero) {
  LoadGameSounds();
  const Samples& menu = trackReference_[kBgmMenu];
  // Once early, once after the track has looped (it must not resume at its loop position).
  for (const int playedBefore : {3000, kTrackFrames + 2000}) {
    SCOPED_TRACE(playedBefore);
    SwitchBgm(state_, kBgmMenu);
    // After 50000 frames the menu track has passed its end at 48000 and stands 2000 frames beyond
    // its loop position, at frame 10472.
    Capture(playedBefore);
    SwitchBgm(state_, kBgmMenu);
    EXPECT_TRUE(Capture(4000) == audio_test::Frames(menu, 0, 4000));
  }
}

TEST_F(GameSoundTest, SwitchingStopsEveryOtherTrack) {
  LoadGameSounds();
  SwitchBgm(state_, kBgmMenu);
  Capture(1000);
  SwitchBgm(state_, kBgmBattle);
  Capture(1000);
  SwitchBgm(state_, kBgmLastWave);
  EXPECT_TRUE(Capture(3000) == audio_test::Frames(trackReference_[kBgmLastWave], 0, 3000));
  // The comparison above would not notice an old track that still runs without being heard; the
  // instance count does.
  EXPECT_EQ(kit::testing::PlayingSoundInstances(), 1);
  // Slots without a track, and slots outside the table, only stop the music.
  for (const int slot : {3, 9, -1, 10, 1000}) {
    SwitchBgm(state_, kBgmMenu);
    // Lets the menu track really play first, so the silence that follows comes from the switch.
    Capture(100);
    SwitchBgm(state_, slot);
    EXPECT_TRUE(audio_test::IsSilent(Capture(500))) << slot;
  }
}

TEST_F(GameSoundTest, AnEffectAskedForAgainRestartsInsteadOfOverlapping) {
  LoadGameSounds();
  const Samples key = EffectAlone("key", kEffectFrames + 200);
  CSe_Controller::Play("key");
  Capture(300);
  CSe_Controller::Play("key");
  // The first play was cut at frame 300. Had it gone on, its remaining 500 frames would be mixed
  // into this capture and break the equality.
  EXPECT_TRUE(Capture(kEffectFrames + 200) == key);
  // Every frame for a while: only one instance is ever heard.
  for (int frame = 0; frame < 5; ++frame) {
    CSe_Controller::Play("key");
    // Five rounds of 16 frames make 80, far less than the effect's 800, so overlapping instances
    // would all still be alive to be counted.
    Capture(16);
    EXPECT_LE(kit::testing::PlayingSoundInstances(), 1);
  }
}

TEST_F(GameSoundTest, NamesMatchOnlyExactly) {
  LoadGameSounds();
  for (const char* name : {"Key", "key ", " key", "KEY", "ke", "keys", "", "po", "po.mp3"}) {
    CSe_Controller::Play(name);
    EXPECT_TRUE(audio_test::IsSilent(Capture(400))) << '"' << name << '"';
  }
  // Shows that the effect is audible under its exact name, so the silences above are not just a
  // dead output.
  CSe_Controller::Play("key");
  EXPECT_FALSE(audio_test::IsSilent(Capture(400)));
}

TEST_F(GameSoundTest, DifferentEffectsAndTheMusicSoundTogether) {
  LoadGameSounds();
  const Samples fire = EffectAlone("fire", kEffectFrames);
  const Samples ice = EffectAlone("ice", kEffectFrames);
  SwitchBgm(state_, kBgmBattle);
  CSe_Controller::Play("fire");
  // Fire and the music are 200 frames in when ice starts, hence their offsets below. Fire lasts
  // 800 frames, so it still sounds at the end of the capture, at frame 700.
  Capture(200);
  CSe_Controller::Play("ice");
  const Samples together = Capture(500);
  const Samples expected = audio_test::MixOf(
      audio_test::MixOf(audio_test::Frames(fire, 200, 500), audio_test::Frames(ice, 0, 500)),
      audio_test::Frames(trackReference_[kBgmBattle], 200, 500));
  EXPECT_TRUE(together == expected);
}

TEST_F(GameSoundTest, TheFirstOfTwoEqualNamesAlwaysPlays) {
  LoadGameSounds();
  const Samples fire = EffectAlone("fire", 400);
  int fireHandle = -1;
  int iceHandle = -1;
  for (const auto& effect : CSe_Controller::Effects()) {
    if (effect->name == "fire") fireHandle = effect->handle;
    if (effect->name == "ice") iceHandle = effect->handle;
  }
  // Only the list is emptied; the sounds stay loaded, so their handles can be added again under a
  // shared name.
  CSe_Controller::Clear();
  CSe_Controller::Add("dup", fireHandle);
  CSe_Controller::Add("dup", iceHandle);
  CSe_Controller::Play("dup");
  EXPECT_TRUE(Capture(400) == fire);
  // Plays out the 400 frames of fire that remain, which would otherwise spoil the silence check
  // below.
  Capture(kEffectFrames);
  // Even when the first one failed to load.
  CSe_Controller::Clear();
  CSe_Controller::Add("dup", -1);
  CSe_Controller::Add("dup", iceHandle);
  CSe_Controller::Play("dup");
  EXPECT_TRUE(audio_test::IsSilent(Capture(400)));
}

TEST_F(GameSoundTest, AMissingEffectIsSilentAndEverythingElseWorks) {
  LoadGameSounds("file/audio/se/pin.mp3");
  ASSERT_EQ(CSe_Controller::Effects().size(), 14u);
  for (const auto& effect : CSe_Controller::Effects()) {
    // Compares two truths: the handle is -1 for "z" and for no other effect. The failed entry
    // stays in the list, which keeps the count at 14.
    EXPECT_EQ(effect->handle == -1, effect->name == "z") << effect->name;
  }
  CSe_Controller::Play("z");
  EXPECT_TRUE(audio_test::IsSilent(Capture(400)));
  CSe_Controller::Play("key");
  EXPECT_FALSE(audio_test::IsSilent(Capture(400)));
  Capture(kEffectFrames);
  SwitchBgm(state_, kBgmMenu);
  CSe_Controller::Play("z");
  EXPECT_TRUE(Capture(1000) == audio_test::Frames(trackReference_[kBgmMenu], 0, 1000));
}

TEST_F(GameSoundTest, AMissingTrackLeavesItsSlotSilent) {
  LoadGameSounds();
  // The first load was needed for the reference samples. Audio and the effect list are then reset,
  // so the second load starts afresh without the deleted file.
  kit::detail::StopAudio();
  CSe_Controller::Clear();
  std::filesystem::remove("file/audio/battle2.ogg");
  kit::testing::StartAudioCapture(kRate);
  GameState state;
  LoadAudio(state);
  EXPECT_EQ(state.bgmHandles[kBgmLastWave], -1);
  SwitchBgm(state, kBgmLastWave);
  EXPECT_TRUE(audio_test::IsSilent(Capture(1000)));
  SwitchBgm(state, kBgmBattle);
  EXPECT_TRUE(Capture(1000) == audio_test::Frames(trackReference_[kBgmBattle], 0, 1000));
}

}  // namespace
