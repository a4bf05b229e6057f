#include "platform/files/archive_reader.h"

#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/files/archive_prefetch.h"
#include "platform/files/regular_file.h"
#include "platform/files/winzip_aes.h"
#include "platform/text/cp932.h"

namespace kit::detail {
namespace {

constexpr std::uint32_t kEndRecordSignature = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kZip64EndRecordSignature = 0x06064b50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndRecordSize = 56;
// The zip library looks for an end record in the last 64 KB and 42 bytes of
// the archive, skipping the first 20 (room for a zip64 locator): a record may
// start up to 65,558 bytes before the end, one byte further than the 65,535
// bytes a comment may hold would allow.
constexpr std::size_t kEndRecordSearch = kEndRecordSize + 65536;
constexpr std::size_t kLongestEntryName = 1024;
// Room made at once for an entry's stated size; beyond it the bytes must
// arrive first.
constexpr std::size_t kTrustedReserve = 4u << 20;

std::uint64_t LittleEndian(const std::uint8_t* bytes, int count) {
  std::uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

// Entry names in messages: the CP932 bytes as the player's terminal shows them.
std::string Shown(std::string_view cp932) { return Cp932ToUtf8(cp932); }

// A zip source reading `stream`, which it takes over: nullptr, with the
// stream closed, when the zip library cannot make one.
zip_source_t* StreamSource(std::FILE* stream) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_filep_create(stream, 0, -1, &error);
  zip_error_fini(&error);
  if (source == nullptr) std::fclose(stream);
  return source;
}

// Reads `count` bytes at `offset` through an opened zip source.
bool ReadFromSource(zip_source_t* source, std::uint64_t offset, std::uint8_t* out, std::size_t count) {
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<zip_int64_t>::max()) ||
      zip_source_seek(source, static_cast<zip_int64_t>(offset), SEEK_SET) != 0) {
    return false;
  }
  std::size_t filled = 0;
  while (filled < count) {
    const zip_int64_t got = zip_source_read(source, out + filled, count - filled);
    if (got <= 0) return false;
    filled += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

std::optional<std::uint64_t> AnnouncedEntryCount(std::uint64_t size, const ArchiveByteReader& readAt) {
  if (size < kEndRecordSize) return std::nullopt;
  const std::uint64_t tailSize = std::min<std::uint64_t>(size, kEndRecordSearch);
  std::vector<std::uint8_t> tail(static_cast<std::size_t>(tailSize));
  const std::uint64_t tailStart = size - tailSize;
  if (!readAt(tailStart, tail.data(), tail.size())) return std::nullopt;
  // Every place that looks like an end record counts: the zip library may
  // try any of them.
  std::optional<std::uint64_t> most;
  for (std::size_t at = tail.size() - kEndRecordSize + 1; at-- > 0;) {
    if (LittleEndian(&tail[at], 4) != kEndRecordSignature) continue;
    std::uint64_t count = std::max(LittleEndian(&tail[at + 8], 2), LittleEndian(&tail[at + 10], 2));
    const std::uint64_t recordOffset = tailStart + at;
    if (recordOffset >= kZip64LocatorSize) {
      std::uint8_t locator[kZip64LocatorSize];
      if (readAt(recordOffset - kZip64LocatorSize, locator, sizeof locator) &&
          LittleEndian(locator, 4) == kZip64LocatorSignature) {
        const std::uint64_t zip64Offset = LittleEndian(locator + 8, 8);
        std::uint8_t record[kZip64EndRecordSize];
        if (zip64Offset <= size - std::min<std::uint64_t>(size, kZip64EndRecordSize) &&
            readAt(zip64Offset, record, sizeof record) &&
            LittleEndian(record, 4) == kZip64EndRecordSignature) {
          count = std::max({count, LittleEndian(record + 24, 8), LittleEndian(record + 32, 8)});
        }
      }
    }
    most = std::max(most.value_or(0), count);
  }
  return most;
}

struct ArchiveKeyring::Kept {
  std::array<std::uint8_t, kWinZipAesSaltBytes> salt;
  WinZipAesKeys keys;
};

ArchiveKeyring::ArchiveKeyring(const std::string& key) : password_(std::make_unique<HmacSha1Key>(key)) {}

ArchiveKeyring::~ArchiveKeyring() = default;

WinZipAesKeys ArchiveKeyring::KeysFor(std::uint64_t index, const std::uint8_t* salt) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = kept_.find(index);
    if (found != kept_.end() && std::equal(found->second.salt.begin(), found->second.salt.end(), salt)) {
      return found->second.keys;
    }
  }
  // Derived outside the lock: two threads rarely want the same entry, and
  // when they do both get the same keys.
  Kept kept;
  std::copy_n(salt, kWinZipAesSaltBytes, kept.salt.begin());
  kept.keys = DeriveWinZipAes256Keys(*password_, salt);
  const std::lock_guard<std::mutex> lock(mutex_);
  kept_.insert_or_assign(index, kept);
  return kept.keys;
}

