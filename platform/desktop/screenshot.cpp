#include "platform/desktop/screenshot.h"

#include <SDL_image.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_state.h"
#include "platform/session.h"

namespace kit::detail {
namespace {

constexpr std::string_view kPicturesKey = "XDG_PICTURES_DIR=";
// The confirming sound and the refusing one, the game's own effects, loaded
// on first use.
constexpr const char* kConfirmSound = "file/audio/se/po.mp3";
constexpr const char* kRefuseSound = "file/audio/se/pya.mp3";
// Screenshots of one second beyond this many are not taken.
constexpr int kMaxAttempts = 999;

// A shell word as user-dirs.dirs writes it: in double quotes with backslash
// escapes, or bare up to the first blank.
std::string ShellWord(std::string_view text) {
  std::string word;
  if (text.empty() || text.front() != '"') {
    for (char c : text) {
      if (c == ' ' || c == '\t' || c == '#') break;
      word += c;
    }
    return word;
  }
  for (std::size_t i = 1; i < text.size() && text[i] != '"'; ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    word += text[i];
  }
  return word;
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// An SDL stream that collects what is written to it in memory, so the
// picture is made whole before any of it goes to the disk.
SDL_RWops* MemoryWriter(std::vector<char>& bytes) {
  SDL_RWops* stream = SDL_AllocRW();
  if (stream == nullptr) return nullptr;
  stream->type = SDL_RWOPS_UNKNOWN;
  stream->hidden.unknown.data1 = &bytes;
  stream->size = [](SDL_RWops* self) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::vector<char>*>(self->hidden.unknown.data1)->size());
  };
  stream->seek = [](SDL_RWops* self, Sint64, int) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::vector<char>*>(self->hidden.unknown.data1)->size());
  };
  stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
    auto* out = static_cast<std::vector<char>*>(self->hidden.unknown.data1);
    const char* from = static_cast<const char*>(data);
    out->insert(out->end(), from, from + size * count);
    return count;
  };
  stream->close = [](SDL_RWops* self) -> int {
    SDL_FreeRW(self);
    return 0;
  };
  return stream;
}

}  // namespace

std::optional<std::string> PicturesFolderFromUserDirs(std::string_view text, const std::string& home) {
  std::optional<std::string> folder;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.starts_with(kPicturesKey)) continue;
    const std::string value = ShellWord(line.substr(kPicturesKey.size()));
    // Only a path below $HOME or an absolute one is valid; a later line
    // replaces an earlier one, as when the shell reads the file.
    for (std::string_view prefix : {"$HOME", "${HOME}"}) {
      const std::string_view rest = std::string_view(value).substr(std::min(prefix.size(), value.size()));
      if (value.starts_with(prefix) && (rest.empty() || rest.front() == '/') && !home.empty()) {
        folder = home + std::string(rest);
      }
    }
    if (value.starts_with('/')) folder = value;
  }
  return folder;
}

std::string ScreenshotFolder(const char* configHome, const char* home) {
  const std::string homeFolder = home != nullptr ? home : "";
  std::filesystem::path config;
  if (configHome != nullptr && configHome[0] == '/') {
    config = configHome;
  } else if (!homeFolder.empty()) {
    config = std::filesystem::path(homeFolder) / ".config";
  }
  if (!config.empty()) {
    if (auto folder = PicturesFolderFromUserDirs(ReadWholeFile(config / "user-dirs.dirs"), homeFolder)) {
      return *folder;
    }
  }
  if (homeFolder.empty()) return {};
  return (std::filesystem::path(homeFolder) / "Pictures").string();
}

std::string ScreenshotFileName(const std::string& caption, const std::tm& time, int attempt) {
  std::string name;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    const auto c = static_cast<unsigned char>(caption[i]);
    // The caption is CP932: a double-byte character, whose second byte may
    // look like a letter, becomes one '-'.
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ++i;
    name += c < 0x80 && std::isalnum(c) != 0 ? static_cast<char>(std::tolower(c)) : '-';
  }
  if (name.empty()) name = "screenshot";
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "-%Y-%m-%d-%H-%M-%S", &time);
  name += stamp;
  if (attempt > 1) {
    name += '-';
    name += std::to_string(attempt);
  }
  return name + ".png";
}

std::string SaveScreenshot(SDL_Surface* frame, const std::string& folder, const std::string& caption,
                           const std::tm& time) {
  if (frame == nullptr || folder.empty()) return {};
  std::vector<char> picture;
  SDL_RWops* stream = MemoryWriter(picture);
  if (stream == nullptr || IMG_SavePNG_RW(frame, stream, 1) != 0 || picture.empty()) return {};
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    const std::string path =
        (std::filesystem::path(folder) / ScreenshotFileName(caption, time, attempt)).string();
    // A file of that name, even one made a moment ago by someone else, is
    // never written over.
    const int error = WriteNewFile(path, picture.data(), picture.size());
    if (error == EEXIST) continue;
    return error == 0 ? path : std::string();
  }
  return {};
}

bool TakeScreenshot() {
  Session& session = CurrentSession();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string folder = ScreenshotFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  const bool saved = !SaveScreenshot(session.backBufferView, folder, Kit().settings.caption, local).empty();
  // A picture that could not be saved must not sound like one.
  int& sound = saved ? session.screenshotSound : session.screenshotFailedSound;
  if (sound == 0) sound = LoadSound(saved ? kConfirmSound : kRefuseSound, 1, -1);
  PlaySound(sound, kPlayBackground, 1);
  return saved;
}

}  // namespace kit::detail
