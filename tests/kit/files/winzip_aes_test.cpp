// The archive's own key derivation and cipher: the same bytes as OpenSSL's
// PBKDF2 and HMAC, and the same keystream however the content is cut into
// pieces.
#include "platform/files/winzip_aes.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using kit::detail::HmacSha1Key;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Repeatable filler that changes with the seed: for seed 1 the first bytes are 17 >> 1 = 8 and 148
// >> 1 = 74. Only the low eight bits are kept, so any size works.
std::vector<std::uint8_t> Pattern(std::size_t size, unsigned seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 131 + seed * 17) >> 1);
  return bytes;
}

TEST(WinZipAesTest, Pbkdf2GivesOpenSslsBytes) {
  struct Case {
    std::string password;
    std::vector<std::uint8_t> salt;
    int rounds;
    // SHA-1 gives 20 bytes at a time, so the size decides how many blocks are derived and whether
    // the last is cut: 66 takes three whole blocks and 6 bytes of a fourth, and 1 takes a single
    // byte of the first.
    std::size_t size;
  } cases[] = {
      {"password", Bytes("salt"), 1, 20},  // the published test vectors' inputs
      {"password", Bytes("salt"), 2, 20},
      {"password", Bytes("salt"), 4096, 20},
      {"passwordPASSWORDpassword", Bytes("saltSALTsaltSALTsaltSALTsaltSALTsalt"), 4096, 25},
      {"quillmoorvane", Pattern(16, 1), 1000, 66},  // an archive entry's keys
      {"quillmoorvane", Pattern(16, 2), 1000, 1},
      {"quillmoorvane", Pattern(16, 3), 3, 80},     // exactly four blocks
      {"quillmoorvane", Pattern(16, 4), 3, 81},     // a fifth, begun
      {"quillmoorvane", Pattern(16, 5), 3, 200},    // more than one run of chains
      {std::string(64, 'k'), Pattern(16, 6), 2, 40},  // a key of one whole block
      {std::string(65, 'k'), Pattern(16, 7), 2, 40},  // a key hashed first
      {"k", {}, 5, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password + " rounds " + std::to_string(c.rounds) + " size " + std::to_string(c.size));
    std::vector<std::uint8_t> expected(c.size);
    // OpenSSL returns 1 on success. Without this check a failed call could leave zeros in
    // expected, and the comparison below would mislead.
    ASSERT_EQ(PKCS5_PBKDF2_HMAC_SHA1(c.password.data(), static_cast<int>(c.password.size()), c.salt.data(),
                                     static_cast<int>(c.salt.size()), c.rounds, static_cast<int>(c.size),
                                     expected.data()),
              1);
    std::vector<std::uint8_t> derived(c.size);
    // For the row with an empty salt, data() may be a null pointer with a size of 0, and the
    // derivation has to accept that.
    kit::detail::Pbkdf2HmacSha1(HmacSha1Key(c.password), c.salt.data(), c.salt.size(), c.rounds, derived.data(),
                                derived.size());
    EXPECT_EQ(derived, expected);
  }
  // One published vector written out, so OpenSSL is not only compared with
  // itself.
  std::uint8_t derived[20];
  const std::vector<std::uint8_t> salt = Bytes("salt");
  kit::detail::Pbkdf2HmacSha1(HmacSha1Key("password"), salt.data(), salt.size(), 2, derived, sizeof derived);
  const std::uint8_t published[20] = {0xea, 0x6c, 0x01, 0x4d, 0xc7, 0x2d, 0x6f, 0x8c, 0xcd, 0x1e,
                                      0xd9, 0x2a, 0xce, 0x1d, 0x41, 0xf0, 0xd8, 0xde, 0x89, 0x57};
  // Copied into vectors because comparing the arrays themselves would compare their addresses, not
  // their bytes.
  EXPECT_EQ(std::vector<std::uint8_t>(derived, derived + 20), std::vector<std::uint8_t>(published, published + 20));
}

