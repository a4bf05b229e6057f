// OpenSSL 3 marks its one-block SHA-1 interface as deprecated in favour of
// the general digest interface, whose per-call copies are what this file
// exists to avoid; the interface is still part of OpenSSL 3.
#define OPENSSL_SUPPRESS_DEPRECATED 1

#include "platform/files/winzip_aes.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>

namespace kit::detail {
namespace {

constexpr std::size_t kSha1Bytes = 20;
constexpr std::size_t kSha1BlockBytes = 64;

void PutBigEndian(std::uint8_t* out, std::uint32_t value) {
  out[0] = static_cast<std::uint8_t>(value >> 24);
  out[1] = static_cast<std::uint8_t>(value >> 16);
  out[2] = static_cast<std::uint8_t>(value >> 8);
  out[3] = static_cast<std::uint8_t>(value);
}

// The digest a state holds after its last block, as bytes.
void DigestOf(const SHA_CTX& state, std::uint8_t* out) {
  PutBigEndian(out, state.h0);
  PutBigEndian(out + 4, state.h1);
  PutBigEndian(out + 8, state.h2);
  PutBigEndian(out + 12, state.h3);
  PutBigEndian(out + 16, state.h4);
}

// Sets a state's chaining words to another's.
void StartFrom(SHA_CTX& state, const SHA_CTX& from) {
  state.h0 = from.h0;
  state.h1 = from.h1;
  state.h2 = from.h2;
  state.h3 = from.h3;
  state.h4 = from.h4;
}

// A block holding a 20-byte message that follows one block of key (an
// HMAC's inner or outer hash of a digest) with SHA-1's padding: the 0x80
// byte and the length of 84 bytes in bits.
void PadDigestBlock(std::uint8_t* block) {
  std::memset(block + kSha1Bytes, 0, kSha1BlockBytes - kSha1Bytes);
  block[kSha1Bytes] = 0x80;
  const std::uint32_t bits = (kSha1BlockBytes + kSha1Bytes) * 8;
  PutBigEndian(block + kSha1BlockBytes - 4, bits);
}

}  // namespace

HmacSha1Key::HmacSha1Key(std::string_view key) {
  std::uint8_t block[kSha1BlockBytes] = {};
  if (key.size() > kSha1BlockBytes) {
    SHA1(reinterpret_cast<const unsigned char*>(key.data()), key.size(), block);
  } else {
    std::copy(key.begin(), key.end(), block);
  }
  std::uint8_t inner[kSha1BlockBytes];
  std::uint8_t outer[kSha1BlockBytes];
  for (std::size_t i = 0; i < kSha1BlockBytes; ++i) {
    inner[i] = block[i] ^ 0x36;
    outer[i] = block[i] ^ 0x5C;
  }
  SHA1_Init(&inner_);
  SHA1_Update(&inner_, inner, sizeof inner);
  SHA1_Init(&outer_);
  SHA1_Update(&outer_, outer, sizeof outer);
  OPENSSL_cleanse(block, sizeof block);
  OPENSSL_cleanse(inner, sizeof inner);
  OPENSSL_cleanse(outer, sizeof outer);
}

void HmacSha1Key::Sign(const std::uint8_t* message, std::size_t size, std::uint8_t* code) const {
  HmacSha1 hmac(*this);
  hmac.Add(message, size);
  hmac.Finish(code);
}

void HmacSha1::Add(const std::uint8_t* bytes, std::size_t size) { SHA1_Update(&running_, bytes, size); }

void HmacSha1::Finish(std::uint8_t* code) {
  std::uint8_t inner[kSha1Bytes];
  SHA1_Final(inner, &running_);
  SHA_CTX outer = key_.outer_;
  SHA1_Update(&outer, inner, sizeof inner);
  SHA1_Final(code, &outer);
}

void Pbkdf2HmacSha1(const HmacSha1Key& password, const std::uint8_t* salt, std::size_t saltSize, int rounds,
                    std::uint8_t* out, std::size_t size) {
  // The output's 20-byte blocks are independent chains: they run side by
  // side, a few at a time, so the processor overlaps their hashing.
  constexpr std::size_t kChains = 4;
  for (std::uint32_t firstBlock = 1; size > 0; firstBlock += kChains) {
    const std::size_t chains = std::min<std::size_t>(kChains, (size + kSha1Bytes - 1) / kSha1Bytes);
    std::uint8_t last[kChains][kSha1BlockBytes];  // each chain's last digest, padded as a message
    std::uint8_t sum[kChains][kSha1Bytes];
    for (std::size_t chain = 0; chain < chains; ++chain) {
      std::uint8_t index[4];
      PutBigEndian(index, firstBlock + static_cast<std::uint32_t>(chain));
      HmacSha1 first(password);
      first.Add(salt, saltSize);
      first.Add(index, sizeof index);
      first.Finish(last[chain]);
      std::memcpy(sum[chain], last[chain], kSha1Bytes);
      PadDigestBlock(last[chain]);
    }
    // A block's compression reads and writes only the five chaining words,
    // so a round starts from the key's states by setting those.
    SHA_CTX state[kChains];
    for (std::size_t chain = 0; chain < chains; ++chain) state[chain] = password.inner_;
    for (int round = 1; round < rounds; ++round) {
      for (std::size_t chain = 0; chain < chains; ++chain) {
        StartFrom(state[chain], password.inner_);
        SHA1_Transform(&state[chain], last[chain]);
      }
      for (std::size_t chain = 0; chain < chains; ++chain) {
        DigestOf(state[chain], last[chain]);
        StartFrom(state[chain], password.outer_);
        SHA1_Transform(&state[chain], last[chain]);
      }
      for (std::size_t chain = 0; chain < chains; ++chain) {
        DigestOf(state[chain], last[chain]);
        for (std::size_t i = 0; i < kSha1Bytes; ++i) sum[chain][i] ^= last[chain][i];
      }
    }
    for (std::size_t chain = 0; chain < chains; ++chain) {
      const std::size_t taken = std::min(size, kSha1Bytes);
      std::memcpy(out, sum[chain], taken);
      out += taken;
      size -= taken;
    }
    OPENSSL_cleanse(last, sizeof last);
    OPENSSL_cleanse(sum, sizeof sum);
  }
}

WinZipAesKeys DeriveWinZipAes256Keys(const HmacSha1Key& password, const std::uint8_t* salt) {
  std::uint8_t material[32 + 32 + kWinZipAesCheckBytes];
  Pbkdf2HmacSha1(password, salt, kWinZipAesSaltBytes, kWinZipAesRounds, material, sizeof material);
  WinZipAesKeys keys;
  std::memcpy(keys.cipherKey.data(), material, 32);
  std::memcpy(keys.codeKey.data(), material + 32, 32);
  std::memcpy(keys.check.data(), material + 64, kWinZipAesCheckBytes);
  OPENSSL_cleanse(material, sizeof material);
  return keys;
}

struct WinZipAesDecipher::Cipher {
  EVP_CIPHER_CTX* context = nullptr;
  ~Cipher() { EVP_CIPHER_CTX_free(context); }
};

WinZipAesDecipher::WinZipAesDecipher(const WinZipAesKeys& keys)
    : codeKey_(std::string_view(reinterpret_cast<const char*>(keys.codeKey.data()), keys.codeKey.size())),
      code_(codeKey_) {
  auto cipher = std::make_unique<Cipher>();
  cipher->context = EVP_CIPHER_CTX_new();
  // The counter blocks are enciphered as they are, block by block: AES in
  // ECB on a run of counters is WinZip's keystream.
  if (cipher->context != nullptr &&
      EVP_EncryptInit_ex(cipher->context, EVP_aes_256_ecb(), nullptr, keys.cipherKey.data(), nullptr) == 1 &&
      EVP_CIPHER_CTX_set_padding(cipher->context, 0) == 1) {
    cipher_ = std::move(cipher);
  }
}

WinZipAesDecipher::~WinZipAesDecipher() { OPENSSL_cleanse(pad_.data(), pad_.size()); }

bool WinZipAesDecipher::Decipher(std::uint8_t* bytes, std::size_t size) {
  if (cipher_ == nullptr) return false;
  // The code covers the enciphered bytes.
  code_.Add(bytes, size);
  // Whatever is left of the last block's pad.
  while (size > 0 && padUsed_ < pad_.size()) {
    *bytes++ ^= pad_[padUsed_++];
    --size;
  }
  constexpr std::size_t kBlocksAtOnce = 256;
  std::uint8_t stream[kBlocksAtOnce * 16];
  while (size > 0) {
    const std::size_t blocks = std::min(kBlocksAtOnce, (size + 15) / 16);
    std::memset(stream, 0, blocks * 16);
    for (std::size_t block = 0; block < blocks; ++block) {
      // WinZip counts in the block's first eight bytes, least significant
      // first, from 1.
      const std::uint64_t counter = ++counter_;
      for (int i = 0; i < 8; ++i) stream[block * 16 + i] = static_cast<std::uint8_t>(counter >> (8 * i));
    }
    int produced = 0;
    if (EVP_EncryptUpdate(cipher_->context, stream, &produced, stream, static_cast<int>(blocks * 16)) != 1 ||
        produced != static_cast<int>(blocks * 16)) {
      return false;
    }
    const std::size_t whole = std::min(size, blocks * 16);
    for (std::size_t i = 0; i < whole; ++i) bytes[i] ^= stream[i];
    bytes += whole;
    size -= whole;
    // A piece ending inside a block keeps the block's pad for the next.
    const std::size_t used = whole % 16;
    if (used != 0) {
      std::memcpy(pad_.data(), stream + (blocks - 1) * 16, 16);
      padUsed_ = used;
    }
  }
  OPENSSL_cleanse(stream, sizeof stream);
  return true;
}

bool WinZipAesDecipher::CodeMatches(const std::uint8_t* storedCode) {
  std::uint8_t code[kSha1Bytes];
  code_.Finish(code);
  return CRYPTO_memcmp(code, storedCode, kWinZipAesCodeBytes) == 0;
}

}  // namespace kit::detail