DataArchive::DataArchive(std::string name, std::string key)
    : name_(std::move(name)), key_(std::move(key)), keyring_(std::make_shared<ArchiveKeyring>(key_)) {}

bool IsValidEntryName(std::string_view name) {
  if (name.empty() || name.size() > kLongestEntryName || name.front() == '/' || name.back() == '/')
    return false;
  std::size_t folderStart = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/') {
      const std::string_view folder = name.substr(folderStart, i - folderStart);
      if (folder.empty() || folder == "." || folder == "..") return false;
      folderStart = i + 1;
      continue;
    }
    const auto byte = static_cast<unsigned char>(name[i]);
    if (IsCp932LeadByte(byte)) {
      if (i + 1 >= name.size()) return false;  // a lead byte without its partner
      const auto partner = static_cast<unsigned char>(name[i + 1]);
      if (partner < 0x40 || partner == 0x7F || partner > 0xFC) return false;
      ++i;
      continue;
    }
    if (byte < 0x20 || byte == 0x7F || byte == '\\' || byte == ':') return false;
  }
  return true;
}

std::unique_ptr<DataArchive> DataArchive::OpenFile(const std::string& path, const std::string& key) {
  std::unique_ptr<DataArchive> archive(new DataArchive(path, key));
  const OpenedRegularFile file = OpenRegularFile(path, kMaxArchiveBytes);
  if (file.descriptor < 0) return archive;  // already reported
  const int descriptor = file.descriptor;
  std::FILE* stream = ::fdopen(descriptor, "rb");
  if (stream == nullptr) {
    ::close(descriptor);
    archive->Refuse("cannot be read");
    return archive;
  }
  zip_source_t* source = StreamSource(stream);
  if (source == nullptr) {
    archive->Refuse("cannot be read");
    return archive;
  }
  archive->descriptor_ = descriptor;
  archive->archiveBytes_ = file.size;
  archive->Open(source);
  return archive;
}

std::unique_ptr<DataArchive> DataArchive::OpenBytes(std::vector<std::uint8_t> bytes, const std::string& key,
                                                    const std::string& name) {
  std::unique_ptr<DataArchive> archive(new DataArchive(name, key));
  if (bytes.size() > kMaxArchiveBytes) {
    archive->Refuse("too large");
    return archive;
  }
  archive->bytes_ = std::move(bytes);
  archive->archiveBytes_ = archive->bytes_.size();
  const std::vector<std::uint8_t>& held = archive->bytes_;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(held.data(), held.size(), 0, &error);
  zip_error_fini(&error);
  if (source == nullptr) {
    archive->Refuse("cannot be read");
    return archive;
  }
  archive->Open(source);
  return archive;
}

DataArchive::~DataArchive() {
  // The workers read the archive's bytes and descriptor: they stop first.
  prefetch_.reset();
  if (zip_ != nullptr) zip_discard(zip_);
}

void DataArchive::Refuse(const std::string& reason) {
  prefetch_.reset();
  if (zip_ != nullptr) zip_discard(zip_);
  zip_ = nullptr;
  descriptor_ = -1;
  entries_.clear();
  ReportRefusedDataFile(name_, reason);
}

void DataArchive::RefuseEntry(std::string_view entryName, const std::string& reason) {
  ReportRefusedDataFile(name_, "entry " + Shown(entryName) + ": " + reason);
}