TEST(WinZipAesTest, HmacGivesOpenSslsCode) {
  // The sizes sit around SHA-1's 64-byte block: 55 is the longest message whose padding still fits
  // in one block (55 + 1 + 8 = 64), 64 fills a block exactly and 65 runs one byte over.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{55}, std::size_t{64},
                                 std::size_t{65}, std::size_t{100000}}) {
    SCOPED_TRACE(size);
    const std::vector<std::uint8_t> message = Pattern(size, 9);
    const std::string key = "0123456789abcdef0123456789abcdef";
    std::uint8_t expected[20];
    unsigned int length = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), message.data(), message.size(), expected, &length);
    ASSERT_EQ(length, 20u);
    std::uint8_t code[20];
    HmacSha1Key(key).Sign(message.data(), message.size(), code);
    EXPECT_EQ(std::vector<std::uint8_t>(code, code + 20), std::vector<std::uint8_t>(expected, expected + 20));
  }
}

TEST(WinZipAesTest, TheKeystreamIsTheSameInAnyPieces) {
  // The counter's first block is 1, counted in its low eight bytes: the
  // first keystream block is AES of 01 00 ... 00.
  kit::detail::WinZipAesKeys keys;
  // The two keys get different patterns, so using one in place of the other would change the
  // results.
  for (std::size_t i = 0; i < keys.cipherKey.size(); ++i) keys.cipherKey[i] = static_cast<std::uint8_t>(i * 7);
  for (std::size_t i = 0; i < keys.codeKey.size(); ++i) keys.codeKey[i] = static_cast<std::uint8_t>(i * 3);
  std::vector<std::uint8_t> firstBlock(16, 0);
  {
    // ECB mode on a single block is the bare AES function, which gives the first keystream block
    // without relying on the code under test. One whole block goes in, so no padding is wanted.
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    ASSERT_EQ(EVP_EncryptInit_ex(context, EVP_aes_256_ecb(), nullptr, keys.cipherKey.data(), nullptr), 1);
    EVP_CIPHER_CTX_set_padding(context, 0);
    std::uint8_t counter[16] = {1};
    int produced = 0;
    ASSERT_EQ(EVP_EncryptUpdate(context, firstBlock.data(), &produced, counter, 16), 1);
    EVP_CIPHER_CTX_free(context);
  }
  // 5000 bytes are 312 whole AES blocks and 8 bytes more, so the end falls inside a block as well
  // as past the 4 KB run.
  const std::vector<std::uint8_t> content = Pattern(5000, 11);  // over one run of counter blocks (4 KB)
  std::vector<std::uint8_t> whole = content;
  kit::detail::WinZipAesDecipher one(keys);
  ASSERT_TRUE(one.Ready());
  ASSERT_TRUE(one.Decipher(whole.data(), whole.size()));
  // The cipher only XORs the keystream onto the data, so XORing output with input gives the
  // keystream back.
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(whole[i] ^ content[i], firstBlock[i]) << i;
  std::uint8_t wholeCode[20];
  // The code is taken over the bytes as they went in, not over the deciphered ones. Decipher works
  // in place, so it has to feed each stretch to the code before overwriting it.
  HmacSha1Key(std::string(keys.codeKey.begin(), keys.codeKey.end())).Sign(content.data(), content.size(), wholeCode);
  EXPECT_TRUE(one.CodeMatches(wholeCode));

  // The cuts stop inside a block (1, 7), meet a block's edge again (1 + 15), cross the 4096-byte
  // run from an uneven start (7 + 4096) and include an empty piece. Unused keystream must carry
  // over from one call to the next.
  for (const std::vector<std::size_t>& cuts :
       {std::vector<std::size_t>{1, 15, 16, 17}, {7, 4096, 1}, {4103, 0, 500}, {16, 16, 33}}) {
    std::vector<std::uint8_t> pieces = content;
    kit::detail::WinZipAesDecipher cut(keys);
    std::size_t at = 0;
    for (const std::size_t size : cuts) {
      ASSERT_TRUE(cut.Decipher(pieces.data() + at, size));
      at += size;
    }
    // The rest goes in as one last piece: after 1 + 15 + 16 + 17 = 49 bytes, that is 4951.
    ASSERT_TRUE(cut.Decipher(pieces.data() + at, pieces.size() - at));
    EXPECT_EQ(pieces, whole);
    std::uint8_t wrongCode[10];
    std::copy(wholeCode, wholeCode + 10, wrongCode);
    // Only the tenth and last byte differs, and only in one bit, so a comparison that stopped
    // earlier would wrongly match. The buffer holds ten bytes, so CodeMatches must read no more
    // than that.
    wrongCode[9] ^= 1;
    EXPECT_FALSE(cut.CodeMatches(wrongCode));
  }
}

}  // namespace
