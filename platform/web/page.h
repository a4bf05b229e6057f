// What the browser build's kit pieces tell each other.
#pragma once

namespace kit::detail {

// Tops up the rings of the streamed sounds that play: the page has no
// decode thread, so the frame loop does it once a frame (the rings hold far
// more than a frame's worth).
void DecodeAheadOnPageThread();

}  // namespace kit::detail
