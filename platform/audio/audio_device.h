// The kit's sound device, opened by InitKit and closed by EndKit.
#pragma once

namespace kit::detail {

// Opens the mixer on the sound device; headless (or without any device) the
// mixer runs without output and the game is silent. Never fails the start.
void StartAudio(bool headless);
// Waits for every sound still decoding (each frame's start).
void FinishSoundLoads();
// Stops playback and releases every loaded sound.
void StopAudio();

}  // namespace kit::detail
