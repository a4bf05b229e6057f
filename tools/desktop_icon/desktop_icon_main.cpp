// Draws the desktop's icons from the window icon's design, so the menu, the
// software centre and the window show one picture. The build runs it once
// per file (cmake/DesktopIcons.cmake):
//
//   velmaria_desktop_icon png SIZE OUT.png   (SIZE x SIZE pixels, with alpha)
//   velmaria_desktop_icon svg OUT.svg        (scalable)
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/kit_testing.h"
#include "tools/desktop_icon/icon_picture.h"

namespace {

desktop_icon::IconPicture Design() {
  kit::testing::IconPixels icon = kit::testing::WindowIconPixels();
  return desktop_icon::IconPicture{icon.size, std::move(icon.pixels)};
}

int Usage() {
  std::cerr << "usage: velmaria_desktop_icon png SIZE OUT.png | svg OUT.svg\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  const desktop_icon::IconPicture design = Design();
  if (!design.IsValid()) {
    std::cerr << "velmaria_desktop_icon: the window icon could not be made\n";
    return 1;
  }
  if (command == "png" && argc == 4) {
    char* end = nullptr;
    const long size = std::strtol(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || size < 1 || size > desktop_icon::kMaxIconSize) {
      std::cerr << "velmaria_desktop_icon: the size must be 1 to " << desktop_icon::kMaxIconSize << "\n";
      return 2;
    }
    const desktop_icon::IconPicture picture = desktop_icon::Resample(design, static_cast<int>(size));
    if (!kit::testing::WritePicturePng(argv[3], picture.size, picture.size, picture.pixels)) {
      std::cerr << argv[3] << ": cannot write the picture\n";
      return 1;
    }
    return 0;
  }
  if (command == "svg" && argc == 3) {
    std::ofstream out(argv[2], std::ios::binary);
    out << desktop_icon::ToSvg(design, 256, "Velmaria");
    if (!out.flush()) {
      std::cerr << argv[2] << ": cannot write the picture\n";
      return 1;
    }
    return 0;
  }
  return Usage();
}
