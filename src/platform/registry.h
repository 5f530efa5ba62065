#pragma once
// The registry as the program sees it: the five predefined roots, keys named
// by their path below a root ("Software\X\Y", no leading backslash), typed
// values. Every call opens and closes the key itself; nothing throws. A call
// that can fail gives its value or the Windows error code (FileNotFound for a
// missing key or value, AccessDenied ...).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace vq {

enum class RootKey {
    ClassesRoot,
    CurrentUser,
    LocalMachine,
    Users,
    CurrentConfig,
};

// Registry value types, as Windows numbers them.
enum class ValueType : std::uint32_t {
    None = 0,
    String = 1,
    ExpandString = 2,
    Binary = 3,
    DWord = 4,
    MultiString = 7,
};

// A value as stored. `data` holds the raw bytes: texts without their final
// NUL, a DWORD as four little-endian bytes, a multi-string as its items each
// followed by a NUL (the list's closing NUL left out).
struct RegValue {
    ValueType type = ValueType::None;
    std::string data;
    bool operator==(const RegValue&) const = default;
};

// A value with its name ("" for the default value), as a key lists them.
struct NamedValue {
    std::string name;
    RegValue value;
    bool operator==(const NamedValue&) const = default;
};

// The access a key is opened with.
enum class KeyAccess {
    Read, // KEY_READ
    Full, // KEY_ALL_ACCESS: writing values, creating subkeys, deleting
};

// The registries of 64-bit Windows. Below HKLM\Software a 32-bit program
// sees the 32-bit registry (Wow6432Node) unless it asks for the other; keys
// such as HKLM\SYSTEM are shared. On 32-bit Windows every view is the one
// registry.
enum class RegView {
    Own,    // what this program sees by default
    Bits64, // the 64-bit registry (KEY_WOW64_64KEY)
    Bits32, // the 32-bit registry (KEY_WOW64_32KEY)
};

class Registry {
  public:
    virtual ~Registry() = default;

    // The same registry seen through `view`; the object lives as long as this one.
    virtual Registry& view(RegView view) = 0;

    // Opens the key with `access` and closes it again: succeeds when it can be opened.
    virtual Status openKey(RootKey root, const std::string& key, KeyAccess access) = 0;
    virtual Status createKey(RootKey root, const std::string& key) = 0; // with missing parents
    virtual Status deleteKey(RootKey root, const std::string& key) = 0; // a key without subkeys

    // Names in the registry's order.
    virtual Result<std::vector<std::string>> subKeys(RootKey root, const std::string& key) = 0;
    // The unnamed default value is listed as "" when it is set.
    virtual Result<std::vector<std::string>> valueNames(RootKey root, const std::string& key) = 0;
    // Every value of the key (names, types, data) in the registry's order, in one open.
    virtual Result<std::vector<NamedValue>> readValues(RootKey root, const std::string& key) = 0;

    // "" names the key's default value.
    virtual Result<RegValue> readValue(RootKey root, const std::string& key,
                                       const std::string& name) = 0;
    // Creates the key when it is missing.
    virtual Status writeValue(RootKey root, const std::string& key, const std::string& name,
                              const RegValue& value) = 0;
    virtual Status deleteValue(RootKey root, const std::string& key, const std::string& name) = 0;

    // Conveniences over the calls above.
    // The key can be opened for reading; false as well when it cannot be asked.
    bool keyExists(RootKey root, const std::string& key);
    // A String or ExpandString value (ExpandString unexpanded); UnsupportedType
    // for a value of another type.
    Result<std::string> readString(RootKey root, const std::string& key, const std::string& name);
    // A DWord value.
    Result<std::uint32_t> readDWord(RootKey root, const std::string& key, const std::string& name);
    Status writeString(RootKey root, const std::string& key, const std::string& name,
                       std::string_view text, ValueType type = ValueType::String);
    Status writeDWord(RootKey root, const std::string& key, const std::string& name,
                      std::uint32_t value);
    // A MultiString value split into its items.
    Result<std::vector<std::string>> readMultiString(RootKey root, const std::string& key,
                                                     const std::string& name);
    Status writeMultiString(RootKey root, const std::string& key, const std::string& name,
                            const std::vector<std::string>& items);
    Status writeBinary(RootKey root, const std::string& key, const std::string& name,
                       std::string_view bytes);

    // A value's text, DWORD or items, for readers of a listing (readValues).
    static Result<std::string> stringOf(const RegValue& value);
    static Result<std::uint32_t> dwordOf(const RegValue& value);
    static Result<std::vector<std::string>> multiStringOf(const RegValue& value);

    // "HKEY_LOCAL_MACHINE" ...
    static const char* rootName(RootKey root);
    // The names of a key path, empty ones (extra backslashes) left out.
    static std::vector<std::string> keyPathParts(std::string_view key);
};

} // namespace vq
