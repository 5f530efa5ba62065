/*
 * Implements the Registry conveniences over the virtual openKey, readValue and writeValue. Typed
 * reads pass readValue's failure through unchanged, then decode the RegValue's raw bytes with
 * stringOf, dwordOf or multiStringOf, which fail with UnsupportedType for another type. Typed
 * writes encode the RegValue layout (a little-endian DWORD, items each followed by a NUL) and hand
 * it to writeValue.
 */
#include "platform/registry.h"

namespace vq {

std::vector<std::string> Registry::keyPathParts(std::string_view key) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    // Running up to i == size takes the last part. For example "A\\B" with a doubled backslash:
    // i=0 gives "A" and i=2; j=2 gives nothing and i=3; j becomes 4, giving "B"; i=5 ends the
    // loop.
    while (i <= key.size()) {
        std::size_t j = key.find('\\', i);
        if (j == std::string_view::npos) j = key.size();
        if (j > i) parts.emplace_back(key.substr(i, j - i));
        i = j + 1;
    }
    return parts;
}

bool Registry::keyExists(RootKey root, const std::string& key) {
    // Any failure to open, AccessDenied included, counts as absent.
    return openKey(root, key, KeyAccess::Read).ok();
}

Result<std::string> Registry::stringOf(const RegValue& value) {
    if (value.type != ValueType::String && value.type != ValueType::ExpandString)
        return Failure{WinError::UnsupportedType};
    // Some writers store the final NUL, or junk after it.
    std::string text = value.data;
    // Cutting at the first NUL also drops anything stored after it.
    std::size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    return text;
}

Result<std::uint32_t> Registry::dwordOf(const RegValue& value) {
    if (value.type != ValueType::DWord) return Failure{WinError::UnsupportedType};
    // A DWord value of any length other than four bytes is InvalidData rather than being padded or
    // cut.
    if (value.data.size() != 4) return Failure{WinError::InvalidData};
    std::uint32_t r = 0;
    // Bytes are little-endian: 04 03 02 01 give 0x01020304.
    for (int i = 3; i >= 0; --i)
        r = (r << 8) | static_cast<unsigned char>(value.data[i]);
    return r;
}

Result<std::vector<std::string>> Registry::multiStringOf(const RegValue& value) {
    if (value.type != ValueType::MultiString) return Failure{WinError::UnsupportedType};
    std::vector<std::string> items;
    std::string item;
    for (char c : value.data) {
        if (c == '\0') {
            // An empty item ends the list (the closing double NUL).
            if (item.empty()) break;
            items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    // A last item stored without its NUL is still kept.
    if (!item.empty()) items.push_back(item);
    return items;
}

Result<std::string> Registry::readString(RootKey root, const std::string& key,
                                         const std::string& name) {
    auto v = readValue(root, key, name);
    if (!v) return v.failure();
    return stringOf(*v);
}

Result<std::uint32_t> Registry::readDWord(RootKey root, const std::string& key,
                                          const std::string& name) {
    auto v = readValue(root, key, name);
    if (!v) return v.failure();
    return dwordOf(*v);
}

Result<std::vector<std::string>> Registry::readMultiString(RootKey root, const std::string& key,
                                                           const std::string& name) {
    auto v = readValue(root, key, name);
    if (!v) return v.failure();
    return multiStringOf(*v);
}

Status Registry::writeString(RootKey root, const std::string& key, const std::string& name,
                             std::string_view text, ValueType type) {
    return writeValue(root, key, name, RegValue{type, std::string(text)});
}

Status Registry::writeDWord(RootKey root, const std::string& key, const std::string& name,
                            std::uint32_t value) {
    std::string data(4, '\0');
    // Least significant byte first, the order dwordOf reads back.
    for (int i = 0; i < 4; ++i)
        data[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return writeValue(root, key, name, RegValue{ValueType::DWord, data});
}

Status Registry::writeMultiString(RootKey root, const std::string& key, const std::string& name,
                                  const std::vector<std::string>& items) {
    std::string data;
    // Each item gets its NUL; an empty item therefore reads back through multiStringOf as the
    // list's end.
    for (const auto& item : items) {
        data += item;
        data += '\0';
    }
    return writeValue(root, key, name, RegValue{ValueType::MultiString, data});
}

Status Registry::writeBinary(RootKey root, const std::string& key, const std::string& name,
                             std::string_view bytes) {
    return writeValue(root, key, name, RegValue{ValueType::Binary, std::string(bytes)});
}

const char* Registry::rootName(RootKey root) {
    switch (root) {
    case RootKey::ClassesRoot:
        return "HKEY_CLASSES_ROOT";
    case RootKey::CurrentUser:
        return "HKEY_CURRENT_USER";
    case RootKey::LocalMachine:
        return "HKEY_LOCAL_MACHINE";
    case RootKey::Users:
        return "HKEY_USERS";
    case RootKey::CurrentConfig:
        return "HKEY_CURRENT_CONFIG";
    }
    // A value outside the five roots gives an empty name.
    return "";
}

} // namespace vq
