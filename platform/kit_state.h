// The kit's own state: the settings the game makes before and after the
// window exists, and the facts every part of the kit needs (headless or not,
// the back buffer size). One instance for the process.
#pragma once

#include <cstdint>
#include <string>

namespace kit::detail {

struct KitSettings {
  bool windowed = true;
  std::string caption = "Velmaria";  // CP932
  bool logOutput = true;
  bool allowSecondInstance = true;
  bool runWhileInactive = false;
  bool useArchive = false;
  std::string archiveExtension = "dat";
  std::string archiveKey;
  int screenWidth = 640;
  int screenHeight = 480;
  int refreshRate = 60;
  double windowScaleX = 1.0;
  double windowScaleY = 1.0;
  int windowIcon = 0;
  bool asyncLoading = false;
  std::uint32_t clearColour = 0;  // 0x00RRGGBB
  std::uint32_t transparentColour = 0x00FF00;
};

struct KitState {
  KitSettings settings;
  bool headless = false;
  // Headless only: draw calls record nothing (kit::testing::SkipDrawing).
  bool drawingSkipped = false;
  bool initialised = false;
};

KitState& Kit();

// Writes a diagnostic line to stderr when the game asked for log output.
void LogLine(const std::string& line);

}  // namespace kit::detail
