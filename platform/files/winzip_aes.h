// WinZip AES-256, as the data archive's entries are encrypted: a 16-byte
// salt of the entry's own and a two-byte password check lead the stored
// bytes, AES-256 in WinZip's counter mode (a little-endian counter from 1)
// encrypts the content, and the first 10 bytes of an HMAC-SHA1 over the
// encrypted bytes close them. The keys come from PBKDF2-HMAC-SHA1 of the
// archive key and the salt, 1,000 rounds.
//
// The zip library does the same, but its key derivation goes through
// OpenSSL's general interface, which copies and frees a hash context twice
// in each of the 4,000 rounds an entry costs; here the rounds run on the
// inner and outer HMAC states, hashed once per key, with OpenSSL's SHA-1
// compressing one block at a time, and the content is deciphered by
// OpenSSL's AES a few kilobytes of counter blocks at a time. The results are
// the same bytes (a test holds the derivation to OpenSSL's own).
#pragma once

#include <openssl/sha.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace kit::detail {

constexpr std::size_t kWinZipAesSaltBytes = 16;  // for AES-256
constexpr std::size_t kWinZipAesCheckBytes = 2;
constexpr std::size_t kWinZipAesCodeBytes = 10;
// The bytes an entry stores besides its content.
constexpr std::size_t kWinZipAesOverheadBytes = kWinZipAesSaltBytes + kWinZipAesCheckBytes + kWinZipAesCodeBytes;
constexpr int kWinZipAesRounds = 1000;

// HMAC-SHA1 under one key: the key's inner and outer states, hashed once,
// from which every message under that key starts.
class HmacSha1Key {
 public:
  explicit HmacSha1Key(std::string_view key);
  // The HMAC of `message` under the key, into `code` (20 bytes).
  void Sign(const std::uint8_t* message, std::size_t size, std::uint8_t* code) const;

 private:
  friend class HmacSha1;
  friend void Pbkdf2HmacSha1(const HmacSha1Key&, const std::uint8_t*, std::size_t, int, std::uint8_t*,
                             std::size_t);
  SHA_CTX inner_;
  SHA_CTX outer_;
};

// One HMAC-SHA1 computed piece by piece.
class HmacSha1 {
 public:
  explicit HmacSha1(const HmacSha1Key& key) : key_(key), running_(key.inner_) {}
  void Add(const std::uint8_t* bytes, std::size_t size);
  void Finish(std::uint8_t* code);  // 20 bytes

 private:
  const HmacSha1Key& key_;
  SHA_CTX running_;
};

// PBKDF2 with HMAC-SHA1 under `password` (the HMAC key), `rounds` rounds,
// `size` bytes into `out`.
void Pbkdf2HmacSha1(const HmacSha1Key& password, const std::uint8_t* salt, std::size_t saltSize, int rounds,
                    std::uint8_t* out, std::size_t size);

// What PBKDF2 gives an entry's salt: the AES key, the HMAC key and the
// password check value, in that order.
struct WinZipAesKeys {
  std::array<std::uint8_t, 32> cipherKey{};
  std::array<std::uint8_t, 32> codeKey{};
  std::array<std::uint8_t, kWinZipAesCheckBytes> check{};
};
WinZipAesKeys DeriveWinZipAes256Keys(const HmacSha1Key& password, const std::uint8_t* salt);

// Deciphers one entry's content, in pieces of any size, and computes its
// authentication code on the way.
class WinZipAesDecipher {
 public:
  explicit WinZipAesDecipher(const WinZipAesKeys& keys);
  ~WinZipAesDecipher();
  WinZipAesDecipher(const WinZipAesDecipher&) = delete;
  WinZipAesDecipher& operator=(const WinZipAesDecipher&) = delete;

  // False when the cipher could not be set up (no memory).
  bool Ready() const { return cipher_ != nullptr; }
  // Deciphers the next `size` bytes in place. False on a failure of the
  // cipher library.
  bool Decipher(std::uint8_t* bytes, std::size_t size);
  // Whether the code the entry stores (its last 10 bytes) matches the
  // enciphered bytes passed so far.
  bool CodeMatches(const std::uint8_t* storedCode);

 private:
  struct Cipher;
  std::unique_ptr<Cipher> cipher_;
  HmacSha1Key codeKey_;
  HmacSha1 code_;
  std::uint64_t counter_ = 0;  // of the last block enciphered
  std::array<std::uint8_t, 16> pad_{};
  std::size_t padUsed_ = 16;  // bytes of pad_ spent
};

}  // namespace kit::detail
