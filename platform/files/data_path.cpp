/*
 * Cuts a path into parts that each hold one name in both encodings, so a single list can give a
 * file system path for the leading folders and an entry name for the rest. AbsoluteDataPath passes
 * the names through AddPart in order, the working directory's first for a relative path, and
 * AddPart settles "." and ".." as they come.
 */
#include "platform/files/data_path.h"

#include "platform/text/cp932.h"

namespace kit::detail {
namespace {

void AddPart(std::vector<DataPathPart>& parts, std::string fileSystem, std::string cp932) {
  if (cp932.empty() || cp932 == ".") return;
  if (cp932 == "..") {
    // This can climb out of the working directory: "/a/b" with "../c" gives a, c.
    if (!parts.empty()) parts.pop_back();
    return;
  }
  parts.push_back({std::move(fileSystem), std::move(cp932)});
}

}  // namespace

std::vector<DataPathPart> AbsoluteDataPath(std::string_view cp932Path, std::string_view workingDirectory) {
  std::vector<DataPathPart> parts;
  const bool absolute = !cp932Path.empty() && (cp932Path.front() == '/' || cp932Path.front() == '\\');
  if (!absolute) {
    // The working directory's names are UTF-8 already.
    std::size_t start = 0;
    // Goes one step past the end so the last name, with no '/' behind it, is added too.
    for (std::size_t i = 0; i <= workingDirectory.size(); ++i) {
      if (i < workingDirectory.size() && workingDirectory[i] != '/') continue;
      const std::string name(workingDirectory.substr(start, i - start));
      AddPart(parts, name, Utf8ToCp932(name));
      start = i + 1;
    }
  }
  std::string current;
  for (std::size_t i = 0; i < cp932Path.size(); ++i) {
    const auto byte = static_cast<unsigned char>(cp932Path[i]);
    // A lead byte that ends the path has no partner and is kept as a single byte.
    if (IsCp932LeadByte(byte) && i + 1 < cp932Path.size()) {
      current += cp932Path.substr(i, 2);
      ++i;
      continue;
    }
    if (byte == '/' || byte == '\\') {
      AddPart(parts, Cp932ToUtf8(current), current);
      current.clear();
      continue;
    }
    current += static_cast<char>(byte);
  }
  // After a trailing separator this is empty and AddPart drops it.
  AddPart(parts, Cp932ToUtf8(current), current);
  return parts;
}

std::string JoinFileSystemPath(const std::vector<DataPathPart>& parts, std::size_t count) {
  std::string path;
  for (std::size_t i = 0; i < count && i < parts.size(); ++i) path += "/" + parts[i].fileSystem;
  return path.empty() ? "/" : path;
}

std::string JoinEntryName(const std::vector<DataPathPart>& parts, std::size_t skip) {
  std::string name;
  for (std::size_t i = skip; i < parts.size(); ++i) {
    if (!name.empty()) name += '/';
    name += parts[i].cp932;
  }
  return name;
}

}  // namespace kit::detail
