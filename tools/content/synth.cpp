/*
 * Turns voice descriptions into sound, one note at a time. ParseVoice fills a VoiceParams from
 * words, and RenderVoice runs its oscillators through the filters, envelope and pan, adding the
 * result to the caller's buffer. Since it adds, the buffer must be sized and cleared before the
 * first note, and notes may overlap. ApplyReverb and Normalise then work in place on the whole
 * mix, the level last. Nothing is kept between calls, so a note does not depend on those rendered
 * before it.
 */
#include "tools/content/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace content {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

bool ToNumber(const std::string& text, double& value) {
  try {
    std::size_t used = 0;
    value = std::stod(text, &used);
    // stod reads "nan" without throwing. It has to stop here, because both comparisons of
    // ParseVoice's range check are false for a NaN and would let it through.
    return used == text.size() && std::isfinite(value);
  } catch (...) {
    return false;
  }
}

// Band-limited step for the saw and square edges (PolyBLEP), which keeps the
// high notes from whistling with aliases.
double PolyBlep(double t, double dt) {
  // Just after an edge the correction climbs from -1 back to 0 within one sample step. With dt
  // 0.01 and t 0.005 it is -0.25, so a rising square edge reads 0.75 instead of 1.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

struct Oscillator {
  double phase = 0;
  double triangle = 0;
  std::uint32_t noise = 1;

  double Next(const VoiceParams& p, double frequency) {
    // Half a cycle per sample is the highest pitch the rate can carry. The cap also keeps phase
    // below 1 after the single subtraction at the end, however far sweep and vibrato push the
    // frequency.
    const double dt = std::min(frequency / kSampleRate, 0.5);
    double value = 0;
    switch (p.wave) {
      case Wave::kSquare: {
        const double duty = std::clamp(p.duty, 0.05, 0.95);
        value = phase < duty ? 1.0 : -1.0;
        value += PolyBlep(phase, dt);
        // Moves the falling edge to 0, where PolyBlep expects it: with duty 0.25, phase 0.25
        // becomes 1.0 and wraps to 0.
        double shifted = phase + 1.0 - duty;
        if (shifted >= 1.0) shifted -= 1.0;
        value -= PolyBlep(shifted, dt);
        value -= 2 * duty - 1;  // a narrow pulse is mostly low: keep it centred on zero
        break;
      }
      case Wave::kTriangle:
        value = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        break;
      case Wave::kSaw:
        value = 2 * phase - 1 - PolyBlep(phase, dt);
        break;
      case Wave::kSine:
        value = std::sin(kTwoPi * phase);
        break;
      case Wave::kNoise:
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        // The top 24 bits, 0 to 16777215, map to -1 up to just below 1.
        value = (noise >> 8) / 8388608.0 - 1.0;
        break;
    }
    phase += dt;
    if (phase >= 1.0) phase -= 1.0;
    return value;
  }
};

double Envelope(const VoiceParams& p, double t, double gate) {
  auto held = [&](double time) {
    if (time < p.attack) return p.attack > 0 ? time / p.attack : 1.0;
    const double after = time - p.attack;
    // Without a decay the level stays at 1 and sustain has no effect.
    if (p.decay <= 0) return 1.0;
    return p.sustain + (1.0 - p.sustain) * std::exp(-after / p.decay);
  };
  if (t < gate) return held(t);
  if (p.release <= 0) return 0.0;
  const double r = (t - gate) / p.release;
  if (r >= 1.0) return 0.0;
  // The release starts from the level reached at the gate's end, so a gate shorter than the attack
  // does not jump: attack 0.1 with gate 0.05 falls from 0.5. Halfway through the release a quarter
  // of that level is left.
  return held(gate) * (1.0 - r) * (1.0 - r);
}

}  // namespace

bool NoteFrequency(const std::string& name, double& frequency) {
  static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  if (name.size() < 2 || name[0] < 'a' || name[0] > 'g') return false;
  int semitone = kSemitones[name[0] - 'a'];
  std::size_t at = 1;
  if (name[at] == '#') {
    ++semitone;
    ++at;
  } else if (name[at] == 'b' && at + 1 < name.size()) {
    --semitone;
    ++at;
  }
  if (at + 1 != name.size() || name[at] < '0' || name[at] > '8') return false;
  const int octave = name[at] - '0';
  // a4 gives 12 * 5 + 9 = 69, hence 440 Hz. A semitone of -1 or 12 needs no wrapping: cb4 gives
  // 59, the same as b3.
  const int midi = 12 * (octave + 1) + semitone;
  frequency = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
  return true;
}

