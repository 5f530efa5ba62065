#include "platform/offline/hive_nodes.h"

#include "base/ansi_text.h"
#include "base/ansi_unicode.h"
#include "platform/offline/hive_value.h"
#include "platform/offline/host_files.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace vq {

namespace {

struct FreeMemory {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Owned = std::unique_ptr<T, FreeMemory>;

// What hivex said when a call failed: its errno, or corrupt data when it set none.
Failure hivexFailure() {
    return errno == 0 ? Failure{WinError::InvalidData} : hostFailure(errno);
}

// A name as hivex hands it out (UTF-8, maybe with NULs inside).
std::string utf8KeyName(hive_h* hive, hive_node_h node) {
    errno = 0;
    const Owned<char> name(hivex_node_name(hive, node));
    if (!name) return {};
    return std::string(name.get(), hivex_node_name_len(hive, node));
}

std::string utf8ValueName(hive_h* hive, hive_value_h value, bool& ok) {
    errno = 0;
    const Owned<char> name(hivex_value_key(hive, value));
    ok = name != nullptr;
    if (!name) return {};
    return std::string(name.get(), hivex_value_key_len(hive, value));
}

// hivex compares ASCII letters only; other letters need the ANSI case rules.
bool plainAscii(const std::string& name) {
    for (const char c : name)
        if (c == '\0' || static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

} // namespace

std::string hiveKeyName(hive_h* hive, hive_node_h node) {
    return utf8ToAnsi(utf8KeyName(hive, node));
}

hive_node_h hiveSubKey(hive_h* hive, hive_node_h node, const std::string& name) {
    if (plainAscii(name)) return hivex_node_get_child(hive, node, name.c_str());
    errno = 0;
    const Owned<hive_node_h> children(hivex_node_children(hive, node));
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
        if (sameText(utf8ToAnsi(stored), name)) return HiveValueRef{*value, std::move(stored)};
    }
    return Failure{WinError::FileNotFound};
}

Result<RegValue> hiveValueData(hive_h* hive, hive_value_h value) {
    hive_type type = hive_t_REG_NONE;
    std::size_t length = 0;
    errno = 0;
    const Owned<char> data(hivex_value_value(hive, value, &type, &length));
    if (!data) return hivexFailure();
    return valueFromHive(static_cast<std::uint32_t>(type), std::string_view(data.get(), length));
}

} // namespace vq
