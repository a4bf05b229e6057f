// What the browser build's kit pieces tell each other.
#pragma once

namespace kit::detail {

// Tops up the rings of the streamed sounds that play: the page has no
// decode thread, so the frame loop does it once a frame (the rings hold far
// more than a frame's worth).
void DecodeAheadOnPageThread();

// The time spent putting frames on the canvas since the last call, in ms
// (the web benchmark reads it apart from the rest of a frame's work).
double TakePresentMilliseconds();

}  // namespace kit::detail
