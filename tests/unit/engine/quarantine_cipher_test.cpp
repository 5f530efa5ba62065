// The coding of quarantined files against known answers made without the
// program (tests/tools/quarantine_coding_answers.py: its own RIPEMD-256 and
// a Python Blowfish): the key, files of every size around the block and
// chunk borders coded as the program writes them, and as earlier builds
// wrote them, which restore still decodes.

#include "engine/quarantine_cipher.h"

#include "base/hex_text.h"
#include "engine/file_md5.h"
#include "platform/fake/fake_machine.h"
#include "quarantine_pattern.h"

#include <gtest/gtest.h>

#include <string>

using namespace vq;

namespace {

// Each answer lists a pattern size with the MD5 of the plain bytes, of the current coding and of
// the earlier coding. Up to size 8 the two coded digests agree; from 9 on they differ. The sizes
// sit around the 8-byte block and the 4096-byte chunk borders.
struct KnownAnswer {
    std::size_t size;
    const char* plainMd5;
    const char* codedMd5;
    const char* earlierMd5; // as earlier builds coded it
};

// Printed by tests/tools/quarantine_coding_answers.py.
const KnownAnswer KnownAnswers[] = {
    {0, "d41d8cd98f00b204e9800998ecf8427e", "d41d8cd98f00b204e9800998ecf8427e",
     "d41d8cd98f00b204e9800998ecf8427e"},
    {1, "93b885adfe0da089cdf634904fd59f71", "cba81acd53fd7719f0aa9495935a872b",
     "cba81acd53fd7719f0aa9495935a872b"},
    {7, "b737c0e0adee2c8eea5ae308d2218aab", "06dfd85534843b19fbca2da5d8f0a33c",
     "06dfd85534843b19fbca2da5d8f0a33c"},
    {8, "3e5c9ff86b5d603f84c4f93cb10bd4e3", "87ee86bd794722dee446e7112bf5e0be",
     "87ee86bd794722dee446e7112bf5e0be"},
    {9, "c7048a233f48994cc407151363096c8f", "8d3ab4fb057b205bd7f5310b9e8fbebf",
     "4c766a182a48897dae33a0b68353f3c4"},
    {15, "f99776a038bf94b536b9a23a8f5d08a7", "97ada422cab83f4a8c596884c6991074",
     "8cd113d434570e87b2ab163df027d70d"},
    {16, "daf625abc7088aad9d6eb1af171e918f", "49671b3614cb3affa6f3d20a57a08124",
     "b03183ff2dfdf10cfd25b26763d5f993"},
    {17, "78e1f3af1f246fd0e9b1640f4e44a08f", "a13ae1dfd8bcaeb56aba49a1b6148921",
     "22a4b2513be1b0868d439a909e3c330f"},
    {4079, "48167048ec7490c6e34d00e0c9654887", "17cb8152a6485b76007ba622662ef6d5",
     "d3344254d48da5dbd56eb1db32fba231"},
    {4080, "936e43148197a3542fa170ac88050fda", "b5effb87209bb9bfef600bfb4445b1a4",
     "d2734a529296e42b23f17952cbd71954"},
    {4088, "3b5959a422d2bc3223f92e84ce6d43c5", "139a1c5e7de41e2843d0e7d9a0da610e",
     "fb7781e966c2e6398e0052dbe6ae9e1c"},
    {4095, "f95038568f1a9e387a345a9172d704d3", "b41d63ed12bc7eea72527d3c26b3dca4",
     "efb668d398a63bf13af605ca35f4f27a"},
    {4096, "32696fd7d176a4abe51ef096a885fa89", "034bb71b7321a0c3da50fc8ee0865389",
     "517b2621f3a87203dbb37b63369b1360"},
    {4097, "031005cd8d3ab11c5bec3a19fa756a7f", "7ef1a83be7a6353df51fa6f866f44c52",
     "582d642f251311fd44b1f9b87936edb1"},
    {4103, "440d4284df9ff9723dd2efe98a400db6", "9112cafd74db52e65f030b279a253b5c",
     "af1161f40d574f5622d7538c6f2c4241"},
    {4104, "1b8397be4332fbae656b14ef7d35233a", "bc8a3527f5b1d755944a1f97063cd166",
     "d933ad52a364b397f326010b2d8aea4f"},
    {8192, "4e9eeff66b7aa877bffa8d48cda2ad56", "eaad6048a65d93a9491391d5eebeec9b",
     "977957a9926b2f39df532f7822fee916"},
    {8193, "4646fe13ba20c1b3c08e11a67c7c227c", "3ca00bc21e32a3cba14d68f00355d503",
     "b211b03e444eb1081c9f353e080e12ac"},
    {10000, "09445357d379ef5a5451e5d5654a8f7b", "3551934e5a30785a7c25c73dc0726c19",
     "b82fad4b0b7b059fa4c9345bee2d5868"},
    {12293, "d460cced666c5eac881a6c510435eef9", "6882696d762b85c98a012a137993e9d6",
     "164947a46881740890972265edb6b943"},
    {12300, "45b0e4abac5f4169236869de5e921ac4", "850cbd3db1ca03fcb74a88e8bfebe09e",
     "317428c6e44d66d0e2b402a1972481e7"},
    // More than one span of reads and writes.
    {300000, "07ce78c6751154bf7d8b781cad7a1c83", "eb320482854f2b550c5c1b70ec327e43",
     "5400fbde62d168f4d46b9094438bfd06"},
};

} // namespace

