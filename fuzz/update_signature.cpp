// Update signatures: any text is parsed or refused, a parsed one reads back
// as exactly its own text, the check never calls a malformed text genuine,
// a file signed here checks valid and no single changed byte of its
// signature file does; and the publisher's key files read back as written.
// The first byte chooses: 0 a signature text, 1 a file to sign, 2 a key file
// (its value modulo 3).

#include "fuzz_check.h"

// The tool's own code, compiled here (everything but its main()).
#include "../publisher/vlqdb/vlqdb_signing.cpp"

#include "base/hex_text.h"
#include "engine/ed25519.h"
#include "engine/update_signature.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using vq::SignatureVerdict;

// RFC 8032, 7.1, TEST 1.
const std::string Seed =
    *vq::hexBytes("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
const std::vector<vq::TrustedKey> Keys = {
    {"rfc-test-1", *vq::Ed25519PublicKey(Seed)},
    {"test-update", vq::TrustedUpdateKeys().empty() ? "" : vq::TrustedUpdateKeys()[0].publicKey},
};
// The file the seed corpus's signature signs.
const std::string SignedFile =
    "13 December 2026 08:00 UTC, Upd 14\r\n[Start]\r\n[C]:c.exe\r\n_end\r\n";
const std::string ServedName = "updr2/upd/14.htm";

bool refused(SignatureVerdict verdict) {
    return verdict == SignatureVerdict::Malformed || verdict == SignatureVerdict::Missing;
}

void signatureText(std::string_view text) {
    const auto sig = vq::ParseUpdateSignature(text);
    const vq::SignatureCheck check =
        vq::CheckUpdateSignature(text, SignedFile, ServedName, Keys, 0);
    if (!sig) {
        FUZZ_CHECK(check.verdict ==
                   (text.empty() ? SignatureVerdict::Missing : SignatureVerdict::Malformed));
        FUZZ_CHECK(check.time == 0);
        return;
    }
    FUZZ_CHECK(!refused(check.verdict));
    FUZZ_CHECK(text.size() <= vq::MaxSignatureFileSize);
    FUZZ_CHECK(vq::ValidServedName(sig->name));
    FUZZ_CHECK(sig->length <= vq::MaxSignatureNumber);
    FUZZ_CHECK(sig->time >= 0 && static_cast<std::uint64_t>(sig->time) <= vq::MaxSignatureNumber);
    FUZZ_CHECK(sig->sha256.size() == 32 && sig->keyId.size() == 8 && sig->signature.size() == 64);
    // One spelling per signature: its fields written again give its text.
    std::string again = sig->signedText;
    again += "signature ";
    again += vq::hexText(sig->signature);
    FUZZ_CHECK(text == again || text == again + "\n");
    std::string fields = "vq-signature 1\nname ";
    fields += sig->name;
    fields += "\nlength ";
    fields += std::to_string(sig->length);
    fields += "\nsha256 ";
    fields += vq::hexText(sig->sha256);
    fields += "\ntime ";
    fields += std::to_string(sig->time);
    fields += "\nkey ";
    fields += vq::hexText(sig->keyId);
    fields += "\n";
    FUZZ_CHECK(sig->signedText == fields);
}

void signedFile(std::string_view file) {
    const auto text = vq::SignUpdateFile(file, ServedName, 1797148800, Seed);
    FUZZ_CHECK(text);
    const vq::SignatureCheck check = vq::CheckUpdateSignature(*text, file, ServedName, Keys, 0);
    FUZZ_CHECK(check.verdict == SignatureVerdict::Valid && check.time == 1797148800);
    FUZZ_CHECK(vq::CheckUpdateSignature(*text, file, ServedName, Keys, 1797148801).verdict ==
               SignatureVerdict::Older);
    if (file.empty()) return;
    // One byte of the signature file changed, chosen by the file.
    std::string changed = *text;
    const std::size_t at = static_cast<unsigned char>(file[0]) * 7 % changed.size();
    const char by = static_cast<char>(file.size() > 1 ? file[1] | 1 : 1);
    changed[at] = static_cast<char>(changed[at] ^ by);
    FUZZ_CHECK(vq::CheckUpdateSignature(changed, file, ServedName, Keys, 0).verdict !=
               SignatureVerdict::Valid);
    // The file with its last byte changed.
    std::string other(file);
    other.back() = static_cast<char>(other.back() ^ by);
    FUZZ_CHECK(vq::CheckUpdateSignature(*text, other, ServedName, Keys, 0).verdict ==
               SignatureVerdict::WrongDigest);
}

void keyFile(std::string_view text) {
    for (const std::string_view keyword :
         {vq::vlqdb::PublicKeyKeyword, vq::vlqdb::PrivateKeyKeyword}) {
        std::string error;
        const auto key = vq::vlqdb::ParseKeyFile(text, keyword, error);
        FUZZ_CHECK(key ? error.empty() : !error.empty());
        if (!key) continue;
        FUZZ_CHECK(key->size() == 32);
        const std::string written = keyword == vq::vlqdb::PublicKeyKeyword
                                        ? vq::vlqdb::PublicKeyFileText(*key)
                                        : vq::vlqdb::PrivateKeyFileText(*key);
        FUZZ_CHECK(vq::vlqdb::ParseKeyFile(written, keyword, error) == key);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // A signature file is at most 1 KiB; a few more bytes reach the limit.
    const std::string_view input(reinterpret_cast<const char*>(data) + 1,
                                 size - 1 < 4096 ? size - 1 : 4096);
    switch (data[0] % 3) {
    case 0:
        signatureText(input);
        break;
    case 1:
        signedFile(input);
        break;
    default:
        keyFile(input);
        break;
    }
    return 0;
}
