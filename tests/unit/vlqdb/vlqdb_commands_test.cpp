/*
 * Runs the vlqdb command-line tool in process through RunVlqdb, against files in a fresh temporary
 * folder for each test, and checks its exit codes, output and messages. The pack commands turn
 * source text into ciphered database, update and language files with CR LF line ends, compressing
 * only full databases; unpack, parse and merge read these files back. Malformed input fails with
 * exit code 1 and leaves no output. keygen, sign, sign-tree and verify make Ed25519 key files and
 * per-file .sig signatures and check them, while command-line mistakes give exit code 2 with the
 * usage text. The last two tests call the key-file parser and the served-name rule directly.
 */
#include "../../../publisher/vlqdb/vlqdb_commands.h"
#include "../../../publisher/vlqdb/vlqdb_files.h"
#include "../../../publisher/vlqdb/vlqdb_signing.h"

#include "base/hex_text.h"

#include "engine/database_bzip2.h"
#include "engine/database_cipher.h"
#include "engine/threat_database.h"
#include "engine/update_signature.h"
#include "unit/engine/database_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vq::vlqdb {
namespace {

namespace fs = std::filesystem;

// Gives each test its own folder under the system temp directory, named after the test and wiped
// before and after. Commands run with fresh output and error streams.
class VlqdbCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Naming the folder after the test keeps tests apart; removing it first discards anything
        // left from an earlier run.
        dir_ = fs::temp_directory_path() / (std::string("vlqdb-test-") + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps TearDown from throwing when removal fails.
        fs::remove_all(dir_, ignored);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void put(const std::string& name, const std::string& data) const {
        // Binary mode writes the bytes as given, so LF-only source stays LF-only and the CR LF the
        // tests see comes from the tool.
        std::ofstream(path(name), std::ios::binary) << data;
    }
    std::string get(const std::string& name) const {
        std::string data, error;
        // A failed read counts as a test failure carrying the reader's error, and the empty string
        // is returned.
        EXPECT_TRUE(ReadWholeFile(path(name), data, error)) << error;
        return data;
    }
    bool exists(const std::string& name) const { return fs::exists(dir_ / name); }

    int run(std::vector<std::string> args) {
        // Both streams are cleared first, so each check sees only the latest command's output.
        out_.str({});
        err_.str({});
        // Returns the exit status: 0 on success, 1 when a command fails and 2 on a command-line
        // error, as the tests below expect.
        return RunVlqdb(args, out_, err_);
    }

    fs::path dir_;
    std::ostringstream out_, err_;
};

// LF-only source; packing rewrites its line ends to CR LF, which gives SourceCrLf.
const std::string Source = "12 December 2026 18:30 UTC, Upd 1\n[A]:a.exe\n[Win32Root]\\x\n"
                           "[B]:b.exe\n_end\n";
// The same header and lines with CR LF ends and the closing _end line, which is what every packed
// or unpacked form of Source holds.
const std::string SourceCrLf = test::databaseText("12 December 2026 18:30 UTC, Upd 1",
                                                  {"[A]:a.exe", "[Win32Root]\\x", "[B]:b.exe"});

TEST_F(VlqdbCommands, PackDbMakesACipheredCompressedDatabase) {
    put("files.txt", Source);
    ASSERT_EQ(run({"pack-db", path("files.txt"), path("files.dat")}), 0) << err_.str();
    const std::string packed = get("files.dat");
    // Deciphering first and then decompressing undoes pack-db's compress-then-cipher order.
    const auto inner = Bzip2Decompress(DecipherText(packed));
    ASSERT_TRUE(inner);
    EXPECT_EQ(*inner, SourceCrLf);

    ThreatDatabase db;
    // The engine's own loader accepts the packed bytes as well.
    ASSERT_TRUE(LoadDatabaseBytes(db, packed));
    EXPECT_EQ(db.text(), SourceCrLf);

    ASSERT_EQ(run({"unpack", path("files.dat"), path("back.txt")}), 0) << err_.str();
    EXPECT_EQ(get("back.txt"), SourceCrLf);
    // The output is written through a temporary file beside it, and that file must not remain
    // after success.
    EXPECT_FALSE(exists("files.dat.vlqdb-tmp"));
}

TEST_F(VlqdbCommands, PlainDatabaseAndUpdateAreCipheredTextOnly) {
    put("files.txt", SourceCrLf);
    ASSERT_EQ(run({"pack-db", path("files.txt"), path("plain.dat"), "--plain"}), 0);
    ASSERT_EQ(run({"pack-update", path("files.txt"), path("Upd.dat")}), 0);
    // --plain and pack-update both skip compression: the file is only the ciphered text.
    EXPECT_EQ(get("plain.dat"), CipherText(SourceCrLf));
    EXPECT_EQ(get("Upd.dat"), CipherText(SourceCrLf));
    // unpack tells an uncompressed ciphered file from a compressed one and reads both.
    ASSERT_EQ(run({"unpack", path("Upd.dat"), path("back.txt")}), 0);
    EXPECT_EQ(get("back.txt"), SourceCrLf);
}

TEST_F(VlqdbCommands, MergeAppliesUpdatesInOrderAndSavesPlain) {
    put("files.txt", Source);
    put("u1.txt", test::databaseText("13 December 2026 08:00 UTC, Upd 2", {"[C]:c.exe"}));
    put("u2.txt", test::databaseText("14 December 2026 08:00 UTC, Upd 3", {"[D]:d.exe"}));
    ASSERT_EQ(run({"pack-db", path("files.txt"), path("files.dat")}), 0);
    ASSERT_EQ(run({"pack-update", path("u1.txt"), path("u1.dat")}), 0);
    ASSERT_EQ(run({"pack-update", path("u2.txt"), path("u2.dat")}), 0);
    // merge takes the base, then any number of updates applied in argument order, and the last
    // path as output.
    ASSERT_EQ(run({"merge", path("files.dat"), path("u1.dat"), path("u2.dat"), path("out.dat")}), 0)
        << err_.str();
    // The result keeps the last update's header line, adds each update's lines after the base's,
    // and is saved ciphered without compression.
    EXPECT_EQ(get("out.dat"),
              CipherText(test::databaseText(
                  "14 December 2026 08:00 UTC, Upd 3",
                  {"[A]:a.exe", "[Win32Root]\\x", "[B]:b.exe", "[C]:c.exe", "[D]:d.exe"})));
}

TEST_F(VlqdbCommands, ParseReadsTextAndDatabaseAlike) {
    put("files.txt", Source);
    ASSERT_EQ(run({"pack-db", path("files.txt"), path("files.dat")}), 0);
    ASSERT_EQ(run({"parse", path("files.txt")}), 0);
    const std::string fromText = out_.str();
    // parse prints tab-separated records. The Win32Root marker maps to <windows>, and entries
    // after it carry that folder.
    EXPECT_NE(fromText.find("marker\t[Win32Root]\\x\t<windows>\\x\n"), std::string::npos);
    EXPECT_NE(fromText.find("entry\tb.exe\tB\t\t<windows>\\x\t0\t0\t0\n"), std::string::npos);
    // Given an output path, the listing goes to the file and nothing to standard output; text and
    // packed input give the same listing.
    ASSERT_EQ(run({"parse", path("files.dat"), path("listing.txt")}), 0);
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(get("listing.txt"), fromText);
}

TEST_F(VlqdbCommands, LanguageFileRoundTrip) {
    put("German.txt", "Translator notes\nbegin():\nDatei\n_end\n");
    ASSERT_EQ(run({"pack-lang", path("German.txt"), path("German.vlng")}), 0) << err_.str();
    // A language file is ciphered with CR LF ends but not compressed. A text without a begin():
    // line is refused, as the nolang case below shows.
    EXPECT_EQ(get("German.vlng"), CipherText("Translator notes\r\nbegin():\r\nDatei\r\n_end\r\n"));
    ASSERT_EQ(run({"unpack", path("German.vlng"), path("back.txt")}), 0);
    EXPECT_EQ(get("back.txt"), "Translator notes\r\nbegin():\r\nDatei\r\n_end\r\n");
}

TEST_F(VlqdbCommands, MalformedInputFailsWithoutWritingOutput) {
    // short.txt's header line is too short to be a header, and noend.txt lacks the closing _end
    // line.
    put("short.txt", "12.12.2026\n[A]:a.exe\n_end\n");
    put("noend.txt", "12 December 2026 18:30 UTC, Upd 1\n[A]:a.exe\n");
    // A lone CR inside a line is refused, with the line number in the message.
    put("cr.txt", "12 December 2026 18:30 UTC, Upd 1\r[A]:a.exe\n_end\n");
    put("files.txt", Source);
    // 300 repeated bytes are neither ciphered nor compressed data the tool knows.
    put("garbage.dat", std::string(300, '\x5a'));
    put("nolang.txt", "Datei\n");
    put("badupd.txt", "short header\n[C]:c.exe\n_end\n");
    ASSERT_EQ(run({"pack-db", path("files.txt"), path("files.dat")}), 0);
    // A ciphered update with a bad header makes merge refuse the update.
    put("badupd.dat", CipherText("short header\r\n[C]:c.exe\r\n_end\r\n"));
    const struct {
        std::vector<std::string> args;
        std::string message;
        std::string output;
    } cases[] = {
        {{"pack-db", path("short.txt"), path("o1")}, "header line", "o1"},
        {{"pack-db", path("noend.txt"), path("o2")}, "\"_end\"", "o2"},
        {{"pack-update", path("short.txt"), path("o3")}, "header line", "o3"},
        {{"pack-db", path("cr.txt"), path("o4")}, "line 1: a CR", "o4"},
        {{"pack-db", path("missing.txt"), path("o5")}, "cannot open", "o5"},
        {{"pack-lang", path("nolang.txt"), path("o6")}, "begin():", "o6"},
        {{"parse", path("garbage.dat"), path("o7")}, "not a database", "o7"},
        {{"merge", path("garbage.dat"), path("files.dat"), path("o8")}, "not a database", "o8"},
        {{"merge", path("files.dat"), path("badupd.dat"), path("o9")}, "update is refused", "o9"},
        {{"merge", path("files.dat"), path("missing.dat"), path("o10")}, "cannot open", "o10"},
        {{"unpack", path("."), path("o11")}, "cannot open", "o11"},
        {{"pack-db", path("files.txt"), path("no-such-dir/o12")}, "cannot create", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.message);
        EXPECT_EQ(run(c.args), 1);
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
        // Every failing case must leave its output path absent.
        if (!c.output.empty()) {
            EXPECT_FALSE(exists(c.output));
        }
    }
}

TEST_F(VlqdbCommands, UnpackRefusesDataThatIsNotOurs) {
    // Compressed but not ciphered: the damaged and trailing cases below are built from this
    // stream.
    const std::string packed = *Bzip2Compress(SourceCrLf);
    put("garbage.dat", std::string(300, '\x5a'));
    put("text.txt", SourceCrLf);
    // Cutting 8 bytes off the stream before ciphering gives data that deciphers, but whose
    // compressed stream ends early.
    put("damaged.dat", CipherText(packed.substr(0, packed.size() - 8)));
    // One extra byte after a complete stream is refused, not ignored.
    put("trailing.dat", CipherText(packed + "x"));
    const struct {
        const char* file;
        std::string message;
    } cases[] = {
        {"garbage.dat", "neither compressed nor ciphered database, update or language data"},
        // A source text is not a file the program reads.
        {"text.txt", "neither compressed nor ciphered database, update or language data"},
        {"damaged.dat", "the compressed data is cut short"},
        {"trailing.dat", "bytes that are not compressed data follow the last stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(run({"unpack", path(c.file), path("out.txt")}), 1);
        // Each message has the exact form "vlqdb: PATH: reason" followed by a newline.
        EXPECT_EQ(err_.str(), "vlqdb: " + path(c.file) + ": " + c.message + "\n");
        EXPECT_FALSE(exists("out.txt"));
    }
}

TEST_F(VlqdbCommands, ParseNamesWhatIsMissing) {
    put("noend.txt", "12 December 2026 18:30 UTC, Upd 1\n[A]:a.exe\n");
    put("short.txt", "12.12.2026\n[A]:a.exe\n[B]:b.exe\n[C]:c.exe\n_end\n");
    // Ciphered input is checked by the same rules as text, so a missing _end is reported the same
    // way.
    put("noend.dat", CipherText("12 December 2026 18:30 UTC, Upd 1\r\n[A]:a.exe\r\n"));
    const struct {
        const char* file;
        std::string message;
    } cases[] = {
        {"noend.txt", "not a database: the text does not end with the line \"_end\" and CR LF"},
        {"short.txt",
         "not a database: the header line is not exactly 33 characters followed by CR LF"},
        {"noend.dat", "not a database: the text does not end with the line \"_end\" and CR LF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(run({"parse", path(c.file)}), 1);
        EXPECT_EQ(err_.str(), "vlqdb: " + path(c.file) + ": " + c.message + "\n");
    }
}

TEST_F(VlqdbCommands, PackRefusesTabsAndMalformedHashes) {
    const struct {
        const char* name;
        std::string line;
        std::string message;
    } cases[] = {
        {"TAB in target", "[A]:a\tb.exe", "line 2: a TAB in the target"},
        {"TAB in folder", "[A]:Sub\tDir\\\\", "line 2: a TAB in the target"},
        {"TAB in name", "[A\tB]:a.exe", "line 2: a TAB in the name"},
        {"TAB in marker", "[Win32Root]\\a\tb", "line 2: a TAB in the marker's folder"},
        {"upper-case hash", "/0123456789ABCDEF0123456789abcdef/[A]:a.exe",
         "line 2: the hash \"0123456789ABCDEF0123456789abcdef\" is not 32 lower-case "
         "hexadecimal digits"},
        {"short hash", "/0123456789abcdef/[A]::",
         "line 2: the hash \"0123456789abcdef\" is not 32 lower-case hexadecimal digits"},
        {"unclosed hash", "/0123456789abcdef0123456789abcdef[A]::",
         "line 2: the hash \"0123456789abcdef0123456789abcdef[A]::\" is not 32 lower-case "
         "hexadecimal digits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put("in.txt", test::databaseText("12 December 2026 18:30 UTC, Upd 1", {c.line}));
        for (const char* command : {"pack-db", "pack-update"}) {
            EXPECT_EQ(run({command, path("in.txt"), path("out.dat")}), 1);
            EXPECT_EQ(err_.str(), "vlqdb: " + path("in.txt") + ": " + c.message + "\n");
            EXPECT_FALSE(exists("out.dat"));
        }
    }
    // What the format allows passes.
    put("in.txt", test::databaseText("12 December 2026 18:30 UTC, Upd 1",
                                     {"[Start]", "/0123456789abcdef0123456789abcdef/[A]::",
                                      "/0/[B]:b.exe", "[C]:c d.exe", "[D]:Sub\\Dir\\\\"}));
    // Accepted forms: a marker without a folder, a 32-digit lower-case hash, the short /0/ form, a
    // space in a target, and a folder target ending in backslashes.
    EXPECT_EQ(run({"pack-db", path("in.txt"), path("out.dat")}), 0) << err_.str();
}

TEST_F(VlqdbCommands, PackUpdateWarnsWhenTheUpdateDoesNotStartWithAMarker) {
    const std::string header = "13 December 2026 08:00 UTC, Upd 2";
    put("nomarker.txt", test::databaseText(header, {"[C]:c.exe", "[Start]", "[D]:d.exe"}));
    ASSERT_EQ(run({"pack-update", path("nomarker.txt"), path("u1.dat")}), 0);
    EXPECT_EQ(err_.str(), "vlqdb: warning: " + path("nomarker.txt") +
                              ": line 2 is not a section marker: the lines before the update's "
                              "first marker take the base folder of the database's last marker\n");
    EXPECT_TRUE(exists("u1.dat"));
    // Updates that start with a marker, or have no lines at all, pack without a warning.
    for (const std::string& text :
         {test::databaseText(header, {"[Start]", "[C]:c.exe"}),
          test::databaseText(header, {"[System32Root]\\drivers", "[C]:c.sys"}),
          test::databaseText(header, {})}) {
        put("marker.txt", text);
        ASSERT_EQ(run({"pack-update", path("marker.txt"), path("u2.dat")}), 0);
        EXPECT_EQ(err_.str(), "");
    }
}

TEST_F(VlqdbCommands, MergeRefusesADamagedBase) {
    put("files.txt", Source);
    ASSERT_EQ(run({"pack-db", path("files.txt"), path("files.dat")}), 0);
    put("u.txt", test::databaseText("13 December 2026 08:00 UTC, Upd 2", {"[Start]"}));
    ASSERT_EQ(run({"pack-update", path("u.txt"), path("u.dat")}), 0);
    const std::string packed = get("files.dat");
    // Four bytes cut off the packed base leave a compressed stream that ends early, and merge
    // reports it with the database-reading message.
    put("cut.dat", packed.substr(0, packed.size() - 4));
    EXPECT_EQ(run({"merge", path("cut.dat"), path("u.dat"), path("out.dat")}), 1);
    EXPECT_EQ(err_.str(), "vlqdb: " + path("cut.dat") +
                              ": The database cannot be read: the compressed data is cut short\n");
    EXPECT_FALSE(exists("out.dat"));
}

TEST_F(VlqdbCommands, AFailedRunLeavesAnOldOutputWhole) {
    put("files.txt", Source);
    put("short.txt", "12.12.2026\n_end\n");
    ASSERT_EQ(run({"pack-db", path("files.txt"), path("files.dat")}), 0);
    const std::string before = get("files.dat");
    // The failed pack writes nothing over files.dat, so its old contents survive whole.
    EXPECT_EQ(run({"pack-db", path("short.txt"), path("files.dat")}), 1);
    EXPECT_EQ(get("files.dat"), before);
    // An output may replace its own input.
    put("u.txt", test::databaseText("13 December 2026 08:00 UTC, Upd 2", {}));
    ASSERT_EQ(run({"pack-update", path("u.txt"), path("u.dat")}), 0);
    // Base and output are the same path; the result shows the base was read in full before being
    // replaced.
    ASSERT_EQ(run({"merge", path("files.dat"), path("u.dat"), path("files.dat")}), 0) << err_.str();
    EXPECT_EQ(get("files.dat"),
              CipherText(test::databaseText("13 December 2026 08:00 UTC, Upd 2",
                                            {"[A]:a.exe", "[Win32Root]\\x", "[B]:b.exe"})));
}

TEST_F(VlqdbCommands, CommandLineErrorsShowTheUsage) {
    // With no arguments, the tool prints the usage to standard output and succeeds.
    EXPECT_EQ(run({}), 0);
    EXPECT_NE(out_.str().find("usage:"), std::string::npos);
    // The cases are an unknown command, a wrong number of operands, an unknown or repeated option,
    // an option with no value, an option the command does not take, and a --time that is not a
    // plain count or is too large. All must exit with 2 and print the usage on error output.
    const std::vector<std::vector<std::string>> bad = {
        {"frobnicate"},
        {"pack-db", "a"},
        {"pack-db", "a", "b", "--zip"},
        {"pack-db", "a", "b", "--plain", "x"},
        {"pack-update", "a", "b", "c"},
        {"unpack", "a"},
        {"merge", "a", "b"},
        {"parse"},
        {"parse", "a", "b", "c"},
        {"keygen", "a"},
        {"keygen", "a", "b", "c"},
        {"sign", "FILE"},
        {"sign", "--key", "k"},
        {"sign", "--key", "k", "a", "b"},
        {"sign", "--key", "k", "--key", "k2", "f"},
        {"sign", "--key", "k", "--time", "x", "f"},
        {"sign", "--key", "k", "--time", "+5", "f"},
        {"sign", "--key", "k", "--time", "1099511627777", "f"},
        {"sign", "--key", "k", "--bogus", "f"},
        {"sign", "--key", "k", "f", "--name"},
        {"verify", "--key", "k", "--time", "5", "f"},
        {"sign-tree", "--key", "k", "--name", "n", "d"},
        {"sign-tree", "d", "--key"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args[0] + " " + std::to_string(args.size()));
        EXPECT_EQ(run(args), 2);
        EXPECT_NE(err_.str().find("usage:"), std::string::npos);
    }
}

// The RFC 8032 TEST 1 secret key as a private key file; its public key (key
// id 21fe31dfa154a261) as a public one.
const std::string Rfc1PrivateKeyFile =
    "# RFC 8032 TEST 1\n"
    "vq-ed25519-private "
    "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60\n";
const std::string Rfc1PublicKeyFile =
    "vq-ed25519-public "
    "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a\n";

TEST_F(VlqdbCommands, KeygenThenSignThenVerify) {
    // The file sits under an updr2 folder, so its default signed name is updr2/upd/14.htm, the
    // path from the last updr2 folder on.
    fs::create_directories(dir_ / "site" / "updr2" / "upd");
    const std::string file = path("site/updr2/upd/14.htm");
    put("site/updr2/upd/14.htm", "update 14\r\n");
    ASSERT_EQ(run({"keygen", path("k.pub"), path("k.key")}), 0) << err_.str();
    const std::string publicText = get("k.pub");
    const std::string privateText = get("k.key");
    std::string error;
    // Both generated files must parse as keys of their own kind.
    const auto publicKey = ParseKeyFile(publicText, PublicKeyKeyword, error);
    ASSERT_TRUE(publicKey) << error;
    ASSERT_TRUE(ParseKeyFile(privateText, PrivateKeyKeyword, error)) << error;
    // keygen prints the key id as the hex of UpdateKeyId of the new public key, followed by both
    // paths.
    EXPECT_EQ(out_.str(), std::string("key id ") + hexText(UpdateKeyId(*publicKey)) + ": public " +
                              path("k.pub") + ", private " + path("k.key") + "\n");
    EXPECT_NE(privateText.find("PRIVATE"), std::string::npos);
#ifndef _WIN32
    // On POSIX systems the private key file is readable and writable by its owner only.
    EXPECT_EQ(fs::status(dir_ / "k.key").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
#endif
    // A private key is never replaced.
    EXPECT_EQ(run({"keygen", path("k2.pub"), path("k.key")}), 1);
    EXPECT_EQ(err_.str(),
              "vlqdb: " + path("k.key") + " exists already: a private key is never overwritten\n");
    EXPECT_EQ(get("k.key"), privateText);
    EXPECT_FALSE(exists("k2.pub"));

    // --time fixes the signature's time so the message can be matched exactly; the signature goes
    // to the file's path plus .sig.
    ASSERT_EQ(run({"sign", "--key", path("k.key"), "--time", "1797148800", file}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "signed updr2/upd/14.htm at 1797148800: " + file + ".sig\n");
    ASSERT_EQ(run({"verify", "--key", path("k.pub"), file}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "valid: updr2/upd/14.htm signed at 1797148800\n");

    put("other.pub", Rfc1PublicKeyFile);
    const std::string sig = get("site/updr2/upd/14.htm.sig");
    // The last hex digit of the signature changed; the key is new each run,
    // so the digit it had is not known.
    std::string damaged = sig;
    // The signature file ends with a newline, so size - 2 is the last hex digit of the signature
    // line. Switching it between 0 and 1 always changes it.
    char& lastDigit = damaged[damaged.size() - 2];
    lastDigit = lastDigit == '0' ? '1' : '0';
    const struct {
        const char* what;
        std::string data;
        std::string sig;
        std::vector<std::string> options;
        std::string reason;
    } cases[] = {
        {"a byte changed",
         "update 15\r\n",
         sig,
         {},
         "the file differs from what the publisher signed"},
        {"a byte added",
         "update 14\r\n\n",
         sig,
         {},
         "the file's length differs from what the publisher signed"},
        {"another name",
         "update 14\r\n",
         sig,
         {"--name", "updr2/upd/15.htm"},
         "the signature belongs to another file"},
        {"another key",
         "update 14\r\n",
         sig,
         {"--key", path("other.pub")},
         "the signature was made with a key this program does not trust"},
        {"a damaged signature",
         "update 14\r\n",
         damaged,
         {},
         "the signature is not genuine: it does not match the publisher's key"},
        {"a malformed signature",
         "update 14\r\n",
         sig + "x\n",
         {},
         "the signature file is malformed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put("site/updr2/upd/14.htm", c.data);
        put("site/updr2/upd/14.htm.sig", c.sig);
        std::vector<std::string> args = {"verify"};
        // A case that supplies its own --key replaces the default public key; any other options
        // are added after it.
        if (c.options.empty() || c.options[0] != "--key")
            args.insert(args.end(), {"--key", path("k.pub")});
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(file);
        // Each failure exits 1, with nothing on standard output and one reason line on error
        // output.
        EXPECT_EQ(run(args), 1);
        EXPECT_EQ(out_.str(), "");
        EXPECT_EQ(err_.str(), "vlqdb: " + file + ": " + c.reason + "\n");
    }
    fs::remove(dir_ / "site/updr2/upd/14.htm.sig");
    EXPECT_EQ(run({"verify", "--key", path("k.pub"), file}), 1);
    EXPECT_EQ(err_.str(), "vlqdb: " + file + ": the signature is missing\n");
}

TEST_F(VlqdbCommands, SignWritesTheSignatureAnotherImplementationMakes) {
    put("key", Rfc1PrivateKeyFile);
    put("empty.bin", "");
    // A fixed key, time and name make the Ed25519 signature, and so the whole file, predictable,
    // so its exact text can be compared.
    ASSERT_EQ(run({"sign", "--time", "0", "--name", "updr2/vlqxt.htm", "--key", path("key"),
                   path("empty.bin")}),
              0)
        << err_.str();
    // The signature file holds one field per line: the vq-signature header line, name, length,
    // SHA-256 of the content, time, key id, and the signature in hex.
    EXPECT_EQ(get("empty.bin.sig"),
              "vq-signature 1\n"
              "name updr2/vlqxt.htm\n"
              "length 0\n"
              "sha256 e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855\n"
              "time 0\n"
              "key 21fe31dfa154a261\n"
              "signature "
              "eabcf4f0c6bbb76aba06586ac56f6736fad438366d41cf1140dd90927f582aca"
              "f57e0b9308c0e5d80ac88e2f7444009530cb07de6bb3fa5e495caea09fefd304\n");
    EXPECT_FALSE(exists("empty.bin.sig.vlqdb-tmp"));
    put("key.pub", Rfc1PublicKeyFile);
    ASSERT_EQ(
        run({"verify", "--name", "updr2/vlqxt.htm", "--key", path("key.pub"), path("empty.bin")}),
        0)
        << err_.str();
    EXPECT_EQ(out_.str(), "valid: updr2/vlqxt.htm signed at 0\n");

    // Without --time the signature is dated now.
    const auto before = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    ASSERT_EQ(run({"sign", "--key", path("key"), path("empty.bin")}), 0) << err_.str();
    const auto sig = ParseUpdateSignature(get("empty.bin.sig"));
    ASSERT_TRUE(sig);
    // Without --name, and with no updr2 folder in the path, the name is the bare file name.
    EXPECT_EQ(sig->name, "empty.bin");
    EXPECT_GE(sig->time, before);
    EXPECT_LE(sig->time, before + 60);
}

TEST_F(VlqdbCommands, SigningRefusesBadKeysNamesAndFiles) {
    put("key", Rfc1PrivateKeyFile);
    put("key.pub", Rfc1PublicKeyFile);
    put("f.htm", "x");
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"sign", "--key", path("key.pub"), path("f.htm")},
         path("key.pub") +
             ": line 1: \"vq-ed25519-public\" where \"vq-ed25519-private\" is wanted"},
        {{"verify", "--key", path("key"), path("f.htm")},
         path("key") + ": line 2: \"vq-ed25519-private\" where \"vq-ed25519-public\" is wanted"},
        {{"sign", "--key", path("missing.key"), path("f.htm")},
         std::string("cannot open ") + path("missing.key") + ": no such file"},
        {{"sign", "--key", path("key"), path("missing.htm")},
         std::string("cannot open ") + path("missing.htm") + ": no such file"},
        {{"verify", "--key", path("key.pub"), path("missing.htm")},
         std::string("cannot open ") + path("missing.htm") + ": no such file"},
        {{"sign", "--key", path("key"), "--name", "updr2/a b.htm", path("f.htm")},
         "the name \"updr2/a b.htm\" is not 1 to 200 printable characters without spaces or "
         "backslashes that does not start with /"},
        {{"sign", "--key", path("key"), "--name", "/updr2/list.htm", path("f.htm")},
         "the name \"/updr2/list.htm\" is not 1 to 200 printable characters without spaces or "
         "backslashes that does not start with /"},
        {{"sign-tree", "--key", path("key"), path("")},
         path("") + ": no file the update server serves (updr2/list.htm, updr2/upd/*.htm, "
                    "updr2/files2.htm, updr2/vlqxt.htm)"},
    };
    // Every refused case exits 1, and none leaves a signature, as the absent f.htm.sig confirms.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.message);
        EXPECT_EQ(run(c.args), 1);
        EXPECT_EQ(err_.str(), "vlqdb: " + c.message + "\n");
        EXPECT_EQ(out_.str(), "");
    }
    EXPECT_FALSE(exists("f.htm.sig"));
}

TEST_F(VlqdbCommands, SignTreeSignsExactlyTheServedFiles) {
    put("key", Rfc1PrivateKeyFile);
    put("key.pub", Rfc1PublicKeyFile);
    // A folder named old.htm must not be signed, even though its name looks like an update page.
    fs::create_directories(dir_ / "site" / "updr2" / "upd" / "old.htm");
    const std::vector<std::string> served = {"updr2/list.htm", "updr2/upd/9.htm",
                                             "updr2/upd/10.htm", "updr2/files2.htm",
                                             "updr2/vlqxt.htm"};
    // Files outside the served patterns get no signature, including updr2/upd/.htm with its empty
    // stem.
    const std::vector<std::string> others = {"index.htm", "updr2/readme.txt", "updr2/other.htm",
                                             "updr2/upd/notes.txt", "updr2/upd/.htm"};
    for (const auto& name : served)
        put("site/" + name, name);
    for (const auto& name : others)
        put("site/" + name, name);
    // The second round signs again with a new time; the existing .sig files are replaced and are
    // never signed themselves.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::string time = round == 0 ? "1797148800" : "1797148801";
        ASSERT_EQ(run({"sign-tree", "--key", path("key"), "--time", time, path("site")}), 0)
            << err_.str();
        std::string expected;
        for (const auto& name : served)
            expected += "signed " + name + " at " + time + ": " + (dir_ / "site" / name).string() +
                        ".sig\n";
        EXPECT_EQ(out_.str(), expected);
        for (const auto& name : served) {
            ASSERT_EQ(run({"verify", "--key", path("key.pub"), path("site/" + name)}), 0)
                << name << ": " << err_.str();
            EXPECT_EQ(out_.str(), "valid: " + name + " signed at " + time + "\n");
        }
        for (const auto& name : others)
            EXPECT_FALSE(exists("site/" + name + ".sig")) << name;
        EXPECT_FALSE(exists("site/updr2/list.htm.sig.sig"));
        EXPECT_FALSE(exists("site/updr2/upd/old.htm.sig"));
    }
}

TEST(VlqdbSigning, KeyFilesHoldOneKeyLine) {
    const std::string key = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
    const std::string line = "vq-ed25519-public " + key;
    std::string error;
    // Accepted: the bare line, LF or CR LF ends, blank lines, and comment lines starting with #
    // before or after the key.
    for (const std::string& text :
         {line, line + "\n", "# a comment\n\n" + line + "\n# after\n", "#\r\n" + line + "\r\n"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseKeyFile(text, PublicKeyKeyword, error), hexBytes(key));
    }
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "no line \"vq-ed25519-public\""},
        {"# only a comment\n", "no line \"vq-ed25519-public\""},
        {line + "\n" + line + "\n", "line 2: a second key"},
        {std::string("vq-ed25519-public ") + key.substr(1) + "\n",
         "line 1: neither a comment nor \"vq-ed25519-public\" and 64 lower-case hexadecimal "
         "digits"},
        {"vq-ed25519-private " + key + "\n",
         "line 1: \"vq-ed25519-private\" where \"vq-ed25519-public\" is wanted"},
        {" # indented\n" + line, "line 1: neither a comment nor \"vq-ed25519-public\" and 64 "
                                 "lower-case hexadecimal digits"},
        {line + " \n", "line 1: neither a comment nor \"vq-ed25519-public\" and 64 lower-case "
                       "hexadecimal digits"},
        {"\n\nvq-ed25519-public D75A980182B10AB7D54BFED3C964073A0EE172F3DAA62325AF021A68F707511A",
         "line 3: the key is not 64 lower-case hexadecimal digits"},
        {line + "\r\r\n", "line 1: neither a comment nor \"vq-ed25519-public\" and 64 lower-case "
                          "hexadecimal digits"},
    };
    // The error is cleared first, so each case checks only the message ParseKeyFile sets. Line
    // numbers count blank lines, and a comment must start in the first column.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        error.clear();
        EXPECT_FALSE(ParseKeyFile(c.text, PublicKeyKeyword, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(VlqdbSigning, DefaultNameStartsAtTheLastUpdr2Folder) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/srv/site/updr2/upd/14.htm", "updr2/upd/14.htm"},
        {"updr2/list.htm", "updr2/list.htm"},
        {"./updr2/files2.htm", "updr2/files2.htm"},
        {"C:\\site\\updr2\\vlqxt.htm", "updr2/vlqxt.htm"},
        {"/a/updr2/b/updr2/list.htm", "updr2/list.htm"},
        {"/a/xupdr2/list.htm", "list.htm"},
        {"/a/updr2x/list.htm", "list.htm"},
        {"/srv/site/list.htm", "list.htm"},
        {"list.htm", "list.htm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefaultServedName(c.path), c.name) << c.path;
}

} // namespace
} // namespace vq::vlqdb
