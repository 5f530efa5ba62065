// Signature files of update files. The expected texts and signatures were
// made by another Ed25519 implementation from the RFC 8032 TEST 1 secret key
// and from the repository's test key.

#include "engine/update_signature.h"

#include "base/hex_text.h"
#include "platform/fake/fake_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vq {
namespace {

// Hex text to raw bytes; a bad literal yields the seven bytes of not hex, which compare unequal to
// any real key, digest or signature.
std::string bytes(const char* hex) {
    return hexBytes(hex).value_or("not hex");
}

// RFC 8032, 7.1, TEST 1.
const std::string Rfc1Seed =
    bytes("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
// The public half of Rfc1Seed, so signatures made with that seed verify against it.
const std::string Rfc1Public =
    bytes("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
// RFC 8032, 7.1, TEST 2: a key of another publisher.
const std::string Rfc2Public =
    bytes("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c");

// The matching key is listed second, so lookup must go by the signature's key id, not by position.
const std::vector<TrustedKey> Keys = {{"other", Rfc2Public}, {"rfc-test-1", Rfc1Public}};

// The update file's bytes; the length line of the signature states 62, and the digest line covers
// exactly these bytes.
const std::string FileBytes =
    "13 December 2026 08:00 UTC, Upd 14\r\n[Start]\r\n[C]:c.exe\r\n_end\r\n";
const std::string Name = "updr2/upd/14.htm";
// Written to the time line; CheckUpdateSignature reports it back once the signature verifies.
constexpr std::int64_t Time = 1797148800;
// Everything the signature covers: five keyword lines after the version line, each ending in a
// lone LF, in this fixed order; the key line holds UpdateKeyId of the public key.
const std::string SignedText =
    "vq-signature 1\n"
    "name updr2/upd/14.htm\n"
    "length 62\n"
    "sha256 3cd71fb0be929517953449d3b292c9edb456a41f1906c8e1ffd8c680584db8b4\n"
    "time 1797148800\n"
    "key 21fe31dfa154a261\n";
// 128 hex digits, the 64 signature bytes, split over two literals.
const std::string SignatureHex = "b4462d607ff8ce0baab1cbffc83681332635d12116075d7f590bd468539d3f58"
                                 "8b09e7c1e25e270a2c61cd3056f4d117dbfde92c4cb1cba57e3e8c0a1147c602";
// The full signature file ends with the signature line.
const std::string SigText = SignedText + "signature " + SignatureHex + "\n";

// `text` with its first `from` replaced by `to`.
std::string changed(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    // A from that is not found fails the test, so a mistyped case cannot pass by testing the
    // unchanged text.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(UpdateSignature, SignsAsAnotherImplementationDoes) {
    // Signing is deterministic, so the same seed, file, name and time must give this exact text
    // byte for byte.
    EXPECT_EQ(SignUpdateFile(FileBytes, Name, Time, Rfc1Seed), SigText);
    // An empty file with time 0 still signs; the length and time lines show 0.
    EXPECT_EQ(SignUpdateFile("", "updr2/vlqxt.htm", 0, Rfc1Seed),
              "vq-signature 1\n"
              "name updr2/vlqxt.htm\n"
              "length 0\n"
              "sha256 e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855\n"
              "time 0\n"
              "key 21fe31dfa154a261\n"
              "signature "
              "eabcf4f0c6bbb76aba06586ac56f6736fad438366d41cf1140dd90927f582aca"
              "f57e0b9308c0e5d80ac88e2f7444009530cb07de6bb3fa5e495caea09fefd304\n");
    // The key id is eight bytes, the value written on the key line.
    EXPECT_EQ(UpdateKeyId(Rfc1Public), bytes("21fe31dfa154a261"));
}

// Each refusal breaks one rule: an empty name, a leading slash, a backslash, a space, 201
// characters, a negative time, a time above 2^40, a seed one byte short; the last line shows 200
// characters and 2^40 itself are accepted.
TEST(UpdateSignature, SigningRefusesWhatTheFormatCannotHold) {
    EXPECT_FALSE(SignUpdateFile(FileBytes, "", Time, Rfc1Seed));
    EXPECT_FALSE(SignUpdateFile(FileBytes, "/updr2/list.htm", Time, Rfc1Seed));
    EXPECT_FALSE(SignUpdateFile(FileBytes, "updr2\\list.htm", Time, Rfc1Seed));
    EXPECT_FALSE(SignUpdateFile(FileBytes, "updr2/a b.htm", Time, Rfc1Seed));
    EXPECT_FALSE(SignUpdateFile(FileBytes, std::string(201, 'a'), Time, Rfc1Seed));
    EXPECT_FALSE(SignUpdateFile(FileBytes, Name, -1, Rfc1Seed));
    EXPECT_FALSE(SignUpdateFile(FileBytes, Name, 1099511627777, Rfc1Seed));
    EXPECT_FALSE(SignUpdateFile(FileBytes, Name, Time, Rfc1Seed.substr(1)));
    EXPECT_TRUE(SignUpdateFile(FileBytes, std::string(200, 'a'), 1099511627776, Rfc1Seed));
}

TEST(UpdateSignature, ParsesEveryField) {
    const auto sig = ParseUpdateSignature(SigText);
    ASSERT_TRUE(sig);
    EXPECT_EQ(sig->name, Name);
    EXPECT_EQ(sig->length, 62u);
    EXPECT_EQ(sig->sha256,
              bytes("3cd71fb0be929517953449d3b292c9edb456a41f1906c8e1ffd8c680584db8b4"));
    EXPECT_EQ(sig->time, Time);
    EXPECT_EQ(sig->keyId, bytes("21fe31dfa154a261"));
    EXPECT_EQ(sig->signature, bytes(SignatureHex.c_str()));
    // signedText is everything before the signature line, the bytes the signature is checked
    // against.
    EXPECT_EQ(sig->signedText, SignedText);
    // The final LF is optional.
    const std::string withoutLf = SigText.substr(0, SigText.size() - 1);
    ASSERT_TRUE(ParseUpdateSignature(withoutLf));
    EXPECT_EQ(ParseUpdateSignature(withoutLf)->signedText, SignedText);
    // The largest numbers the format takes.
    const auto largest =
        ParseUpdateSignature(changed(changed(SigText, "length 62\n", "length 1099511627776\n"),
                                     "time 1797148800\n", "time 1099511627776\n"));
    ASSERT_TRUE(largest);
    EXPECT_EQ(largest->length, 1099511627776u);
    EXPECT_EQ(largest->time, 1099511627776);
}

// Every text here fails to parse, and checking it gives Malformed, except the empty text, which
// counts as Missing.
TEST(UpdateSignature, RefusesEveryTextOutsideTheFormat) {
    std::string longName =
        changed(SigText, "name updr2/upd/14.htm", "name " + std::string(201, 'a'));
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a missing line", changed(SigText, "time 1797148800\n", "")},
        {"no signature line", SignedText},
        {"an extra line", SigText + "comment x\n"},
        {"an empty line at the end", SigText + "\n"},
        {"an empty line between", changed(SigText, "length 62\n", "length 62\n\n")},
        {"lines swapped", changed(changed(SigText, "length 62\n", ""), "time 1797148800\n",
                                  "time 1797148800\nlength 62\n")},
        {"CR LF line ends", changed(changed(SigText, "1\n", "1\r\n"), "htm\n", "htm\r\n")},
        {"a CR before the final LF", SigText.substr(0, SigText.size() - 1) + "\r\n"},
        {"another version", changed(SigText, "vq-signature 1", "vq-signature 2")},
        {"upper-case digest", changed(SigText, "3cd71fb0", "3CD71FB0")},
        {"upper-case key id", changed(SigText, "21fe31df", "21FE31DF")},
        {"upper-case signature", changed(SigText, "b4462d60", "B4462D60")},
        {"a short digest", changed(SigText, "3cd71fb0", "3cd71fb")},
        {"a long key id", changed(SigText, "21fe31df", "21fe31df0")},
        {"a short signature", changed(SigText, "b4462d60", "b4462d6")},
        {"a leading zero in the length", changed(SigText, "length 62", "length 062")},
        {"a leading zero in the time", changed(SigText, "time 1797148800", "time 01797148800")},
        {"a plus sign", changed(SigText, "length 62", "length +62")},
        {"a minus sign", changed(SigText, "time 1797148800", "time -1797148800")},
        {"a length beyond 2^40", changed(SigText, "length 62", "length 1099511627777")},
        {"a time beyond 2^40", changed(SigText, "time 1797148800", "time 1099511627777")},
        {"a number of 20 digits", changed(SigText, "length 62", "length 18446744073709551678")},
        {"an empty number", changed(SigText, "length 62", "length ")},
        {"two spaces", changed(SigText, "length 62", "length  62")},
        {"a trailing space", changed(SigText, "length 62", "length 62 ")},
        {"a misspelt keyword", changed(SigText, "sha256 ", "sha-256 ")},
        {"an empty name", changed(SigText, "name updr2/upd/14.htm", "name ")},
        {"a name with a space", changed(SigText, "updr2/upd/14.htm", "updr2/upd/1 4.htm")},
        {"a name with a leading slash", changed(SigText, "updr2/upd/14.htm", "/updr2/upd/14.htm")},
        {"a name with a backslash", changed(SigText, "updr2/upd/14.htm", "updr2\\upd\\14.htm")},
        {"a name with a control byte", changed(SigText, "updr2/upd/14.htm", "updr2/upd\t14.htm")},
        {"a name of 201 characters", longName},
        {"more than 1024 bytes", SigText + std::string(1024, ' ')},
        {"nothing", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ParseUpdateSignature(c.text));
        EXPECT_EQ(CheckUpdateSignature(c.text, FileBytes, Name, Keys, 0).verdict,
                  c.text.empty() ? SignatureVerdict::Missing : SignatureVerdict::Malformed);
    }
}

// The time stays 0 for Missing, UnknownKey and BadSignature and carries the signed time otherwise;
// an edited signed line gives BadSignature even when the served file and name match the edit, so
// name, length, digest and age are judged only after the signature verifies.
TEST(UpdateSignature, ChecksTheSignatureTheNameTheFileAndTheTime) {
    using V = SignatureVerdict;
    std::string damaged = FileBytes;
    // XOR with 0x20 changes one bit of byte 40, keeping the length, so the failure is the digest
    // rather than the length.
    damaged[40] ^= 0x20;
    const struct {
        const char* what;
        std::string sig;
        std::string file;
        std::string name;
        std::vector<TrustedKey> keys;
        std::int64_t notBefore;
        V verdict;
        std::int64_t time;
    } cases[] = {
        {"valid", SigText, FileBytes, Name, Keys, 0, V::Valid, Time},
        {"valid on its own time", SigText, FileBytes, Name, Keys, Time, V::Valid, Time},
        {"valid with its key alone",
         SigText,
         FileBytes,
         Name,
         {{"k", Rfc1Public}},
         0,
         V::Valid,
         Time},
        {"no signature", "", FileBytes, Name, Keys, 0, V::Missing, 0},
        {"older than accepted", SigText, FileBytes, Name, Keys, Time + 1, V::Older, Time},
        {"no trusted key", SigText, FileBytes, Name, {}, 0, V::UnknownKey, 0},
        {"another publisher's key",
         SigText,
         FileBytes,
         Name,
         {{"k", Rfc2Public}},
         0,
         V::UnknownKey,
         0},
        {"a signature bit flipped", changed(SigText, "signature b4", "signature b5"), FileBytes,
         Name, Keys, 0, V::BadSignature, 0},
        {"the last signature digit changed", changed(SigText, "47c602", "47c603"), FileBytes, Name,
         Keys, 0, V::BadSignature, 0},
        {"the time changed", changed(SigText, "time 1797148800", "time 1797148801"), FileBytes,
         Name, Keys, 0, V::BadSignature, 0},
        {"the name changed", changed(SigText, "upd/14.htm", "upd/15.htm"), FileBytes,
         "updr2/upd/15.htm", Keys, 0, V::BadSignature, 0},
        {"the length changed", changed(SigText, "length 62", "length 63"), FileBytes + "x", Name,
         Keys, 0, V::BadSignature, 0},
        {"served under another name", SigText, FileBytes, "updr2/upd/15.htm", Keys, 0, V::WrongName,
         Time},
        {"served under a name of other case", SigText, FileBytes, "updr2/upd/14.HTM", Keys, 0,
         V::WrongName, Time},
        {"a byte added", SigText, FileBytes + "x", Name, Keys, 0, V::WrongLength, Time},
        {"a byte cut", SigText, FileBytes.substr(1), Name, Keys, 0, V::WrongLength, Time},
        {"a byte flipped", SigText, damaged, Name, Keys, 0, V::WrongDigest, Time},
        {"another file of the same length", SigText, std::string(62, 'x'), Name, Keys, 0,
         V::WrongDigest, Time},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // notBefore is the oldest time accepted: equal to the signed time passes, one second later
        // gives Older.
        const SignatureCheck check =
            CheckUpdateSignature(c.sig, c.file, c.name, c.keys, c.notBefore);
        EXPECT_EQ(check.verdict, c.verdict);
        EXPECT_EQ(check.time, c.time);
    }
}

TEST(UpdateSignature, TrustsTheCompiledInTestKey) {
    // data/keys/test-update.pub, and a file signed with its private half
    // (publisher/keys/test-update.key). A publisher's own keys may stand beside it.
    const std::vector<TrustedKey>& keys = TrustedUpdateKeys();
    const TrustedKey* testKey = nullptr;
    // Every compiled-in key must be 32 bytes; the test key is picked out by its name.
    for (const TrustedKey& key : keys) {
        EXPECT_EQ(key.publicKey.size(), 32u) << key.name;
        if (key.name == "test-update") testKey = &key;
    }
    ASSERT_NE(testKey, nullptr);
    EXPECT_EQ(testKey->publicKey,
              bytes("fe9ea9e2c1230f41e3b984d637babcc959b0e93e0c41020294e8e52203c5c653"));
    const std::string sig =
        "vq-signature 1\n"
        "name updr2/list.htm\n"
        "length 6\n"
        "sha256 2f6d6e9d8bcf670610027d55a1d1e8778bbec86b9113cf94b82b73d96c2c23d8\n"
        "time 1797148800\n"
        "key b1b2b46127788bf8\n"
        "signature 89cafaddbe03e91dee6b8a314edfb33f8700dd352bdd738c7b5a0240c5702aee"
        "94ed5f0f2cce88cbff1b3c26e60fd1384b63f9bcc8d3e75f569e134e8336110a\n";
    // The six-byte file list\r\n, checked against the compiled-in list, verifies with the test
    // key.
    const SignatureCheck check = CheckUpdateSignature(sig, "list\r\n", "updr2/list.htm", keys, 0);
    EXPECT_EQ(check.verdict, SignatureVerdict::Valid);
    EXPECT_EQ(check.time, Time);
    // The compiled-in list does not hold the key SigText was made with.
    EXPECT_EQ(CheckUpdateSignature(SigText, FileBytes, Name, keys, 0).verdict,
              SignatureVerdict::UnknownKey);
}

TEST(UpdateSignature, ReadsTheFileAndItsSignatureBounded) {
    using V = SignatureVerdict;
    const std::string file = "C:\\Velqora\\Upd.dat";
    const std::string sigFile = "C:\\Velqora\\Upd.dat.sig";
    // CheckSignedFile reads both files through Files before checking; each case below uses a fresh
    // machine.
    const auto check = [&](FakeMachine& machine) {
        return CheckSignedFile(machine.files(), file, sigFile, Name, Keys, 0);
    };
    {
        FakeMachine machine;
        machine.files().addFile(file, FileBytes);
        machine.files().addFile(sigFile, SigText);
        EXPECT_EQ(check(machine).verdict, V::Valid);
        EXPECT_EQ(check(machine).time, Time);
        // A damaged copy on disk.
        machine.files().addFile(file, FileBytes.substr(0, 61) + "X");
        EXPECT_EQ(check(machine).verdict, V::WrongDigest);
    }
    // A signature file with no data counts as missing and 2000 extra newlines make it too long,
    // hence malformed; an absent update file gives Unreadable only when the signature text is
    // acceptable, and files over 64 MiB are not read.
    const struct {
        const char* what;
        std::optional<std::string> fileData;
        std::optional<std::string> sigData;
        V verdict;
    } cases[] = {
        {"no signature file", FileBytes, std::nullopt, V::Missing},
        {"an empty signature file", FileBytes, "", V::Missing},
        {"a signature file too long", FileBytes, SigText + std::string(2000, '\n'), V::Malformed},
        {"no file", std::nullopt, SigText, V::Unreadable},
        {"no file and a malformed signature", std::nullopt, "vq-signature 1\n", V::Malformed},
        {"no file and no signature", std::nullopt, std::nullopt, V::Missing},
        {"a file of more than 64 MiB", std::string(64 * 1024 * 1024 + 1, 'x'), SigText,
         V::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeMachine machine;
        if (c.fileData) machine.files().addFile(file, *c.fileData);
        if (c.sigData) machine.files().addFile(sigFile, *c.sigData);
        EXPECT_EQ(check(machine).verdict, c.verdict);
    }
    // A signature that cannot be read counts as missing; a file that cannot
    // be read is no update.
    FakeMachine machine;
    machine.files().addFile(file, FileBytes);
    machine.files().addFile(sigFile, SigText);
    // Every read of the signature file fails.
    machine.files().failOn(FileOp::Read, sigFile, {.once = false});
    EXPECT_EQ(check(machine).verdict, V::Missing);
    machine.files().clearFaults();
    // The update file's read fails after 10 bytes; the time is still reported, so the signature
    // was judged before the file's read failure.
    machine.files().failOn(FileOp::Read, file, {.once = false, .afterBytes = 10});
    EXPECT_EQ(check(machine).verdict, V::Unreadable);
    EXPECT_EQ(check(machine).time, Time);
}

// Each verdict maps to one fixed sentence for users.
TEST(UpdateSignature, NamesEachVerdictForUsers) {
    using V = SignatureVerdict;
    const struct {
        V verdict;
        const char* text;
    } cases[] = {
        {V::Valid, "the publisher's signature is valid"},
        {V::Missing, "the signature is missing"},
        {V::Malformed, "the signature file is malformed"},
        {V::UnknownKey, "the signature was made with a key this program does not trust"},
        {V::BadSignature, "the signature is not genuine: it does not match the publisher's key"},
        {V::WrongName, "the signature belongs to another file"},
        {V::WrongLength, "the file's length differs from what the publisher signed"},
        {V::WrongDigest, "the file differs from what the publisher signed"},
        {V::Older, "the signature is older than one already accepted (a replay)"},
        {V::Unreadable, "the downloaded file cannot be read"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SignatureVerdictText(c.verdict), c.text);
}

} // namespace
} // namespace vq
