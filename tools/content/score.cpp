/*
 * Turns score text into a flat list of timed notes, and that list into one stereo track.
 * ParseScore works line by line and expands patterns as soon as a track names them, so instruments
 * and patterns must stand above the tracks that use them. RenderScore relies on what ParseScore
 * has checked: an intro of at least one bar, a body after it, and a known instrument for each
 * note.
 */
#include "tools/content/score.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "tools/content/source_text.h"

namespace content {
namespace {

struct PatternNote {
  std::vector<double> pitches;  // empty: a rest; {0}: a hit
  int lengthSteps = 1;
};

}  // namespace

std::optional<Score> ParseScore(const std::string& text, const std::string& name, std::string& error) {
  Score score;
  std::map<std::string, std::vector<PatternNote>> patterns;
  // Steps filled so far by each instrument. It is also the write position, so a second track line
  // for the same instrument continues where the first stopped.
  std::map<std::string, int> trackLength;
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  // Takes lineNumber by reference, so a message names the line being read at the time of the call.
  auto fail = [&](const std::string& what) {
    error = name + ":" + std::to_string(lineNumber) + ": " + what;
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    ++lineNumber;
    const std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    const std::string& command = words[0];
    if (command == "tempo" && words.size() == 2) {
      try {
        score.tempo = std::stod(words[1]);
      } catch (...) {
        return fail("tempo must be a number");
      }
      // Written as a negated range so that NaN, which stod accepts, is refused too: its
      // comparisons are all false.
      if (!(score.tempo >= 20 && score.tempo <= 400)) return fail("tempo must be 20 to 400");
    } else if (command == "meter" && words.size() == 2) {
      if (!ParseInt(words[1], score.meter) || score.meter < 1 || score.meter > 16)
        return fail("meter must be 1 to 16");
    } else if (command == "intro" && words.size() == 2) {
      if (!ParseInt(words[1], score.introBars) || score.introBars < 1)
        return fail("intro must be 1 bar or more");
    } else if (command == "reverb" && words.size() == 3) {
      try {
        score.reverbWet = std::stod(words[1]);
        score.reverbSize = std::stod(words[2]);
      } catch (...) {
        return fail("reverb takes two numbers");
      }
    } else if (command == "instrument" && words.size() >= 3) {
      Instrument instrument;
      instrument.name = words[1];
      std::vector<std::string> voice;
      // Runs one step past the last word so that the final voice is closed by the same branch as
      // one ended by "|". The size test comes first, which keeps words[i] in range.
      for (std::size_t i = 2; i <= words.size(); ++i) {
        if (i == words.size() || words[i] == "|") {
          std::string voiceError;
          std::optional<VoiceParams> params = ParseVoice(voice, voiceError);
          if (!params) return fail(voiceError);
          instrument.voices.push_back(*params);
          voice.clear();
        } else {
          voice.push_back(words[i]);
        }
      }
      score.instruments.push_back(instrument);
    } else if (command == "pattern" && words.size() >= 3) {
      std::vector<PatternNote> notes;
      // Lives outside the loop so that a length carries over: "e5/2 g5 a5/4" gives 2, 2 and 4.
      int length = 1;
      for (std::size_t i = 2; i < words.size(); ++i) {
        const std::string& word = words[i];
        const std::size_t slash = word.find('/');
        if (slash != std::string::npos &&
            (!ParseInt(word.substr(slash + 1), length) || length < 1 || length > 256)) {
          return fail("length of '" + word + "' must be 1 to 256 sixteenths");
        }
        PatternNote note;
        note.lengthSteps = length;
        const std::string pitches = word.substr(0, slash);
        if (pitches == "x") {
          // A hit needs an entry, even of 0, because a note with no pitches is a rest and adds
          // nothing to the score.
          note.pitches.push_back(0);
        } else if (pitches != "-") {
          std::istringstream chord(pitches);
          for (std::string part; std::getline(chord, part, '+');) {
            double frequency = 0;
            if (!NoteFrequency(part, frequency)) return fail("'" + part + "' is not a note");
            note.pitches.push_back(frequency);
          }
        }
        notes.push_back(note);
      }
      // A pattern defined again replaces the old one for later tracks; notes already expanded from
      // it stay as they were.
      patterns[words[1]] = notes;
    } else if (command == "track" && words.size() >= 3) {
      const auto instrument = std::find_if(score.instruments.begin(), score.instruments.end(),
                                           [&](const Instrument& i) { return i.name == words[1]; });
      if (instrument == score.instruments.end()) return fail("no instrument '" + words[1] + "'");
      int& step = trackLength[words[1]];
      for (std::size_t i = 2; i < words.size(); ++i) {
        std::string word = words[i];
        int repeat = 1, transpose = 0;
        // Rests are taken out first, as their "-" would otherwise be read as the start of a
        // transposition.
        if (word.starts_with("-/")) {
          int rest = 0;
          if (!ParseInt(word.substr(2), rest) || rest < 1) return fail("bad rest '" + word + "'");
          step += rest;
          continue;
        }
        // The repeat comes off the end before the shift: "hook+5*3" gives repeat 3, then transpose
        // 5, then the name "hook". A pattern whose own name holds "*", "+" or "-" is therefore out
        // of a track's reach.
        const std::size_t star = word.find('*');
        if (star != std::string::npos) {
          if (!ParseInt(word.substr(star + 1), repeat) || repeat < 1 || repeat > 64)
            return fail("bad repeat in '" + word + "'");
          word = word.substr(0, star);
        }
        const std::size_t shift = word.find_first_of("+-");
        if (shift != std::string::npos) {
          if (!ParseInt(word.substr(shift), transpose) || std::abs(transpose) > 24)
            return fail("bad transposition in '" + word + "'");
          word = word.substr(0, shift);
        }
        const auto pattern = patterns.find(word);
        if (pattern == patterns.end()) return fail("no pattern '" + word + "'");
        for (int r = 0; r < repeat; ++r) {
          for (const PatternNote& note : pattern->second) {
            for (const double pitch : note.pitches) {
              // Twelve semitones double the frequency, so +5 turns 440 Hz into about 587 Hz. A
              // hit's 0 stays 0 under any transposition.
              score.notes.push_back(
                  {words[1], pitch * std::pow(2.0, transpose / 12.0), step, note.lengthSteps});
            }
            // Moves on once per note, outside the pitch loop, so that chord notes start together
            // and a rest still takes its time.
            step += note.lengthSteps;
          }
        }
      }
    } else {
      return fail("cannot read '" + line + "'");
    }
  }
  if (trackLength.empty()) return fail("no tracks");
  // The first track by name is the yardstick for the others. Instruments without a track have no
  // entry and are not compared.
  score.totalSteps = trackLength.begin()->second;
  for (const auto& [instrument, steps] : trackLength) {
    if (steps != score.totalSteps) {
      error = name + ": track '" + instrument + "' lasts " + std::to_string(steps) + " sixteenths, '" +
              trackLength.begin()->first + "' " + std::to_string(score.totalSteps);
      return std::nullopt;
    }
  }
  // Zero can only mean that no intro line was read, since the parser refuses values below 1.
  // RenderScore divides by the intro's length.
  if (score.introBars == 0) {
    error = name + ": a score needs \"intro\": the bars before the loop point";
    return std::nullopt;
  }
  if (score.totalSteps <= score.IntroSteps()) {
    error = name + ": the tracks must be longer than the intro";
    return std::nullopt;
  }
  return score;
}

long LoopFrameOf(int milliseconds) {
  // Widened before multiplying, because the product can leave the int range before the division
  // brings it back.
  return static_cast<long>(static_cast<long long>(milliseconds) * kSampleRate / 1000);
}

StereoBuffer RenderScore(const Score& score, long loopFrame) {
  // The step length comes from loopFrame, not from the tempo: an intro of 64 steps and a loopFrame
  // of 256000 give 4000 frames a step, and the body uses the same length.
  const double stepFrames = static_cast<double>(loopFrame) / score.IntroSteps();
  const int bodySteps = score.totalSteps - score.IntroSteps();
  // Rounded once for the whole body, so no error builds up from step to step.
  const auto bodyFrames = static_cast<long>(std::lround(bodySteps * stepFrames));
  const double stepSeconds = stepFrames / kSampleRate;
  // The body is rendered round a ring: a note still sounding at its end
  // carries on at its start, exactly as it will when the track loops. The
  // intro is rendered straight; what of it would run past the loop point is
  // left out, since the intro ends on the body's last bar and the ring
  // already holds those same tails.
  StereoBuffer intro, body;
  intro.Resize(static_cast<std::size_t>(loopFrame));
  body.Resize(static_cast<std::size_t>(bodyFrames));
  for (const ScoreNote& note : score.notes) {
    const auto instrument = std::find_if(score.instruments.begin(), score.instruments.end(),
                                         [&](const Instrument& i) { return i.name == note.instrument; });
    // A note is held for 92% of its length, which leaves a short gap before the next.
    const double gate = note.lengthSteps * stepSeconds * 0.92;
    const bool inIntro = note.startStep < score.IntroSteps();
    // Body notes count from the loop point: with an intro of 64 steps, a note at step 70 starts 6
    // steps into the body buffer.
    const double start = (note.startStep - (inIntro ? 0 : score.IntroSteps())) * stepFrames;
    for (const VoiceParams& voice : instrument->voices) {
      // The last argument asks for wrapping round the ring and is set for the body alone.
      RenderVoice(voice, note.pitch, start, gate, inIntro ? intro : body, !inIntro);
    }
  }
  ApplyReverb(intro, score.reverbWet, score.reverbSize);
  // The room's echo wraps too: it runs over the body's last seconds first,
  // so it is already ringing with them when the body begins.
  const std::size_t warmUp = std::min<std::size_t>(body.Frames(), 6 * kSampleRate);
  StereoBuffer echo;
  // Samples alternate left and right, hence two per frame. A body shorter than the warm-up is used
  // whole.
  echo.samples.assign(body.samples.end() - static_cast<long>(2 * warmUp), body.samples.end());
  echo.samples.insert(echo.samples.end(), body.samples.begin(), body.samples.end());
  ApplyReverb(echo, score.reverbWet, score.reverbSize);
  StereoBuffer track;
  track.samples = std::move(intro.samples);
  // Skips the warm-up, which was there only to set the echo ringing, so the loop keeps its exact
  // length. Intro and body are joined before levelling so that both are scaled together and the
  // loudness does not jump between them.
  track.samples.insert(track.samples.end(), echo.samples.begin() + static_cast<long>(2 * warmUp),
                       echo.samples.end());
  // Music stays below the sound effects, which play over it.
  Normalise(track, 0.7);
  return track;
}

}  // namespace content
