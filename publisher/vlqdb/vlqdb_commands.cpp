#include "vlqdb_commands.h"

#include "engine/database_bzip2.h"
#include "engine/database_cipher.h"
#include "engine/threat_database.h"
#include "vlqdb_files.h"
#include "vlqdb_listing.h"
#include "vlqdb_source_text.h"

#include <ostream>
#include <string_view>

namespace vq::vlqdb {

namespace {

// A failed step: the message for stderr.
struct Failure {
    std::string message;
};

std::string readFile(const std::string& path) {
    std::string data, error;
    if (!ReadWholeFile(path, data, error)) throw Failure{error};
    return data;
}

void writeFile(const std::string& path, const std::string& data) {
    std::string error;
    if (!WriteFileReplacing(path, data, error)) throw Failure{error};
}

std::string normalised(const std::string& path) {
    std::string error;
    auto text = NormaliseLineEnds(readFile(path), error);
    if (!text) throw Failure{path + ": " + error};
    return std::move(*text);
}

std::string databaseSource(const std::string& path) {
    std::string text = normalised(path);
    if (auto problem = CheckDatabaseSource(text)) throw Failure{path + ": " + *problem};
    return text;
}

std::string encoded(std::string_view text, bool compress) {
    auto bytes = EncodeDatabaseFile(text, compress);
    if (!bytes) throw Failure{"compression failed"};
    return std::move(*bytes);
}

std::string decoded(const std::string& path, const std::string& raw) {
    std::string problem;
    auto text = DecodeDatabaseFile(raw, &problem);
    if (!text) throw Failure{path + ": " + problem};
    return std::move(*text);
}

// A text file (line ends normalised) when it has the database layout, else
// a file in any of the ciphered forms. A failure names what is wrong with
// the form the file is in: a source text, or ciphered data.
std::string databaseTextOf(const std::string& path) {
    const std::string raw = readFile(path);
    std::string textError;
    const auto text = NormaliseLineEnds(raw, textError);
    if (text && !CheckDatabaseLayout(*text)) return *text;
    if (LooksLikeText(raw)) {
        if (!text) throw Failure{path + ": " + textError};
        throw Failure{path + ": not a database: " + *CheckDatabaseLayout(*text)};
    }
    std::string inner = decoded(path, raw);
    if (auto problem = CheckDatabaseLayout(inner))
        throw Failure{path + ": not a database: " + *problem};
    return inner;
}

void packDb(const std::vector<std::string>& a) {
    const bool plain = a.size() == 4;
    const std::string text = databaseSource(a[1]);
    if (!plain)
        if (auto problem = CheckCompressedSize(text.size())) throw Failure{a[1] + ": " + *problem};
    writeFile(a[2], encoded(text, !plain));
}

void packUpdate(const std::vector<std::string>& a, std::ostream& err) {
    const std::string text = databaseSource(a[1]);
    if (auto warning = UpdateStartWarning(text))
        err << "vlqdb: warning: " << a[1] << ": " << *warning << "\n";
    writeFile(a[2], encoded(text, false));
}

void packLanguage(const std::vector<std::string>& a) {
    const std::string text = normalised(a[1]);
    if (auto problem = CheckLanguageSource(text)) throw Failure{a[1] + ": " + *problem};
    writeFile(a[2], CipherText(text));
}

void unpack(const std::vector<std::string>& a) {
    const std::string raw = readFile(a[1]);
    const bool compressed = StartsAsBzip2Stream(DecipherText(raw.substr(0, 4)));
    const std::string text = decoded(a[1], raw);
    // Deciphered bytes that were not compressed are only known to be ours
    // when they read as a database, an update or a language text.
    if (!compressed && CheckDatabaseLayout(text) && CheckLanguageSource(text))
        throw Failure{a[1] + ": neither compressed nor ciphered database, update or language data"};
    writeFile(a[2], text);
}

void merge(const std::vector<std::string>& a) {
    ThreatDatabase database;
    if (const DatabaseResult loaded = LoadDatabaseBytes(database, readFile(a[1])); !loaded)
        throw Failure{a[1] + ": " + loaded.error};
    if (auto problem = CheckDatabaseLayout(database.text()))
        throw Failure{a[1] + ": not a database: " + *problem};
    for (std::size_t i = 2; i + 1 < a.size(); ++i) {
        const DatabaseResult merged = MergeDatabaseText(database, DecipherText(readFile(a[i])));
        if (!merged) throw Failure{a[i] + ": " + merged.error};
    }
    writeFile(a.back(), encoded(database.text(), false));
}

void parse(const std::vector<std::string>& a, std::ostream& out) {
    const std::string listing = ParseListing(databaseTextOf(a[1]));
    if (a.size() == 3)
        writeFile(a[2], listing);
    else
        out << listing;
}

struct Command {
    std::string_view name;
    std::size_t minArgs, maxArgs; // the command's own name included
};

constexpr Command Commands[] = {
    {"pack-db", 3, 4}, {"pack-update", 3, 3}, {"pack-lang", 3, 3},
    {"unpack", 3, 3},  {"merge", 4, 0},       {"parse", 2, 3},
};

const Command* findCommand(std::string_view name) {
    for (const Command& c : Commands)
        if (c.name == name) return &c;
    return nullptr;
}

} // namespace

std::string UsageText() {
    return "usage:\n"
           "  vlqdb pack-db IN.txt OUT.dat [--plain]   text -> database (compressed unless "
           "--plain)\n"
           "  vlqdb pack-update IN.txt OUT.dat         text -> update file (never compressed)\n"
           "  vlqdb pack-lang IN.txt OUT.vlng          language text -> language file\n"
           "  vlqdb unpack IN.dat OUT.txt              database, update or language file -> text\n"
           "  vlqdb merge BASE.dat UPD.dat... OUT.dat  merge updates, save as after an update\n"
           "  vlqdb parse IN.dat|IN.txt [OUT.txt]      each line as the quick scan sees it\n"
           "Texts may use CR LF or LF line ends; outputs use CR LF.\n";
}

int RunVlqdb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        out << UsageText();
        return 0;
    }
    const Command* command = findCommand(args[0]);
    if (!command || args.size() < command->minArgs ||
        (command->maxArgs != 0 && args.size() > command->maxArgs) ||
        (args[0] == "pack-db" && args.size() == 4 && args[3] != "--plain")) {
        err << "vlqdb: "
            << (command ? "wrong arguments for " + args[0] : "unknown command " + args[0]) << "\n"
            << UsageText();
        return 2;
    }
    try {
        const std::string_view name = args[0];
        if (name == "pack-db")
            packDb(args);
        else if (name == "pack-update")
            packUpdate(args, err);
        else if (name == "pack-lang")
            packLanguage(args);
        else if (name == "unpack")
            unpack(args);
        else if (name == "merge")
            merge(args);
        else
            parse(args, out);
    } catch (const Failure& failure) {
        err << "vlqdb: " << failure.message << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "vlqdb: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace vq::vlqdb