std::optional<VoiceParams> ParseVoice(const std::vector<std::string>& words, std::string& error) {
  VoiceParams p;
  if (words.empty()) {
    error = "a voice needs a wave";
    return std::nullopt;
  }
  const std::string& wave = words[0];
  if (wave == "square")
    p.wave = Wave::kSquare;
  else if (wave == "triangle")
    p.wave = Wave::kTriangle;
  else if (wave == "saw")
    p.wave = Wave::kSaw;
  else if (wave == "sine")
    p.wave = Wave::kSine;
  else if (wave == "noise")
    p.wave = Wave::kNoise;
  else {
    error = "unknown wave '" + wave + "'";
    return std::nullopt;
  }
  struct Field {
    const char* key;
    double* value;
    double low, high;
  };
  // Held as a double because the table stores double pointers; values up to 1e9 are exact and fit
  // an unsigned, and a fraction is cut off at the end.
  double seed = 1;
  // Each entry points into p, so a setting given twice keeps its last value, and volume and gain
  // overwrite each other. The lower bounds of sweep and sweeptime stay above 0 because RenderVoice
  // raises the one to a power and divides by the other.
  const std::array<Field, 19> fields{{{"duty", &p.duty, 0.05, 0.95},
                                      {"freq", &p.frequency, 0, 20000},
                                      {"sweep", &p.sweep, 0.01, 100},
                                      {"sweeptime", &p.sweepTime, 0.001, 10},
                                      {"attack", &p.attack, 0, 10},
                                      {"decay", &p.decay, 0, 10},
                                      {"sustain", &p.sustain, 0, 1},
                                      {"release", &p.release, 0, 10},
                                      {"volume", &p.volume, 0, 2},
                                      {"pan", &p.pan, -1, 1},
                                      {"vibrato", &p.vibrato, 0, 12},
                                      {"rate", &p.vibratoRate, 0, 50},
                                      {"vibratodelay", &p.vibratoDelay, 0, 10},
                                      {"cutoff", &p.cutoff, 0, 20000},
                                      {"cutoffend", &p.cutoffEnd, 0, 20000},
                                      {"highpass", &p.highpass, 0, 20000},
                                      {"detune", &p.detune, -100, 100},
                                      {"seed", &seed, 1, 1e9},
                                      {"gain", &p.volume, 0, 2}}};
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::size_t equals = words[i].find('=');
    const std::string key = words[i].substr(0, equals);
    const std::string text = equals == std::string::npos ? "" : words[i].substr(equals + 1);
    const auto field =
        std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return key == f.key; });
    double value = 0;
    if (field == fields.end() || equals == std::string::npos) {
      error = "unknown voice setting '" + words[i] + "'";
      return std::nullopt;
    }
    // Only freq also takes a note name, so freq=a4 stores 440; the range check then applies to the
    // hertz.
    if (!ToNumber(text, value) && !(key == "freq" && NoteFrequency(text, value))) {
      error = "'" + words[i] + "' is not a number";
      return std::nullopt;
    }
    if (value < field->low || value > field->high) {
      error = "'" + words[i] + "' is out of range";
      return std::nullopt;
    }
    *field->value = value;
  }
  p.seed = static_cast<unsigned>(seed);
  return p;
}

