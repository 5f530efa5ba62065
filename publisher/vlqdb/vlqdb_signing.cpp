/*
 * Key-file text for both halves of a key pair, parsing of such files, the default served name of a
 * file, and the list of served update files below a server root. keyFileText writes comment lines,
 * then one line of keyword, space and hexadecimal key; ParseKeyFile reads that form back into the
 * key's bytes. DefaultServedName and ServedUpdateFiles give names relative to the server root, the
 * names the signing commands use.
 */
#include "vlqdb_signing.h"

#include "base/hex_text.h"
#include "engine/ed25519.h"
#include "engine/update_signature.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace vq::vlqdb {

namespace fs = std::filesystem;

namespace {

// A key file is a few lines; anything longer is not one.
constexpr std::size_t MaxKeyFileSize = 64 * 1024;
// More entries than any update folder holds: the listing stops there.
constexpr std::size_t MaxUpdateFolderEntries = 100000;

// Each comment gets "# " in front, so ParseKeyFile skips it when the file is read back.
std::string keyFileText(std::string_view keyword, std::string_view key,
                        std::initializer_list<std::string_view> comments) {
    std::string text;
    for (const std::string_view comment : comments) {
        text += "# ";
        text += comment;
        text += '\n';
    }
    text += keyword;
    text += ' ';
    text += hexText(key);
    text += '\n';
    return text;
}

} // namespace

std::optional<std::string> ParseKeyFile(std::string_view text, std::string_view keyword,
                                        std::string& error) {
    if (text.size() > MaxKeyFileSize) {
        error = "larger than a key file";
        return std::nullopt;
    }
    std::optional<std::string> key;
    std::size_t number = 0;
    // `number` counts every line, empty and comment ones included, and rises even when `continue`
    // skips a line, so messages give the line as an editor shows it.
    for (std::size_t start = 0; start < text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        // A last line without LF is still read; a text ending in LF gives no extra empty line.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.starts_with('#')) continue;
        std::string where = "line ";
        where += std::to_string(number + 1);
        where += ": ";
        // The other kind of key file, given by mistake.
        if (line.starts_with("vq-ed25519-") && !line.starts_with(keyword)) {
            error = where;
            error += '"';
            error += line.substr(0, line.find(' '));
            error += "\" where \"";
            error += keyword;
            error += "\" is wanted";
            return std::nullopt;
        }
        // Keyword, one space and exactly 64 characters: a key of another length or a trailing
        // space fails here.
        if (!line.starts_with(keyword) || line.size() != keyword.size() + 1 + 64 ||
            line[keyword.size()] != ' ') {
            error = where;
            error += "neither a comment nor \"";
            error += keyword;
            error += "\" and 64 lower-case hexadecimal digits";
            return std::nullopt;
        }
        // A second key line is refused even when it repeats the first.
        if (key) {
            error = where + "a second key";
            return std::nullopt;
        }
        // hexBytes gives nothing for digits it does not accept, which is reported below.
        key = hexBytes(line.substr(keyword.size() + 1));
        if (!key) {
            error = where + "the key is not 64 lower-case hexadecimal digits";
            return std::nullopt;
        }
    }
    if (!key) {
        error = "no line \"";
        error += keyword;
        error += "\"";
    }
    return key;
}

std::string PublicKeyFileText(std::string_view publicKey) {
    std::string id = "Key id ";
    id += hexText(UpdateKeyId(publicKey));
    id += ".";
    return keyFileText(
        PublicKeyKeyword, publicKey,
        {"Velqora update signing key: the public half.", id,
         "Put this file in data/keys/ to have the program trust what its private half signs."});
}

std::string PrivateKeyFileText(std::string_view seed) {
    std::string id = "Key id ";
    if (const auto publicKey = Ed25519PublicKey(seed)) id += hexText(UpdateKeyId(*publicKey));
    id += ".";
    return keyFileText(PrivateKeyKeyword, seed,
                       {"Velqora update signing key: the PRIVATE half.", id,
                        "Whoever holds it can sign updates the program installs: keep it secret,",
                        "readable by the publisher alone, and out of every repository."});
}

std::string DefaultServedName(std::string_view path) {
    std::string name(path);
    std::replace(name.begin(), name.end(), '\\', '/');
    // The last "updr2" component: at the start or after a "/", and followed by "/".
    for (std::size_t at = name.rfind("updr2/"); at != std::string::npos;
         at = at == 0 ? std::string::npos : name.rfind("updr2/", at - 1)) {
        if (at == 0 || name[at - 1] == '/') return name.substr(at);
    }
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::vector<std::string> ServedUpdateFiles(const std::string& root) {
    const fs::path base(root);
    std::error_code ec;
    const auto present = [&](const std::string& name) {
        // Each check overwrites `ec`, and a check that fails counts as an absent file.
        return fs::is_regular_file(base / name, ec);
    };
    std::vector<std::string> names;
    if (present("updr2/list.htm")) names.push_back("updr2/list.htm");

    std::vector<std::string> updates;
    // A missing updr2/upd folder sets `ec`, the loop never runs, and only the fixed files are
    // listed.
    fs::directory_iterator it(base / "updr2" / "upd", ec), end;
    for (std::size_t seen = 0; !ec && it != end && seen < MaxUpdateFolderEntries;
         it.increment(ec), ++seen) {
        const std::string file = it->path().filename().string();
        // A name must be longer than ".htm" and end in it, so a file named just ".htm" is skipped.
        if (file.size() > 4 && file.ends_with(".htm") && it->is_regular_file(ec))
            updates.push_back(file);
    }
    // By number: a shorter name first, as "9.htm" comes before "10.htm".
    std::sort(updates.begin(), updates.end(), [](const std::string& a, const std::string& b) {
        // Names of equal length compare as text, so "10.htm" comes before "11.htm".
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    for (const std::string& file : updates)
        names.push_back(std::string("updr2/upd/").append(file));

    for (const char* name : {"updr2/files2.htm", "updr2/vlqxt.htm"})
        if (present(name)) names.push_back(name);
    return names;
}

} // namespace vq::vlqdb
