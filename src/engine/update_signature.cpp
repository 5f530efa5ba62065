/*
 * Writes, parses and checks signature files: seven "keyword value" lines where the last carries an
 * Ed25519 signature over the six before it. SignUpdateFile builds those six lines and signs
 * exactly their bytes, and ParseUpdateSignature keeps the same bytes as signedText, so signing and
 * verifying cover one text. CheckUpdateSignature looks up trusted keys by an 8-byte id, verifies,
 * and only then compares name, length, digest and time with the file. CheckSignedFile reads
 * bounded prefixes from disk and hands them to that check.
 */
#include "engine/update_signature.h"

#include "base/hex_text.h"
#include "engine/ed25519.h"
#include "engine/sha256.h"
#include "platform/files.h"

#include <algorithm>
#include <array>
#include <memory>

namespace vq {

namespace {

// An id is 8 bytes, so the key line holds 16 hex digits.
constexpr std::size_t KeyIdSize = 8;

// The keywords of the lines, in their order; the last line holds the signature.
constexpr std::array<std::string_view, 7> Keywords = {
    "vq-signature", "name", "length", "sha256", "time", "key", "signature",
};
// The required value of the "vq-signature" line.
constexpr std::string_view FormatVersion = "1";

// A decimal number as the format writes it: digits only, no leading zero
// (so each value has one spelling), at most MaxSignatureNumber.
std::optional<std::uint64_t> signatureNumber(std::string_view text) {
    // 2^40 has 13 digits, so longer text is out of range and thirteen digits cannot overflow the
    // uint64. "0" passes, "07" does not, and "1099511627777" passes the length test but not the
    // limit.
    if (text.empty() || text.size() > 13 || (text.size() > 1 && text[0] == '0'))
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > MaxSignatureNumber) return std::nullopt;
    return value;
}

std::optional<std::string> hexOfSize(std::string_view text, std::size_t bytes) {
    // The length is checked here; hexBytes decides the digits themselves.
    if (text.size() != 2 * bytes) return std::nullopt;
    return hexBytes(text);
}

// The first `limit` bytes of the file (all of a shorter one); nothing when
// it cannot be opened or read.
std::optional<std::string> readPrefix(Files& files, const std::string& path, std::size_t limit) {
    const auto opened = files.openRead(path);
    if (!opened) return std::nullopt;
    FileReader& reader = **opened;
    const auto size = reader.size();
    // A file whose size cannot be learned counts as unreadable.
    if (!size) return std::nullopt;
    std::string data(static_cast<std::size_t>(std::min<std::uint64_t>(*size, limit)), '\0');
    std::size_t filled = 0;
    // Each read adds at least a byte or ends the loop, and a file that grew
    // since it was opened adds at most up to `limit`.
    while (filled < limit) {
        // The buffer starts at the known size and grows in steps of 4096 only once full. Example:
        // limit 1025, a 10-byte file fills 10, grows to 1025, reads 0 and is cut back to 10.
        if (filled == data.size()) data.resize(std::min(limit, filled + 4096));
        const auto got = reader.read(data.data() + filled, data.size() - filled);
        if (!got) return std::nullopt;
        if (*got == 0) break;
        filled += *got;
    }
    data.resize(filled);
    return data;
}

bool signatureOwnFault(SignatureVerdict verdict) {
    // These verdicts follow from the signature text and keys alone, before the file's bytes
    // matter.
    return verdict == SignatureVerdict::Missing || verdict == SignatureVerdict::Malformed ||
           verdict == SignatureVerdict::UnknownKey || verdict == SignatureVerdict::BadSignature;
}

} // namespace

bool ValidServedName(std::string_view name) {
    // A leading "/" is refused, so names stay relative.
    if (name.empty() || name.size() > MaxServedNameLength || name[0] == '/') return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return c > ' ' && c < '\x7f' && c != '\\'; });
}

std::string UpdateKeyId(std::string_view publicKey) {
    // The first 8 raw bytes of the 32-byte digest.
    return Sha256(publicKey).substr(0, KeyIdSize);
}

std::optional<UpdateSignature> ParseUpdateSignature(std::string_view text) {
    if (text.size() > MaxSignatureFileSize) return std::nullopt;
    std::string_view rest = text;
    // One trailing LF is allowed; a second leaves a LF in the last line and fails below.
    if (rest.ends_with('\n')) rest.remove_suffix(1);
    std::array<std::string_view, Keywords.size()> values;
    std::size_t signatureLine = 0;
    for (std::size_t i = 0; i < Keywords.size(); ++i) {
        const bool last = i + 1 == Keywords.size();
        const std::size_t end = rest.find('\n');
        // Each line but the last ends with a LF; the last holds no LF.
        if (last != (end == std::string_view::npos)) return std::nullopt;
        const std::string_view line = rest.substr(0, end);
        const std::string_view keyword = Keywords[i];
        // Each line needs its keyword, one space and a value of at least one character.
        if (line.size() <= keyword.size() || !line.starts_with(keyword) ||
            line[keyword.size()] != ' ')
            return std::nullopt;
        values[i] = line.substr(keyword.size() + 1);
        // The signature line's offset within the whole text, so signedText is the six lines with
        // their LFs.
        if (last) signatureLine = static_cast<std::size_t>(line.data() - text.data());
        rest = last ? std::string_view() : rest.substr(end + 1);
    }

    UpdateSignature sig;
    const auto length = signatureNumber(values[2]);
    auto digest = hexOfSize(values[3], Sha256Size);
    const auto time = signatureNumber(values[4]);
    auto keyId = hexOfSize(values[5], KeyIdSize);
    auto signature = hexOfSize(values[6], Ed25519SignatureSize);
    // Every field is checked before any is stored, so a partial result is never returned.
    if (values[0] != FormatVersion || !ValidServedName(values[1]) || !length || !digest || !time ||
        !keyId || !signature)
        return std::nullopt;
    sig.name = std::string(values[1]);
    sig.length = *length;
    sig.sha256 = std::move(*digest);
    sig.time = static_cast<std::int64_t>(*time);
    sig.keyId = std::move(*keyId);
    sig.signature = std::move(*signature);
    sig.signedText = std::string(text.substr(0, signatureLine));
    return sig;
}

