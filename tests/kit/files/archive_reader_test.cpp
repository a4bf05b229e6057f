// Reading archives: what the packer writes comes back byte for byte, under
// CP932 names; a wrong key, a damaged or foreign archive and an entry that
// lies about itself are refused cleanly, the entry counting as missing.
#include "platform/files/archive_reader.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "kit/files/archive_fixture.h"
#include "platform/files/regular_file.h"

namespace {

namespace fs = std::filesystem;
using kit::detail::ArchiveEntry;
using kit::detail::DataArchive;

using ArchiveReaderTest = ArchiveFolderTest;

std::uint32_t Get32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}
std::uint16_t Get16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  for (int i = 0; i < 2; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Where the parts of a one-entry archive written by the packer lie.
struct ZipLayout {
  std::size_t endRecord;
  std::size_t centralHeader;
  std::size_t localHeader;
  std::size_t data;  // the entry's stored bytes (salt, verifier, data, code)
  std::size_t dataSize;
};

ZipLayout LayoutOf(const std::vector<std::uint8_t>& zip) {
  ZipLayout layout{};
  for (std::size_t at = zip.size() - 22 + 1; at-- > 0;) {
    if (Get32(zip, at) == 0x06054b50) {
      layout.endRecord = at;
      break;
    }
  }
  layout.centralHeader = Get32(zip, layout.endRecord + 16);
  layout.localHeader = Get32(zip, layout.centralHeader + 42);
  layout.data =
      layout.localHeader + 30 + Get16(zip, layout.localHeader + 26) + Get16(zip, layout.localHeader + 28);
  layout.dataSize = Get32(zip, layout.centralHeader + 20);
  return layout;
}

std::vector<std::uint8_t> PackedBytes(const std::vector<ArchiveEntry>& entries, bool deflate = false) {
  const fs::path scratch = "scratch.zip";
  EXPECT_EQ(kit::detail::WriteDataArchive(scratch.string(), entries, kTestKey, deflate), "");
  std::ifstream in(scratch, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  fs::remove(scratch);
  return bytes;
}

std::vector<std::uint8_t> RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 engine(seed);
  std::vector<std::uint8_t> bytes(count);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(engine());
  return bytes;
}

TEST_F(ArchiveReaderTest, WhatIsPackedComesBackByteForByte) {
  const std::vector<ArchiveEntry> entries{
      {"empty.csv", {}},
      {"one.csv", Bytes("1")},
      {"graphic/noise.png", RandomBytes(70000, 7)},  // does not deflate
      {"stage/zeros.csv", std::vector<std::uint8_t>(200000, 0)},
  };
  for (bool deflate : {false, true}) {
    auto archive = DataArchive::OpenBytes(PackedBytes(entries, deflate), kTestKey, "test.dat");
    ASSERT_TRUE(archive->Usable());
    EXPECT_EQ(archive->EntryCount(), entries.size());
    for (const ArchiveEntry& entry : entries) {
      EXPECT_EQ(archive->Read(entry.name), entry.bytes) << entry.name << (deflate ? " deflated" : " stored");
    }
  }
}

TEST_F(ArchiveReaderTest, EntryNamesAreTheCp932BytesOfThePath) {
  // "ソ" is 0x83 0x5C in CP932: its second byte is the Windows separator and
  // must not cut the name.
  const std::string title = "graphic/title/タイトル01.png";
  const std::string so = "ソ/表.csv";
  WriteArchive("file.dat", {{title, "title"}, {so, "so"}});
  ASSERT_EQ(title.size(), std::string("graphic/title/").size() + 8 + 6);  // CP932: two bytes a character
  EXPECT_EQ(Served(("file/" + title).c_str()), "title");
  EXPECT_EQ(Served("file/ソ/表.csv"), "so");
  // Stored raw, without the zip's UTF-8 flag (bit 11 of the flags), so a
  // tool set to Shift-JIS shows the names.
  const auto zip = ReadBytes("file.dat");
  const ZipLayout layout = LayoutOf(zip);
  EXPECT_EQ(Get16(zip, layout.centralHeader + 8) & 0x0800, 0);
}

TEST_F(ArchiveReaderTest, AWrongKeyIsReportedOnceWithTheArchivesPath) {
  WriteArchive("file.dat", {{"charaData.csv", "packed"}, {"enemyData.csv", "packed"}}, kOtherKey);
  WriteLoose("file/charaData.csv", "plain");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Served("file/charaData.csv"), std::nullopt);
  EXPECT_EQ(Served("file/enemyData.csv"), std::nullopt);
  const std::string said = ::testing::internal::GetCapturedStderr();
  const std::string path = (directory_ / "file.dat").string();
  EXPECT_NE(said.find(path), std::string::npos) << said;
  EXPECT_NE(said.find("key"), std::string::npos) << said;
  EXPECT_EQ(said.find(path), said.rfind(path)) << "said more than once: " << said;
}

