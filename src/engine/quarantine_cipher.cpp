/*
 * Makes and reads the coded copies of quarantined files with Blowfish. CodeFileCopy reads the
 * source in spans of up to 256 chunks and passes each span, chunk by chunk, to one
 * QuarantineCipher through codeSpan. The cipher splits each chunk into whole blocks, chained from
 * `chain_`, and a short tail, which is XORed with the block coding of `chain_`. `chain_` is the
 * only state kept between chunks, so chunks must arrive in file order. The MD5 is always taken of
 * the plain side of the copy.
 */
#include "engine/quarantine_cipher.h"

#include "base/ripemd256.h"
#include "engine/file_md5.h"
#include "engine/gcrypt_setup.h"
#include "platform/files.h"

#include <gcrypt.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace vq {

namespace {

// A constant of the program: every installation codes its copies alike.
constexpr const char* QuarantinePassword = "61740395";
// The Blowfish block in bytes; `chain_` and the tail's key stream are one block each.
constexpr std::size_t BlockSize = 8;
// Chunks read and written at a time: one call per 4096 bytes costs a large
// file more in calls to the system than in coding.
constexpr std::size_t ChunksPerSpan = 256;

// Reads exactly `want` bytes; the file shrinking is a failure.
Status readFully(FileReader& reader, char* data, std::size_t want) {
    std::size_t got = 0;
    while (got < want) { // at most `want` reads: each gives at least one byte
        const auto read = reader.read(data + got, want - got);
        if (!read) return read.failure();
        // A zero-byte read before `want` means the file got shorter after its size was taken.
        if (*read == 0) return Failure{WinError::ReadFault};
        got += *read;
    }
    return succeeded();
}

// Codes `size` bytes of a span chunk by chunk.
bool codeSpan(QuarantineCipher& cipher, char* data, std::size_t size,
              const std::function<void()>& betweenChunks) {
    for (std::size_t at = 0; at < size; at += QuarantineChunk) {
        // Only the last chunk of a span can be short, and spans are whole chunks except the file's
        // last one, so `code` is never handed a short chunk before the end.
        if (!cipher.code(data + at, std::min(QuarantineChunk, size - at))) return false;
        if (betweenChunks) betweenChunks();
    }
    return true;
}

gcry_cipher_hd_t openKeyed(int mode, unsigned flags) {
    gcry_cipher_hd_t handle = nullptr;
    if (gcry_cipher_open(&handle, GCRY_CIPHER_BLOWFISH, mode, flags) != 0) return nullptr;
    // The key is derived afresh for each handle; both handles get the same key.
    const std::array<unsigned char, 32> key = QuarantineKey();
    if (gcry_cipher_setkey(handle, key.data(), key.size()) != 0) {
        gcry_cipher_close(handle);
        return nullptr;
    }
    return handle;
}

} // namespace

std::array<unsigned char, 32> QuarantineKey() {
    const Ripemd256Digest digest = Ripemd256(QuarantinePassword);
    std::array<unsigned char, 32> key{};
    std::copy(digest.begin(), digest.end(), key.begin());
    return key;
}

QuarantineCipher::QuarantineCipher(CodeDirection direction, QuarantineCoding coding)
    : direction_(direction), coding_(coding) {
    InitialiseGcrypt();
    // The ciphertext-stealing flag applies only to the earlier builds' coding; the ECB handle only
    // ever codes the tail's single block.
    chained_ = openKeyed(GCRY_CIPHER_MODE_CBC,
                         coding == QuarantineCoding::EarlierBuilds ? GCRY_CIPHER_CBC_CTS : 0);
    single_ = openKeyed(GCRY_CIPHER_MODE_ECB, 0);
}

QuarantineCipher::~QuarantineCipher() {
    if (chained_ != nullptr) gcry_cipher_close(chained_);
    if (single_ != nullptr) gcry_cipher_close(single_);
}

