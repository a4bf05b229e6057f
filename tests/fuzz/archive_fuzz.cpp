// Fuzzes the archive reader: any bytes opened as a data archive under a fixed
// key, every entry it lists read, and a few names asked for that it may not
// have. Besides the sanitizers, it checks that no entry read is larger than a
// data file may be.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/files/archive_reader.h"
#include "platform/files/regular_file.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The seeds in tests/fuzz/archive_corpus are packed under this key.
constexpr char kFuzzKey[] = "fuzzedarchive";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto archive = kit::detail::DataArchive::OpenBytes({data, data + size}, kFuzzKey, "fuzz.dat");
  Check(archive->Usable() || archive->EntryCount() == 0);
  for (const std::string& name : archive->EntryNames()) {
    Check(kit::detail::IsValidEntryName(name));
    const auto bytes = archive->Read(name);
    Check(!bytes || bytes->size() <= kit::detail::kMaxDataFileBytes);
  }
  for (const char* name : {"charaData.csv", "graphic/title1.png", "", "../x", "a/"}) {
    const auto bytes = archive->Read(name);
    Check(!bytes || bytes->size() <= kit::detail::kMaxDataFileBytes);
  }
  return 0;
}
