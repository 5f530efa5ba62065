#pragma once
// The registry as the program sees it: the five predefined roots, keys named
// by their path below a root ("Software\X\Y", no leading backslash), typed
// values. Every call opens and closes the key itself; nothing throws.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    // True when the key can be opened for reading.
    virtual bool keyExists(RootKey root, const std::string& key) = 0;
    // True when the key can be opened for writing and deleting (full access).
    virtual bool canOpenForWrite(RootKey root, const std::string& key) = 0;
    virtual bool createKey(RootKey root, const std::string& key) = 0; // with missing parents
    virtual bool deleteKey(RootKey root, const std::string& key) = 0; // a key without subkeys

    // Names in the registry's order; nullopt when the key cannot be opened.
    virtual std::optional<std::vector<std::string>> subKeys(RootKey root,
                                                            const std::string& key) = 0;
    // The unnamed default value is listed as "" when it is set.
    virtual std::optional<std::vector<std::string>> valueNames(RootKey root,
                                                               const std::string& key) = 0;

    // "" names the key's default value.
    virtual std::optional<RegValue> readValue(RootKey root, const std::string& key,
                                              const std::string& name) = 0;
    // Creates the key when it is missing.
    virtual bool writeValue(RootKey root, const std::string& key, const std::string& name,
                            const RegValue& value) = 0;
    virtual bool deleteValue(RootKey root, const std::string& key, const std::string& name) = 0;

    // Typed conveniences over readValue / writeValue.
    // A String or ExpandString value (ExpandString unexpanded).
    std::optional<std::string> readString(RootKey root, const std::string& key,
                                          const std::string& name);
    // A DWord value.
    std::optional<std::uint32_t> readDWord(RootKey root, const std::string& key,
                                           const std::string& name);
    bool writeString(RootKey root, const std::string& key, const std::string& name,
                     std::string_view text, ValueType type = ValueType::String);
    bool writeDWord(RootKey root, const std::string& key, const std::string& name,
                    std::uint32_t value);
    // A MultiString value split into its items.
    std::optional<std::vector<std::string>> readMultiString(RootKey root, const std::string& key,
                                                            const std::string& name);
    bool writeMultiString(RootKey root, const std::string& key, const std::string& name,
                          const std::vector<std::string>& items);
    bool writeBinary(RootKey root, const std::string& key, const std::string& name,
                     std::string_view bytes);

    // "HKEY_LOCAL_MACHINE" …
    static const char* rootName(RootKey root);
};

} // namespace vq
