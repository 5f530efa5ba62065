#include "engine/ed25519.h"

#include "engine/gcrypt_setup.h"

#include <gcrypt.h>

#include <climits>
#include <memory>
#include <type_traits>

#if defined(__SANITIZE_ADDRESS__)
#define VQ_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VQ_LEAK_CHECK 1
#endif
#endif
#ifdef VQ_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace vq {

namespace {

struct SexpRelease {
    void operator()(gcry_sexp_t sexp) const { gcry_sexp_release(sexp); }
};
using Sexp = std::unique_ptr<std::remove_pointer_t<gcry_sexp_t>, SexpRelease>;

struct MpiRelease {
    void operator()(gcry_mpi_t mpi) const { gcry_mpi_release(mpi); }
};
using Mpi = std::unique_ptr<std::remove_pointer_t<gcry_mpi_t>, MpiRelease>;

struct ContextRelease {
    void operator()(gcry_ctx_t ctx) const { gcry_ctx_release(ctx); }
};
using Context = std::unique_ptr<std::remove_pointer_t<gcry_ctx_t>, ContextRelease>;

// The library's s-expression templates take lengths as int.
bool fitsInt(std::string_view bytes) {
    return bytes.size() <= static_cast<std::size_t>(INT_MAX);
}

int lengthOf(std::string_view bytes) {
    return static_cast<int>(bytes.size());
}

// The data of the element `token` below `list` ("(token DATA)"); nothing
// when absent.
std::optional<std::string> elementData(gcry_sexp_t list, const char* token) {
    const Sexp found(gcry_sexp_find_token(list, token, 0));
    if (!found) return std::nullopt;
    std::size_t length = 0;
    const char* data = gcry_sexp_nth_data(found.get(), 1, &length);
    if (data == nullptr) return std::nullopt;
    return std::string(data, length);
}

Sexp privateKey(std::string_view seed) {
    gcry_sexp_t key = nullptr;
    if (gcry_sexp_build(&key, nullptr, "(private-key(ecc(curve Ed25519)(flags eddsa)(d %b)))",
                        lengthOf(seed), seed.data()) != 0)
        return nullptr;
    return Sexp(key);
}

// The message as pure EdDSA signs it: the library wants SHA-512 named for
// Ed25519, and hashes the message itself.
Sexp messageData(std::string_view message) {
    gcry_sexp_t data = nullptr;
    if (gcry_sexp_build(&data, nullptr, "(data(flags eddsa)(hash-algo sha512)(value %b))",
                        lengthOf(message), message.data()) != 0)
        return nullptr;
    return Sexp(data);
}

// The library writes a point as 0x40 and its 32 bytes in some versions.
std::string withoutPointPrefix(std::string point) {
    if (point.size() == Ed25519KeySize + 1 && point[0] == '\x40') point.erase(0, 1);
    return point;
}

// The library sets up its entropy sources on the first strong random bytes
// and keeps them for the life of the process. Asking for a byte with the
// leak checker paused keeps that out of its report, while it still checks
// everything the key generation itself allocates.
void primeStrongRandom() {
    static const bool primed = [] {
#ifdef VQ_LEAK_CHECK
        __lsan_disable();
#endif
        unsigned char byte = 0;
        gcry_randomize(&byte, 1, GCRY_VERY_STRONG_RANDOM);
#ifdef VQ_LEAK_CHECK
        __lsan_enable();
#endif
        return true;
    }();
    (void)primed;
}

} // namespace

std::optional<Ed25519KeyPair> GenerateEd25519KeyPair() {
    InitialiseGcrypt();
    primeStrongRandom();
    gcry_sexp_t params = nullptr;
    if (gcry_sexp_build(&params, nullptr, "(genkey(ecc(curve Ed25519)(flags eddsa)))") != 0)
        return std::nullopt;
    const Sexp request(params);
    gcry_sexp_t generated = nullptr;
    if (gcry_pk_genkey(&generated, request.get()) != 0) return std::nullopt;
    const Sexp keys(generated);
    const Sexp secret(gcry_sexp_find_token(keys.get(), "private-key", 0));
    if (!secret) return std::nullopt;
    auto seed = elementData(secret.get(), "d");
    auto point = elementData(secret.get(), "q");
    if (!seed || !point || seed->size() != Ed25519KeySize) return std::nullopt;
    Ed25519KeyPair pair{withoutPointPrefix(std::move(*point)), std::move(*seed)};
    // The public key is what the seed derives to, or the pair is no pair.
    if (Ed25519PublicKey(pair.seed) != pair.publicKey) return std::nullopt;
    return pair;
}

std::optional<std::string> Ed25519PublicKey(std::string_view seed32) {
    if (seed32.size() != Ed25519KeySize) return std::nullopt;
    InitialiseGcrypt();
    const Sexp key = privateKey(seed32);
    if (!key) return std::nullopt;
    gcry_ctx_t made = nullptr;
    if (gcry_mpi_ec_new(&made, key.get(), nullptr) != 0) return std::nullopt;
    const Context ctx(made);
    const Mpi point(gcry_mpi_ec_get_mpi("q@eddsa", ctx.get(), 1));
    if (!point) return std::nullopt;
    unsigned int bits = 0;
    const void* bytes = gcry_mpi_get_opaque(point.get(), &bits);
    if (bytes == nullptr || bits % 8 != 0) return std::nullopt;
    std::string publicKey =
        withoutPointPrefix(std::string(static_cast<const char*>(bytes), bits / 8));
    if (publicKey.size() != Ed25519KeySize) return std::nullopt;
    return publicKey;
}

std::optional<std::string> Ed25519Sign(std::string_view seed32, std::string_view message) {
    if (seed32.size() != Ed25519KeySize || !fitsInt(message)) return std::nullopt;
    InitialiseGcrypt();
    const Sexp key = privateKey(seed32);
    const Sexp data = messageData(message);
    if (!key || !data) return std::nullopt;
    gcry_sexp_t made = nullptr;
    if (gcry_pk_sign(&made, data.get(), key.get()) != 0) return std::nullopt;
    const Sexp signature(made);
    const auto r = elementData(signature.get(), "r");
    const auto s = elementData(signature.get(), "s");
    // Each half is a fixed 32-byte encoding; anything else is not one.
    if (!r || !s || r->size() != Ed25519KeySize || s->size() != Ed25519KeySize) return std::nullopt;
    return *r + *s;
}

bool Ed25519Verify(std::string_view public32, std::string_view message,
                   std::string_view signature64) {
    if (public32.size() != Ed25519KeySize || signature64.size() != Ed25519SignatureSize ||
        !fitsInt(message))
        return false;
    InitialiseGcrypt();
    gcry_sexp_t made = nullptr;
    if (gcry_sexp_build(&made, nullptr, "(public-key(ecc(curve Ed25519)(flags eddsa)(q %b)))",
                        lengthOf(public32), public32.data()) != 0)
        return false;
    const Sexp key(made);
    made = nullptr;
    const std::string_view r = signature64.substr(0, Ed25519KeySize);
    const std::string_view s = signature64.substr(Ed25519KeySize);
    if (gcry_sexp_build(&made, nullptr, "(sig-val(eddsa(r %b)(s %b)))", lengthOf(r), r.data(),
                        lengthOf(s), s.data()) != 0)
        return false;
    const Sexp signature(made);
    const Sexp data = messageData(message);
    if (!data) return false;
    return gcry_pk_verify(signature.get(), data.get(), key.get()) == 0;
}

} // namespace vq
