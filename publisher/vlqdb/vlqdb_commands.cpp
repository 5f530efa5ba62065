/*
 * Turns one vlqdb command line into file work: RunVlqdb checks the command name and argument count
 * against the Commands table, then calls one handler for that command. Handlers read inputs whole
 * through readFile, check or convert them with the source-text, listing, cipher and signing
 * helpers, and write outputs through writeFile, which replaces a target only after a full
 * temporary write. Every problem inside a handler is thrown: a Failure carries its message and
 * makes the run return 1, a WrongArguments (thrown only by signingArgs) prints the usage and
 * returns 2, and any other std::exception also returns 1. Handlers share no state.
 */
#include "vlqdb_commands.h"

#include "base/hex_text.h"
#include "engine/database_bzip2.h"
#include "engine/database_cipher.h"
#include "engine/ed25519.h"
#include "engine/threat_database.h"
#include "engine/update_signature.h"
#include "vlqdb_files.h"
#include "vlqdb_listing.h"
#include "vlqdb_signing.h"
#include "vlqdb_source_text.h"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>

namespace vq::vlqdb {

namespace {

// A failed step: the message for stderr.
struct Failure {
    // Printed after "vlqdb: "; where the lower layer's message lacks the input's path, the helpers
    // below put it in front.
    std::string message;
};

// A command line that is not understood.
struct WrongArguments {};

// Reads the file whole or throws with ReadWholeFile's message, which already names the path, so no
// prefix is added here.
std::string readFile(const std::string& path) {
    std::string data, error;
    if (!ReadWholeFile(path, data, error)) throw Failure{error};
    return data;
}

// `secret` is passed on so that a private key file is restricted to its owner before any byte is
// written.
void writeFile(const std::string& path, const std::string& data, bool secret = false) {
    std::string error;
    if (!WriteFileReplacing(path, data, error, secret)) throw Failure{error};
}

// Returns the text with CR LF everywhere and a final CR LF, whether it used LF or CR LF; a lone CR
// throws, with its line number in the message.
std::string normalised(const std::string& path) {
    std::string error;
    auto text = NormaliseLineEnds(readFile(path), error);
    if (!text) throw Failure{path + ": " + error};
    return std::move(*text);
}

// A source text that has passed both NormaliseLineEnds and CheckDatabaseSource; the pack commands
// encode nothing else.
std::string databaseSource(const std::string& path) {
    std::string text = normalised(path);
    if (auto problem = CheckDatabaseSource(text)) throw Failure{path + ": " + *problem};
    return text;
}

// An empty result from EncodeDatabaseFile is reported as a compression failure.
std::string encoded(std::string_view text, bool compress) {
    auto bytes = EncodeDatabaseFile(text, compress);
    if (!bytes) throw Failure{"compression failed"};
    return std::move(*bytes);
}

// DecodeDatabaseFile fills `problem` when it cannot turn the raw bytes into text; the path is put
// in front of it.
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
    // A readable text that already has the database layout is taken as it is, without deciphering.
    if (text && !CheckDatabaseLayout(*text)) return *text;
    // Raw bytes with no control characters but TAB, CR and LF are treated as a failed source text,
    // so the error speaks of the text rather than of ciphered data.
    if (LooksLikeText(raw)) {
        if (!text) throw Failure{path + ": " + textError};
        // Here `text` has a value, so CheckDatabaseLayout must have reported a problem and its
        // result can be dereferenced.
        throw Failure{path + ": not a database: " + *CheckDatabaseLayout(*text)};
    }
    // Anything else is decoded and must then have the database layout as well.
    std::string inner = decoded(path, raw);
    if (auto problem = CheckDatabaseLayout(inner))
        throw Failure{path + ": not a database: " + *problem};
    return inner;
}

void packDb(const std::vector<std::string>& a) {
    // RunVlqdb allows 3 or 4 arguments and makes a fourth one be "--plain", so four arguments mean
    // an uncompressed output.
    const bool plain = a.size() == 4;
    const std::string text = databaseSource(a[1]);
    // Only the compressed form is held to CheckCompressedSize, the most the program will
    // decompress.
    if (!plain)
        if (auto problem = CheckCompressedSize(text.size())) throw Failure{a[1] + ": " + *problem};
    writeFile(a[2], encoded(text, !plain));
}

void packUpdate(const std::vector<std::string>& a, std::ostream& err) {
    const std::string text = databaseSource(a[1]);
    // A first body line that is not a section marker only warns: the file is still written, and
    // its leading lines take the base folder of the database's last marker.
    if (auto warning = UpdateStartWarning(text))
        err << "vlqdb: warning: " << a[1] << ": " << *warning << "\n";
    // Update files are always written uncompressed.
    writeFile(a[2], encoded(text, false));
}

void packLanguage(const std::vector<std::string>& a) {
    const std::string text = normalised(a[1]);
    // Language texts skip the database checks; they need lines shorter than 255 characters and a
    // "begin():" line, and are then ciphered without compression.
    if (auto problem = CheckLanguageSource(text)) throw Failure{a[1] + ": " + *problem};
    writeFile(a[2], CipherText(text));
}

void unpack(const std::vector<std::string>& a) {
    const std::string raw = readFile(a[1]);
    // Only the first four bytes are deciphered, enough to learn whether the inner data starts as a
    // bzip2 stream.
    const bool compressed = StartsAsBzip2Stream(DecipherText(raw.substr(0, 4)));
    const std::string text = decoded(a[1], raw);
    // Deciphered bytes that were not compressed are only known to be ours
    // when they read as a database, an update or a language text.
    if (!compressed && CheckDatabaseLayout(text) && CheckLanguageSource(text))
        throw Failure{a[1] + ": neither compressed nor ciphered database, update or language data"};
    // The decoded text is written with the line ends it already has.
    writeFile(a[2], text);
}

void merge(const std::vector<std::string>& a) {
    ThreatDatabase database;
    // The base is loaded into a ThreatDatabase, and its text must have the database layout before
    // any update is merged.
    if (const DatabaseResult loaded = LoadDatabaseBytes(database, readFile(a[1])); !loaded)
        throw Failure{a[1] + ": " + loaded.error};
    if (auto problem = CheckDatabaseLayout(database.text()))
        throw Failure{a[1] + ": not a database: " + *problem};
    // Every argument between the base and the last one is an update, merged in the order given;
    // the last argument is the output.
    for (std::size_t i = 2; i + 1 < a.size(); ++i) {
        // Updates are only deciphered here; MergeDatabaseText decides whether one is acceptable
        // and says why not.
        const DatabaseResult merged = MergeDatabaseText(database, DecipherText(readFile(a[i])));
        if (!merged) throw Failure{a[i] + ": " + merged.error};
    }
    writeFile(a.back(), encoded(database.text(), false));
}

void parse(const std::vector<std::string>& a, std::ostream& out) {
    // Accepts a source text or any ciphered database; without an output path the listing goes to
    // `out`.
    const std::string listing = ParseListing(databaseTextOf(a[1]));
    if (a.size() == 3)
        writeFile(a[2], listing);
    else
        out << listing;
}

// The options of the signing commands; each may be given once.
struct SigningArgs {
    std::string key;
    std::optional<std::string> name;
    // Seconds since the epoch, from 0 to MaxSignatureNumber.
    std::optional<std::int64_t> time;
    std::string target; // the file or folder
};

// "--key KEY [--name NAME] [--time SECONDS] TARGET" in any order, with the
// options `withName` and `withTime` allows.
SigningArgs signingArgs(const std::vector<std::string>& a, bool withName, bool withTime) {
    SigningArgs args;
    bool haveKey = false, haveTarget = false;
    for (std::size_t i = 1; i < a.size(); ++i) {
        const std::string& arg = a[i];
        // An option takes the next argument as its value only when one exists; an option given
        // last falls through to the final branch and is refused.
        const bool valued = i + 1 < a.size();
        // A repeated option fails its "not yet given" test and ends in the final branch too, so
        // each option may appear once.
        if (arg == "--key" && valued && !haveKey) {
            args.key = a[++i];
            haveKey = true;
        } else if (arg == "--name" && withName && valued && !args.name) {
            args.name = a[++i];
        } else if (arg == "--time" && withTime && valued && !args.time) {
            const std::string& text = a[++i];
            // Parsed as unsigned, so a leading "-" fails in from_chars; the whole text must be
            // digits, e.g. "12x" stops at 'x' and is refused, as is any value above
            // MaxSignatureNumber.
            std::uint64_t seconds = 0;
            const auto [end, fault] =
                std::from_chars(text.data(), text.data() + text.size(), seconds);
            if (fault != std::errc{} || end != text.data() + text.size() || text.empty() ||
                seconds > MaxSignatureNumber)
                throw WrongArguments{};
            args.time = static_cast<std::int64_t>(seconds);
        } else if (!arg.starts_with("--") && !haveTarget) {
            args.target = arg;
            haveTarget = true;
        } else {
            throw WrongArguments{};
        }
    }
    // --key and the target are required; --name and --time stay empty when absent.
    if (!haveKey || !haveTarget) throw WrongArguments{};
    return args;
}

std::string keyFrom(const std::string& path, std::string_view keyword) {
    std::string error;
    // The other kind of key file is refused by ParseKeyFile, with a message naming both keywords.
    auto key = ParseKeyFile(readFile(path), keyword, error);
    if (!key) throw Failure{path + ": " + error};
    return std::move(*key);
}

// Whole seconds since the Unix epoch, used when --time is not given.
std::int64_t secondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Writes FILE.sig and says so.
void signFile(const std::string& path, const std::string& name, std::int64_t time,
              const std::string& seed, std::ostream& out) {
    // The name is checked before the file is read, so a bad name reads nothing.
    if (!ValidServedName(name))
        throw Failure{"the name \"" + name +
                      "\" is not 1 to 200 printable characters without spaces or backslashes "
                      "that does not start with /"};
    const auto text = SignUpdateFile(readFile(path), name, time, seed);
    // An empty result means SignUpdateFile could not sign with this seed.
    if (!text) throw Failure{path + ": cannot be signed with this key"};
    // The signature goes beside the file with ".sig" appended, replacing any earlier one.
    writeFile(path + ".sig", *text);
    out << "signed " << name << " at " << time << ": " << path << ".sig\n";
}

void keygen(const std::vector<std::string>& a, std::ostream& out) {
    namespace fs = std::filesystem;
    const std::string& publicPath = a[1];
    const std::string& privatePath = a[2];
    std::error_code ec;
    // symlink_status does not follow links, so even a dangling link at the private path counts as
    // existing and stops the run.
    if (fs::exists(fs::symlink_status(fs::path(privatePath), ec)))
        throw Failure{privatePath + " exists already: a private key is never overwritten"};
    // Both paths are compared after weakly_canonical, so "k" and "./k" count as one file.
    const fs::path one = fs::weakly_canonical(fs::path(publicPath), ec);
    const fs::path two = fs::weakly_canonical(fs::path(privatePath), ec);
    if (one == two) throw Failure{"the public and the private key need a file each"};
    const auto pair = GenerateEd25519KeyPair();
    if (!pair) throw Failure{"the key pair could not be generated"};
    // The public file first: should the private one fail, running again
    // replaces it, while a private file alone would block the next run.
    writeFile(publicPath, PublicKeyFileText(pair->publicKey));
    // Only the private half is written as a secret, readable by its owner alone.
    writeFile(privatePath, PrivateKeyFileText(pair->seed), true);
    out << "key id " << hexText(UpdateKeyId(pair->publicKey)) << ": public " << publicPath
        << ", private " << privatePath << "\n";
}

void sign(const std::vector<std::string>& a, std::ostream& out) {
    // sign takes --name and --time; the name defaults to the path from the last updr2 folder on,
    // the time to now.
    const SigningArgs args = signingArgs(a, true, true);
    const std::string seed = keyFrom(args.key, PrivateKeyKeyword);
    signFile(args.target, args.name.value_or(DefaultServedName(args.target)),
             args.time.value_or(secondsNow()), seed, out);
}

void verify(const std::vector<std::string>& a, std::ostream& out) {
    const SigningArgs args = signingArgs(a, true, false);
    // The one trusted key, paired with its file path.
    const std::vector<TrustedKey> keys = {{args.key, keyFrom(args.key, PublicKeyKeyword)}};
    const std::string name = args.name.value_or(DefaultServedName(args.target));
    const std::string data = readFile(args.target);
    // A signature that cannot be read is a missing one, as the program sees it.
    std::string sigText, ignored;
    // An unreadable .sig leaves `sigText` empty, so CheckUpdateSignature judges the file as
    // unsigned.
    if (!ReadWholeFile(args.target + ".sig", sigText, ignored)) sigText.clear();
    const SignatureCheck check = CheckUpdateSignature(sigText, data, name, keys, 0);
    // Any verdict but Valid is a failure, with SignatureVerdictText as the reason.
    if (check.verdict != SignatureVerdict::Valid)
        throw Failure{args.target + ": " + SignatureVerdictText(check.verdict)};
    out << "valid: " << name << " signed at " << check.time << "\n";
}

void signTree(const std::vector<std::string>& a, std::ostream& out) {
    const SigningArgs args = signingArgs(a, false, true);
    const std::string seed = keyFrom(args.key, PrivateKeyKeyword);
    // One time is taken for the whole tree, so every file signed in one run carries the same time.
    const std::int64_t time = args.time.value_or(secondsNow());
    // Only the files present are listed, as served names relative to the folder.
    const std::vector<std::string> names = ServedUpdateFiles(args.target);
    if (names.empty())
        throw Failure{args.target + ": no file the update server serves (updr2/list.htm, "
                                    "updr2/upd/*.htm, updr2/files2.htm, updr2/vlqxt.htm)"};
    for (const std::string& name : names)
        signFile((std::filesystem::path(args.target) / name).string(), name, time, seed, out);
}

struct Command {
    std::string_view name;
    // maxArgs 0 means no upper limit; e.g. "parse IN" counts 2.
    std::size_t minArgs, maxArgs; // the command's own name included
};

// RunVlqdb checks these counts before dispatch, so each handler can index its arguments up to
// minArgs minus one without checks.
constexpr Command Commands[] = {
    {"pack-db", 3, 4}, {"pack-update", 3, 3}, {"pack-lang", 3, 3}, {"unpack", 3, 3},
    {"merge", 4, 0},   {"parse", 2, 3},       {"keygen", 3, 3},    {"sign", 4, 0},
    {"verify", 4, 0},  {"sign-tree", 4, 0},
};

const Command* findCommand(std::string_view name) {
    for (const Command& c : Commands)
        if (c.name == name) return &c;
    return nullptr;
}

} // namespace