void DataArchive::Open(zip_source_t* source) {
  // The entry count is learnt here, before the zip library is given the
  // archive: it builds a record for every entry an end record announces
  // before anything else can be checked.
  std::optional<std::uint64_t> announced;
  if (zip_source_open(source) == 0) {
    announced = AnnouncedEntryCount(archiveBytes_,
                                    [source](std::uint64_t offset, std::uint8_t* out, std::size_t count) {
                                      return ReadFromSource(source, offset, out, count);
                                    });
    zip_source_close(source);
  }
  if (announced.value_or(0) > kMaxArchiveEntries) {
    zip_source_free(source);
    Refuse("announces more entries than an archive may hold");
    return;
  }
  announcedEntries_ = announced.value_or(0);
  zip_error_t error;
  zip_error_init(&error);
  // The consistency check compares every entry's local header with the
  // directory, so an entry whose offset or size points elsewhere is caught
  // before anything is read.
  zip_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (zip_ == nullptr) {
    zip_source_free(source);
    const std::string what = zip_error_strerror(&error);
    zip_error_fini(&error);
    Refuse("not a readable data archive (" + what + ")");
    return;
  }
  zip_error_fini(&error);
  ListEntries();
  if (zip_ != nullptr) CheckKey();
  StartPrefetch();
}

void DataArchive::ListEntries() {
  // The library's count only walks the directory it built from one of the
  // end records counted before, so it is never more than they announce; a
  // library that looked for its end record elsewhere would be caught here.
  const zip_int64_t count = zip_get_num_entries(zip_, 0);
  if (count < 0 || static_cast<std::uint64_t>(count) > announcedEntries_) {
    Refuse("holds more entries than its end records announce");
    return;
  }
  for (zip_int64_t index = 0; index < count; ++index) {
    const auto at = static_cast<zip_uint64_t>(index);
    const char* rawName = zip_get_name(zip_, at, ZIP_FL_ENC_RAW);
    if (rawName == nullptr) continue;
    const std::string name = rawName;
    if (!name.empty() && name.back() == '/') continue;  // a folder of its own
    if (!IsValidEntryName(name)) {
      RefuseEntry(name, "not a valid name");
      continue;
    }
    zip_stat_t status;
    if (zip_stat_index(zip_, at, ZIP_FL_ENC_RAW, &status) != 0 ||
        (status.valid & ZIP_STAT_ENCRYPTION_METHOD) == 0 || status.encryption_method != ZIP_EM_AES_256) {
      // Only entries made with the key belong to the game.
      RefuseEntry(name, "not encrypted with the archive key's method");
      continue;
    }
    entries_.emplace(name, at);  // the first of two equal names serves
  }
}

