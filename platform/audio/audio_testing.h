// Seams of the kit's sound for tests and benchmarks: record the mixed
// output instead of sending it to a device, and look at how sounds were
// loaded.
//
// Game code never includes this header.
#pragma once

#include <cstdint>
#include <vector>

namespace kit::testing {

constexpr int kDefaultCaptureRate = 44100;

// Sends the mixer's output to a recorder instead of the sound device: the
// device (if open) is closed and nothing plays by itself any more; every
// loaded sound and every playing voice stays. Works with or without InitKit.
// The kit's EndKit (or StopAudio) ends the capture and releases the sounds.
void StartAudioCapture(int sampleRate = kDefaultCaptureRate);

// Mixes the next `frames` frames synchronously, decoding the streamed sounds
// as far as needed first, and returns them as interleaved 16-bit stereo
// samples (left, right). Empty when no capture was started.
std::vector<std::int16_t> MixCapturedAudio(int frames);

// Sounds longer than this are kept compressed and decoded while they play;
// shorter ones are decoded in full when loaded. Applies to later loads.
void SetStreamingThresholdMilliseconds(int milliseconds);
constexpr int kDefaultStreamingThresholdMilliseconds = 10000;

// Whether a loaded sound is decoded while it plays.
bool IsSoundStreamed(int sound);
// Instances of sounds playing right now (all sounds together).
int PlayingSoundInstances();
// Whether the mixer's output goes to a sound device.
bool IsAudioDeviceOpen();
// How many times the decode thread has topped up the streamed sounds' rings
// since the mixer was made.
std::uint64_t DecodeThreadPasses();

}  // namespace kit::testing
