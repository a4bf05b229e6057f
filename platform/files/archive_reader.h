// Reading one data archive: a zip file whose entries are encrypted with
// WinZip AES-256 under the archive key, named by the CP932 bytes of their
// paths below the archive's folder (see docs/archive.md).
//
// Every failure is clean: a foreign or damaged archive, a wrong key, an
// entry with a name that is not a plain relative path, an entry that is not
// encrypted, or one that inflates beyond its stated size is refused, and the
// entry counts as missing. Nothing is read outside the archive's bytes and
// no entry grows past kMaxDataFileBytes in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/files/archive_prefetch.h"

struct zip;
struct zip_source;

namespace kit::detail {

class HmacSha1Key;
struct WinZipAesKeys;

// The keys of an archive's entries, derived from the archive key and each
// entry's salt once per run and kept (a few dozen bytes an entry): a second
// read of an entry, or the key check's read of the first, costs no
// derivation. Shared by the game's thread and the decrypt-ahead workers.
class ArchiveKeyring {
 public:
  explicit ArchiveKeyring(const std::string& key);
  ~ArchiveKeyring();
  ArchiveKeyring(const ArchiveKeyring&) = delete;
  ArchiveKeyring& operator=(const ArchiveKeyring&) = delete;

  // The keys for the entry at `index` whose stored bytes begin with `salt`
  // (16 bytes): those kept when the entry was read before with the same salt
  // (a file changed on disk brings other salts), otherwise derived now.
  WinZipAesKeys KeysFor(std::uint64_t index, const std::uint8_t* salt);

 private:
  struct Kept;
  std::unique_ptr<HmacSha1Key> password_;
  std::mutex mutex_;
  std::unordered_map<std::uint64_t, Kept> kept_;
};

class DataArchive {
 public:
  // The archive in the regular file at `path` (UTF-8, also the name its
  // messages give). A path that is not a usable archive still gives an
  // archive, one without entries: a found archive hides the loose files.
  static std::unique_ptr<DataArchive> OpenFile(const std::string& path, const std::string& key);
  // The same from bytes in memory, for tests and fuzzing.
  static std::unique_ptr<DataArchive> OpenBytes(std::vector<std::uint8_t> bytes, const std::string& key,
                                                const std::string& name);
  ~DataArchive();
  DataArchive(const DataArchive&) = delete;
  DataArchive& operator=(const DataArchive&) = delete;

  // The bytes of the entry named by `entryName` (CP932, '/' between folders);
  // nothing when the archive has no such entry or the entry is refused.
  std::optional<std::vector<std::uint8_t>> Read(std::string_view entryName);

  // False when the archive could not be opened or its key is wrong.
  bool Usable() const { return zip_ != nullptr; }
  std::size_t EntryCount() const { return entries_.size(); }
  // Whether the archive has an entry of this name that it serves (one it
  // may still refuse when read).
  bool Serves(std::string_view entryName) const { return entries_.count(std::string(entryName)) != 0; }
  // The names of the entries the archive serves (CP932), in no order.
  std::vector<std::string> EntryNames() const;

 private:
  DataArchive(std::string name, std::string key);
  void Open(::zip_source* source);
  void ListEntries();
  void CheckKey();
  void Refuse(const std::string& reason);
  void RefuseEntry(std::string_view entryName, const std::string& reason);
  // Sets workers decrypting the entries ahead of the reads.
  void StartPrefetch();

  std::string name_;
  std::string key_;
  std::vector<std::uint8_t> bytes_;  // the archive itself when opened from memory
  ::zip* zip_ = nullptr;
  std::unordered_map<std::string, std::uint64_t> entries_;  // CP932 name to zip index
  int descriptor_ = -1;                 // of the archive's file, owned by zip_; -1 when from memory
  std::uint64_t archiveBytes_ = 0;      // the archive's size
  std::uint64_t announcedEntries_ = 0;  // by its end records (AnnouncedEntryCount)
  std::shared_ptr<ArchiveKeyring> keyring_;
  std::unique_ptr<ArchivePrefetch> prefetch_;
};

// Whether an entry name is a plain relative path: CP932 text without control
// bytes, folders separated by single '/', no "." or ".." folder, no
// backslash, no leading '/'.
bool IsValidEntryName(std::string_view name);

// The most entries an archive may announce.
constexpr std::uint64_t kMaxArchiveEntries = 65536;

// Where the entry count is learnt: the one reading of an archive's end record
// (and of the zip64 end record its locator points to), made when an archive
// is opened, before the zip library is given it. The library builds a 32-byte
// record for every entry an end record announces before anything can be
// checked, and tries every place in the archive's last 64 KB that looks like
// one; its only bound is the directory's size, so a crafted archive of a few
// hundred MB could make it build millions. An archive announcing more than
// kMaxArchiveEntries is refused here instead. Afterwards the library's own
// count (zip_get_num_entries) only walks the directory it built, and an
// archive where it is more than this figure is refused as well.
//
// Returns the most entries any of those places announces (for an archive the
// packer writes, with one end record and no comment, the number it holds);
// `readAt` fetches `count` bytes at an offset and says whether it could.
// Nothing when no end record is found.
using ArchiveByteReader = std::function<bool(std::uint64_t offset, std::uint8_t* out, std::size_t count)>;
std::optional<std::uint64_t> AnnouncedEntryCount(std::uint64_t size, const ArchiveByteReader& readAt);

}  // namespace kit::detail
