// The coding of quarantined files: Blowfish under the RIPEMD-256 digest of
// the quarantine password, checked block by block against the cipher
// library used directly, and files coded in place.

#include "engine/quarantine_cipher.h"

#include "base/ripemd256.h"
#include "platform/fake/fake_machine.h"

#include <gcrypt.h>
#include <gtest/gtest.h>

#include <string>

using namespace vq;

namespace {

// One Blowfish block coded on its own under the password's digest.
std::string blowfishBlock(std::string block) {
    gcry_cipher_hd_t handle = nullptr;
    EXPECT_EQ(gcry_cipher_open(&handle, GCRY_CIPHER_BLOWFISH, GCRY_CIPHER_MODE_ECB, 0), 0u);
    const Ripemd256Digest key = Ripemd256("61740395");
    EXPECT_EQ(gcry_cipher_setkey(handle, key.data(), key.size()), 0u);
    EXPECT_EQ(gcry_cipher_encrypt(handle, block.data(), block.size(), nullptr, 0), 0u);
    gcry_cipher_close(handle);
    return block;
}

std::string coded(std::string data, CodeDirection direction) {
    QuarantineCipher cipher(direction);
    EXPECT_TRUE(cipher.ok());
    EXPECT_TRUE(cipher.code(data.data(), data.size()));
    return data;
}

} // namespace

TEST(QuarantineCipherTest, KeyIsTheDigestOfThePassword) {
    const Ripemd256Digest digest = Ripemd256("61740395");
    const auto key = QuarantineKey();
    EXPECT_TRUE(std::equal(key.begin(), key.end(), digest.begin(), digest.end()));
}

TEST(QuarantineCipherTest, OneBlockIsBlowfishOfTheBlockAndShortDataUsesTheKeyStream) {
    const std::string block = "ABCDEFGH";
    // The first block chains from zeros: the block itself is coded.
    EXPECT_EQ(coded(block, CodeDirection::Encode), blowfishBlock(block));
    EXPECT_EQ(coded(blowfishBlock(block), CodeDirection::Decode), block);
    // Shorter than a block: XOR with the coded zero block, either way.
    const std::string stream = blowfishBlock(std::string(8, '\0'));
    std::string expected = "abc";
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i] = static_cast<char>(expected[i] ^ stream[i]);
    EXPECT_EQ(coded("abc", CodeDirection::Encode), expected);
    EXPECT_EQ(coded(expected, CodeDirection::Decode), "abc");
}

TEST(QuarantineCipherTest, CodesFilesInPlaceAndReportsFailures) {
    FakeMachine machine;
    FakeFiles& files = machine.files();
    std::string data;
    for (int i = 0; i < 10000; ++i)
        data += static_cast<char>(i * 7 + i / 256);
    files.addFile("C:\\f.bin", data);
    int chunks = 0;
    ASSERT_TRUE(CodeFileInPlace(files, "C:\\f.bin", CodeDirection::Encode, [&] { ++chunks; }));
    EXPECT_EQ(chunks, 3);
    const std::string codedFile = *files.contents("C:\\f.bin");
    EXPECT_EQ(codedFile.size(), data.size());
    EXPECT_EQ(codedFile.substr(0, 8), blowfishBlock(data.substr(0, 8)));
    ASSERT_TRUE(CodeFileInPlace(files, "C:\\f.bin", CodeDirection::Decode, {}));
    EXPECT_EQ(files.contents("C:\\f.bin"), data);

    EXPECT_FALSE(CodeFileInPlace(files, "C:\\none.bin", CodeDirection::Encode, {}));
    files.lock("C:\\f.bin");
    EXPECT_FALSE(CodeFileInPlace(files, "C:\\f.bin", CodeDirection::Encode, {}));
    files.unlock("C:\\f.bin");
    files.failOn(FileOp::Write, "C:\\f.bin", {.afterBytes = 5000});
    EXPECT_FALSE(CodeFileInPlace(files, "C:\\f.bin", CodeDirection::Encode, {}));
}
