// Seams of the kit for tests, tools and the headless runner: choose the
// headless backend, script the input and the random numbers, stop after a
// number of frames, read back the pixels and the trace of the draw calls.
//
// Game code never includes this header.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/kit.h"

namespace kit::testing {

// --- Backend ----------------------------------------------------------------
// Call before InitKit: no window, no sound device, no frame pacing and no
// single-instance check. The back buffer, the draw trace, fonts, pictures and
// sound loading all work as in the windowed kit.
void UseHeadless(bool headless);
bool IsHeadless();

// Headless only: while set, draw calls record nothing and render no text,
// so a frame costs only the game's own work (tools that play without
// looking, such as the auto-player). The draw trace stays empty.
void SkipDrawing(bool skip);

// Brings every kit setting and state back to what a fresh process has. Call
// after EndKit (tests that start the kit more than once).
void ResetKit();

// --- Input ------------------------------------------------------------------
// What the devices report in the headless kit. Tests change it between frames.
struct InputState {
  std::array<std::uint8_t, 256> keys{};  // by DirectInput scan code, 1 = down
  int mouseButtons = 0;                  // kMouseLeft | kMouseRight | kMouseMiddle
  int mouseX = 0;
  int mouseY = 0;
  bool padButtonDown = false;
};
InputState& HeadlessInput();
void SetKeyDown(int scanCode, bool down);

// A virtual game controller, plugged in while the kit runs (headless or
// not); the kit finds it at the next PumpMessages as it finds a real pad.
// Buttons and axes by position, in SDL's game-controller numbering.
enum PadButton {
  kPadSouth = 0,
  kPadEast = 1,
  kPadWest = 2,
  kPadNorth = 3,
  kPadBack = 4,
  kPadGuide = 5,
  kPadStart = 6,
  kPadUp = 11,
  kPadDown = 12,
  kPadLeft = 13,
  kPadRight = 14,
};
enum PadAxis { kPadLeftX = 0, kPadLeftY = 1 };
// False when no virtual pad could be made.
bool AttachVirtualPad();
void SetVirtualPadButton(int button, bool down);
// value from -32768 to 32767.
void SetVirtualPadAxis(int axis, int value);
// Unplugs it; the kit lets go of it at the next PumpMessages.
void DetachVirtualPad();

// Called at the start of every PumpMessages in the headless kit with the
// number of frames presented so far, so a script can set the input of the
// coming frame. WaitForInput calls it too, with the same frame number and a
// growing wait counter, until a key goes down.
using InputScript = std::function<void(std::uint64_t frame, int waitTick, InputState& input)>;
void SetInputScript(InputScript script);

// --- Frames -------------------------------------------------------------------
// PumpMessages reports a close once this many frames have been presented
// (0: never).
void SetFrameLimit(std::uint64_t frames);
std::uint64_t PresentedFrames();
// Called by PresentFrame after the frame was drawn, with its number (0 for
// the first frame).
using FrameHook = std::function<void(std::uint64_t frame)>;
void SetFrameHook(FrameHook hook);
// Asks the windowed kit's PumpMessages to report a close, as if the window
// had been closed.
void RequestClose();

// --- Random numbers -----------------------------------------------------------
void SetRandomSeed(std::uint32_t seed);
// GetRandom returns these values in order (each clamped to 0..n), then goes
// back to the seeded engine.
void SetRandomScript(std::vector<int> values);
// While on, GetRandom notes the n of every call (scripted or not), so a test
// can check what was asked for, not only what came out.
void RecordRandomRequests(bool record);
// The n of every call noted since the last take, oldest first; forgets them.
std::vector<int> TakeRandomRequests();

// --- Back buffer ----------------------------------------------------------------
// The back buffer as 0x00RRGGBB values, row after row, after every draw made so
// far has been carried out.
const std::uint32_t* BackBufferPixels();
std::uint32_t PixelAt(int x, int y);
// Writes the back buffer as a PNG file (UTF-8 path). False on failure.
bool SaveBackBufferPng(const std::string& path);
// Writes a picture of width x height pixels (0xAARRGGBB, row after row) as a
// PNG file (UTF-8 path), for test and benchmark fixtures. Paletted keeps the
// distinct colours in a palette (at most 256). False on failure.
bool WritePicturePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels,
                     bool paletted = false);
