// Ed25519 against the test vectors of RFC 8032, section 7.1, and SHA-256
// against those of FIPS 180.

#include "engine/ed25519.h"
#include "engine/sha256.h"

#include "base/hex_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vq {
namespace {

// Decodes a hex string. A bad string records a failure and yields an empty string, so the test
// goes on and fails at the comparison.
std::string hexDecoded(const char* hex) {
    const auto decoded = hexBytes(hex);
    EXPECT_TRUE(decoded) << hex;
    return decoded.value_or("");
}

// Returns a copy of data with one bit of one byte toggled, bit 0 by default; toggling bit 7 turns
// 0x00 into 0x80.
std::string flipped(std::string data, std::size_t byte, int bit = 0) {
    data[byte] = static_cast<char>(data[byte] ^ (1 << bit));
    return data;
}

// All fields are hex. secretKey is the 32-byte seed that the public key is derived from, and an
// empty message string means an empty message.
struct Vector {
    const char* name;
    const char* secretKey;
    const char* publicKey;
    const char* message;
    const char* signature;
};

// The four vectors differ in message length: empty, one byte, two bytes and 64 bytes.
const Vector Rfc8032[] = {
    {"TEST 1", "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
     "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
     "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e06522490155"
     "5fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b"},
    {"TEST 2", "4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
     "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
     "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
     "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
    {"TEST 3", "c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
     "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
     "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac"
     "18ff9b538d16f290ae67f760984dc6594a7c15e9716ed28dc027beceea1ec40a"},
    {"TEST SHA(abc)", "833fe62409237b9d62ec77587520911e9a759cec1d19755b7da901b96dca3d42",
     "ec172b93ad5e563bf4932c70e1245034c35467ef2efd4d64ebf819683467e2bf",
     "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
     "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f",
     "dc2a4459e7369633a52b1bf277839a00201009a3efbf3ecb69bea2186c26b589"
     "09351fc9ac90b3ecfdfbc7c66431e0303dca179c138ac17ad9bef1177331a704"},
};

TEST(Ed25519, SignsAndDerivesExactlyAsThePublishedVectors) {
    for (const Vector& v : Rfc8032) {
        SCOPED_TRACE(v.name);
        const std::string seed = hexDecoded(v.secretKey);
        // The derived key and the signature must both match byte for byte. Ed25519 signing is
        // deterministic, so one expected signature is enough.
        EXPECT_EQ(Ed25519PublicKey(seed), hexDecoded(v.publicKey));
        EXPECT_EQ(Ed25519Sign(seed, hexDecoded(v.message)), hexDecoded(v.signature));
    }
}

TEST(Ed25519, VerifiesThePublishedSignaturesAndRefusesAnyFlippedBit) {
    for (const Vector& v : Rfc8032) {
        SCOPED_TRACE(v.name);
        const std::string key = hexDecoded(v.publicKey);
        const std::string message = hexDecoded(v.message);
        const std::string signature = hexDecoded(v.signature);
        EXPECT_TRUE(Ed25519Verify(key, message, signature));

        // An empty message has no byte to flip, so for it only the appended byte is tried.
        if (!message.empty()) {
            // The lowest bit of the first byte and the highest bit of the last byte cover both
            // ends of the message.
            EXPECT_FALSE(Ed25519Verify(key, flipped(message, 0), signature));
            EXPECT_FALSE(Ed25519Verify(key, flipped(message, message.size() - 1, 7), signature));
        }
        EXPECT_FALSE(Ed25519Verify(key, message + "x", signature));
        // Bytes 0, 31, 32 and 63 sit at the edges of each 32-byte half of the 64-byte signature.
        for (const std::size_t byte : {0u, 31u, 32u, 63u})
            EXPECT_FALSE(Ed25519Verify(key, message, flipped(signature, byte, 3))) << byte;
        // Flipping a key bit at the start, middle or end of its 32 bytes must also fail.
        for (const std::size_t byte : {0u, 17u, 31u})
            EXPECT_FALSE(Ed25519Verify(flipped(key, byte, 1), message, signature)) << byte;
    }
    // Another vector's key or signature does not verify this message.
    EXPECT_FALSE(
        Ed25519Verify(hexDecoded(Rfc8032[1].publicKey), "", hexDecoded(Rfc8032[0].signature)));
    EXPECT_FALSE(
        Ed25519Verify(hexDecoded(Rfc8032[0].publicKey), "", hexDecoded(Rfc8032[1].signature)));
}

TEST(Ed25519, RefusesKeysAndSignaturesOfTheWrongSize) {
    const Vector& v = Rfc8032[2];
    const std::string seed = hexDecoded(v.secretKey);
    const std::string key = hexDecoded(v.publicKey);
    const std::string message = hexDecoded(v.message);
    const std::string signature = hexDecoded(v.signature);
    // A seed must be exactly 32 bytes; a seed one byte short or one byte long gives no signature.
    EXPECT_FALSE(Ed25519Sign(seed.substr(1), message));
    EXPECT_FALSE(Ed25519Sign(seed + "\x01", message));
    EXPECT_FALSE(Ed25519PublicKey(seed.substr(0, 31)));
    EXPECT_FALSE(Ed25519Verify(key.substr(0, 31), message, signature));
    // A 33-byte key, a 63- or 65-byte signature, and input that is empty everywhere are all
    // refused.
    EXPECT_FALSE(Ed25519Verify("\x40" + key, message, signature));
    EXPECT_FALSE(Ed25519Verify(key, message, signature.substr(0, 63)));
    EXPECT_FALSE(Ed25519Verify(key, message, signature + '\0'));
    EXPECT_FALSE(Ed25519Verify("", "", ""));
}

TEST(Ed25519, GeneratesWorkingPairsThatDiffer) {
    // Two fresh pairs must differ, and each seed signs only for its own public key.
    const auto first = GenerateEd25519KeyPair();
    const auto second = GenerateEd25519KeyPair();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->publicKey.size(), 32u);
    EXPECT_EQ(first->seed.size(), 32u);
    EXPECT_NE(first->seed, second->seed);
    EXPECT_NE(first->publicKey, second->publicKey);
    const auto signature = Ed25519Sign(first->seed, "update");
    ASSERT_TRUE(signature);
    EXPECT_TRUE(Ed25519Verify(first->publicKey, "update", *signature));
    EXPECT_FALSE(Ed25519Verify(second->publicKey, "update", *signature));
}

TEST(Sha256, GivesTheFips180Digests) {
    const struct {
        std::string message;
        const char* digest;
    } vectors[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.message);
        // The 56-byte message needs 56 + 1 + 8 = 65 bytes once the padding byte and length are
        // added, so it runs into a second 64-byte block. The empty message is padding alone.
        EXPECT_EQ(Sha256(v.message), hexDecoded(v.digest));
    }
}

} // namespace
} // namespace vq
