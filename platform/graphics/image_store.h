// The kit's pictures: loaded once, addressed by handle, kept until EndKit.
#pragma once

#include "platform/graphics/raster.h"

namespace kit::detail {

// The picture behind a handle; nullptr for -1, 0 and unknown handles.
const Bitmap* FindImage(int handle);
// Releases every picture (EndKit).
void ReleaseImages();

}  // namespace kit::detail