TEST(QuarantineCipherTest, KeyIsTheRipemd256DigestOfThePassword) {
    // The key bytes are compared as hex text against the known digest.
    const auto key = QuarantineKey();
    EXPECT_EQ(hexText(std::string(key.begin(), key.end())),
              "3f54b649028b584af6d74c252698f0f85c9a4bf6ba595cc580b0d02b32ee26b6");
}

TEST(QuarantineCipherTest, FilesCodeToTheKnownBytesAndBack) {
    for (const KnownAnswer& c : KnownAnswers) {
        // Every size gets a fresh machine, so no file is left over from the size before.
        SCOPED_TRACE(c.size);
        FakeMachine machine;
        FakeFiles& files = machine.files();
        // QuarantinePattern gives the same bytes for a size on every call, so the stored digests
        // stay valid.
        const std::string data = QuarantinePattern(c.size);
        files.addFile("C:\\plain.bin", data);
        int chunks = 0;
        // In both directions, CodeFileCopy returns the MD5 of the plain side: of the source when
        // encoding and of the output when decoding. The callback runs once per chunk.
        EXPECT_EQ(CodeFileCopy(files, "C:\\plain.bin", "C:\\coded.bin", CodeDirection::Encode,
                               [&] { ++chunks; }),
                  std::string(c.plainMd5));
        // One call per started 4096 bytes: 4097 gives (4097 + 4095) / 4096 = 2, and size 0 gives
        // none.
        EXPECT_EQ(chunks, static_cast<int>((c.size + 4095) / 4096));
        // value_or("-") makes a missing output fail the digest compare instead of throwing.
        EXPECT_EQ(Md5Hex(files.contents("C:\\coded.bin").value_or("-")), c.codedMd5);
        // Encoding writes a copy and leaves the source as it was.
        EXPECT_EQ(files.contents("C:\\plain.bin"), data);
        EXPECT_EQ(CodeFileCopy(files, "C:\\coded.bin", "C:\\back.bin", CodeDirection::Decode, {}),
                  std::string(c.plainMd5));
        EXPECT_EQ(files.contents("C:\\back.bin"), data);
    }
}

