// Scores and the synthesiser: the text format, and a track whose end flows
// back into its loop point without a seam.
#include "tools/content/score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tools/content/sound_effect.h"
#include "tools/content/synth.h"

namespace content {
namespace {

// A chord held to the very end of the body, its release and the room's echo
// running on past it: what would click at the loop point if it did not wrap.
constexpr const char* kSeamScore =
    "tempo 180\n"
    "meter 4\n"
    "intro 1\n"
    "reverb 0.4 0.8\n"
    "instrument pad triangle attack=0.01 release=0.4 volume=0.3\n"
    "pattern held -/28 a3+e4/4\n"
    "track pad -/16 held\n";

double LargestStep(const StereoBuffer& sound, std::size_t from, std::size_t to) {
  double largest = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    for (int side = 0; side < 2; ++side) {
      largest = std::max(largest, std::abs(static_cast<double>(sound.samples[2 * i + side]) -
                                           sound.samples[2 * (i - 1) + side]));
    }
  }
  return largest;
}

TEST(ScoreTest, LoopPointIsWhereTheKitResumes) {
  // The kit turns milliseconds into frames rounding down.
  EXPECT_EQ(LoopFrameOf(5333), 235185);
  EXPECT_EQ(LoopFrameOf(1059), 46701);
}

TEST(ScoreTest, BodyEndFlowsIntoTheLoopPoint) {
  std::string error;
  const auto score = ParseScore(kSeamScore, "seam", error);
  ASSERT_TRUE(score) << error;
  const long loopFrame = LoopFrameOf(1333);
  const StereoBuffer track = RenderScore(*score, loopFrame);
  const std::size_t frames = track.Frames();
  // One intro bar plus two body bars, the steps stretched to the loop point.
  ASSERT_EQ(frames, static_cast<std::size_t>(loopFrame * 3));
  // The note is still sounding across the end: the loop point is not silent.
  EXPECT_GT(std::abs(track.samples[2 * loopFrame]), 0.01f);
  // Going from the last frame to the loop frame is a step like any other.
  double seam = 0;
  for (int side = 0; side < 2; ++side) {
    seam = std::max(seam, std::abs(static_cast<double>(track.samples[2 * (frames - 1) + side]) -
                                   track.samples[2 * loopFrame + side]));
  }
  // The steps just before and just after the seam set the scale: a smooth
  // wave steps alike on both sides of a seam that is not there.
  const double around =
      std::max(LargestStep(track, frames - 64, frames), LargestStep(track, loopFrame, loopFrame + 64));
  EXPECT_LE(seam, 2 * around) << "the loop point clicks";
  EXPECT_LT(seam, 0.02);
}

TEST(ScoreTest, FaultsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"intro 1\ninstrument a sine\npattern p c4/16\ntrack a p\ntrack b p\n", "s:5: no instrument 'b'"},
      {"intro 1\ninstrument a sine\ntrack a q\n", "s:3: no pattern 'q'"},
      {"intro 1\npattern p h4/4\n", "s:2: 'h4' is not a note"},
      {"intro 1\npattern p c4/0\n", "s:2: length of 'c4/0' must be 1 to 256 sixteenths"},
      {"intro 1\ninstrument a sine volume=9\n", "s:2: 'volume=9' is out of range"},
      {"intro 1\ninstrument a organ\n", "s:2: unknown wave 'organ'"},
      {"intro 1\ninstrument a sine\ninstrument b sine\npattern p c4/16\ntrack a p p\ntrack b p\n",
       "s: track 'b' lasts 16 sixteenths, 'a' 32"},
      {"intro 2\ninstrument a sine\npattern p c4/16\ntrack a p p\n",
       "s: the tracks must be longer than the intro"},
      {"tempo fast\n", "s:1: tempo must be a number"},
      {"instrument a sine\npattern p c4/16\ntrack a p\n",
       "s: a score needs \"intro\": the bars before the loop point"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseScore(c.text, "s", error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(ScoreTest, RepeatsAndTranspositionsPlaceTheNotes) {
  std::string error;
  const auto score = ParseScore(
      "intro 1\n"
      "instrument a sine\n"
      "pattern p a4/4 -/4 a4+e5/8\n"
      "track a p p+12*2\n",
      "s", error);
  ASSERT_TRUE(score) << error;
  ASSERT_EQ(score->totalSteps, 48);
  ASSERT_EQ(score->notes.size(), 9u);
  EXPECT_EQ(score->notes[0].startStep, 0);
  EXPECT_EQ(score->notes[1].startStep, 8);
  EXPECT_EQ(score->notes[2].startStep, 8);  // the chord's second note
  EXPECT_EQ(score->notes[3].startStep, 16);
  EXPECT_NEAR(score->notes[3].pitch, 880.0, 1e-9);
  EXPECT_EQ(score->notes[6].startStep, 32);
}

TEST(SynthTest, NoteNames) {
  struct Case {
    const char* name;
    double frequency;
  };
  const Case cases[] = {{"a4", 440.0},     {"a5", 880.0},     {"c4", 261.6256}, {"c#5", 554.3653},
                        {"eb3", 155.5635}, {"bb5", 932.3275}, {"b3", 246.9417}};
  for (const Case& c : cases) {
    double frequency = 0;
    ASSERT_TRUE(NoteFrequency(c.name, frequency)) << c.name;
    EXPECT_NEAR(frequency, c.frequency, 1e-3) << c.name;
  }
  for (const char* bad : {"", "a", "h4", "a9", "a44", "c#", "x"}) {
    double frequency = 0;
    EXPECT_FALSE(NoteFrequency(bad, frequency)) << bad;
  }
}

TEST(SynthTest, NarrowPulseStaysCentredOnZero) {
  std::string error;
  const auto voice = ParseVoice({"square", "duty=0.125", "attack=0", "release=0", "volume=1"}, error);
  ASSERT_TRUE(voice) << error;
  StereoBuffer out;
  out.Resize(kSampleRate);
  RenderVoice(*voice, 441.0, 0, 1.0, out);
  double sum = 0;
  for (std::size_t i = 0; i < out.Frames(); ++i) sum += out.samples[2 * i];
  EXPECT_LT(std::abs(sum / out.Frames()), 0.01);
}

TEST(SynthTest, WrappedVoiceCarriesOnAtTheStart) {
  std::string error;
  const auto voice = ParseVoice({"sine", "attack=0", "release=0", "volume=1"}, error);
  ASSERT_TRUE(voice) << error;
  StereoBuffer ring;
  ring.Resize(1000);
  RenderVoice(*voice, 441.0, 900, 200.0 / kSampleRate, ring, true);
  EXPECT_NE(ring.samples[2 * 50], 0.0f);   // the part past the end came round
  EXPECT_EQ(ring.samples[2 * 500], 0.0f);  // and stopped where the note ends
}

TEST(SoundEffectTest, RendersItsLengthAtItsPeak) {
  std::string error;
  const auto sound = RenderSoundEffect(
      "length 0.25\npeak 0.5\nvoice 0 0.05 noise decay=0.02 sustain=0\narpeggio 0 0.03 0.05 c6,e6 sine\n",
      "fx", error);
  ASSERT_TRUE(sound) << error;
  EXPECT_EQ(sound->Frames(), static_cast<std::size_t>(kSampleRate / 4));
  float loudest = 0;
  for (const float s : sound->samples) loudest = std::max(loudest, std::abs(s));
  EXPECT_NEAR(loudest, 0.5f, 1e-4);
  // The last frame has faded out.
  EXPECT_EQ(sound->samples[sound->samples.size() - 1], 0.0f);
}

TEST(SoundEffectTest, Faults) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"voice 0 0.1 sine freq=a4\n", "fx: a sound needs a length and at least one voice"},
      {"length 0.1\nvoice 0 0.1 sine\n", "fx:2: a voice needs freq="},
      {"length 20\n", "fx:1: length must be above 0 and at most 10 s"},
      {"length 1\narpeggio 0 0.1 0.1 c4,q4 sine\n", "fx:2: 'q4' is not a note"},
      {"length 1\nvoice soon 0.1 sine freq=a4\n", "fx:2: start, gate must be numbers"},
      {"length 1\npeak 2\n", "fx:2: peak must be above 0 and at most 1"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(RenderSoundEffect(c.text, "fx", error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
}  // namespace content