void RenderVoice(const VoiceParams& p, double pitch, double startFrame, double gateSeconds, StereoBuffer& out,
                 bool wrap) {
  // Noise has no pitch of its own; its colour comes from the filters.
  const double base = p.frequency > 0 ? p.frequency : p.wave == Wave::kNoise && pitch <= 0 ? 1000.0 : pitch;
  if (base <= 0 || out.Frames() == 0) return;
  const double length = gateSeconds + p.release;
  const auto frames = static_cast<long>(length * kSampleRate) + 1;
  const auto first = static_cast<long>(std::lround(startFrame));
  // Equal-power panning: the centre gives each side 0.707 of the volume, and pan -1 gives the left
  // all of it and the right none.
  const double left = p.volume * std::cos((p.pan + 1) * std::numbers::pi / 4);
  const double right = p.volume * std::sin((p.pan + 1) * std::numbers::pi / 4);
  Oscillator main, second;
  main.noise = p.seed * 747796405u + 1;
  second.noise = p.seed * 2891336453u + 7;
  second.phase = 0.37;
  double low1 = 0, low2 = 0, highIn = 0, highOut = 0, lowCoefficient = 0;
  double vibratoFactor = 1.0, envelopeNow = 0, envelopeStep = 0;
  const double detuneRatio = std::exp2(p.detune / 1200.0);
  const double highCoefficient = p.highpass > 0 ? 1.0 / (1.0 + kTwoPi * p.highpass / kSampleRate) : 0;
  const long size = static_cast<long>(out.Frames());
  for (long i = 0; i < frames; ++i) {
    long at = first + i;
    if (at >= size) {
      if (!wrap) break;
      at %= size;
    }
    const double t = i / static_cast<double>(kSampleRate);
    double frequency = p.sweep == 1.0 ? base : base * std::pow(p.sweep, std::min(t / p.sweepTime, 1.0));
    // Vibrato and envelope change slowly: both are worked out every 16
    // samples (the envelope in straight steps between), which keeps the
    // generator quick.
    if (i % 16 == 0) {
      vibratoFactor = 1.0;
      if (p.vibrato > 0 && t > p.vibratoDelay) {
        const double depth = p.vibrato * std::min(1.0, (t - p.vibratoDelay) / 0.2);
        vibratoFactor = std::exp2(depth * std::sin(kTwoPi * p.vibratoRate * t) / 12.0);
      }
      envelopeNow = Envelope(p, t, gateSeconds);
      // Aims at the value the next block starts with, so the straight pieces join without a step.
      envelopeStep = (Envelope(p, t + 16.0 / kSampleRate, gateSeconds) - envelopeNow) / 16.0;
    }
    frequency *= vibratoFactor;
    double value = main.Next(p, frequency);
    if (p.detune != 0) value = 0.5 * (value + second.Next(p, frequency * detuneRatio));
    if (p.cutoff > 0) {
      // The filter moves slowly: its coefficient is refreshed every 32 samples.
      if (i % 32 == 0) {
        // The cutoff glides by equal ratios over gate and release together: from 8000 to 2000 Hz
        // it passes 4000 halfway. The floor of 1e-3 avoids dividing zero by zero when both are 0.
        const double end = p.cutoffEnd > 0 ? p.cutoffEnd : p.cutoff;
        const double cutoff = p.cutoff * std::pow(end / p.cutoff, std::min(t / std::max(length, 1e-3), 1.0));
        lowCoefficient = 1.0 - std::exp(-kTwoPi * std::min(cutoff, 18000.0) / kSampleRate);
      }
      const double a = lowCoefficient;
      low1 += a * (value - low1);
      low2 += a * (low1 - low2);
      value = low2;
    }
    if (p.highpass > 0) {
      highOut = highCoefficient * (highOut + value - highIn);
      highIn = value;
      value = highOut;
    }
    value *= envelopeNow + envelopeStep * (i % 16);
    // A note may start before frame 0. Its early samples are still computed, so that phase and
    // filters have the right state when the buffer begins; skipping them sooner would change the
    // sound.
    if (at < 0) continue;
    out.samples[2 * at] += static_cast<float>(value * left);
    out.samples[2 * at + 1] += static_cast<float>(value * right);
  }
}

void ApplyReverb(StereoBuffer& buffer, double wet, double size) {
  if (wet <= 0) return;
  // Freeverb's tunings, spread a little between the two sides.
  static const int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static const int kAllPasses[] = {556, 441, 341, 225};
  // Stays between 0.7 and 0.98 for any size, so the tail always dies away; a feedback of 1 or more
  // would not. Size 0.3 gives 0.784.
  const double feedback = 0.7 + 0.28 * std::clamp(size, 0.0, 1.0);
  const double damping = 0.3;
  for (int side = 0; side < 2; ++side) {
    const int spread = side * 23;
    std::vector<std::vector<float>> combs, allPasses;
    // The 8 and 4 must match the number of entries in kCombs and kAllPasses, since the loops below
    // index these by filter.
    std::vector<std::size_t> combAt(8, 0), allPassAt(4, 0);
    std::vector<float> combLow(8, 0.0f);
    for (const int length : kCombs) combs.emplace_back(static_cast<std::size_t>(length + spread), 0.0f);
    for (const int length : kAllPasses)
      allPasses.emplace_back(static_cast<std::size_t>(length + spread), 0.0f);
    for (std::size_t i = 0; i < buffer.Frames(); ++i) {
      const float input = (buffer.samples[2 * i] + buffer.samples[2 * i + 1]) * 0.015f;
      float sum = 0;
      for (std::size_t c = 0; c < combs.size(); ++c) {
        float& cell = combs[c][combAt[c]];
        const float output = cell;
        // A low-pass inside the feedback loop, so high tones fade sooner than low ones with each
        // pass.
        combLow[c] = static_cast<float>(output * (1 - damping) + combLow[c] * damping);
        cell = static_cast<float>(input + combLow[c] * feedback);
        if (++combAt[c] == combs[c].size()) combAt[c] = 0;
        sum += output;
      }
      for (std::size_t a = 0; a < allPasses.size(); ++a) {
        float& cell = allPasses[a][allPassAt[a]];
        const float delayed = cell;
        cell = sum + delayed * 0.5f;
        sum = delayed - sum;
        if (++allPassAt[a] == allPasses[a].size()) allPassAt[a] = 0;
      }
      buffer.samples[2 * i + side] += static_cast<float>(sum * wet);
    }
  }
}

void Normalise(StereoBuffer& buffer, double peak) {
  float loudest = 0;
  for (const float s : buffer.samples) loudest = std::max(loudest, std::abs(s));
  // An empty or silent buffer would otherwise divide by zero.
  if (loudest <= 0) return;
  const double gain = peak / loudest;
  for (float& s : buffer.samples) s = static_cast<float>(s * gain);
}

}  // namespace content