// Printed for --help and -h, and after any command line that is not understood.
std::string UsageText() {
    return "usage:\n"
           "  vlqdb pack-db IN.txt OUT.dat [--plain]   text -> database (compressed unless "
           "--plain)\n"
           "  vlqdb pack-update IN.txt OUT.dat         text -> update file (never compressed)\n"
           "  vlqdb pack-lang IN.txt OUT.vlng          language text -> language file\n"
           "  vlqdb unpack IN.dat OUT.txt              database, update or language file -> text\n"
           "  vlqdb merge BASE.dat UPD.dat... OUT.dat  merge updates, save as after an update\n"
           "  vlqdb parse IN.dat|IN.txt [OUT.txt]      each line as the quick scan sees it\n"
           "  vlqdb keygen PUBLIC PRIVATE              a new key pair for signing updates\n"
           "  vlqdb sign --key PRIVATE [--name NAME] [--time SECONDS] FILE\n"
           "                                           FILE.sig: FILE signed as served under NAME\n"
           "  vlqdb verify --key PUBLIC [--name NAME] FILE\n"
           "                                           checks FILE against FILE.sig\n"
           "  vlqdb sign-tree --key PRIVATE [--time SECONDS] FOLDER\n"
           "                                           signs every file served below FOLDER/updr2\n"
           "Texts may use CR LF or LF line ends; outputs use CR LF.\n"
           "NAME defaults to FILE's path from its last updr2 folder on, else its file name;\n"
           "SECONDS (UTC) to now. PRIVATE is never overwritten.\n";
}

int RunVlqdb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // A command line with no arguments also prints the usage and returns 0.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        out << UsageText();
        return 0;
    }
    const Command* command = findCommand(args[0]);
    // Beyond the table's counts, pack-db's fourth argument may only be "--plain".
    if (!command || args.size() < command->minArgs ||
        (command->maxArgs != 0 && args.size() > command->maxArgs) ||
        (args[0] == "pack-db" && args.size() == 4 && args[3] != "--plain")) {
        err << "vlqdb: "
            << (command ? "wrong arguments for " + args[0] : "unknown command " + args[0]) << "\n"
            << UsageText();
        return 2;
    }
    // parse is the one command left after the table check, so it is the final else.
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
        else if (name == "keygen")
            keygen(args, out);
        else if (name == "sign")
            sign(args, out);
        else if (name == "verify")
            verify(args, out);
        else if (name == "sign-tree")
            signTree(args, out);
        else
            parse(args, out);
    } catch (const WrongArguments&) {
        err << "vlqdb: wrong arguments for " << args[0] << "\n" << UsageText();
        return 2;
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
