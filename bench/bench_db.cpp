// Database load against the stand-alone bzip2 tool on the same data: builds
// a 50 MB database text, packs it as the publisher does, then times our load
// (read, decipher, decompress, read every line) and `bzip2 -dc`.

#include "engine/database_bzip2.h"
#include "engine/database_cipher.h"
#include "engine/threat_database.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace {

// 50 MiB, that is 52 428 800 bytes; the generated text overshoots it by at most one entry line
// plus the end mark.
constexpr std::size_t TextSize = std::size_t{50} * 1024 * 1024;

using Clock = std::chrono::steady_clock;

// Wall time from `start` to now in seconds, on the steady clock, so clock adjustments during a run
// do not skew the result.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A small deterministic generator, so every run measures the same data.
class Random {
  public:
    // A linear congruential step modulo 2^32. The low bits of such a generator cycle quickly, so
    // the top 24 bits are returned, in the range 0 to 16 777 215.
    std::uint32_t next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    // Maps into 0..n-1 by remainder; `n` must be nonzero. For example, below(16) picks one of the
    // 16 hex digits.
    std::size_t below(std::size_t n) { return next() % n; }

  private:
    // Fixed seed: every run produces the same text, and so the same compressed size.
    std::uint32_t state_ = 20261212u;
};

// `count` lowercase hex characters; entryLine asks for 32 to fill the hash slot of a line.
std::string hexDigits(Random& random, std::size_t count) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += digits[random.below(16)];
    return text;
}

// Two to four three-letter syllables, so each word has 6 to 12 letters.
std::string word(Random& random) {
    static constexpr const char* syllables[] = {"vel", "qor", "mar", "lun", "bri", "tok", "sen",
                                                "dra", "ost", "pim", "kel", "vor", "zin", "hal"};
    std::string text;
    const std::size_t count = 2 + random.below(3);
    for (std::size_t i = 0; i < count; ++i)
        text += syllables[random.below(std::size(syllables))];
    return text;
}

// Entry lines in the forms a real database holds.
std::string entryLine(Random& random) {
    static constexpr const char* families[] = {"Trojan", "Worm",     "Adware",
                                               "Spy",    "Backdoor", "Rootkit"};
    static constexpr const char* macros[] = {"%%WinTemp%%",       "%%AppdataFolder%%",
                                             "%%StartupFolder%%", "%%CommonAppdataFolder%%",
                                             "%%ProfileFolder%%", "%%LocalAppdataFolder%%"};
    static constexpr const char* extensions[] = {".exe", ".dll", ".sys", ".scr", ".tmp"};
    // A threat name such as Family.word.X, where 'A' + below(26) yields a capital from A to Z.
    const std::string name = std::string(families[random.below(std::size(families))]) + "." +
                             word(random) + "." + static_cast<char>('A' + random.below(26));
    const std::string folder = macros[random.below(std::size(macros))];
    const std::string file = word(random) + extensions[random.below(std::size(extensions))];
    // below(8) gives cases 0 to 4 one chance in eight each; the default takes 5, 6 and 7, so three
    // lines in eight have the plain form.
    switch (random.below(8)) {
    case 0:
        // A hash with an empty path after the "::".
        return "/" + hexDigits(random, 32) + "/[" + name + "]::";
    case 1:
        return "/" + hexDigits(random, 32) + "/[" + name + "]:" + folder + "\\" + file;
    case 2:
        // The "/0/" prefix with a file one folder below the macro.
        return "/0/[" + name + "]:" + folder + "\\" + word(random) + "\\" + file;
    case 3:
        // A folder entry, ending in a doubled backslash.
        return "[" + name + "]:" + folder + "\\" + word(random) + "\\\\";
    case 4:
        // An entry with an empty name.
        return "[]:" + folder + "\\" + file;
    default:
        return "[" + name + "]:" + folder + "\\" + file;
    }
}

// Header, "[Start]", entry lines up to `size` bytes, then the end mark, with every line ending in
// CR LF.
std::string buildDatabaseText(std::size_t size) {
    Random random;
    std::string header = "12.12.2026, Upd 1";
    // Pads the header with spaces to the fixed width; a longer header would be cut to that width.
    header.resize(vq::DatabaseHeaderWidth, ' ');
    std::string text = header + "\r\n[Start]\r\n";
    // The extra 512 bytes cover the last line that crosses `size`, so the loop does not
    // reallocate.
    text.reserve(size + 512);
    while (text.size() < size) {
        // About one line in 500 is preceded by a section marker.
        if (random.below(500) == 0) text += "[System32Root]\r\n";
        text += entryLine(random);
        text += "\r\n";
    }
    return text + "_end\r\n";
}

