// Writes rendered sound as the game's files, chosen by the extension: .wav
// (16-bit PCM), .ogg (Vorbis) or .mp3 (MPEG layer III). Makes the folders.
#pragma once

#include <string>

#include "tools/content/synth.h"

namespace content {

bool WriteSound(const std::string& path, const StereoBuffer& sound, std::string& error);

}  // namespace content
