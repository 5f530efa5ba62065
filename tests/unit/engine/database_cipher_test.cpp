/*
 * Checks the byte cipher for database files in three ways: against a second copy of its formula,
 * against fixed vectors worked out by hand, and by round trips. Ciphering and deciphering must
 * also work when one buffer is both source and target. Both must refuse to touch the output when
 * its length differs from the input length.
 */
#include "engine/database_cipher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vq {
namespace {

using Bytes = std::vector<unsigned char>;

// The formula written out once more, independently of the engine.
Bytes referenceCipher(const Bytes& plain, const CipherKey& key) {
    Bytes out;
    // Each output byte is the plain byte XOR the high byte of the 16-bit key. The next key mixes
    // the plain byte with the key's low byte, so deciphering has to recover each plain byte before
    // it can step the key.
    std::uint32_t k = key.startKey;
    for (unsigned char p : plain) {
        out.push_back(static_cast<unsigned char>(p ^ (k >> 8)));
        k = (((p + (k & 0xFF)) % 256) * key.multiplier + key.increment) % 65536;
    }
    return out;
}

Bytes cipher(const Bytes& plain, const CipherKey& key) {
    Bytes out(plain.size());
    EXPECT_TRUE(CipherBytes(plain.data(), plain.size(), out.data(), key, out.size()));
    return out;
}

Bytes decipher(const Bytes& ciphered, const CipherKey& key) {
    Bytes out(ciphered.size());
    EXPECT_TRUE(DecipherBytes(ciphered.data(), ciphered.size(), out.data(), key, out.size()));
    return out;
}

Bytes bytesOf(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

TEST(DatabaseCipher, FixedVectorWithOwnKey) {
    const CipherKey key{0x1234, 0x5678, 0x9ABC};
    const Bytes plain = bytesOf(std::string_view("Velqora\r\n\0\xFF", 11));
    // Worked out by hand from the formula: first byte 'V' (0x56) ^ 0x9A.
    const Bytes expected = {0xCC, 0xFB, 0xA7, 0xA4, 0x95, 0xD0, 0xD0, 0xA8, 0x01, 0xE6, 0x98};
    // With startKey 0x9ABC the first byte is 0x56 ^ 0x9A = 0xCC. The next key is ((0x56 + 0xBC) %
    // 256 = 0x12) * 0x1234 + 0x5678 = 106016, and 106016 % 65536 = 0x9E20. So 'e' (0x65) ^ 0x9E =
    // 0xFB.
    EXPECT_EQ(cipher(plain, key), expected);
    EXPECT_EQ(referenceCipher(plain, key), expected);
    EXPECT_EQ(decipher(expected, key), plain);
}

TEST(DatabaseCipher, FixedVectorWithDatabaseKey) {
    const Bytes expected = {0xFA, 0x25, 0x21, 0x6C, 0x14, 0x0E};
    EXPECT_EQ(bytesOf(CipherText("_end\r\n")), expected);
    EXPECT_EQ(DecipherText(std::string(expected.begin(), expected.end())), "_end\r\n");
}

TEST(DatabaseCipher, DatabaseKeyIsStable) {
    const CipherKey key = DatabaseCipherKey();
    // Changing any of these values changes the ciphered output, so files written under the old
    // values would no longer decipher to their text.
    EXPECT_EQ(key.multiplier, 0x9E3B);
    EXPECT_EQ(key.increment, 0x3C6F);
    EXPECT_EQ(key.startKey, 0xA5C3);
}

TEST(DatabaseCipher, RoundTripsAndMatchesTheFormula) {
    Bytes everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte.push_back(static_cast<unsigned char>(i));
    Bytes longRun;
    std::uint32_t seed = 7;
    for (int i = 0; i < 100000; ++i) {
        seed = seed * 1103515245u + 12345u;
        longRun.push_back(static_cast<unsigned char>(seed >> 16));
    }
    const struct {
        const char* name;
        Bytes plain;
        CipherKey key;
    } cases[] = {
        {"empty", {}, DatabaseCipherKey()},
        {"one byte", {0x41}, DatabaseCipherKey()},
        {"every byte", everyByte, DatabaseCipherKey()},
        {"long run", longRun, DatabaseCipherKey()},
        {"zero key", everyByte, CipherKey{0, 0, 0}},
        {"all ones key", longRun, CipherKey{0xFFFF, 0xFFFF, 0xFFFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes ciphered = cipher(c.plain, c.key);
        EXPECT_EQ(ciphered, referenceCipher(c.plain, c.key));
        EXPECT_EQ(decipher(ciphered, c.key), c.plain);
    }
}

TEST(DatabaseCipher, WorksInPlace) {
    const Bytes plain = bytesOf("[Trojan.X]:abc.exe\r\n");
    Bytes buffer = plain;
    const CipherKey key = DatabaseCipherKey();
    // Source and target are the same buffer, so each byte must be read before it is overwritten.
    ASSERT_TRUE(CipherBytes(buffer.data(), buffer.size(), buffer.data(), key, buffer.size()));
    EXPECT_EQ(buffer, cipher(plain, key));
    ASSERT_TRUE(DecipherBytes(buffer.data(), buffer.size(), buffer.data(), key, buffer.size()));
    EXPECT_EQ(buffer, plain);
}

TEST(DatabaseCipher, DifferentLengthsDoNothing) {
    const Bytes plain = bytesOf("abcdef");
    const CipherKey key = DatabaseCipherKey();
    for (std::size_t outLength : {std::size_t{0}, std::size_t{5}, std::size_t{7}}) {
        SCOPED_TRACE(outLength);
        // The 0xEE fill shows that a refused call writes nothing, not even a prefix. A zero-length
        // output is refused just like a short or long one.
        Bytes out(8, 0xEE);
        EXPECT_FALSE(CipherBytes(plain.data(), plain.size(), out.data(), key, outLength));
        EXPECT_FALSE(DecipherBytes(plain.data(), plain.size(), out.data(), key, outLength));
        EXPECT_EQ(out, Bytes(8, 0xEE));
    }
}

} // namespace
} // namespace vq
