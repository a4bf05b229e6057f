// Writes rendered sound as the game's files, chosen by the extension: .wav
// (16-bit PCM), .ogg (Vorbis) or .mp3 (MPEG layer III). Makes the folders.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tools/content/synth.h"

namespace content {

// An .ogg file's stream serial number is the one OggSerialFor gives its name
// without the extension, so the same source always makes the same file.
bool WriteSound(const std::string& path, const StereoBuffer& sound, std::string& error);

// A fixed stream serial number for a track's name.
std::uint32_t OggSerialFor(std::string_view trackName);
// Rewrites every page of the Ogg file at path with the given stream serial
// number (and the page checksums with it). False, with a reason, when the
// file is not one whole Ogg stream.
bool SetOggSerial(const std::string& path, std::uint32_t serial, std::string& error);

}  // namespace content
