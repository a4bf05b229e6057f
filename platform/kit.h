// The game kit: every operation the game uses to reach the screen, the
// keyboard and mouse, the sound device, random numbers and its data files.
//
// This header is the whole surface the game code sees; nothing outside
// platform/ includes SDL or any other system library. Texts and paths passed
// in are CP932 bytes (the game's own encoding); the kit converts them where it
// meets the UTF-8 world (fonts, the file system, the window caption).
//
// Failures are quiet by design: a load that fails returns -1, and every draw
// or play of -1, 0 or an unknown handle does nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// A colour value as MakeColour builds it: 0x00RRGGBB.
using Colour = std::uint32_t;

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// Input device bits for AnyInputDown.
constexpr int kInputKeyboard = 1;
constexpr int kInputPad = 2;
constexpr int kInputMouse = 4;

// Mouse button bits for GetMouseButtons.
constexpr int kMouseLeft = 1;
constexpr int kMouseRight = 2;
constexpr int kMouseMiddle = 4;

// PlaySound modes.
constexpr int kPlayBackground = 1;  // once, returns at once
constexpr int kPlayLoop = 3;        // loops until stopped

// --- Settings made before the window exists --------------------------------
int SetWindowedMode(int windowed);
int SetWindowCaption(const char* caption);
int SetLogOutput(int enabled);
int SetAllowSecondInstance(int allowed);
int SetRunWhileInactive(int run);
int SetUseArchive(int use);
int SetArchiveExtension(const char* extension);
int SetArchiveKey(const char* key);
int SetScreenMode(int width, int height, int bitDepth, int refreshRate);
int SetWindowScale(double scaleX, double scaleY);
int SetWindowIcon(int resourceId);

// --- Lifetime -----------------------------------------------------------------
// Creates the window (or the headless back buffer) and the devices; -1 on
// failure. EndKit releases everything the kit holds.
// With a second copy not allowed, and another copy of the program running,
// InitKit asks that copy to bring its window to the front and answers
// kAnotherCopyRunning (opening nothing): the program should end quietly.
constexpr int kAnotherCopyRunning = 1;
int InitKit();
int EndKit();

// --- Settings made after the window exists ----------------------------------
int SetAsyncLoading(int on);
int SetDrawTargetBackBuffer(int target);
int SetClearColour(int r, int g, int b);
int SetTransparentColour(int r, int g, int b);

// --- Frame --------------------------------------------------------------------
// Processes window messages; non-zero when the program must end. While the
// window is inactive (and running while inactive is off) it holds the game
// still here, still reporting a close.
int PumpMessages();
int ClearScreen();
// Shows the back buffer and paces the loop to the screen mode's rate.
int PresentFrame();

// --- Pictures -------------------------------------------------------------------
int LoadImage(const char* path, int flags);
// Cuts a picture into `total` cells of cellWidth x cellHeight, `across` per
// row, left to right then top to bottom, into handles[0..total-1]. Returns 0,
// or -1 with every handle -1 when the picture cannot be loaded.
int LoadImageCells(const char* path, int total, int across, int down, int cellWidth, int cellHeight,
                   int* handles, int flags);
int DrawImage(int x, int y, int image, int transparent);
// Covers x1 <= x < x2, y1 <= y < y2, nearest-neighbour sampling.
int DrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent);
// Centred on (centreX, centreY) at the given scale; angle in radians.
int DrawImageRotated(int centreX, int centreY, double scale, double angle, int image, int transparent,
                     int mirrored);

// --- Shapes, colours and draw state ------------------------------------------
// Filled: x1 <= x < x2, y1 <= y < y2. Outline: the one-pixel border of that area.
int DrawRect(int x1, int y1, int x2, int y2, Colour colour, int filled);
Colour MakeColour(int r, int g, int b);
// Mode 0: following draws opaque. Mode 1: alpha-blended at opacity/255, the
// opacity clamped to 0..255.
int SetBlendMode(int mode, int opacity);
// Following draws have their colours multiplied by r, g, b over 255.
int SetDrawBrightness(int r, int g, int b);

// --- Fonts and text ---------------------------------------------------------------
constexpr int kFontAntialiased = 2;
constexpr int kFontAntialiasedEdge = 3;

// face: nullptr or "" for the default Japanese-capable sans-serif. size in
// pixels; type 2 or 3; edgeSize -1 for the default of 1 (type 3 only).
// reuseHandle -1 for a new handle. Returns a handle, or -1.
int CreateFont(const char* face, int size, int thickness, int type, int charset = -1, int edgeSize = -1,
               int italic = 0, int reuseHandle = -1);
int DeleteFont(int font);
// Text at its top-left corner with the default font (size 16). The edge colour
// is used by fonts with an edge.
int DrawText(int x, int y, const char* text, Colour colour, Colour edgeColour = 0);
int DrawTextWithFont(int x, int y, const char* text, Colour colour, int font, Colour edgeColour = 0,
                     int vertical = 0);
