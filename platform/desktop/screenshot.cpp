#include "platform/desktop/screenshot.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/kit.h"
#include "platform/kit_state.h"
#include "platform/session.h"

namespace kit::detail {
namespace {

constexpr std::string_view kPicturesKey = "XDG_PICTURES_DIR=";
// The confirming sound, one of the game's own effects, loaded on first use.
constexpr const char* kConfirmSound = "file/audio/se/po.mp3";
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
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name + ".png";
}

std::string SaveScreenshot(SDL_Surface* frame, const std::string& folder, const std::string& caption,
                           const std::tm& time) {
  if (frame == nullptr || folder.empty()) return {};
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    const std::string path =
        (std::filesystem::path(folder) / ScreenshotFileName(caption, time, attempt)).string();
    // O_EXCL: a file of that name, even one made a moment ago by someone
    // else, is never written over.
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0) {
      if (errno == EEXIST) continue;
      return {};
    }
    FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
      close(descriptor);
      unlink(path.c_str());
      return {};
    }
    SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
    if (stream == nullptr) {
      std::fclose(file);
      unlink(path.c_str());
      return {};
    }
    if (IMG_SavePNG_RW(frame, stream, 1) != 0) {
      unlink(path.c_str());
      return {};
    }
    return path;
  }
  return {};
}

void TakeScreenshot() {
  Session& session = CurrentSession();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string folder = ScreenshotFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (SaveScreenshot(session.backBufferView, folder, Kit().settings.caption, local).empty()) return;
  if (session.screenshotSound == 0) session.screenshotSound = LoadSound(kConfirmSound, 1, -1);
  PlaySound(session.screenshotSound, kPlayBackground, 1);
}

}  // namespace kit::detail