TEST(QuarantineCipherTest, CopiesOfEarlierBuildsDecodeByTheirOwnCoding) {
    for (const KnownAnswer& c : KnownAnswers) {
        SCOPED_TRACE(c.size);
        FakeMachine machine;
        FakeFiles& files = machine.files();
        files.addFile("C:\\plain.bin", QuarantinePattern(c.size));
        // With QuarantineCoding::EarlierBuilds passed for both encoding and decoding, the earlier
        // coding round-trips.
        ASSERT_TRUE(CodeFileCopy(files, "C:\\plain.bin", "C:\\old.bin", CodeDirection::Encode, {},
                                 QuarantineCoding::EarlierBuilds));
        ASSERT_EQ(Md5Hex(files.contents("C:\\old.bin").value_or("-")), c.earlierMd5);
        EXPECT_EQ(CodeFileCopy(files, "C:\\old.bin", "C:\\back.bin", CodeDirection::Decode, {},
                               QuarantineCoding::EarlierBuilds),
                  std::string(c.plainMd5));
        EXPECT_EQ(files.contents("C:\\back.bin"), QuarantinePattern(c.size));
        // Up to one block both codings agree; beyond, the coding matters.
        const auto chained =
            CodeFileCopy(files, "C:\\old.bin", "C:\\wrong.bin", CodeDirection::Decode, {});
        ASSERT_TRUE(chained);
        // The result is the digest of what the default coding decoded. It equals the plain digest
        // only for sizes up to 8, where both codings give the same bytes.
        EXPECT_EQ(*chained == c.plainMd5, c.size <= 8);
    }
}

TEST(QuarantineCipherTest, ACodingRunEndsAfterItsFirstShortPart) {
    // Both codings hold the same rules for part sizes.
    for (QuarantineCoding coding : {QuarantineCoding::Chained, QuarantineCoding::EarlierBuilds}) {
        QuarantineCipher cipher(CodeDirection::Encode, coding);
        ASSERT_TRUE(cipher.ok());
        // Three chunks of data is enough for the largest part used, a chunk plus 8.
        std::string data = QuarantinePattern(3 * QuarantineChunk);
        // An oversize part is refused without ending the run: the full chunk after it is still
        // accepted.
        EXPECT_FALSE(cipher.code(data.data(), QuarantineChunk + 8)) << "more than a chunk";
        EXPECT_TRUE(cipher.code(data.data(), QuarantineChunk));
        // A 16-byte part is shorter than a chunk, so it is the run's last; any part after it is
        // refused.
        EXPECT_TRUE(cipher.code(data.data(), 16));
        EXPECT_FALSE(cipher.code(data.data(), QuarantineChunk)) << "a part after the last";
    }
}

TEST(QuarantineCipherTest, CodingACopyReportsFailures) {
    FakeMachine machine;
    FakeFiles& files = machine.files();
    files.addFile("C:\\f.bin", QuarantinePattern(10000));
    // Each failure gives an empty result: a missing source, a missing destination folder and a
    // locked source.
    EXPECT_FALSE(CodeFileCopy(files, "C:\\none.bin", "C:\\c.bin", CodeDirection::Encode, {}));
    EXPECT_FALSE(
        CodeFileCopy(files, "C:\\f.bin", "C:\\No Folder\\c.bin", CodeDirection::Encode, {}));
    files.lock("C:\\f.bin");
    EXPECT_FALSE(CodeFileCopy(files, "C:\\f.bin", "C:\\c.bin", CodeDirection::Encode, {}));
    files.unlock("C:\\f.bin");
    // The write fails part way, after 5000 bytes, inside the second chunk of the 10000-byte file.
    files.failOn(FileOp::Write, "C:\\c.bin", {.afterBytes = 5000});
    EXPECT_FALSE(CodeFileCopy(files, "C:\\f.bin", "C:\\c.bin", CodeDirection::Encode, {}));
    // The write failure on c.bin stays set, so this case writes d.bin and tests only the failing
    // read.
    files.failOn(FileOp::Read, "C:\\f.bin", {});
    EXPECT_FALSE(CodeFileCopy(files, "C:\\f.bin", "C:\\d.bin", CodeDirection::Encode, {}));
}
