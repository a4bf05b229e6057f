// The kit's sound on its recorded output: decoding, looping, play buffers,
// stopping, mixing and resampling, checked sample by sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_testing.h"
#include "platform/kit.h"
#include "tests/support/audio_fixtures.h"
#include "tests/support/pool_held.h"

namespace {

using audio_test::FileFormat;
using audio_test::Samples;

constexpr int kRate = 8000;

class KitAudioTest : public ::testing::Test {
 protected:
  void SetUp() override { kit::testing::StartAudioCapture(kRate); }
  void TearDown() override {
    kit::detail::StopAudio();
    kit::testing::SetStreamingThresholdMilliseconds(kit::testing::kDefaultStreamingThresholdMilliseconds);
  }

  audio_test::TempDataFolder folder_;
};

Samples Capture(int frames) { return kit::testing::MixCapturedAudio(frames); }

TEST_F(KitAudioTest, PlaysEachFormatAsItsReferenceDecoderReadsIt) {
  struct Case {
    const char* path;
    FileFormat format;
    int channels;
    int maxDifference;  // MP3: libsndfile's float path may round differently
  };
  const Case cases[] = {
      {"file/stereo.wav", FileFormat::kWav, 2, 0},       {"file/mono.wav", FileFormat::kWav, 1, 0},
      {"file/stereo.ogg", FileFormat::kOggVorbis, 2, 0}, {"file/mono.ogg", FileFormat::kOggVorbis, 1, 0},
      {"file/stereo.mp3", FileFormat::kMp3, 2, 1},       {"file/mono.mp3", FileFormat::kMp3, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const int frames = 3000;
    ASSERT_TRUE(audio_test::WriteSoundFile(c.path, c.format, kRate, c.channels,
                                           audio_test::Noise(frames, c.channels, 6000, 7)));
    const Samples reference = audio_test::DecodeReference(c.path);
    ASSERT_EQ(reference.size(), static_cast<std::size_t>(frames) * 2);

    const int sound = kit::LoadSound(c.path, 3, -1);
    ASSERT_NE(sound, -1);
    EXPECT_EQ(kit::PlaySound(sound, kit::kPlayBackground, 1), 0);
    const Samples played = Capture(frames + 500);
    const Samples body = audio_test::Frames(played, 0, frames);
    ASSERT_EQ(body.size(), reference.size());
    int worst = 0;
    for (std::size_t i = 0; i < body.size(); ++i) worst = std::max(worst, std::abs(body[i] - reference[i]));
    EXPECT_LE(worst, c.maxDifference);
    EXPECT_TRUE(audio_test::IsSilent(audio_test::Frames(played, frames, 500)));
    EXPECT_EQ(kit::testing::PlayingSoundInstances(), 0);
  }
}

TEST_F(KitAudioTest, ASoundPlayedBeforeItsDecodeRanWaitsForIt) {
  // Short sounds decode on the kit's pool; with every worker busy, the play
  // itself has to see the decode through.
  const int frames = 2000;
  ASSERT_TRUE(audio_test::WriteSoundFile("file/ramp.ogg", FileFormat::kOggVorbis, kRate, 2,
                                         audio_test::Noise(frames, 2, 6000, 3)));
  const Samples reference = audio_test::DecodeReference("file/ramp.ogg");
  Samples played;
  {
    const test_support::PoolHeld held;
    const int sound = kit::LoadSound("file/ramp.ogg", 3, -1);
    ASSERT_NE(sound, -1);
    EXPECT_FALSE(kit::testing::IsSoundStreamed(sound));
    EXPECT_EQ(kit::PlaySound(sound, kit::kPlayBackground, 1), 0);
    played = Capture(frames);
  }
  EXPECT_EQ(played, reference);
}

TEST_F(KitAudioTest, RefusesFilesItCannotDecode) {
  ASSERT_TRUE(audio_test::WriteSoundFile("file/whole.ogg", FileFormat::kOggVorbis, kRate, 2,
                                         audio_test::Noise(4000, 2, 3000, 1)));
  std::string cut;
  {
    std::ifstream whole("file/whole.ogg", std::ios::binary);
    cut.assign(std::istreambuf_iterator<char>(whole), {});
  }
  cut.resize(40);
  ASSERT_TRUE(audio_test::WriteBytes("file/cut.ogg", cut));
  ASSERT_TRUE(audio_test::WriteBytes("file/empty.wav", ""));
  ASSERT_TRUE(audio_test::WriteBytes("file/text.mp3", "not a sound at all, just words\n"));
  ASSERT_TRUE(audio_test::WriteBytes("file/text.wav", "RIFF but nothing more"));
  for (const char* path :
       {"file/missing.ogg", "file/cut.ogg", "file/empty.wav", "file/text.mp3", "file/text.wav"}) {
    EXPECT_EQ(kit::LoadSound(path, 3, -1), -1) << path;
  }
  EXPECT_EQ(kit::LoadSound(nullptr, 3, -1), -1);
  EXPECT_NE(kit::LoadSound("file/whole.ogg", 3, -1), -1);
}

TEST_F(KitAudioTest, IgnoresHandlesThatNameNoSound) {
  ASSERT_TRUE(audio_test::WriteSoundFile("file/dc.wav", FileFormat::kWav, kRate, 1,
                                         audio_test::Constant(2000, 1, 1000)));
  const int sound = kit::LoadSound("file/dc.wav", 3, -1);
  ASSERT_NE(sound, -1);
  for (const int bad : {-1, 0, 1, sound + 1, sound - 1, 123456789}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(kit::PlaySound(bad, kit::kPlayLoop, 1), -1);
    EXPECT_EQ(kit::SetSoundLoopPoint(10, bad), -1);
    EXPECT_TRUE(audio_test::IsSilent(Capture(100)));
  }
  // A playing sound is not stopped by a stop of another handle.
  ASSERT_EQ(kit::PlaySound(sound, kit::kPlayBackground, 1), 0);
  for (const int bad : {-1, 0, sound + 1}) EXPECT_EQ(kit::StopSound(bad), -1);
  const Samples played = Capture(100);
  EXPECT_EQ(played.front(), 1000);
  EXPECT_EQ(played.back(), 1000);
}

// A looping sound plays through once, then from its loop point over and over.
TEST_F(KitAudioTest, LoopsResumeAtTheLoopPointSampleExactly) {
  struct Case {
    const char* name;
    FileFormat format;
    int frames;
    int loopMilliseconds;  // -1: never set
    int passes;
    bool streamed;
  };
  const Case cases[] = {
      {"clip.wav", FileFormat::kWav, 2000, 100, 4, false},
      {"streamed.wav", FileFormat::kWav, 2000, 100, 4, true},
      {"clip.ogg", FileFormat::kOggVorbis, 6000, 250, 3, false},
      {"streamed.ogg", FileFormat::kOggVorbis, 6000, 250, 3, true},
      {"no_point.ogg", FileFormat::kOggVorbis, 3000, -1, 3, true},
      {"no_point.wav", FileFormat::kWav, 1000, -1, 3, false},
      // Hundreds of passes over a short track: the seam never drifts.
      {"many.wav", FileFormat::kWav, 300, 15, 300, false},
      {"many.ogg", FileFormat::kOggVorbis, 700, 50, 300, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string("file/audio/") + c.name;
    ASSERT_TRUE(
        audio_test::WriteSoundFile(path, c.format, kRate, 2, audio_test::Noise(c.frames, 2, 5000, 11)));
    const Samples reference = audio_test::DecodeReference(path);
    ASSERT_EQ(reference.size(), static_cast<std::size_t>(c.frames) * 2);

    kit::testing::SetStreamingThresholdMilliseconds(c.streamed ? 0 : 60000);
    const int sound = kit::LoadSound(path.c_str(), 3, -1);
    ASSERT_NE(sound, -1);
    EXPECT_EQ(kit::testing::IsSoundStreamed(sound), c.streamed);
    const int loopFrame = c.loopMilliseconds < 0 ? 0 : c.loopMilliseconds * kRate / 1000;
    if (c.loopMilliseconds >= 0) {
      EXPECT_EQ(kit::SetSoundLoopPoint(c.loopMilliseconds, sound), 0);
    }
    ASSERT_EQ(kit::PlaySound(sound, kit::kPlayLoop, 1), 0);

    const std::size_t count = c.frames + static_cast<std::size_t>(c.passes - 1) * (c.frames - loopFrame);
    const Samples played = Capture(static_cast<int>(count));
    const Samples expected = audio_test::LoopedSequence(reference, loopFrame, count);
    ASSERT_EQ(played.size(), expected.size());
    std::size_t firstWrong = played.size();
    for (std::size_t i = 0; i < played.size(); ++i) {
      if (played[i] != expected[i]) {
        firstWrong = i;
        break;
      }
    }
    EXPECT_EQ(firstWrong, played.size()) << "first wrong frame " << firstWrong / 2;
    EXPECT_EQ(kit::StopSound(sound), 0);
  }
}

TEST_F(KitAudioTest, RefusesLoopPointsOutsideTheSound) {
  ASSERT_TRUE(audio_test::WriteSoundFile("file/short.wav", FileFormat::kWav, kRate, 2,
                                         audio_test::Noise(800, 2, 5000, 3)));  // 100 ms
  const Samples reference = audio_test::DecodeReference("file/short.wav");
  const int sound = kit::LoadSound("file/short.wav", 3, -1);
  ASSERT_EQ(kit::SetSoundLoopPoint(50, sound), 0);
  for (const int milliseconds : {100, 5333, -1}) EXPECT_EQ(kit::SetSoundLoopPoint(milliseconds, sound), -1);
  // The refused values left the last good loop point in force.
  ASSERT_EQ(kit::PlaySound(sound, kit::kPlayLoop, 1), 0);
  EXPECT_EQ(Capture(2000), audio_test::LoopedSequence(reference, 400, 2000));
}

// Plays a sound of constant level 1000 at frames 0, 100, 200 and 300; the
// output level tells how many instances sound at each moment.
TEST_F(KitAudioTest, ASoundSoundsAtMostItsPlayBuffersTimesOverItself) {
  ASSERT_TRUE(audio_test::WriteSoundFile("file/dc.wav", FileFormat::kWav, kRate, 1,
                                         audio_test::Constant(1000, 1, 1000)));
  for (const int buffers : {1, 2, 3, 5}) {
    SCOPED_TRACE(buffers);
    const int sound = kit::LoadSound("file/dc.wav", buffers, -1);
    ASSERT_NE(sound, -1);
    Samples played;
    for (int start = 0; start < 4; ++start) {
      ASSERT_EQ(kit::PlaySound(sound, kit::kPlayBackground, 1), 0);
      const Samples part = Capture(start < 3 ? 100 : 1500);
      played.insert(played.end(), part.begin(), part.end());
    }
    // Each play lasts 1000 frames unless a later play needs its buffer: the
    // play `buffers` places later takes the buffer of the oldest.
    const int starts[] = {0, 100, 200, 300};
    for (int frame = 0; frame < 1800; frame += 25) {
      int level = 0;
      for (int i = 0; i < 4; ++i) {
        const int end = i + buffers < 4 ? std::min(starts[i] + 1000, starts[i + buffers]) : starts[i] + 1000;
        if (frame >= starts[i] && frame < end) level += 1000;
      }
      ASSERT_EQ(played[2 * static_cast<std::size_t>(frame)], level) << "frame " << frame;
    }
  }
}

TEST_F(KitAudioTest, StopSilencesEveryInstanceAndAPlayNotFromStartContinues) {
  for (const bool streamed : {false, true}) {
    SCOPED_TRACE(streamed ? "streamed" : "decoded");
    kit::testing::SetStreamingThresholdMilliseconds(streamed ? 0 : 60000);
    const std::string path = streamed ? "file/s.ogg" : "file/c.wav";
    ASSERT_TRUE(audio_test::WriteSoundFile(path, streamed ? FileFormat::kOggVorbis : FileFormat::kWav, kRate,
                                           2, audio_test::Noise(4000, 2, 4000, 5)));
    const Samples reference = audio_test::DecodeReference(path);
    const int sound = kit::LoadSound(path.c_str(), 3, -1);
    ASSERT_NE(sound, -1);

    ASSERT_EQ(kit::PlaySound(sound, kit::kPlayBackground, 1), 0);
    Capture(300);
    ASSERT_EQ(kit::PlaySound(sound, kit::kPlayBackground, 1), 0);  // a second instance over the first
    EXPECT_EQ(Capture(200), audio_test::MixOf(audio_test::Frames(reference, 300, 200),
                                              audio_test::Frames(reference, 0, 200)));
    EXPECT_EQ(kit::StopSound(sound), 0);
    EXPECT_TRUE(audio_test::IsSilent(Capture(500)));
    EXPECT_EQ(kit::testing::PlayingSoundInstances(), 0);

    // Not from the start: the last instance goes on where it stopped.
    ASSERT_EQ(kit::PlaySound(sound, kit::kPlayBackground, 0), 0);
    EXPECT_EQ(Capture(300), audio_test::Frames(reference, 200, 300));
    // ...and while it plays, nothing changes.
    ASSERT_EQ(kit::PlaySound(sound, kit::kPlayBackground, 0), 0);
    EXPECT_EQ(Capture(300), audio_test::Frames(reference, 500, 300));
    EXPECT_EQ(kit::testing::PlayingSoundInstances(), 1);

    // Stop, then from the start: the first frame again.
    EXPECT_EQ(kit::StopSound(sound), 0);
    ASSERT_EQ(kit::PlaySound(sound, kit::kPlayBackground, 1), 0);
    EXPECT_EQ(Capture(300), audio_test::Frames(reference, 0, 300));
    EXPECT_EQ(kit::testing::PlayingSoundInstances(), 1);
    kit::StopSound(sound);
  }
}

// A sound first played once, stopped near its end and then continued as a
// loop: it finishes the pass and goes on from its loop point, even when the
// decoder of a streamed sound had already reached the end of the file.
TEST_F(KitAudioTest, ASoundContinuedAsALoopLoopsFromWhereItStopped) {
  for (const bool streamed : {false, true}) {
    SCOPED_TRACE(streamed ? "streamed" : "decoded");
    kit::testing::SetStreamingThresholdMilliseconds(streamed ? 0 : 60000);
    const std::string path = streamed ? "file/s.ogg" : "file/c.wav";
    const int frames = 2400;
    ASSERT_TRUE(audio_test::WriteSoundFile(path, streamed ? FileFormat::kOggVorbis : FileFormat::kWav, kRate,
                                           2, audio_test::Noise(frames, 2, 4000, 8)));
    const Samples reference = audio_test::DecodeReference(path);
    const int sound = kit::LoadSound(path.c_str(), 3, -1);
    ASSERT_EQ(kit::SetSoundLoopPoint(100, sound), 0);  // frame 800

    // Never played: continuing starts at the top.
    ASSERT_EQ(kit::PlaySound(sound, kit::kPlayBackground, 0), 0);
    EXPECT_EQ(Capture(2000), audio_test::Frames(reference, 0, 2000));
    kit::StopSound(sound);
    ASSERT_EQ(kit::PlaySound(sound, kit::kPlayLoop, 0), 0);
    const Samples expected = audio_test::LoopedSequence(reference, 800, 2000 + 4000);
    EXPECT_EQ(Capture(4000), audio_test::Frames(expected, 2000, 4000));
    kit::StopSound(sound);
  }
}

TEST_F(KitAudioTest, MixesSoundsAndClipsToTheSampleRange) {
  struct Case {
    std::int16_t first, second, sum;
  };
  const Case cases[] = {
      {1000, 2000, 3000}, {20000, 20000, 32767}, {-20000, -20000, -32768}, {30000, -30000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " + " << c.second);
    ASSERT_TRUE(audio_test::WriteSoundFile("file/a.wav", FileFormat::kWav, kRate, 1,
                                           audio_test::Constant(500, 1, c.first)));
    ASSERT_TRUE(audio_test::WriteSoundFile("file/b.wav", FileFormat::kWav, kRate, 1,
                                           audio_test::Constant(500, 1, c.second)));
    const int a = kit::LoadSound("file/a.wav", 3, -1);
    const int b = kit::LoadSound("file/b.wav", 3, -1);
    kit::PlaySound(a, kit::kPlayBackground, 1);
    kit::PlaySound(b, kit::kPlayBackground, 1);
    EXPECT_EQ(Capture(500), audio_test::Constant(500, 2, c.sum));
  }
}

TEST_F(KitAudioTest, ResamplesBetweenNeighbouringFrames) {
  // A 4 kHz ramp at 8 kHz: every source frame, then the point halfway to the next.
  const int frames = 1000;
  ASSERT_TRUE(
      audio_test::WriteSoundFile("file/ramp.wav", FileFormat::kWav, 4000, 2, audio_test::Ramp(frames, 20)));
  const int sound = kit::LoadSound("file/ramp.wav", 3, -1);
  kit::PlaySound(sound, kit::kPlayBackground, 1);
  const Samples played = Capture(2 * frames + 100);
  for (int i = 0; i < 2 * (frames - 1); ++i) {
    ASSERT_EQ(played[2 * static_cast<std::size_t>(i)], i * 10) << i;
    ASSERT_EQ(played[2 * static_cast<std::size_t>(i) + 1], -i * 10) << i;
  }
  EXPECT_TRUE(audio_test::IsSilent(audio_test::Frames(played, 2 * frames, 100)));
}

// At a rate that does not divide the output rate, a looping sound sounds
// exactly like the same passes written out one after another and played once:
// the loop seam neither clicks nor shifts, pass after pass.
TEST_F(KitAudioTest, ResampledLoopsMatchTheirWrittenOutPasses) {
  const int sourceRate = 11025;
  const int frames = 2205;  // 200 ms
  const int loopMilliseconds = 120;
  const int loopFrame = loopMilliseconds * sourceRate / 1000;
  const Samples source = audio_test::Noise(frames, 2, 5000, 9);
  const std::size_t unrolledFrames = frames + 40 * static_cast<std::size_t>(frames - loopFrame);
  ASSERT_TRUE(audio_test::WriteSoundFile("file/loop.wav", FileFormat::kWav, sourceRate, 2, source));
  ASSERT_TRUE(audio_test::WriteSoundFile("file/unrolled.wav", FileFormat::kWav, sourceRate, 2,
                                         audio_test::LoopedSequence(source, loopFrame, unrolledFrames)));
  for (const int outputRate : {8000, 44100, 48000}) {
    SCOPED_TRACE(outputRate);
    kit::testing::StartAudioCapture(outputRate);
    const int looped = kit::LoadSound("file/loop.wav", 3, -1);
    const int unrolled = kit::LoadSound("file/unrolled.wav", 3, -1);
    ASSERT_EQ(kit::SetSoundLoopPoint(loopMilliseconds, looped), 0);
    const int outputFrames = static_cast<int>((unrolledFrames - 2) * outputRate / sourceRate);
    kit::PlaySound(looped, kit::kPlayLoop, 1);
    const Samples fromLoop = Capture(outputFrames);
    kit::StopSound(looped);
    kit::PlaySound(unrolled, kit::kPlayBackground, 1);
    const Samples fromUnrolled = Capture(outputFrames);
    kit::StopSound(unrolled);
    EXPECT_EQ(fromLoop, fromUnrolled);
  }
}

TEST_F(KitAudioTest, RestartingAStreamedSoundBeginsAtItsFirstFrame) {
  kit::testing::SetStreamingThresholdMilliseconds(0);
  ASSERT_TRUE(audio_test::WriteSoundFile("file/track.ogg", FileFormat::kOggVorbis, kRate, 2,
                                         audio_test::Noise(16000, 2, 5000, 21)));
  const Samples reference = audio_test::DecodeReference("file/track.ogg");
  const int sound = kit::LoadSound("file/track.ogg", 1, -1);
  ASSERT_TRUE(kit::testing::IsSoundStreamed(sound));
  for (const int playedBefore : {3000, 100, 9000}) {
    kit::PlaySound(sound, kit::kPlayLoop, 1);
    Capture(playedBefore);
    kit::PlaySound(sound, kit::kPlayLoop, 1);  // one play buffer: the instance restarts
    EXPECT_EQ(Capture(4000), audio_test::Frames(reference, 0, 4000)) << playedBefore;
  }
}

TEST_F(KitAudioTest, SoundsGoWhenTheKitStops) {
  ASSERT_TRUE(audio_test::WriteSoundFile("file/dc.wav", FileFormat::kWav, kRate, 1,
                                         audio_test::Constant(100, 1, 1000)));
  const int first = kit::LoadSound("file/dc.wav", 3, -1);
  ASSERT_NE(first, -1);
  kit::detail::StopAudio();
  EXPECT_EQ(kit::PlaySound(first, kit::kPlayBackground, 1), -1);
  EXPECT_EQ(kit::StopSound(first), -1);
  kit::testing::StartAudioCapture(kRate);
  const int second = kit::LoadSound("file/dc.wav", 3, -1);
  EXPECT_NE(second, first);  // an old handle never names a new sound
  EXPECT_EQ(kit::PlaySound(first, kit::kPlayBackground, 1), -1);
}

TEST_F(KitAudioTest, HeadlessPlaysSilentlyAndEverythingStillAnswers) {
  kit::detail::StopAudio();
  kit::detail::StartAudio(true);
  ASSERT_TRUE(audio_test::WriteSoundFile("file/track.ogg", FileFormat::kOggVorbis, kRate, 2,
                                         audio_test::Noise(4000, 2, 5000, 2)));
  kit::testing::SetStreamingThresholdMilliseconds(0);
  const int sound = kit::LoadSound("file/track.ogg", 3, -1);
  ASSERT_NE(sound, -1);
  EXPECT_EQ(kit::SetSoundLoopPoint(100, sound), 0);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(kit::PlaySound(sound, kit::kPlayLoop, 1), 0);
    EXPECT_EQ(kit::StopSound(sound), 0);
  }
  EXPECT_TRUE(kit::testing::MixCapturedAudio(100).empty());
}

// The device's callback and the decode thread run while the game thread
// switches sounds as fast as it can (SDL's dummy driver when no sound card).
TEST_F(KitAudioTest, ARealDeviceKeepsPlayingWhileSoundsSwitch) {
  kit::detail::StopAudio();
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  kit::detail::StartAudio(false);
  kit::testing::SetStreamingThresholdMilliseconds(0);
  ASSERT_TRUE(audio_test::WriteSoundFile("file/music.ogg", FileFormat::kOggVorbis, 44100, 2,
                                         audio_test::Noise(44100, 2, 5000, 4)));
  ASSERT_TRUE(audio_test::WriteSoundFile("file/blip.wav", FileFormat::kWav, 22050, 1,
                                         audio_test::Noise(2205, 1, 5000, 4)));
  const int music = kit::LoadSound("file/music.ogg", 3, -1);
  const int blip = kit::LoadSound("file/blip.wav", 3, -1);
  ASSERT_NE(music, -1);
  ASSERT_NE(blip, -1);
  kit::SetSoundLoopPoint(500, music);
  for (int i = 0; i < 200; ++i) {
    kit::StopSound(music);
    kit::PlaySound(music, kit::kPlayLoop, 1);
    kit::PlaySound(blip, kit::kPlayBackground, 1);
    if (i % 20 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  kit::StopSound(music);
  if (!kit::testing::IsAudioDeviceOpen()) GTEST_SKIP() << "no sound device, not even SDL's dummy one";
  // The device takes the output, so the effects end by themselves.
  for (int wait = 0; wait < 500 && kit::testing::PlayingSoundInstances() > 0; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(kit::testing::PlayingSoundInstances(), 0);
}

// The decode thread sleeps while no streamed sound plays (an idle screen
// costs no wake-ups), and a play wakes it at once.
TEST_F(KitAudioTest, TheDecodeThreadSleepsWhileNoStreamedSoundPlays) {
  kit::detail::StopAudio();
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  kit::detail::StartAudio(false);
  if (!kit::testing::IsAudioDeviceOpen()) GTEST_SKIP() << "no sound device, not even SDL's dummy one";
  kit::testing::SetStreamingThresholdMilliseconds(0);
  ASSERT_TRUE(audio_test::WriteSoundFile("file/music.ogg", FileFormat::kOggVorbis, 44100, 2,
                                         audio_test::Noise(44100, 2, 5000, 4)));
  const int music = kit::LoadSound("file/music.ogg", 1, -1);
  ASSERT_NE(music, -1);
  auto passesOver = [](int milliseconds) {
    const std::uint64_t before = kit::testing::DecodeThreadPasses();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return kit::testing::DecodeThreadPasses() - before;
  };
  struct Step {
    const char* what;
    void (*act)(int sound);
    bool streams;  // the thread keeps topping up the ring
  };
  const Step steps[] = {
      {"loaded, never played", [](int) {}, false},
      {"playing in a loop", [](int sound) { kit::PlaySound(sound, kit::kPlayLoop, 1); }, true},
      {"stopped", [](int sound) { kit::StopSound(sound); }, false},
      {"continued", [](int sound) { kit::PlaySound(sound, kit::kPlayLoop, 0); }, true},
      {"stopped again", [](int sound) { kit::StopSound(sound); }, false},
  };
  // On a loaded machine a pass can take long and the thread can wait long
  // for its turn, so each step waits for what it expects up to two seconds:
  // a thread that streams makes three passes, one that sleeps holds still
  // for 50 ms and then for 150 (a thread that never sleeps never does).
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(music);
    if (step.streams) {
      std::uint64_t passes = 0;
      for (int waited = 0; waited < 2000 && passes < 3; waited += 50) passes += passesOver(50);
      EXPECT_GE(passes, 3u);
    } else {
      for (int waited = 0; waited < 2000 && passesOver(50) > 0; waited += 50) {
      }
      EXPECT_EQ(passesOver(150), 0u);
    }
  }
}

}  // namespace
