// Data archives in the browser build. The page serves the game's data as its
// preloaded data package (the loose "file" folder), and the archive reader
// would need libzip with an AES back end, which the page does not carry. The
// look-up for "file.dat" still runs as on the desktop: an archive found on
// the way is reported once and then serves nothing, as the desktop treats an
// archive it cannot open, so a package and an archive never mix.
#include <cstdio>
#include <utility>

#include "platform/files/archive_reader.h"

namespace kit::detail {

std::unique_ptr<DataArchive> DataArchive::OpenFile(const std::string& path, const std::string& key) {
  std::fprintf(stderr, "Velmaria: %s: data archives are not read in the browser; its files are missing.\n",
               path.c_str());
  return std::unique_ptr<DataArchive>(new DataArchive(path, key));
}

std::unique_ptr<DataArchive> DataArchive::OpenBytes(std::vector<std::uint8_t> /*bytes*/, const std::string& key,
                                                    const std::string& name) {
  return std::unique_ptr<DataArchive>(new DataArchive(name, key));
}

// No keys are derived for an archive that serves nothing.
DataArchive::DataArchive(std::string name, std::string key) : name_(std::move(name)), key_(std::move(key)) {}

DataArchive::~DataArchive() = default;

std::optional<std::vector<std::uint8_t>> DataArchive::Read(std::string_view /*entryName*/) { return std::nullopt; }

std::vector<std::string> DataArchive::EntryNames() const { return {}; }

// No archive decrypts ahead here, but the reader's type still names it.
ArchivePrefetch::~ArchivePrefetch() = default;

}  // namespace kit::detail
