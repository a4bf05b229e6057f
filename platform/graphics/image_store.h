// The kit's pictures: loaded once, addressed by handle, kept until EndKit.
#pragma once

#include "platform/graphics/raster.h"

namespace kit::detail {

// The picture behind a handle, its decode finished; nullptr for -1, 0,
// unknown handles and pictures whose decode failed.
const Bitmap* FindImage(int handle);
// Waits for every picture still decoding, logging late failures in the
// order of their loads (each frame's start).
void FinishPictureLoads();
// Releases every picture (EndKit); decodes not started are dropped.
void ReleaseImages();

}  // namespace kit::detail
