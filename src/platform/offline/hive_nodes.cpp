/*
 * Reads and writes the keys and values of an open hivex hive, turning its UTF-8 names into the
 * program's ANSI names and its value data into RegValue. Each hivex call comes right after errno
 * is cleared, so hivexFailure can tell a host error from a damaged hive, and every array or string
 * hivex returns is freed through Owned. Plain ASCII names use hivex's own lookup, while other
 * names are matched by walking the children and comparing their ANSI text. Writes go through
 * setValueOf, which points hivex at strings that the caller keeps alive until the call returns.
 */
#include "platform/offline/hive_nodes.h"

#include "base/ansi_text.h"
#include "base/ansi_unicode.h"
#include "platform/offline/hive_value.h"
#include "platform/offline/host_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vq {

namespace {

// Deleter for the malloc'd buffers hivex hands back, so each returned name, data block or handle
// array is freed with std::free on every return path.
struct FreeMemory {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Owned = std::unique_ptr<T, FreeMemory>;

// What hivex said when a call failed: its errno, or corrupt data when it set none.
Failure hivexFailure() {
    // Callers clear errno before the hivex call, so a failure that leaves it at 0 is read as bad
    // hive data rather than as a host error.
    return errno == 0 ? Failure{WinError::InvalidData} : hostFailure(errno);
}

// A name as hivex hands it out (UTF-8, maybe with NULs inside).
std::string utf8KeyName(hive_h* hive, hive_node_h node) {
    errno = 0;
    const Owned<char> name(hivex_node_name(hive, node));
    if (!name) return {};
    // The length comes from hivex_node_name_len rather than strlen, so a name with NULs inside
    // keeps its full length.
    return std::string(name.get(), hivex_node_name_len(hive, node));
}

std::string utf8ValueName(hive_h* hive, hive_value_h value, bool& ok) {
    errno = 0;
    const Owned<char> name(hivex_value_key(hive, value));
    // Failure is reported through ok because an empty return alone cannot tell a failed read from
    // an empty name.
    ok = name != nullptr;
    if (!name) return {};
    return std::string(name.get(), hivex_value_key_len(hive, value));
}

// hivex compares ASCII letters only; other letters need the ANSI case rules.
bool plainAscii(const std::string& name) {
    // Example: "Run" counts as plain, but a name holding a NUL or 'é' (0xE9 in code page 1252)
    // does not, and it goes to the slow scan in hiveSubKey.
    for (const char c : name)
        if (c == '\0' || static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// hivex keeps a value's type in its enum, which holds any 32-bit number a
// hive has; it is copied as bytes, as no C++ enum value may be out of range.
static_assert(sizeof(hive_type) == sizeof(std::uint32_t));

Result<HiveRawValue> rawValue(hive_h* hive, hive_value_h value, bool withName) {
    HiveRawValue raw;
    raw.handle = value;
    if (withName) {
        bool ok = false;
        raw.name = utf8ValueName(hive, value, ok);
        if (!ok) return hivexFailure();
    }
    hive_type type{};
    std::size_t length = 0;
    errno = 0;
    const Owned<char> data(hivex_value_value(hive, value, &type, &length));
    if (!data) return hivexFailure();
    // Copying the type's bytes keeps any 32-bit type number as it stands, without forming an enum
    // value outside the enum's range.
    std::memcpy(&raw.type, &type, sizeof raw.type);
    raw.data.assign(data.get(), length);
    return raw;
}

// The returned struct points into `name` and `data`, which hivex takes as mutable buffers, so both
// must stay alive and unmoved until hivex has used it.
hive_set_value setValueOf(std::string& name, std::uint32_t type, std::string& data) {
    hive_set_value set{};
    set.key = name.data();
    std::memcpy(&set.t, &type, sizeof type);
    set.len = data.size();
    set.value = data.data();
    return set;
}

} // namespace

std::string hiveKeyName(hive_h* hive, hive_node_h node) {
    return utf8ToAnsi(utf8KeyName(hive, node));
}

hive_node_h hiveSubKey(hive_h* hive, hive_node_h node, const std::string& name) {
    // Plain ASCII names use hivex's case-insensitive lookup. Any other name is matched by reading
    // each child's name in ANSI and comparing it with sameText.
    if (plainAscii(name)) return hivex_node_get_child(hive, node, name.c_str());
    errno = 0;
    const Owned<hive_node_h> children(hivex_node_children(hive, node));
    // A failure to list the children also gives 0, the same answer as no match.
    if (!children) return 0;
    for (const hive_node_h* child = children.get(); *child != 0; ++child)
        if (sameText(hiveKeyName(hive, *child), name)) return *child;
    return 0;
}

Result<std::vector<std::string>> hiveSubKeyNames(hive_h* hive, hive_node_h node) {
    errno = 0;
    const Owned<hive_node_h> children(hivex_node_children(hive, node));
    if (!children) return hivexFailure();
    std::vector<std::string> names;
    for (const hive_node_h* child = children.get(); *child != 0; ++child)
        names.push_back(hiveKeyName(hive, *child));
    return names;
}

Result<std::vector<NamedValue>> hiveValues(hive_h* hive, hive_node_h node, bool withData) {
    errno = 0;
    const Owned<hive_value_h> values(hivex_node_values(hive, node));
    if (!values) return hivexFailure();
    std::vector<NamedValue> out;
    for (const hive_value_h* value = values.get(); *value != 0; ++value) {
        bool ok = false;
        // The name is read before the data; a name that hivex cannot read fails the whole listing.
        NamedValue named{utf8ToAnsi(utf8ValueName(hive, *value, ok)), {}};
        if (!ok) return hivexFailure();
        if (withData) {
            Result<RegValue> data = hiveValueData(hive, *value);
            if (!data) return data.failure();
            named.value = std::move(*data);
        }
        out.push_back(std::move(named));
    }
    return out;
}

Result<HiveValueRef> hiveValueNamed(hive_h* hive, hive_node_h node, const std::string& name) {
    errno = 0;
    const Owned<hive_value_h> values(hivex_node_values(hive, node));
    if (!values) return hivexFailure();
    for (const hive_value_h* value = values.get(); *value != 0; ++value) {
        bool ok = false;
        std::string stored = utf8ValueName(hive, *value, ok);
        if (!ok) return hivexFailure();
        // The stored UTF-8 name is returned rather than `name`, so later hivex calls that take a
        // name match it byte for byte, whatever case the caller used.
        if (sameText(utf8ToAnsi(stored), name)) return HiveValueRef{*value, std::move(stored)};
    }
    return Failure{WinError::FileNotFound};
}

Result<RegValue> hiveValueData(hive_h* hive, hive_value_h value) {
    // The name is skipped here, since only the type and bytes are needed to build the RegValue.
    Result<HiveRawValue> raw = rawValue(hive, value, false);
    if (!raw) return raw.failure();
    return valueFromHive(raw->type, raw->data);
}

Result<std::vector<HiveRawValue>> hiveRawValues(hive_h* hive, hive_node_h node) {
    errno = 0;
    const Owned<hive_value_h> values(hivex_node_values(hive, node));
    if (!values) return hivexFailure();
    std::vector<HiveRawValue> out;
    for (const hive_value_h* value = values.get(); *value != 0; ++value) {
        Result<HiveRawValue> raw = rawValue(hive, *value, true);
        if (!raw) return raw.failure();
        out.push_back(std::move(*raw));
    }
    return out;
}

Status hiveSetValue(hive_h* hive, hive_node_h node, const HiveRawValue& value) {
    if (value.name.find('\0') != std::string::npos) return Failure{WinError::InvalidParameter};
    // These are copies because setValueOf needs mutable buffers and `value` is const; they live
    // until hivex_node_set_value returns.
    std::string name = value.name;
    std::string data = value.data;
    const hive_set_value set = setValueOf(name, value.type, data);
    errno = 0;
    if (hivex_node_set_value(hive, node, &set, 0) != 0) return hivexFailure();
    return succeeded();
}

Status hiveSetValues(hive_h* hive, hive_node_h node, const std::vector<HiveRawValue>& values) {
    std::vector<std::string> names;
    std::vector<std::string> datas;
    // Reserving both lists keeps every string in place while later ones are added. A reallocation
    // would move the strings and could leave earlier set entries pointing into freed short-string
    // buffers.
    names.reserve(values.size());
    datas.reserve(values.size());
    std::vector<hive_set_value> set;
    for (const HiveRawValue& value : values) {
        // hivex takes names as C strings: one with a NUL inside would be cut short.
        if (value.name.find('\0') != std::string::npos) return Failure{WinError::InvalidParameter};
        names.push_back(value.name);
        datas.push_back(value.data);
        set.push_back(setValueOf(names.back(), value.type, datas.back()));
    }
    errno = 0;
    // All the values go to hivex in one call, which sets the key's whole list of values at once.
    if (hivex_node_set_values(hive, node, set.size(), set.data(), 0) != 0) return hivexFailure();
    return succeeded();
}

std::optional<std::string> hiveLinkTarget(hive_h* hive, hive_node_h node) {
    // The lookup is by exact name through hivex, which works because the name is plain ASCII.
    const hive_value_h value = hivex_node_get_value(hive, node, "SymbolicLinkValue");
    if (value == 0) return std::nullopt;
    Result<RegValue> data = hiveValueData(hive, value);
    // A value that is missing, unreadable or not of type REG_LINK means the key is not a link.
    if (!data || data->type != static_cast<ValueType>(hive_t_REG_LINK)) return std::nullopt;
    // REG_LINK data is UTF-16LE, so it is converted directly, and the NULs stored after the text
    // are trimmed below.
    std::string target = utf16LeToAnsi(data->data);
    while (!target.empty() && target.back() == '\0')
        target.pop_back();
    return target;
}

} // namespace vq