int DrawFormattedText(int x, int y, Colour colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int DrawFormattedTextWithFont(int x, int y, Colour colour, int font, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// Width in pixels of the first `length` bytes of text (-1: up to the NUL).
int MeasureText(const char* text, int length, int font, int vertical = 0);

// --- Sound ------------------------------------------------------------------------
// buffers: how many times the sound may play over itself. unionHandle -1.
int LoadSound(const char* path, int buffers, int unionHandle);
int SetSoundLoopPoint(int milliseconds, int sound);
int PlaySound(int sound, int mode, int fromStart);
int StopSound(int sound);

// --- Input ------------------------------------------------------------------------
// Fills 256 flags (1 = down) indexed by DirectInput keyboard scan code.
int GetKeyStates(char* states);
// Non-zero while any key (bit 1), pad button (bit 2) or mouse button (bit 4)
// of the asked devices is down.
int AnyInputDown(int devices);
// Waits, pumping window messages, until a key is newly pressed or the window
// is closed.
int WaitForInput();
int GetMouseButtons();
int GetMousePosition(int* x, int* y);

// --- Random numbers -------------------------------------------------------------
// Uniform integer from 0 to n inclusive (0 when n < 1).
int GetRandom(int n);

// --- Data files -----------------------------------------------------------------
// Paths are below "file/", CP932 bytes. A file that cannot be opened gives a
// handle that the other operations reject: AtDataFileEnd reports the end at once.
int OpenDataFile(const char* path, int async);
// Reads one line of at most size - 1 bytes into buffer (NUL-terminated); CR LF
// ends a line and is not stored; a double-byte character is never split.
// Returns 0, or -1 at the end of the file (buffer untouched).
int ReadDataLine(char* buffer, int size, int handle);
int AtDataFileEnd(int handle);
// The file line (from 1, counting CR LF line ends) where the text of the last
// ReadDataLine began; 0 before the first read and for a rejected handle.
int DataLineNumber(int handle);
// What the last ReadDataLine did with the file's bytes, so that a data check
// can say why a row is not the line its author wrote without reading the
// bytes again by rules of its own.
enum class DataLineEnd {
  kCrLf,     // a CR LF ended the line (it is not stored)
  kCut,      // the buffer was full: the rest of the line comes with the next read
  kNul,      // a NUL ended the text, and the rest of the bytes read were skipped
  kFileEnd,  // the file ended
};
struct DataLineReport {
  DataLineEnd end = DataLineEnd::kFileEnd;
  // The first byte of each double-byte character that took a line end's CR as
  // its second byte: that CR LF stayed in the text and the next line was read
  // into this one. In file order.
  std::vector<std::uint8_t> leadBytesBeforeCrLf;
  int loneLfs = 0;  // LF bytes in the text with no CR before them
  int loneCrs = 0;  // CR bytes in the text with no LF after them
  // After a NUL: the CR LF line ends among the bytes skipped with it.
  int lineEndsSkipped = 0;
};
// The report of the last ReadDataLine that returned 0; an empty report (a
// file end, nothing else) before the first read and for a rejected handle.
DataLineReport LastDataLineReport(int handle);
int CloseDataFile(int handle);
// The data files, archives and archive entries the kit has refused to read
// (a wrong key, a damaged archive, not a regular file, too large), each once,
// as "path: why" in CP932, the path as the file system names it; stderr
// has had each line when it happened. Index from 0 to count - 1.
int RefusedDataFileCount();
const char* RefusedDataFile(int index);
// 1 when reading this data path (CP932, as OpenDataFile takes it) was
// refused: its file, archive or entry is there but the kit would not read it.
int DataFileRefused(const char* path);

// --- Plain files in the working folder (the save file) -------------------------
// Paths are CP932 bytes, relative to the working folder; no archive is looked at.
// What ReadPlainFile found.
constexpr int kPlainFileRead = 0;        // bytes holds the whole file
constexpr int kPlainFileMissing = 1;     // nothing of that name (or a folder in its place)
constexpr int kPlainFileUnreadable = 2;  // a file is there but could not be opened or read
// Reads the whole file at path into bytes (left empty unless it was read).
// Only a file that does not exist is "missing"; a file the player may not
// read, or one whose reading fails, is "unreadable" (PlainFileError says why).
int ReadPlainFile(const char* path, std::string& bytes);
// ReplaceFileDurably's result when the new file took the name but the folder
// could not be flushed: the save is made, only a power cut could undo it.
constexpr int kPlainFileNotFlushed = 1;
// Replaces the file at path with the bytes so that a power cut leaves either
// the old file or the new one whole: they are written to path + ".tmp",
// flushed to disk, renamed over path, and the folder is flushed. 0; or
// kPlainFileNotFlushed (above); or -1 when the file was not replaced (the
// old file is then as it was, and a ".tmp" file this call made is removed).
int ReplaceFileDurably(const char* path, const char* bytes, std::size_t size);
// Moves the file at path to path + suffix, or when that name is taken to
// path + suffix + ".1", ".2", ... up to ".999", never replacing a file. A
// rename: it needs no right to read the file. Returns the number used (0 for
// no number), or -1 when it could not be moved. folderFlushed (when given)
// is set to 1 when the move is also on the disk, 0 when the folder could not
// be flushed afterwards (the file is moved all the same).
int SetFileAside(const char* path, const char* suffix, int* folderFlushed = nullptr);
// The system's error number (errno) behind the last plain-file operation
// that failed or could not flush; 0 after one that fully succeeded.
int PlainFileError();
// Writes one line to stderr, for the player who started the game from a
// terminal. The message is CP932 bytes.
int WriteConsoleLine(const char* message);

// --- Errors ------------------------------------------------------------------
// Tells the player why the game cannot start: on stderr, and in a message box
// when a display is available. The message is CP932 bytes.
int ShowErrorMessage(const char* message);

}  // namespace kit