TEST_F(ArchiveReaderTest, TruncatedArchivesServeNothingWrong) {
  const std::vector<std::uint8_t> whole =
      PackedBytes({{"a.csv", RandomBytes(3000, 1)}, {"b.csv", Bytes("second")}, {"c.csv", Bytes("third")}});
  for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{21}, std::size_t{22},
                             std::size_t{30}, whole.size() / 2, whole.size() - 22, whole.size() - 1}) {
    SCOPED_TRACE(length);
    auto archive = DataArchive::OpenBytes({whole.begin(), whole.begin() + static_cast<long>(length)},
                                          kTestKey, "cut.dat");
    for (const char* name : {"a.csv", "b.csv", "c.csv"}) EXPECT_EQ(archive->Read(name), std::nullopt) << name;
  }
}

TEST_F(ArchiveReaderTest, CorruptedArchivesAreRefused) {
  const std::vector<std::uint8_t> original = PackedBytes({{"a.csv", RandomBytes(3000, 2)}});
  const ZipLayout layout = LayoutOf(original);
  ASSERT_GT(layout.dataSize, 100u);
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  } cases[] = {
      {"a flipped byte in the encrypted data", [&](auto& zip) { zip[layout.data + 40] ^= 0x01; }},
      {"a flipped byte in the authentication code",
       [&](auto& zip) { zip[layout.data + layout.dataSize - 1] ^= 0x80; }},
      {"the entry's offset points past the end",
       [&](auto& zip) {
         Put32(zip, layout.centralHeader + 42, static_cast<std::uint32_t>(zip.size() + 1000));
       }},
      {"the entry's offset points into the directory",
       [&](auto& zip) {
         Put32(zip, layout.centralHeader + 42, static_cast<std::uint32_t>(layout.centralHeader));
       }},
      {"the stored size reaches past the end",
       [&](auto& zip) {
         Put32(zip, layout.centralHeader + 20, 0x7FFFFFF0);
         Put32(zip, layout.localHeader + 18, 0x7FFFFFF0);
       }},
      {"the directory's offset points past the end",
       [&](auto& zip) { Put32(zip, layout.endRecord + 16, static_cast<std::uint32_t>(zip.size())); }},
      {"the directory's size is too large",
       [&](auto& zip) { Put32(zip, layout.endRecord + 12, static_cast<std::uint32_t>(zip.size() * 2)); }},
      {"the name's length reaches past the directory",
       [&](auto& zip) { Put16(zip, layout.centralHeader + 28, 60000); }},
      {"a foreign file", [&](auto& zip) { zip = Bytes("PNG? no, just text that is no archive at all"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> damaged = original;
    c.damage(damaged);
    auto archive = DataArchive::OpenBytes(std::move(damaged), kTestKey, "damaged.dat");
    EXPECT_EQ(archive->Read("a.csv"), std::nullopt);
  }
  // A deflated entry (as other zip tools write them) is caught by its
  // checksum.
  std::vector<std::uint8_t> deflated = PackedBytes({{"a.csv", std::vector<std::uint8_t>(3000, 'x')}}, true);
  deflated[LayoutOf(deflated).data + 20] ^= 0x01;
  EXPECT_EQ(DataArchive::OpenBytes(std::move(deflated), kTestKey, "deflated.dat")->Read("a.csv"),
            std::nullopt);
}

TEST_F(ArchiveReaderTest, AnEntryThatInflatesBeyondItsStatedSizeIsRefused) {
  // 1 MB of zeros deflates to about a kilobyte; the sizes are then made to
  // claim 100 bytes. The authentication code covers only the stored bytes,
  // so only the size check can catch it.
  const std::vector<std::uint8_t> original =
      PackedBytes({{"bomb.csv", std::vector<std::uint8_t>(1 << 20, 0)}}, true);
  const ZipLayout layout = LayoutOf(original);
  std::vector<std::uint8_t> bomb = original;
  Put32(bomb, layout.centralHeader + 24, 100);
  Put32(bomb, layout.localHeader + 22, 100);
  EXPECT_EQ(DataArchive::OpenBytes(std::move(bomb), kTestKey, "bomb.dat")->Read("bomb.csv"), std::nullopt);
  // A size claimed larger than the content is refused as well.
  std::vector<std::uint8_t> short_ = original;
  Put32(short_, layout.centralHeader + 24, (1 << 20) + 1);
  Put32(short_, layout.localHeader + 22, (1 << 20) + 1);
  EXPECT_EQ(DataArchive::OpenBytes(std::move(short_), kTestKey, "short.dat")->Read("bomb.csv"), std::nullopt);
  // The untouched archive serves it.
  EXPECT_EQ(DataArchive::OpenBytes(original, kTestKey, "fine.dat")->Read("bomb.csv")->size(), 1u << 20);
}

TEST_F(ArchiveReaderTest, AnEntryLargerThanADataFileMayBeIsRefusedBeforeItIsRead) {
  const std::vector<std::uint8_t> original = PackedBytes({{"big.csv", std::vector<std::uint8_t>(1000, 0)}});
  const ZipLayout layout = LayoutOf(original);
  std::vector<std::uint8_t> big = original;
  const auto claimed = static_cast<std::uint32_t>(kit::detail::kMaxDataFileBytes + 1);
  Put32(big, layout.centralHeader + 24, claimed);
  Put32(big, layout.localHeader + 22, claimed);
  EXPECT_EQ(DataArchive::OpenBytes(std::move(big), kTestKey, "big.dat")->Read("big.csv"), std::nullopt);
}

TEST_F(ArchiveReaderTest, EntriesNotEncryptedUnderTheKeyAreRefused) {
  // A plain zip made with any tool: without the key nobody gets data into
  // the game this way.
  int error = 0;
  zip_t* zip = zip_open("plain.zip", ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(zip, nullptr);
  static const char text[] = "plain";
  zip_file_add(zip, "charaData.csv", zip_source_buffer(zip, text, 5, 0), 0);
  ASSERT_EQ(zip_close(zip), 0);
  auto archive = DataArchive::OpenBytes(ReadBytes("plain.zip"), kTestKey, "plain.zip");
  EXPECT_EQ(archive->Read("charaData.csv"), std::nullopt);
}

TEST_F(ArchiveReaderTest, EntryNamesMustBePlainRelativePaths) {
  struct Case {
    std::string name;
    bool valid;
  } cases[] = {
      {"charaData.csv", true},
      {"graphic/face/x.png", true},
      {"graphic/title/タイトル01.png", true},
      {"ソ.csv", true},  // 0x5C as a second byte
      {"", false},
      {"/etc/passwd", false},
      {"../outside.csv", false},
      {"graphic/../../outside.csv", false},
      {"./x.csv", false},
      {"graphic//x.png", false},
      {"graphic/", false},
      {"graphic\\x.png", false},
      {"c:x.png", false},
      {std::string("x\x01.csv"), false},
      {std::string("x\x7F.csv"), false},
      {std::string("x\x83"), false},          // a lead byte without its partner
      {std::string("x\x83\x0A.csv"), false},  // a partner byte that cannot be one
      {std::string(1024, 'a'), true},
      {std::string(1025, 'a'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(kit::detail::IsValidEntryName(c.name), c.valid) << c.name;
}

TEST_F(ArchiveReaderTest, AnArchiveThatAnnouncesTooManyEntriesIsRefusedBeforeTheyAreRead) {
  const std::vector<std::uint8_t> original = PackedBytes({{"a.csv", Bytes("a")}});
  const ZipLayout layout = LayoutOf(original);
  auto announced = [](const std::vector<std::uint8_t>& zip) {
    return kit::detail::AnnouncedEntryCount(zip.size(),
                                            [&zip](std::uint64_t at, std::uint8_t* out, std::size_t n) {
                                              if (at > zip.size() || n > zip.size() - at) return false;
                                              std::copy_n(zip.data() + at, n, out);
                                              return true;
                                            });
  };
  EXPECT_EQ(announced(original), 1u);
  std::vector<std::uint8_t> many = original;
  Put16(many, layout.endRecord + 10, 0xFFFF);
  Put16(many, layout.endRecord + 8, 0xFFFF);
  EXPECT_EQ(announced(many), 0xFFFFu);
  // A zip64 end record announcing four billion entries, found through its
  // locator just before the ordinary end record.
  std::vector<std::uint8_t> zip64(many.begin(), many.begin() + static_cast<long>(layout.endRecord));
  const std::size_t recordAt = zip64.size();
  zip64.resize(zip64.size() + 56 + 20, 0);
  Put32(zip64, recordAt, 0x06064b50);
  Put32(zip64, recordAt + 24, 0);
  Put32(zip64, recordAt + 32, 0xFFFFFFFFu);
  Put32(zip64, recordAt + 56, 0x07064b50);
  Put32(zip64, recordAt + 56 + 8, static_cast<std::uint32_t>(recordAt));
  zip64.insert(zip64.end(), many.begin() + static_cast<long>(layout.endRecord), many.end());
  EXPECT_EQ(announced(zip64), 0xFFFFFFFFu);
  // The same records followed by 65,536 bytes: the farthest from the end
  // that the zip library still looks for an end record (and builds records
  // for what it announces), one byte past a comment's longest.
  std::vector<std::uint8_t> farthest = zip64;
  farthest.resize(farthest.size() + 65536, 0);
  EXPECT_EQ(announced(farthest), 0xFFFFFFFFu);
  // Refused for what they announce, before the zip library allocates for it.
  for (auto& [name, bytes] : {std::pair{"zip64.dat", zip64}, std::pair{"farthest.dat", farthest}}) {
    ::testing::internal::CaptureStderr();
    auto archive = DataArchive::OpenBytes(bytes, kTestKey, name);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(archive->Usable());
    EXPECT_EQ(archive->Read("a.csv"), std::nullopt);
    EXPECT_NE(said.find(std::string(name) + ": announces more entries"), std::string::npos) << said;
  }
  EXPECT_EQ(announced(Bytes("no end record here, just text")), std::nullopt);
}

TEST_F(ArchiveReaderTest, ALargeArchiveAnnouncingMillionsOfEntriesIsRefusedBeforeTheyAreBuilt) {
  // A sparse file of the largest size an archive may have, nothing but its
  // end records: a zip64 end record announcing as many entries as the
  // directory it claims (the whole file) has room for, 46 bytes each. The
  // zip library would take the count and build a record for each, some
  // 370 MB, before finding the directory empty; the kit refuses it first.
  const std::uint64_t size = kit::detail::kMaxArchiveBytes;
  const std::uint64_t zip64Record = size - 22 - 20 - 56;
  const std::uint64_t entries = zip64Record / 46;
  std::vector<std::uint8_t> tail(56 + 20 + 22, 0);
  auto put64 = [&tail](std::size_t at, std::uint64_t value) {
    Put32(tail, at, static_cast<std::uint32_t>(value));
    Put32(tail, at + 4, static_cast<std::uint32_t>(value >> 32));
  };
  Put32(tail, 0, 0x06064b50);
  put64(4, 44);  // the record's size after this field
  put64(24, entries);
  put64(32, entries);
  put64(40, zip64Record);  // the directory's size, from offset 0
  Put32(tail, 56, 0x07064b50);
  put64(56 + 8, zip64Record);
  Put32(tail, 56 + 16, 1);
  Put32(tail, 76, 0x06054b50);
  Put16(tail, 76 + 8, 0xFFFF);
  Put16(tail, 76 + 10, 0xFFFF);
  Put32(tail, 76 + 12, 0xFFFFFFFFu);
  Put32(tail, 76 + 16, 0xFFFFFFFFu);
  { std::ofstream out("large.dat", std::ios::binary); }
  fs::resize_file("large.dat", zip64Record);
  {
    std::ofstream out("large.dat", std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
  }
  ASSERT_EQ(fs::file_size("large.dat"), size);
  ::testing::internal::CaptureStderr();
  auto archive = DataArchive::OpenFile("large.dat", kTestKey);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(archive->Usable());
  EXPECT_NE(said.find("large.dat: announces more entries"), std::string::npos) << said;
  fs::remove("large.dat");
}

TEST_F(ArchiveReaderTest, AWrongKeyThatPassesThePasswordCheckIsRefusedAtOnce) {
  // One wrong key in 65,536 matches an entry's two-byte password check. An
  // archive under another key whose first entry carries the salt and check
  // value this build's key gives is such a case: the key must be confirmed
  // on the entry's authentication code, and the archive refused whole
  // rather than every entry reported damaged.
  const std::vector<ArchiveEntry> entries = {{"a.csv", RandomBytes(3000, 3)}, {"b.csv", Bytes("second")}};
  const std::vector<std::uint8_t> ours = PackedBytes(entries);
  std::vector<std::uint8_t> theirs;
  {
    const fs::path scratch = "other.zip";
    ASSERT_EQ(kit::detail::WriteDataArchive(scratch.string(), entries, kOtherKey), "");
    std::ifstream in(scratch, std::ios::binary);
    theirs.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_EQ(ours.size(), theirs.size());
  // The layouts agree; the 16-byte salt and the 2-byte check value lead the
  // stored bytes of the first entry.
  const std::size_t firstData = 30 + Get16(theirs, 26) + Get16(theirs, 28);
  ASSERT_EQ(firstData, 30 + Get16(ours, 26) + Get16(ours, 28));
  std::copy_n(ours.begin() + static_cast<long>(firstData), 18, theirs.begin() + static_cast<long>(firstData));
  ::testing::internal::CaptureStderr();
  auto archive = DataArchive::OpenBytes(theirs, kTestKey, "passes-the-check.dat");
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(archive->Usable());
  EXPECT_EQ(archive->Read("b.csv"), std::nullopt);
  EXPECT_NE(said.find("passes-the-check.dat: its first entry a.csv does not match its authentication code"),
            std::string::npos)
      << said;
  // The archive as packed is accepted.
  EXPECT_TRUE(DataArchive::OpenBytes(ours, kTestKey, "ours.dat")->Usable());
}

TEST_F(ArchiveReaderTest, AnArchiveChangedOnDiskWhileOpenIsNamedAsChangedNotAsAWrongKey) {
  // Entries larger than a stdio buffer, so a read goes to the file.
  const std::vector<ArchiveEntry> entries = {{"a.csv", RandomBytes(65536, 4)},
                                             {"b.csv", RandomBytes(65536, 5)}};
  WriteBytes("file.dat", PackedBytes(entries));
  auto archive = DataArchive::OpenFile("file.dat", kTestKey);
  ASSERT_TRUE(archive->Usable());
  // Read once, so every later read goes to the file itself.
  for (const ArchiveEntry& entry : entries) ASSERT_EQ(archive->Read(entry.name), entry.bytes);
  // Replaced in place by the same entries under another build's key (the
  // same layout, other salts and keys), as an installation updated while
  // the game runs might be.
  std::vector<std::uint8_t> again;
  {
    ASSERT_EQ(kit::detail::WriteDataArchive("other.zip", entries, kOtherKey), "");
    again = ReadBytes("other.zip");
  }
  {
    std::ofstream out("file.dat", std::ios::binary | std::ios::in | std::ios::out);
    out.write(reinterpret_cast<const char*>(again.data()), static_cast<std::streamsize>(again.size()));
  }
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(archive->Read("b.csv"), std::nullopt);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("file.dat: entry b.csv: "), std::string::npos) << said;
  EXPECT_NE(said.find("changed on disk"), std::string::npos) << said;
  EXPECT_EQ(said.find("password"), std::string::npos) << said;
}

TEST_F(ArchiveReaderTest, AnArchiveRepackedUnderTheSameKeyWhileOpenIsReadWithItsNewSalts) {
  // An entry's keys are kept after its first read; a second read of the
  // same entry, now stored under a new salt, must derive them anew.
  const std::vector<ArchiveEntry> entries = {{"a.csv", RandomBytes(70000, 6)}, {"b.csv", Bytes("second")}};
  WriteBytes("file.dat", PackedBytes(entries));
  auto archive = DataArchive::OpenFile("file.dat", kTestKey);
  ASSERT_TRUE(archive->Usable());
  for (const ArchiveEntry& entry : entries) ASSERT_EQ(archive->Read(entry.name), entry.bytes);
  const std::vector<std::uint8_t> repacked = PackedBytes(entries);
  ASSERT_NE(repacked, ReadBytes("file.dat"));  // other salts
  {
    std::ofstream out("file.dat", std::ios::binary | std::ios::in | std::ios::out);
    out.write(reinterpret_cast<const char*>(repacked.data()), static_cast<std::streamsize>(repacked.size()));
  }
  for (const ArchiveEntry& entry : entries) EXPECT_EQ(archive->Read(entry.name), entry.bytes) << entry.name;
}

}  // namespace