bool QuarantineCipher::code(char* data, std::size_t size) {
    // A part of zero bytes also sets `ended_`. It codes nothing and succeeds.
    if (!ok() || ended_ || size > QuarantineChunk) return false;
    if (size < QuarantineChunk) ended_ = true;
    auto* bytes = reinterpret_cast<unsigned char*>(data);
    if (coding_ == QuarantineCoding::EarlierBuilds)
        return size < BlockSize ? codeTail(bytes, size) : codeBlocks(bytes, size);
    // Example: a 1003-byte part gives 1000 bytes of whole blocks and a 3-byte tail. The tail is
    // coded after `chain_` has moved to the last of those blocks.
    const std::size_t whole = size - size % BlockSize;
    return codeBlocks(bytes, whole) && codeTail(bytes + whole, size - whole);
}

bool QuarantineCipher::codeBlocks(unsigned char* bytes, std::size_t size) {
    if (size == 0) return true;
    // The IV is reset from `chain_` on every call, so each chunk continues the chain of the one
    // before it. The first chunk starts from zeros.
    if (gcry_cipher_setiv(chained_, chain_.data(), chain_.size()) != 0) return false;
    if (direction_ == CodeDirection::Encode) {
        if (gcry_cipher_encrypt(chained_, bytes, size, nullptr, 0) != 0) return false;
        // When encoding, the last block written is ciphertext and becomes the next IV.
        std::memcpy(chain_.data(), bytes + size - BlockSize, BlockSize);
    } else {
        std::array<unsigned char, BlockSize> next{};
        // When decoding in place overwrites the ciphertext, so its last block is saved first.
        std::memcpy(next.data(), bytes + size - BlockSize, BlockSize);
        if (gcry_cipher_decrypt(chained_, bytes, size, nullptr, 0) != 0) return false;
        chain_ = next;
    }
    return true;
}

bool QuarantineCipher::codeTail(unsigned char* bytes, std::size_t size) {
    if (size == 0) return true;
    std::array<unsigned char, BlockSize> stream{};
    // The key stream comes from ciphertext both sides hold. Encoding and decoding therefore XOR
    // with the same bytes, and the tail keeps its length.
    if (gcry_cipher_encrypt(single_, stream.data(), stream.size(), chain_.data(), chain_.size()) !=
        0)
        return false;
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] ^= stream[i];
    return true;
}

Result<std::string> CodeFileCopy(Files& files, const std::string& source, const std::string& dest,
                                 CodeDirection direction,
                                 const std::function<void()>& betweenChunks,
                                 QuarantineCoding coding) {
    auto reader = files.openRead(source);
    if (!reader) return reader.failure();
    // Only this many bytes are copied, even if the file grows later.
    const auto size = (*reader)->size();
    if (!size) return size.failure();
    auto writer = files.openStream(dest, OpenMode::CreateWrite);
    if (!writer) return writer.failure();
    QuarantineCipher cipher(direction, coding);
    Md5Stream plainMd5;
    if (!cipher.ok() || !plainMd5.ok()) return Failure{WinError::GenFailure};
    // An empty source gives an empty span, so the loop never runs and the MD5 is that of no bytes.
    std::vector<char> span(
        static_cast<std::size_t>(std::min<std::uint64_t>(*size, QuarantineChunk * ChunksPerSpan)));
    for (std::uint64_t at = 0; at < *size; at += span.size()) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(span.size(), *size - at));
        if (Status read = readFully(**reader, span.data(), want); !read) return read.failure();
        // When encoding, the bytes are hashed before coding; when decoding, after. Either way the
        // hash covers the plain text.
        if (direction == CodeDirection::Encode) plainMd5.add(span.data(), want);
        if (!codeSpan(cipher, span.data(), want, betweenChunks))
            return Failure{WinError::GenFailure};
        if (direction == CodeDirection::Decode) plainMd5.add(span.data(), want);
        if (Status written = (*writer)->write(span.data(), want); !written)
            return written.failure();
    }
    // The hash is returned only after the written bytes have been flushed.
    if (Status flushed = (*writer)->flush(); !flushed) return flushed.failure();
    return plainMd5.hex();
}

} // namespace vq
