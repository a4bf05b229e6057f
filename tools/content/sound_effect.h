// Sound effects: a few voices (synth.h) started at given times.
//
//   length 0.5                 seconds of sound in the file
//   reverb 0.1 0.3             wet level and room size (optional)
//   peak 0.5                   loudest sample, 0 to 1 (optional, 0.8)
//   voice 0 0.08 square freq=e6 duty=0.5 release=0.05
//                              start and gate in seconds, then the voice
//   arpeggio 0 0.05 0.06 c6,e6,g6 sine release=0.2
//                              start, gate and step: one voice per note
#pragma once

#include <optional>
#include <string>

#include "tools/content/synth.h"

namespace content {

std::optional<StereoBuffer> RenderSoundEffect(const std::string& text, const std::string& name,
                                              std::string& error);

}  // namespace content
