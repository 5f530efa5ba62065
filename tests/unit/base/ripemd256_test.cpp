// RIPEMD-256 against the test vectors published with the algorithm.

#include "base/ripemd256.h"

#include "base/hex_text.h"

#include <gtest/gtest.h>

#include <string>

using namespace vq;

namespace {

// Turns the digest's bytes into lower-case hex so it can be compared with the published digest
// strings.
std::string hexOf(const Ripemd256Digest& digest) {
    return hexText(std::string(digest.begin(), digest.end()));
}

// One case: a message and its expected digest as lower-case hex.
struct Vector {
    std::string message;
    const char* digest;
};

} // namespace

TEST(Ripemd256Test, GivesThePublishedDigests) {
    // Builds the eighty-character message of eight repeats of the ten digits.
    std::string repeated;
    for (int i = 0; i < 8; ++i)
        repeated += "1234567890";
    // The messages run from empty through lengths around and past one 64-byte block up to a
    // million bytes.
    const Vector vectors[] = {
        {"", "02ba4c4e5f8ecd1877fc52d64d30e37a2d9774fb1e5d026380ae0168e3c5522d"},
        {"a", "f9333e45d857f5d90a91bab70a1eba0cfb1be4b0783c9acfcd883a9134692925"},
        {"abc", "afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65"},
        {"message digest", "87e971759a1ce47a514d5c914c392c9018c7c46bc14465554afcdf54a5070c0e"},
        {"abcdefghijklmnopqrstuvwxyz",
         "649d3034751ea216776bf9a18acc81bc7896118a5197968782dd1fd97d8d5133"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "3843045583aac6c8c8d9128573e7a9809afb2a0f34ccc36ea9e72f16f6368e3f"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "5740a408ac16b720b84424ae931cbb1fe363d1d0bf4017f1a89f7ea6de77a0b8"},
        {repeated, "06fdcc7a409548aaf91368c06a6275b553e3f099bf0ea4edfd6778df89a890dd"},
        {std::string(1000000, 'a'),
         "ac953744e10e31514c150d4d8d7b677342e33399788296e43ae4850ce4f97978"},
    };
    // Each failure reports the message length rather than the message, which can be a million
    // characters long.
    for (const Vector& v : vectors)
        EXPECT_EQ(hexOf(Ripemd256(v.message)), v.digest) << "length " << v.message.size();
}
