// The texts a publisher hands to vlqdb: line ends, the database, update and
// language checks, and the "parse" listing.

#include "fuzz_check.h"

// The tool's own code, compiled here (everything but its main()).
#include "../publisher/vlqdb/vlqdb_listing.cpp"
#include "../publisher/vlqdb/vlqdb_source_text.cpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    (void)vq::vlqdb::LooksLikeText(input);

    std::string error;
    const auto text = vq::vlqdb::NormaliseLineEnds(input, error);
    if (!text) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    // Every LF is preceded by a CR and every CR followed by a LF.
    for (std::size_t i = 0; i < text->size(); ++i) {
        if ((*text)[i] == '\r') FUZZ_CHECK(i + 1 < text->size() && (*text)[i + 1] == '\n');
        if ((*text)[i] == '\n') FUZZ_CHECK(i > 0 && (*text)[i - 1] == '\r');
    }
    FUZZ_CHECK(text->empty() || text->ends_with("\r\n"));

    const auto problem = vq::vlqdb::CheckDatabaseSource(*text);
    (void)vq::vlqdb::UpdateStartWarning(*text);
    (void)vq::vlqdb::CheckLanguageSource(*text);

    // A text the tool accepts is one the program merges, and its listing
    // has one row per line but the final "_end".
    const std::string listing = vq::vlqdb::ParseListing(*text);
    if (!problem) {
        FUZZ_CHECK(!vq::CheckDatabaseLines(*text));
        std::size_t rows = 0, lines = 0;
        for (char c : listing)
            rows += c == '\n';
        for (char c : *text)
            lines += c == '\n';
        FUZZ_CHECK(rows == lines); // the column names stand in for "_end"
    }
    return 0;
}
