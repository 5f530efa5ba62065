/*
 * Hashes bytes with libgcrypt's one-shot SHA-256 after setting the library up, returning the raw
 * digest.
 */
#include "engine/sha256.h"

#include "engine/gcrypt_setup.h"

#include <gcrypt.h>

namespace vq {

std::string Sha256(std::string_view data) {
    InitialiseGcrypt();
    std::string digest(Sha256Size, '\0');
    gcry_md_hash_buffer(GCRY_MD_SHA256, digest.data(), data.data(), data.size());
    return digest;
}

} // namespace vq