namespace {

// The zip library's own words for one of its error codes, so that a
// refusal reads the same whichever of the two readers below met it.
std::string LibraryMessage(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string message = zip_error_strerror(&error);
  zip_error_fini(&error);
  return message;
}

// Reads exactly `count` bytes from `file`; what zip_fread returned last
// when it gives fewer (0 at the end, -1 on an error).
zip_int64_t ReadExactly(zip_file_t* file, std::uint8_t* out, std::uint64_t count) {
  std::uint64_t filled = 0;
  while (filled < count) {
    const zip_int64_t got = zip_fread(file, out + filled, count - filled);
    if (got <= 0) return got;
    filled += static_cast<std::uint64_t>(got);
  }
  return static_cast<zip_int64_t>(filled);
}

// How reading a stored entry's own bytes ended.
struct StoredRead {
  enum class Result { kRead, kNotOpened, kWrongCheck, kLonger, kDamaged } result;
  std::string detail;  // the zip library's words for what failed, if any
};

// Reads the stored (not compressed) AES-256 entry at `index` as the bytes
// the archive holds and deciphers them itself, with all the checks the zip
// library's reader makes, in its order: the password check value, the
// authentication code, then the checksum (when the entry has one) and the
// size. `content` receives the content and makes it checked against the
// stated size (a content longer than stated is refused before anything is
// read); without it the content is checked piece by piece, keeping nothing,
// and may be longer than stated.
//
// The zip library's raw read (ZIP_FL_ENCRYPTED) serves the stored bytes
// after checking the entry's local header, and checks a checksum only once
// a read reaches past their end; they are read exactly to their end, so
// the checksum, which is the content's and not the stored bytes', is
// compared here instead.
StoredRead ReadStoredEntry(zip_t* zip, zip_uint64_t index, const zip_stat_t& status, ArchiveKeyring& keyring,
                           std::vector<std::uint8_t>* content) {
  using Result = StoredRead::Result;
  if ((status.valid & ZIP_STAT_COMP_SIZE) == 0 || status.comp_size < kWinZipAesOverheadBytes) {
    return {Result::kNotOpened, LibraryMessage(ZIP_ER_OPNOTSUPP)};
  }
  const std::uint64_t contentSize = status.comp_size - kWinZipAesOverheadBytes;
  const std::uint64_t statedSize = status.size;
  if (content != nullptr && contentSize > statedSize) return {Result::kLonger, {}};
  zip_file_t* file = zip_fopen_index(zip, index, ZIP_FL_ENCRYPTED);
  if (file == nullptr) return {Result::kNotOpened, zip_strerror(zip)};
  auto failed = [file](Result result, zip_int64_t got) {
    StoredRead outcome{result, got < 0 ? zip_error_strerror(zip_file_get_error(file)) : LibraryMessage(ZIP_ER_EOF)};
    zip_fclose(file);
    return outcome;
  };
  std::uint8_t header[kWinZipAesSaltBytes + kWinZipAesCheckBytes];
  if (const zip_int64_t got = ReadExactly(file, header, sizeof header); got != sizeof header) {
    return failed(Result::kNotOpened, got);
  }
  const WinZipAesKeys keys = keyring.KeysFor(index, header);
  if (!std::equal(keys.check.begin(), keys.check.end(), header + kWinZipAesSaltBytes)) {
    zip_fclose(file);
    return {Result::kWrongCheck, {}};
  }
  WinZipAesDecipher decipher(keys);
  if (!decipher.Ready()) {
    zip_fclose(file);
    return {Result::kNotOpened, LibraryMessage(ZIP_ER_MEMORY)};
  }
  // The content grows as it arrives, in pieces, so a stated size (at most
  // the largest data file) is never taken on trust.
  constexpr std::uint64_t kPiece = 65536;
  std::vector<std::uint8_t> scratch;
  if (content != nullptr) {
    content->clear();
    content->reserve(static_cast<std::size_t>(std::min<std::uint64_t>(contentSize, kTrustedReserve)));
  } else {
    scratch.resize(kPiece);
  }
  uLong checksum = crc32(0, nullptr, 0);
  for (std::uint64_t done = 0; done < contentSize;) {
    const std::uint64_t piece = std::min(kPiece, contentSize - done);
    std::uint8_t* at = scratch.data();
    if (content != nullptr) {
      content->resize(static_cast<std::size_t>(done + piece));
      at = content->data() + done;
    }
    if (const zip_int64_t got = ReadExactly(file, at, piece); got != static_cast<zip_int64_t>(piece)) {
      return failed(Result::kDamaged, got);
    }
    if (!decipher.Decipher(at, static_cast<std::size_t>(piece))) {
      zip_fclose(file);
      return {Result::kDamaged, LibraryMessage(ZIP_ER_INTERNAL)};
    }
    checksum = crc32_z(checksum, at, static_cast<z_size_t>(piece));
    done += piece;
  }
  std::uint8_t storedCode[kWinZipAesCodeBytes];
  if (const zip_int64_t got = ReadExactly(file, storedCode, sizeof storedCode); got != sizeof storedCode) {
    return failed(Result::kDamaged, got);
  }
  zip_fclose(file);
  if (!decipher.CodeMatches(storedCode)) return {Result::kDamaged, LibraryMessage(ZIP_ER_CRC)};
  if ((status.valid & ZIP_STAT_CRC) != 0 && checksum != status.crc) {
    return {Result::kDamaged, LibraryMessage(ZIP_ER_CRC)};
  }
  if (contentSize < statedSize) return {Result::kDamaged, LibraryMessage(ZIP_ER_INCONS)};
  return {Result::kRead, {}};
}

// Whether the entry is one ReadStoredEntry reads: stored, AES-256. Others
// (deflated by another tool) go through the zip library's own reader.
bool IsStoredAesEntry(const zip_stat_t& status) {
  return (status.valid & ZIP_STAT_COMP_METHOD) != 0 && status.comp_method == ZIP_CM_STORE &&
         (status.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && status.encryption_method == ZIP_EM_AES_256;
}

// Whether the entry at `index` opens under the key and its authentication
// code matches when it is read to its end. Opening checks only a two-byte
// password check value, which one wrong key in 65,536 passes; the code
// cannot be passed by chance. Reads in small pieces, keeping nothing.
enum class KeyCheck { kConfirmed, kWrongKey, kNotAuthentic };
KeyCheck CheckKeyOnEntry(zip_t* zip, zip_uint64_t index, const std::string& key, ArchiveKeyring& keyring) {
  zip_stat_t status;
  if (zip_stat_index(zip, index, 0, &status) == 0 && IsStoredAesEntry(status)) {
    switch (ReadStoredEntry(zip, index, status, keyring, nullptr).result) {
      case StoredRead::Result::kRead:
        return KeyCheck::kConfirmed;
      case StoredRead::Result::kWrongCheck:
        return KeyCheck::kWrongKey;
      default:
        return KeyCheck::kNotAuthentic;
    }
  }
  zip_file_t* file = zip_fopen_index_encrypted(zip, index, 0, key.c_str());
  if (file == nullptr) {
    const int code = zip_error_code_zip(zip_get_error(zip));
    return code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD ? KeyCheck::kWrongKey
                                                                 : KeyCheck::kNotAuthentic;
  }
  std::uint64_t left = kMaxDataFileBytes + 1;
  if (zip_stat_index(zip, index, 0, &status) == 0 && (status.valid & ZIP_STAT_SIZE) != 0) {
    left = std::min<std::uint64_t>(status.size, kMaxDataFileBytes) + 1;
  }
  std::uint8_t chunk[65536];
  zip_int64_t got = 1;
  while (left > 0 && (got = zip_fread(file, chunk, std::min<std::uint64_t>(sizeof chunk, left))) > 0) {
    left -= static_cast<std::uint64_t>(got);
  }
  zip_fclose(file);
  return got < 0 ? KeyCheck::kNotAuthentic : KeyCheck::kConfirmed;
}

}  // namespace

void DataArchive::CheckKey() {
  if (entries_.empty()) return;
  // The lowest index gives the same entry on every run.
  auto first = entries_.begin();
  for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
    if (entry->second < first->second) first = entry;
  }
  switch (CheckKeyOnEntry(zip_, first->second, key_, *keyring_)) {
    case KeyCheck::kConfirmed:
      return;
    case KeyCheck::kWrongKey:
      Refuse(
          "the archive's key does not match this build (packed with another key); nothing is read from it");
      return;
    case KeyCheck::kNotAuthentic:
      // A right key opens every entry and matches its code: the key is
      // wrong, or the first entry is damaged. Either way nothing in it can
      // be trusted.
      Refuse("its first entry " + Shown(first->first) +
             " does not match its authentication code under this build's key: packed with another key, or "
             "damaged; nothing is read from it");
      return;
  }
}

