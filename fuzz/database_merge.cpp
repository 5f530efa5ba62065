// An update merged into a database. The input holds the database text, a
// 0x01 byte, then the update text (without the byte, the input is both).
// The update arrives as "Upd.dat" does: ciphered, deciphered before the merge.

#include "engine/database_cipher.h"
#include "engine/threat_database.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\x01');
    const std::string_view base = split == std::string_view::npos ? input : input.substr(0, split);
    const std::string_view update =
        split == std::string_view::npos ? input : input.substr(split + 1);

    vq::ThreatDatabase database;
    database.assign(std::string(base));
    database.setPosition(base.size() / 2);
    const std::size_t position = database.position();
    std::size_t pumped = 0;
    const vq::DatabaseResult merged = vq::MergeDatabaseText(
        database, vq::DecipherText(vq::CipherText(update)), [&] { ++pumped; });
    FUZZ_CHECK(pumped <= update.size());

    if (!merged) {
        // Refused whole: nothing changed.
        FUZZ_CHECK(!merged.error.empty());
        FUZZ_CHECK(database.text() == base);
        FUZZ_CHECK(database.position() == position);
        return 0;
    }
    // Both had the layout; the result has it too, with the update's header,
    // the database's lines, then the update's lines and one "_end".
    const std::string& text = database.text();
    FUZZ_CHECK(!vq::CheckDatabaseLayout(base) && !vq::CheckDatabaseLines(update));
    FUZZ_CHECK(!vq::CheckDatabaseLayout(text));
    FUZZ_CHECK(text.size() ==
               base.size() + update.size() - vq::DatabaseHeaderBytes - vq::DatabaseEndLine.size());
    FUZZ_CHECK(std::string_view(text).substr(0, vq::DatabaseHeaderBytes) ==
               update.substr(0, vq::DatabaseHeaderBytes));
    FUZZ_CHECK(text.ends_with(update.substr(vq::DatabaseHeaderBytes)));
    FUZZ_CHECK(database.position() == 0);
    return 0;
}
