/*
 * Turns the text of a sound effect into a finished stereo buffer in two passes. The first reads
 * the lines into settings and planned voices, so length, reverb and peak may stand before or after
 * the voices, and a fault ends the work before anything is rendered. The second sizes the buffer,
 * mixes the voices in, then adds reverb, fades the end and sets the level, in that order.
 */
#include "tools/content/sound_effect.h"

#include <cmath>
#include <sstream>
#include <vector>

namespace content {
namespace {

// stod stops quietly at the first character it cannot use, so "0.5s" fails because used is 3 of 4.
// It also accepts "inf" and "nan", which isfinite turns away.
bool ToNumber(const std::string& text, double& value) {
  try {
    std::size_t used = 0;
    value = std::stod(text, &used);
    return used == text.size() && std::isfinite(value);
  } catch (...) {
    return false;
  }
}

}  // namespace

std::optional<StereoBuffer> RenderSoundEffect(const std::string& text, const std::string& name,
                                              std::string& error) {
  struct Planned {
    VoiceParams voice;
    double pitch, start, gate;
  };
  std::vector<Planned> planned;
  double length = 0, wet = 0, size = 0.3, peak = 0.8;
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  auto fail = [&](const std::string& what) {
    error = name + ":" + std::to_string(lineNumber) + ": " + what;
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    ++lineNumber;
    std::istringstream split(line);
    std::vector<std::string> words;
    for (std::string word; split >> word && word[0] != '#';) words.push_back(word);
    if (words.empty()) continue;
    if (words[0] == "length" && words.size() == 2) {
      if (!ToNumber(words[1], length) || length <= 0 || length > 10)
        return fail("length must be above 0 and at most 10 s");
    } else if (words[0] == "peak" && words.size() == 2) {
      if (!ToNumber(words[1], peak) || peak <= 0 || peak > 1)
        return fail("peak must be above 0 and at most 1");
    } else if (words[0] == "reverb" && words.size() == 3) {
      if (!ToNumber(words[1], wet) || !ToNumber(words[2], size)) return fail("reverb takes two numbers");
    } else if ((words[0] == "voice" && words.size() >= 4) || (words[0] == "arpeggio" && words.size() >= 6)) {
      const bool arpeggio = words[0] == "arpeggio";
      double start = 0, gate = 0, step = 0;
      if (!ToNumber(words[1], start) || !ToNumber(words[2], gate) || start < 0 || gate < 0 ||
          (arpeggio && !ToNumber(words[3], step))) {
        return fail("start, gate" + std::string(arpeggio ? " and step" : "") + " must be numbers");
      }
      // The voice's own words come after start and gate, or after start, gate, step and the note
      // list. The word counts checked above leave at least the wave.
      const std::size_t voiceAt = arpeggio ? 5 : 3;
      std::string voiceError;
      const std::optional<VoiceParams> voice = ParseVoice(
          std::vector<std::string>(words.begin() + static_cast<long>(voiceAt), words.end()), voiceError);
      if (!voice) return fail(voiceError);
      if (!arpeggio) {
        // A plain voice is planned with pitch 0, which RenderVoice would skip silently without
        // freq=; noise needs no pitch.
        if (voice->frequency <= 0 && voice->wave != Wave::kNoise) return fail("a voice needs freq=");
        planned.push_back({*voice, 0, start, gate});
        continue;
      }
      std::istringstream notes(words[4]);
      int index = 0;
      for (std::string note; std::getline(notes, note, ',');) {
        double pitch = 0;
        if (!NoteFrequency(note, pitch)) return fail("'" + note + "' is not a note");
        // A step of 0.06 with c6,e6,g6 from 0 starts the notes at 0, 0.06 and 0.12 s.
        planned.push_back({*voice, pitch, start + step * index++, gate});
      }
    } else {
      return fail("cannot read '" + line + "'");
    }
  }
  if (length <= 0 || planned.empty()) {
    error = name + ": a sound needs a length and at least one voice";
    return std::nullopt;
  }
  StereoBuffer out;
  out.Resize(static_cast<std::size_t>(length * kSampleRate));
  for (const Planned& p : planned) RenderVoice(p.voice, p.pitch, p.start * kSampleRate, p.gate, out);
  ApplyReverb(out, wet, size);
  // The last few milliseconds fade to silence, so a cut tail never clicks.
  const std::size_t fade = std::min<std::size_t>(out.Frames(), kSampleRate / 100);
  for (std::size_t i = 0; i < fade; ++i) {
    const float gain = static_cast<float>(i) / static_cast<float>(fade);
    const std::size_t at = out.Frames() - 1 - i;
    out.samples[2 * at] *= gain;
    out.samples[2 * at + 1] *= gain;
  }
  // Comes last because overlapping voices, reverb and the fade can all change the loudest sample.
  Normalise(out, peak);
  return out;
}

}  // namespace content
