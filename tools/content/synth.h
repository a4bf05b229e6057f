// The synthesiser shared by the music and the sound effects: one voice is an
// oscillator (square, triangle, saw, sine or noise) with a pitch sweep,
// vibrato, a two-pole low-pass and a high-pass, an attack-decay-sustain-
// release envelope and a place in the stereo field. Voices are written as
// key=value words, e.g. "square duty=0.25 attack=0.01 decay=0.2 sustain=0.5".
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace content {

constexpr int kSampleRate = 44100;

// Interleaved stereo, left then right, nominally -1 to 1.
struct StereoBuffer {
  std::vector<float> samples;
  std::size_t Frames() const { return samples.size() / 2; }
  void Resize(std::size_t frames) { samples.assign(frames * 2, 0.0f); }
};

enum class Wave { kSquare, kTriangle, kSaw, kSine, kNoise };

struct VoiceParams {
  Wave wave = Wave::kSquare;
  double duty = 0.5;       // square: share of the cycle that is high
  double frequency = 0;    // Hz; 0: the note's pitch
  double sweep = 1.0;      // the pitch is multiplied by this over sweepTime
  double sweepTime = 0.1;  // seconds
  double attack = 0.005, decay = 0, sustain = 1.0, release = 0.05;  // seconds; sustain 0 to 1
  double volume = 0.2;
  double pan = 0;              // -1 left to 1 right
  double vibrato = 0;          // depth in semitones
  double vibratoRate = 5.5;    // Hz
  double vibratoDelay = 0.15;  // seconds before the vibrato sets in
  double cutoff = 0;           // low-pass start, Hz (0: open)
  double cutoffEnd = 0;        // low-pass at the end of the note (0: as cutoff)
  double highpass = 0;         // Hz (0: none)
  double detune = 0;           // cents of a second oscillator (0: none)
  unsigned seed = 1;           // noise
};

// Reads "wave key=value ..." words; the first word is the wave. On a fault
// returns nothing with error saying which word.
std::optional<VoiceParams> ParseVoice(const std::vector<std::string>& words, std::string& error);

// Pitch of a note name such as "a4" (440 Hz), "c#5", "eb3"; false when the
// text is not a note.
bool NoteFrequency(const std::string& name, double& frequency);

// Adds one note into out from startFrame: the gate is open for gateSeconds,
// then the release follows. pitch is used when params.frequency is 0.
// Frames past the end of out go round to its start when wrap is set (a
// looping body), else they are dropped.
void RenderVoice(const VoiceParams& params, double pitch, double startFrame, double gateSeconds,
                 StereoBuffer& out, bool wrap = false);

// A small stereo room (comb and all-pass filters) mixed in at `wet`, with
// `size` 0 to 1 setting the length of its tail.
void ApplyReverb(StereoBuffer& buffer, double wet, double size);

// Scales so the loudest sample is at `peak`. Silence stays silence.
void Normalise(StereoBuffer& buffer, double peak);

}  // namespace content
