#include "platform/files/archive_writer.h"

#include <zip.h>

namespace kit::detail {
namespace {

// Every entry carries the same time, so packing the same files twice gives
// archives that differ only in their random encryption salts.
constexpr time_t kEntryTime = 1577836800;  // 2020-01-01 00:00:00 UTC

}  // namespace

bool ArchiveEncryptionAvailable() { return zip_encryption_method_supported(ZIP_EM_AES_256, 1) != 0; }

std::string WriteDataArchive(const std::string& path, const std::vector<ArchiveEntry>& entries,
                             const std::string& key, bool deflate) {
  if (!ArchiveEncryptionAvailable()) return "this zip library cannot encrypt with AES-256";
  int errorCode = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
  if (zip == nullptr) {
    zip_error_t error;
    zip_error_init_with_code(&error, errorCode);
    std::string what = zip_error_strerror(&error);
    zip_error_fini(&error);
    return "cannot create " + path + ": " + what;
  }
  auto fail = [zip](const std::string& what) {
    std::string message = what + ": " + zip_strerror(zip);
    zip_discard(zip);
    return message;
  };
  for (const ArchiveEntry& entry : entries) {
    zip_source_t* source = zip_source_buffer(zip, entry.bytes.data(), entry.bytes.size(), 0);
    if (source == nullptr) return fail("cannot add an entry");
    // CP437 here means "raw bytes, no UTF-8 flag": the CP932 names are stored
    // exactly as the game asks for them.
    const zip_int64_t index = zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_CP437);
    if (index < 0) {
      zip_source_free(source);
      return fail("cannot add an entry");
    }
    const auto at = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(zip, at, deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, deflate ? 9 : 0) != 0 ||
        zip_file_set_encryption(zip, at, ZIP_EM_AES_256, key.c_str()) != 0 ||
        zip_file_set_mtime(zip, at, kEntryTime, 0) != 0) {
      return fail("cannot set up an entry");
    }
  }
  // The entries' bytes are read here, while `entries` is still alive.
  if (zip_close(zip) != 0) return fail("cannot write " + path);
  return {};
}

}  // namespace kit::detail
