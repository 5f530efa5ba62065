/*
 * Computes MD5 digests through libgcrypt and gives them as lower-case hex of the 16-byte digest:
 * in one call for a buffer, in parts through Md5Stream, or for a file read in blocks.
 * InitialiseGcrypt is called before any digest starts.
 */
#include "engine/file_md5.h"

#include "base/hex_text.h"
#include "engine/gcrypt_setup.h"
#include "platform/files.h"

#include <gcrypt.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace vq {

namespace {

// Big enough that the digest, not the calls, takes the time.
constexpr std::size_t ReadBlock = 1 << 20;

std::string hexOf(const unsigned char* digest) {
    return hexText(std::string_view(reinterpret_cast<const char*>(digest), 16));
}

} // namespace

Md5Stream::Md5Stream() {
    InitialiseGcrypt();
    // A failed open leaves a null handle, which ok() reports and the destructor skips.
    if (gcry_md_open(&handle_, GCRY_MD_MD5, 0) != 0) handle_ = nullptr;
}

Md5Stream::~Md5Stream() {
    if (handle_ != nullptr) gcry_md_close(handle_);
}

void Md5Stream::add(const char* data, std::size_t size) {
    gcry_md_write(handle_, data, size);
}

std::string Md5Stream::hex() {
    return hexOf(gcry_md_read(handle_, GCRY_MD_MD5));
}

std::string Md5Hex(std::string_view data) {
    InitialiseGcrypt();
    unsigned char digest[16];
    gcry_md_hash_buffer(GCRY_MD_MD5, digest, data.data(), data.size());
    return hexOf(digest);
}

std::string FileMd5Hex(Files& files, const std::string& path) {
    const auto opened = files.openRead(path);
    if (!opened) return {};
    FileReader& reader = **opened;
    // The size when opened: bytes appended meanwhile are not hashed.
    const auto size = reader.size();
    if (!size) return {};
    std::uint64_t left = *size;
    // An empty file gets the known constant without starting a digest.
    if (left == 0) return std::string(EmptyMd5);
    Md5Stream md5;
    if (!md5.ok()) return {};
    // The buffer is no larger than the file: a 3-KiB file gets a 3-KiB buffer, and a 2.5-MiB file
    // gets 1 MiB, read as 1, 1 and 0.5 MiB.
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(left, ReadBlock)));
    while (left > 0) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
        const auto got = reader.read(buffer.data(), want);
        // A read error drops the partial digest, and the file counts as unreadable.
        if (!got) return {};
        // The bytes read before this point are still hashed and returned.
        if (*got == 0) break; // the file shrank
        md5.add(buffer.data(), *got);
        left -= *got;
    }
    return md5.hex();
}

std::string ShownMd5(const std::string& md5) {
    return md5.empty() ? std::string(UnreadableMd5Text) : md5;
}

} // namespace vq
