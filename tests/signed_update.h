#pragma once
// Update files as the publisher serves them in tests: each with its ".sig",
// signed by the repository's test key (which the program trusts).

#include "base/hex_text.h"
#include "engine/update_signature.h"

#include <cstdint>
#include <stdexcept>
#include <string>

// A time after every signature the tests make by default: 1 December 2026.
inline constexpr std::int64_t TestSigningTime = 1796083200;

inline std::string TestUpdateSeed() {
    const auto seed = vq::hexBytes(VQ_TEST_UPDATE_SEED);
    if (!seed || seed->size() != 32) throw std::runtime_error("no test update key");
    return *seed;
}

// The ".sig" text for `body` served as `servedName` (no leading "/").
inline std::string TestSignature(const std::string& body, const std::string& servedName,
                                 std::int64_t time = TestSigningTime) {
    const auto sig = vq::SignUpdateFile(body, servedName, time, TestUpdateSeed());
    if (!sig) throw std::runtime_error("cannot sign " + servedName);
    return *sig;
}
