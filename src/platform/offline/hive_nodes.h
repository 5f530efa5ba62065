#pragma once
// Keys and values of an open hive in the program's terms: names in code page
// 1252, found without case as Windows finds them, value data as RegValue.

#include "platform/registry.h"

#include <hivex.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The key's name; "" when hivex cannot read it.
std::string hiveKeyName(hive_h* hive, hive_node_h node);

// The subkey of `node` named `name` (without case); 0 when it has none.
hive_node_h hiveSubKey(hive_h* hive, hive_node_h node, const std::string& name);

// The names of the key's subkeys in the hive's order.
Result<std::vector<std::string>> hiveSubKeyNames(hive_h* hive, hive_node_h node);

// The key's values in the hive's order; with `withData` unset only the names
// are read (the values' data left empty).
Result<std::vector<NamedValue>> hiveValues(hive_h* hive, hive_node_h node, bool withData);

// The value of `node` named `name` (without case), with its name as stored
// (in UTF-8, as hivex takes names); FileNotFound when the key has none.
struct HiveValueRef {
    hive_value_h handle = 0;
    std::string storedName;
};
Result<HiveValueRef> hiveValueNamed(hive_h* hive, hive_node_h node, const std::string& name);

// One value's data.
Result<RegValue> hiveValueData(hive_h* hive, hive_value_h value);

// A value as hivex hands it out and takes it back: the name in UTF-8, the type
// as any number, the data as stored.
struct HiveRawValue {
    hive_value_h handle = 0;
    std::string name;
    std::uint32_t type = 0;
    std::string data;
};
Result<std::vector<HiveRawValue>> hiveRawValues(hive_h* hive, hive_node_h node);
// Sets one value (replacing one of the same name) or all of the key's values.
Status hiveSetValue(hive_h* hive, hive_node_h node, const HiveRawValue& value);
Status hiveSetValues(hive_h* hive, hive_node_h node, const std::vector<HiveRawValue>& values);

// Where a symbolic link key points ("\\REGISTRY\\MACHINE\\SOFTWARE\\..."), as
// its SymbolicLinkValue of type REG_LINK says; nullopt for any other key.
std::optional<std::string> hiveLinkTarget(hive_h* hive, hive_node_h node);

} // namespace vq
