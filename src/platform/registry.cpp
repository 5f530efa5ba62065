#include "platform/registry.h"

namespace vq {

std::optional<std::string> Registry::readString(RootKey root, const std::string& key,
                                                const std::string& name) {
    auto v = readValue(root, key, name);
    if (!v || (v->type != ValueType::String && v->type != ValueType::ExpandString))
        return std::nullopt;
    // Some writers store the final NUL, or junk after it.
    std::string text = v->data;
    std::size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    return text;
}

std::optional<std::uint32_t> Registry::readDWord(RootKey root, const std::string& key,
                                                 const std::string& name) {
    auto v = readValue(root, key, name);
    if (!v || v->type != ValueType::DWord || v->data.size() != 4) return std::nullopt;
    std::uint32_t r = 0;
    for (int i = 3; i >= 0; --i)
        r = (r << 8) | static_cast<unsigned char>(v->data[i]);
    return r;
}

bool Registry::writeString(RootKey root, const std::string& key, const std::string& name,
                           std::string_view text, ValueType type) {
    return writeValue(root, key, name, RegValue{type, std::string(text)});
}

bool Registry::writeDWord(RootKey root, const std::string& key, const std::string& name,
                          std::uint32_t value) {
    std::string data(4, '\0');
    for (int i = 0; i < 4; ++i)
        data[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return writeValue(root, key, name, RegValue{ValueType::DWord, data});
}

} // namespace vq
