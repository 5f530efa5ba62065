// The coding of quarantined files: Blowfish under the RIPEMD-256 digest of
// the quarantine password, checked block by block against the cipher
// library used directly, and files coded in place.

#include "engine/quarantine_cipher.h"

#include "base/ripemd256.h"
#include "engine/file_md5.h"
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

// The coded bytes of a file, as the format has them: chunks of 4096 bytes,
// each coded with the chaining mode from the last coded block of the chunk
// before (zeros first), a tail shorter than a block by the key stream.
std::string referenceCoding(const std::string& data) {
    gcry_cipher_hd_t chained = nullptr;
    EXPECT_EQ(
        gcry_cipher_open(&chained, GCRY_CIPHER_BLOWFISH, GCRY_CIPHER_MODE_CBC, GCRY_CIPHER_CBC_CTS),
        0u);
    const Ripemd256Digest key = Ripemd256("61740395");
    EXPECT_EQ(gcry_cipher_setkey(chained, key.data(), key.size()), 0u);
    std::string out;
    std::string chain(8, '\0');
    for (std::size_t at = 0; at < data.size(); at += 4096) {
        std::string chunk = data.substr(at, 4096);
        if (chunk.size() < 8) {
            const std::string stream = blowfishBlock(chain);
            for (std::size_t i = 0; i < chunk.size(); ++i)
                chunk[i] = static_cast<char>(chunk[i] ^ stream[i]);
        } else {
            EXPECT_EQ(gcry_cipher_setiv(chained, chain.data(), chain.size()), 0u);
            EXPECT_EQ(gcry_cipher_encrypt(chained, chunk.data(), chunk.size(), nullptr, 0), 0u);
            chain = chunk.substr(chunk.size() - 8);
        }
        out += chunk;
    }
    gcry_cipher_close(chained);
    return out;
}

std::string patterned(std::size_t size) {
    std::string data;
    for (std::size_t i = 0; i < size; ++i)
        data += static_cast<char>(i * 7 + i / 256);
    return data;
}

TEST(QuarantineCipherTest, CodedFilesKeepTheirKnownBytes) {
    // Digests of the coded bytes, kept from the first release of the format:
    // copies made then must still decode.
    struct Case {
        std::size_t size;
        const char* codedMd5;
    };
    const Case cases[] = {
        {10000, "b82fad4b0b7b059fa4c9345bee2d5868"},
        {3 * 4096 + 5, "164947a46881740890972265edb6b943"}, // a tail shorter than a block
        {300000, "5400fbde62d168f4d46b9094438bfd06"},       // more than one span
    };
    for (const Case& c : cases) {
        FakeMachine machine;
        FakeFiles& files = machine.files();
        const std::string data = patterned(c.size);
        files.addFile("C:\\plain.bin", data);
        int chunks = 0;
        ASSERT_TRUE(CodeFileCopy(files, "C:\\plain.bin", "C:\\coded.bin", CodeDirection::Encode,
                                 [&] { ++chunks; }));
        EXPECT_EQ(chunks, static_cast<int>((c.size + 4095) / 4096)) << c.size;
        const std::string codedFile = files.contents("C:\\coded.bin").value_or("");
        EXPECT_EQ(Md5Hex(codedFile), c.codedMd5) << c.size;
        EXPECT_EQ(codedFile, referenceCoding(data)) << c.size;
        EXPECT_EQ(files.contents("C:\\plain.bin"), data);
        ASSERT_TRUE(
            CodeFileCopy(files, "C:\\coded.bin", "C:\\back.bin", CodeDirection::Decode, {}));
        EXPECT_EQ(files.contents("C:\\back.bin"), data) << c.size;
    }
}

TEST(QuarantineCipherTest, CodingACopyReportsFailures) {
    FakeMachine machine;
    FakeFiles& files = machine.files();
    files.addFile("C:\\f.bin", patterned(10000));
    EXPECT_FALSE(CodeFileCopy(files, "C:\\none.bin", "C:\\c.bin", CodeDirection::Encode, {}));
    EXPECT_FALSE(
        CodeFileCopy(files, "C:\\f.bin", "C:\\No Folder\\c.bin", CodeDirection::Encode, {}));
    files.lock("C:\\f.bin");
    EXPECT_FALSE(CodeFileCopy(files, "C:\\f.bin", "C:\\c.bin", CodeDirection::Encode, {}));
    files.unlock("C:\\f.bin");
    files.failOn(FileOp::Write, "C:\\c.bin", {.afterBytes = 5000});
    EXPECT_FALSE(CodeFileCopy(files, "C:\\f.bin", "C:\\c.bin", CodeDirection::Encode, {}));
    files.failOn(FileOp::Read, "C:\\f.bin", {});
    EXPECT_FALSE(CodeFileCopy(files, "C:\\f.bin", "C:\\d.bin", CodeDirection::Encode, {}));
}
