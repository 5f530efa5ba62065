#pragma once
// Ed25519 signatures (pure EdDSA) through the cryptography library. Keys,
// messages and signatures are raw byte strings; a private key is its 32-byte
// seed.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vq {

inline constexpr std::size_t Ed25519KeySize = 32;
inline constexpr std::size_t Ed25519SignatureSize = 64;

struct Ed25519KeyPair {
    std::string publicKey; // 32 bytes
    std::string seed;      // 32 bytes: the private key
};

// A new key pair from the library's strong random source; nothing when the
// library fails.
std::optional<Ed25519KeyPair> GenerateEd25519KeyPair();

// The public key of a seed; nothing unless the seed has 32 bytes.
std::optional<std::string> Ed25519PublicKey(std::string_view seed32);

// The 64-byte signature of `message`; nothing unless the seed has 32 bytes.
std::optional<std::string> Ed25519Sign(std::string_view seed32, std::string_view message);

// True only for a 32-byte public key, a 64-byte signature, and a signature
// that key made of exactly `message`.
bool Ed25519Verify(std::string_view public32, std::string_view message,
                   std::string_view signature64);

} // namespace vq