std::vector<std::string> DataArchive::EntryNames() const {
  std::vector<std::string> names;
  for (const auto& [name, index] : entries_) names.push_back(name);
  return names;
}

namespace {

const char* const kChangedOrDamaged =
    "cannot be opened: the archive changed on disk since the game opened it, or is damaged";

// A stored AES-256 entry's bytes, read and deciphered by ReadStoredEntry.
EntryOutcome DecryptStoredEntry(zip_t* zip, zip_uint64_t index, const zip_stat_t& status,
                                ArchiveKeyring& keyring) {
  std::vector<std::uint8_t> bytes;
  StoredRead read = ReadStoredEntry(zip, index, status, keyring, &bytes);
  switch (read.result) {
    case StoredRead::Result::kRead:
      return {std::move(bytes), {}};
    case StoredRead::Result::kWrongCheck:
      // The key was confirmed when the archive was opened: an entry that
      // now fails its key check means the file changed on disk since, or is
      // damaged there.
      return {std::nullopt, kChangedOrDamaged};
    case StoredRead::Result::kNotOpened:
      return {std::nullopt, std::string(kChangedOrDamaged) + " (" + read.detail + ")"};
    case StoredRead::Result::kLonger:
      return {std::nullopt, "inflates beyond its stated size"};
    case StoredRead::Result::kDamaged:
      break;
  }
  return {std::nullopt, "damaged, or the archive changed on disk since the game opened it (" + read.detail + ")"};
}

// One entry's bytes through `zip`, checked against everything the entry
// claims. Reports nothing, so a worker thread may call it.
EntryOutcome DecryptEntry(zip_t* zip, zip_uint64_t index, const std::string& key, ArchiveKeyring& keyring) {
  zip_stat_t status;
  if (zip_stat_index(zip, index, 0, &status) != 0 || (status.valid & ZIP_STAT_SIZE) == 0) {
    return {std::nullopt, "no size"};
  }
  if (status.size > kMaxDataFileBytes) {
    return {std::nullopt, "larger than " + std::to_string(kMaxDataFileBytes >> 20) + " MB"};
  }
  if (IsStoredAesEntry(status)) return DecryptStoredEntry(zip, index, status, keyring);
  zip_file_t* file = zip_fopen_index_encrypted(zip, index, 0, key.c_str());
  if (file == nullptr) {
    const int code = zip_error_code_zip(zip_get_error(zip));
    std::string reason = kChangedOrDamaged;
    if (code != ZIP_ER_WRONGPASSWD) reason += std::string(" (") + zip_strerror(zip) + ")";
    return {std::nullopt, reason};
  }
  // The stated size is only a claim: the bytes grow as they arrive, so a
  // small entry claiming 64 MB costs no 64 MB.
  const auto statedSize = static_cast<std::size_t>(status.size);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(std::min<std::size_t>(statedSize, kTrustedReserve));
  std::uint8_t chunk[65536];
  zip_int64_t got = 1;
  while (bytes.size() < statedSize) {
    got = zip_fread(file, chunk, std::min(sizeof chunk, statedSize - bytes.size()));
    if (got <= 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  const std::size_t filled = bytes.size();
  // One byte more than the stated size means the entry inflates beyond it;
  // reading to the end also lets the library check the authentication code
  // and the checksum.
  std::uint8_t extra;
  const zip_int64_t beyond = got > 0 ? zip_fread(file, &extra, 1) : got;
  const std::string fileError = zip_error_strerror(zip_file_get_error(file));
  zip_fclose(file);
  if (got < 0 || beyond < 0) {
    return {std::nullopt,
            "damaged, or the archive changed on disk since the game opened it (" + fileError + ")"};
  }
  if (filled < statedSize) return {std::nullopt, "shorter than its stated size"};
  if (beyond > 0) return {std::nullopt, "inflates beyond its stated size"};
  return {std::move(bytes), {}};
}

// A read-only handle on `source`, which it takes over; nullptr (and the
// source freed) when the archive cannot be opened.
zip_t* OpenHandle(zip_source_t* source) {
  zip_error_t error;
  zip_error_init(&error);
  zip_t* handle = zip_open_from_source(source, ZIP_RDONLY, &error);
  zip_error_fini(&error);
  if (handle == nullptr) zip_source_free(source);
  return handle;
}

}  // namespace

void DataArchive::StartPrefetch() {
  if (zip_ == nullptr || entries_.empty()) return;
  std::vector<ArchivePrefetch::Entry> order;
  order.reserve(entries_.size());
  for (const auto& [name, index] : entries_) {
    // What inflating it may cost: its stated size, up to the largest entry
    // the kit reads (a larger one is refused before it is inflated).
    zip_stat_t status;
    std::uint64_t stated = 0;
    if (zip_stat_index(zip_, index, 0, &status) == 0 && (status.valid & ZIP_STAT_SIZE) != 0) {
      stated = std::min<std::uint64_t>(status.size, kMaxDataFileBytes);
    }
    order.push_back({index, name, stated});
  }
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
  ArchivePrefetch::HandleOpener openHandle;
  if (descriptor_ >= 0) {
    // The same file again through the descriptor, with an offset of its own:
    // a rename or replacement of the path meanwhile changes nothing.
    openHandle = [path = "/proc/self/fd/" + std::to_string(descriptor_)]() -> zip_t* {
      std::FILE* stream = std::fopen(path.c_str(), "rbe");
      if (stream == nullptr) return nullptr;
      zip_source_t* source = StreamSource(stream);
      return source != nullptr ? OpenHandle(source) : nullptr;
    };
  } else {
    openHandle = [this]() -> zip_t* {
      zip_error_t error;
      zip_error_init(&error);
      zip_source_t* source = zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &error);
      zip_error_fini(&error);
      return source != nullptr ? OpenHandle(source) : nullptr;
    };
  }
  // The bytes waiting to be read stay within the archive's own size.
  const std::uint64_t budget = std::max<std::uint64_t>(archiveBytes_, 1);
  prefetch_ = std::make_unique<ArchivePrefetch>(
      std::move(order), std::move(openHandle),
      [key = key_, keyring = keyring_](zip_t* handle, std::uint64_t index) {
        return DecryptEntry(handle, index, key, *keyring);
      },
      ArchivePrefetch::SpareCores(), budget);
}

std::optional<std::vector<std::uint8_t>> DataArchive::Read(std::string_view entryName) {
  if (zip_ == nullptr) return std::nullopt;
  const auto found = entries_.find(std::string(entryName));
  if (found == entries_.end()) return std::nullopt;
  std::optional<EntryOutcome> outcome;
  if (prefetch_ != nullptr) outcome = prefetch_->Take(found->second);
  if (!outcome) outcome = DecryptEntry(zip_, found->second, key_, *keyring_);
  if (!outcome->bytes) RefuseEntry(entryName, outcome->refusal);
  return std::move(outcome->bytes);
}

}  // namespace kit::detail
