#include "platform/offline/hive_value.h"

#include "base/ansi_unicode.h"

namespace vq {

namespace {

bool isText(ValueType type) {
    return type == ValueType::String || type == ValueType::ExpandString ||
           type == ValueType::MultiString;
}

} // namespace

RegValue valueFromHive(std::uint32_t type, std::string_view bytes) {
    RegValue value{static_cast<ValueType>(type), std::string(bytes)};
    if (!isText(value.type)) return value;
    std::string data = utf16LeToAnsi(bytes);
    // As the Windows registry hands texts to an ANSI program: without the
    // text's final NUL, a multi-string without the list's closing one.
    if (value.type == ValueType::MultiString) {
        if (data.size() == 1 && data[0] == '\0')
            data.clear();
        else if (data.size() >= 2 && data[data.size() - 1] == '\0' && data[data.size() - 2] == '\0')
            data.pop_back();
    } else if (!data.empty() && data.back() == '\0') {
        data.pop_back();
    }
    value.data = std::move(data);
    return value;
}

std::string hiveBytesOf(const RegValue& value) {
    if (!isText(value.type)) return value.data;
    std::string data = value.data;
    if (value.type == ValueType::MultiString && !data.empty() && data.back() != '\0')
        data.push_back('\0');
    data.push_back('\0');
    return ansiToUtf16Le(data);
}

} // namespace vq
