// Music scores: a small text of instruments, note patterns and the order
// each instrument plays them in, rendered to a looping track.
//
//   tempo 180                    quarter notes a minute
//   meter 4                      quarter notes to the bar
//   intro 4                      bars before the loop point
//   reverb 0.2 0.5               wet level and room size
//   instrument lead square duty=0.25 decay=0.2 sustain=0.5 | square detune=7
//                                one or more voices (synth.h), played together
//   pattern hook e5/2 g5 a5/4 -/4 c5+e5/8
//                                notes with lengths in sixteenths ("/2" is an
//                                eighth; a note without one keeps the last),
//                                "-" rests, "+" joins a chord; "x" is a hit
//                                for voices with a fixed frequency
//   track lead hook hook*3 hook+5 -/16
//                                patterns in order; "*3" repeats, "+5" / "-2"
//                                transposes by semitones; "-/16" a rest
//
// Every track must last exactly as long as the others. The bars after the
// intro are the loop: the track's end flows straight back into its first
// bar, tails and echoes included, so the sample after the last one is the
// sample at the loop point.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/content/synth.h"

namespace content {

struct ScoreNote {
  std::string instrument;
  double pitch = 0;   // Hz; 0 for a hit
  int startStep = 0;  // sixteenths from the start
  int lengthSteps = 1;
};

struct Instrument {
  std::string name;
  std::vector<VoiceParams> voices;
};

struct Score {
  double tempo = 120;
  int meter = 4;
  int introBars = 0;
  double reverbWet = 0, reverbSize = 0.5;
  std::vector<Instrument> instruments;
  std::vector<ScoreNote> notes;
  int totalSteps = 0;
  int IntroSteps() const { return introBars * meter * 4; }
};

std::optional<Score> ParseScore(const std::string& text, const std::string& name, std::string& error);

// The frame where a kit told to loop at `milliseconds` resumes.
long LoopFrameOf(int milliseconds);

// Renders the score so that its intro ends exactly at loopFrame (the steps
// are stretched a hair to fit) and the body that follows loops without a
// seam. The result is loopFrame plus one body long.
StereoBuffer RenderScore(const Score& score, long loopFrame);

}  // namespace content