std::optional<std::string> SignUpdateFile(std::string_view fileBytes, std::string_view servedName,
                                          std::int64_t time, std::string_view seed32) {
    // These limits match signatureNumber's, so anything signed here parses back.
    if (!ValidServedName(servedName) || fileBytes.size() > MaxSignatureNumber || time < 0 ||
        static_cast<std::uint64_t>(time) > MaxSignatureNumber)
        return std::nullopt;
    const auto publicKey = Ed25519PublicKey(seed32);
    if (!publicKey) return std::nullopt;
    const std::string values[] = {
        std::string(FormatVersion), std::string(servedName), std::to_string(fileBytes.size()),
        hexText(Sha256(fileBytes)), std::to_string(time),    hexText(UpdateKeyId(*publicKey)),
    };
    std::string text;
    for (std::size_t i = 0; i < std::size(values); ++i) {
        text += Keywords[i];
        text += ' ';
        text += values[i];
        text += '\n';
    }
    // The signature covers exactly the six lines built so far, which parsing recovers as
    // signedText.
    const auto signature = Ed25519Sign(seed32, text);
    if (!signature) return std::nullopt;
    text += Keywords.back();
    text += ' ';
    text += hexText(*signature);
    // Parsing strips this final LF again.
    text += '\n';
    return text;
}

SignatureCheck CheckUpdateSignature(std::string_view sigText, std::string_view fileBytes,
                                    std::string_view servedName,
                                    const std::vector<TrustedKey>& keys, std::int64_t notBefore) {
    using V = SignatureVerdict;
    if (sigText.empty()) return {V::Missing};
    const auto sig = ParseUpdateSignature(sigText);
    if (!sig) return {V::Malformed};
    bool known = false, genuine = false;
    // Two keys may share an id; either may have signed.
    for (const TrustedKey& key : keys) {
        if (UpdateKeyId(key.publicKey) != sig->keyId) continue;
        known = true;
        if (Ed25519Verify(key.publicKey, sig->signedText, sig->signature)) {
            genuine = true;
            break;
        }
    }
    if (!known) return {V::UnknownKey};
    if (!genuine) return {V::BadSignature};
    const std::int64_t time = sig->time;
    // From here on the signature is genuine, so its time is returned with the verdict.
    if (sig->name != servedName) return {V::WrongName, time};
    if (sig->length != fileBytes.size()) return {V::WrongLength, time};
    if (sig->sha256 != Sha256(fileBytes)) return {V::WrongDigest, time};
    // An equal time passes; only strictly older signatures are refused.
    if (time < notBefore) return {V::Older, time};
    return {V::Valid, time};
}

SignatureCheck CheckSignedFile(Files& files, const std::string& path, const std::string& sigPath,
                               std::string_view servedName, const std::vector<TrustedKey>& keys,
                               std::int64_t notBefore) {
    // One byte more than a signature file may hold, so a longer one is refused.
    const auto sigText = readPrefix(files, sigPath, MaxSignatureFileSize + 1);
    // An empty signature file reads as "" and CheckUpdateSignature would call it Missing as well.
    if (!sigText) return {SignatureVerdict::Missing};
    // Reading one byte past the limit shows a larger file, since its prefix then exceeds
    // MaxSignedFileSize.
    const auto fileBytes = readPrefix(files, path, MaxSignedFileSize + 1);
    if (fileBytes && fileBytes->size() <= MaxSignedFileSize)
        return CheckUpdateSignature(*sigText, *fileBytes, servedName, keys, notBefore);
    // The signature's own faults say more than the file's.
    const SignatureCheck check = CheckUpdateSignature(*sigText, "", servedName, keys, notBefore);
    if (signatureOwnFault(check.verdict)) return check;
    return {SignatureVerdict::Unreadable, check.time};
}

std::string SignatureVerdictText(SignatureVerdict verdict) {
    switch (verdict) {
    case SignatureVerdict::Valid:
        return "the publisher's signature is valid";
    case SignatureVerdict::Missing:
        return "the signature is missing";
    case SignatureVerdict::Malformed:
        return "the signature file is malformed";
    case SignatureVerdict::UnknownKey:
        return "the signature was made with a key this program does not trust";
    case SignatureVerdict::BadSignature:
        return "the signature is not genuine: it does not match the publisher's key";
    case SignatureVerdict::WrongName:
        return "the signature belongs to another file";
    case SignatureVerdict::WrongLength:
        return "the file's length differs from what the publisher signed";
    case SignatureVerdict::WrongDigest:
        return "the file differs from what the publisher signed";
    case SignatureVerdict::Older:
        return "the signature is older than one already accepted (a replay)";
    case SignatureVerdict::Unreadable:
        return "the downloaded file cannot be read";
    }
    // Reached only for a value outside the listed enumerators.
    return "the signature cannot be checked";
}

} // namespace vq
