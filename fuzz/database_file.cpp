// The bytes of a database file: the cipher, the compressed layer (one or
// several streams, damaged, cut short or followed by other bytes) and the
// plain text saved after updates. The input is the deciphered content, so
// mutations reach the compressed layer; it is also loaded as ciphered bytes.

#include "engine/database_bzip2.h"
#include "engine/database_cipher.h"
#include "engine/threat_database.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Every line as the scan reads them (an "_end" line in the middle stops a
// scan, not the reader); the reader must reach the end of the text.
void readEveryLine(vq::ThreatDatabase& database) {
    std::size_t rounds = 0;
    while (database.position() < database.size()) {
        (void)vq::ReadDatabaseEntryLine(database, {});
        ++rounds;
        FUZZ_CHECK(rounds <= database.size());
    }
    FUZZ_CHECK(vq::ReadDatabaseLine(database) == vq::DatabaseEndMark);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view inner(reinterpret_cast<const char*>(data), size);

    vq::ThreatDatabase database;
    const vq::DatabaseResult loaded = vq::LoadDatabaseBytes(database, vq::CipherText(inner));
    if (!vq::StartsAsBzip2Stream(inner)) {
        // Not compressed: the text itself, as saved after updates.
        FUZZ_CHECK(loaded.ok);
        FUZZ_CHECK(database.text() == inner);
    } else {
        const auto expanded = vq::Bzip2Decompress(inner);
        FUZZ_CHECK(loaded.ok == expanded.has_value());
        if (loaded) {
            FUZZ_CHECK(database.text() == *expanded);
        } else {
            // Never read as text, never half-loaded.
            FUZZ_CHECK(database.empty());
            FUZZ_CHECK(!loaded.error.empty());
        }
    }
    FUZZ_CHECK(database.position() == 0);
    readEveryLine(database);

    // Saved and loaded again, a text that does not itself look compressed
    // comes back unchanged.
    if (loaded && !vq::StartsAsBzip2Stream(database.text())) {
        const auto saved = vq::EncodeDatabaseFile(database.text(), false);
        FUZZ_CHECK(saved.has_value());
        const auto back = vq::DecodeDatabaseFile(*saved);
        FUZZ_CHECK(back.has_value() && *back == database.text());
    }

    // The same bytes taken as a file as stored: deciphered, they are noise.
    vq::ThreatDatabase raw;
    if (vq::LoadDatabaseBytes(raw, inner)) readEveryLine(raw);
    return 0;
}