// Replaces any existing file. The return value reflects the stream state after the write, so both
// a failed open and a failed write give false.
bool writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::optional<std::string> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // Reads the whole file, binary and unconverted, into one string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct OurLoad {
    double seconds = 0;
    std::size_t lines = 0;
    bool matches = false;
};

// Read the file, decode it into the database, then read every line as the
// scan does.
OurLoad timeOurLoad(const std::filesystem::path& path, std::string_view expected) {
    // A default result (0 seconds) makes main print "n/a" when the read or the load fails.
    OurLoad result;
    // The timer starts before the file read, so disk reading is part of the measured load.
    const auto start = Clock::now();
    const auto bytes = readBytes(path);
    if (!bytes) return result;
    vq::ThreatDatabase database;
    // Unpacks the bytes into `database`; on false the zero time is returned.
    if (!vq::LoadDatabaseBytes(database, *bytes)) return result;
    // Bounded by the text size: every line moves the position by 2 or more.
    for (std::size_t guard = 0; guard <= database.size(); ++guard) {
        // The end-mark line itself is not counted in `lines`.
        if (vq::ReadDatabaseLine(database) == vq::DatabaseEndMark) break;
        ++result.lines;
    }
    // Time is taken before the comparison, so the check of the whole text is not timed.
    result.seconds = secondsSince(start);
    result.matches = database.text() == expected;
    return result;
}

} // namespace

int main() {
    std::error_code error;
    // The clock count in the folder name keeps concurrent or repeated runs apart.
    const auto folder = std::filesystem::temp_directory_path(error) /
                        ("vq-bench-db-" + std::to_string(Clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(folder, error);
    // Failures still exit with 0 and print a ratio line, so anything reading the last line always
    // finds it.
    if (error) {
        std::printf("cannot create a temporary folder: %s\n", error.message().c_str());
        std::printf("db-load ratio: n/a\n");
        return 0;
    }
    const auto databasePath = folder / "files.dat";
    const auto bz2Path = folder / "files.bz2";

    std::printf("building a database of %zu bytes\n", TextSize);
    const std::string text = buildDatabaseText(TextSize);

    auto start = Clock::now();
    const auto packed = vq::Bzip2Compress(text);
    // The database file is the compressed bytes ciphered, while the .bz2 file gets the same
    // compressed bytes unciphered. Both sides therefore decompress identical data.
    const auto databaseFile =
        packed ? std::optional<std::string>(vq::CipherText(*packed)) : std::optional<std::string>();
    // This time covers compression and ciphering together.
    std::printf("packed in %.2f s: %zu bytes compressed\n", secondsSince(start),
                packed ? packed->size() : std::size_t{0});
    // Any failure removes the folder, so no partial files are left behind.
    if (!packed || !databaseFile || !writeBytes(databasePath, *databaseFile) ||
        !writeBytes(bz2Path, *packed)) {
        std::printf("cannot pack or write the database in %s\n", folder.string().c_str());
        std::filesystem::remove_all(folder, error);
        std::printf("db-load ratio: n/a\n");
        return 0;
    }

    const OurLoad ours = timeOurLoad(databasePath, text);
    std::printf("ours:  %.3f s (load + %zu lines read%s)\n", ours.seconds, ours.lines,
                ours.matches ? "" : ", TEXT DIFFERS");

    // Output goes to /dev/null, so only decompression is timed, plus the start-up of the shell and
    // of bzip2.
    const std::string command = "bzip2 -dc '" + bz2Path.string() + "' > /dev/null";
    start = Clock::now();
    // `rc` is nonzero when the shell fails or when bzip2 is missing or reports an error.
    const int rc = std::system(command.c_str());
    const double bzip2Seconds = secondsSince(start);
    std::printf("bzip2: %.3f s (bzip2 -dc, exit %d)\n", bzip2Seconds, rc);

    std::filesystem::remove_all(folder, error);
    // Above 1 means our load is slower. For example, 1.20 s against 0.80 s prints 1.50.
    if (rc != 0 || bzip2Seconds <= 0 || ours.seconds <= 0)
        std::printf("db-load ratio: n/a\n");
    else
        std::printf("db-load ratio: %.2f\n", ours.seconds / bzip2Seconds);
    return 0;
}