// A picture file read back as 0xAARRGGBB pixels, row after row, by the image
// library itself rather than the kit's picture store, so tests can compare
// the renderer's output with pictures kept beside them. Width 0 on failure.
struct PictureFile {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};
PictureFile ReadPictureFile(const std::string& path);
// Writes a picture of width x height pixels (0x00RRGGBB, row after row) as a
// JPEG file (UTF-8 path) at the given quality (1 to 100). False on failure.
bool WritePictureJpeg(const std::string& path, int width, int height,
                      const std::vector<std::uint32_t>& pixels, int quality);

// --- Draw trace -----------------------------------------------------------------
enum class DrawKind { Clear, Rect, Image, ImageStretched, ImageRotated, Text };

// One draw call as the kit received it, with the state in force.
struct DrawTraceEntry {
  DrawKind kind = DrawKind::Clear;
  // Rect: the corners as passed. Images: the covered rectangle x1 <= x < x2,
  // y1 <= y < y2 (for DrawImage and DrawImageRotated as placed by the kit).
  // Text: x1, y1 the position; x2 - x1 the measured width.
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int handle = 0;    // image handle, or font handle (-1: the default font)
  std::string text;  // CP932 bytes
  Colour colour = 0;
  Colour edgeColour = 0;
  bool filled = false;
  bool transparent = false;
  int blendMode = 0;
  int blendAlpha = 255;
  int brightnessR = 255, brightnessG = 255, brightnessB = 255;
  double scale = 1.0;  // ImageRotated
  double angle = 0.0;
  bool mirrored = false;
};
// The draw calls since the last ClearScreen, in order (the ClearScreen
// itself first).
std::vector<DrawTraceEntry> FrameTrace();

// --- Plain files ------------------------------------------------------------------
// While on, every file-system call the kit makes for plain files (the save
// file) is noted as "call path" ("open save.dat.tmp", "write save.dat.tmp",
// "fsync save.dat.tmp", "close save.dat.tmp", "rename save.dat.tmp save.dat",
// "fsync ." for the folder, "rename-noreplace a b", "unlink a", "read a"; in
// the browser build also "store ." for the write to the page's storage).
// Switching it on or off forgets what was noted.
void RecordFileCalls(bool record);
// The calls noted since the last take, oldest first; forgets them.
std::vector<std::string> TakeFileCalls();
// Makes the next call of that name on that path fail with the error number
// (as a full disk, a file the player may not read, a failing disk would).
struct FileCallFault {
  std::string call;  // "open", "read", "write", "fsync", "close", "rename", "rename-noreplace", "unlink", "store"
  std::string path;  // as noted above (the first path of a rename)
  int error = 0;
};
void FailFileCall(FileCallFault fault);
void ClearFileCallFaults();

// --- Worker pool ---------------------------------------------------------------------
// The number of cores the kit believes the machine has, and so how many
// workers its pool has for decrypting ahead and decoding (0: what the
// machine reports). Takes effect at once.
void SetReportedCores(int cores);
// Called on a worker after each task's work and before its pool counts the
// task as finished (nullptr: nothing), so a test can hold that moment open:
// a task that queued more work is then still the pool's.
void SetAfterTaskWork(void (*hook)());

// --- Window -----------------------------------------------------------------------
// What the windowed kit sent to the window for one frame it showed: the rows
// firstRow <= y < lastRow of the back buffer (0 and the screen height when
// the frame went whole, 0 and 0 when no row had changed), scaled when the
// window is not at the back buffer's size.
struct WindowShow {
  int firstRow = 0;
  int lastRow = 0;
  bool scaled = false;
  bool operator==(const WindowShow&) const = default;
};
// While on, the windowed kit notes what it sends for each frame it shows.
// Switching it on or off forgets what was noted.
void RecordWindowShows(bool record);
// The frames noted since the last take, oldest first; forgets them.
std::vector<WindowShow> TakeWindowShows();
// While on, the windowed kit treats its window as one that finds the changes
// itself, as the page's canvas does: it is sent the rectangle drawing may
// have changed, with no compare and no kept copy.
void ShowFindingChanges(bool on);

// --- Window icon ------------------------------------------------------------------
// The window icon's design: a square of size x size pixels (0xAARRGGBB, row
// after row, clear pixels with alpha 0), for the tool that draws the desktop
// icons from it. Empty when the kit could not make it.
struct IconPixels {
  int size = 0;
  std::vector<std::uint32_t> pixels;
};
IconPixels WindowIconPixels();

}  // namespace kit::testing
