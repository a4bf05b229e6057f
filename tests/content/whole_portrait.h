// A portrait is a bust: below the top of the figure, its middle columns are
// painted all the way down to the picture's bottom edge, so no transparent
// band shows through the chest and the full-length picture built on it
// continues without a slit.
#pragma once

#include <string>

#include "tools/content/picture.h"

namespace content_test {

// Empty when whole; otherwise what is missing, naming the first column and
// row where the figure stops.
std::string PortraitFault(const content::Picture& portrait);

}  // namespace content_test
