#include "engine/registry_backup.h"

#include "base/ansi_text.h"
#include "base/ansi_unicode.h"

#include "platform/clock.h"
#include "platform/files.h"

#include <cstdio>
#include <utility>

namespace vq {

namespace {

// A quoted string: backslash and quote escaped.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A text regedit reads back between quotes: no line breaks, no NUL.
bool quotable(const std::string& text) {
    return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

// "hex:" or "hex(n):" and the bytes as two lower-case digits each.
std::string hexList(const char* prefix, const std::string& bytes) {
    std::string out = prefix;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(bytes[i]));
        if (i > 0) out += ',';
        out += digits;
    }
    return out;
}

std::string dataText(const RegValue& value) {
    const std::string& data = value.data;
    switch (value.type) {
    case ValueType::String:
        // Stored without its final NUL; in hex form regedit wants it.
        return quotable(data) ? quoted(data) : hexList("hex(1):", ansiToUtf16Le(data + '\0'));
    case ValueType::ExpandString:
        return hexList("hex(2):", ansiToUtf16Le(data + '\0'));
    case ValueType::MultiString:
        // Each item ends in a NUL already; the list's closing NUL is added.
        return hexList("hex(7):", ansiToUtf16Le(data + '\0'));
    case ValueType::Binary:
        return hexList("hex:", data);
    case ValueType::DWord:
        if (data.size() == 4) {
            std::uint32_t number = 0;
            for (int i = 3; i >= 0; --i)
                number =
                    (number << 8) | static_cast<unsigned char>(data[static_cast<std::size_t>(i)]);
            char digits[16];
            std::snprintf(digits, sizeof digits, "dword:%08x", static_cast<unsigned>(number));
            return digits;
        }
        return hexList("hex(4):", data);
    default: {
        char prefix[24];
        std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(value.type));
        return hexList(prefix, data);
    }
    }
}

// What starts a UTF-16 little-endian file.
const std::string ByteOrderMark = "\xff\xfe";
// Backups of one second that may share its name.
constexpr int MaxSameNamed = 20;

std::string twoDigits(int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", number);
    return digits;
}

} // namespace

std::string RegFileKeyPath(RegView view, RootKey root, const std::string& key) {
    constexpr std::string_view Software = "Software\\";
    if (view != RegView::Bits32 || root != RootKey::LocalMachine || !startsWithText(key, Software))
        return key;
    const std::string rest = key.substr(Software.size());
    // The COM classes have their own redirection, not modelled here.
    if (startsWithText(rest, "Wow6432Node\\") || sameText(rest, "Wow6432Node") ||
        startsWithText(rest, "Classes\\") || sameText(rest, "Classes"))
        return key;
    std::string mapped = key.substr(0, Software.size());
    mapped += "Wow6432Node\\";
    mapped += rest;
    return mapped;
}

std::string FormatRegValue(RootKey root, const std::string& key, const std::string& name,
                           const RegValue& value) {
    // Appended piece by piece: g++ 12 at -O3 warns falsely on "literal" + string&&.
    std::string text = "[";
    text += Registry::rootName(root);
    text += "\\";
    text += key;
    text += "]\r\n";
    text += name.empty() ? std::string("@") : quoted(name);
    text += "=";
    text += dataText(value);
    text += "\r\n\r\n";
    return text;
}

RegistryBackup::RegistryBackup(Files& files, Clock& clock, std::string programFolder)
    : files_(files), clock_(clock), folder_(std::move(programFolder) + RegistryBackupFolder) {}

Status RegistryBackup::keep(Registry& registry, RootKey root, const std::string& key,
                            const std::string& name, RegView view) {
    const Result<RegValue> value = registry.readValue(root, key, name);
    if (!value) return value.failure();
    if (!files_.directoryExists(folder_)) {
        if (const Status made = files_.createDirectory(folder_); !made) return made;
    }
    const std::string header = ByteOrderMark + ansiToUtf16Le(RegFileHeader);
    // Read back and written whole: a crash leaves the old file or the new one.
    std::string text;
    if (path_.empty()) {
        const DateTime t = clock_.now();
        const std::string stem = folder_ + "\\Registry " + std::to_string(t.year) + "-" +
                                 twoDigits(t.month) + "-" + twoDigits(t.day) + " " +
                                 twoDigits(t.hour) + "-" + twoDigits(t.minute) + "-" +
                                 twoDigits(t.second);
        // A run of the same second goes on in its file; a file of another
        // kind under the name (an older program's) is left whole.
        for (int n = 1; n <= MaxSameNamed && path_.empty(); ++n) {
            std::string candidate = stem;
            if (n > 1) {
                candidate += " (";
                candidate += std::to_string(n);
                candidate += ")";
            }
            candidate += ".reg";
            text.clear();
            if (files_.fileExists(candidate)) {
                if (const Status read = files_.readFile(candidate, text); !read) return read;
                if (text.rfind(header, 0) != 0) continue;
            }
            path_ = candidate;
        }
        if (path_.empty()) return Failure{WinError::FileExists};
    } else if (files_.fileExists(path_)) {
        if (const Status read = files_.readFile(path_, text); !read) return read;
    }
    if (text.empty()) text = header;
    text += ansiToUtf16Le(FormatRegValue(root, RegFileKeyPath(view, root, key), name, *value));
    return files_.writeFileAtomic(path_, text);
}

Status DeleteValueKept(Registry& registry, RegistryBackup& backup, RootKey root,
                       const std::string& key, const std::string& name, RegView view) {
    if (const Status kept = backup.keep(registry, root, key, name, view); !kept) return kept;
    return registry.deleteValue(root, key, name);
}

} // namespace vq
