/*
 * Maps each Protection value to the mark shown beside an alert and to the word the console scanner
 * writes. Both switches cover every enumerator. The returns after them give None's answer to any
 * value outside the enum.
 */
#include "engine/protection.h"

namespace vq {

std::string_view ProtectionMark(Protection p) {
    switch (p) {
    case Protection::None:
        return "";
    case Protection::OwnFile:
        return "program's own file, not changed";
    case Protection::SystemFile:
        return "protected system file, not changed";
    case Protection::SystemFolder:
        return "protected system folder, not changed";
    case Protection::CriticalProcess:
        return "critical system process, not ended";
    }
    return "";
}

std::string_view ProtectionName(Protection p) {
    switch (p) {
    case Protection::None:
        return "none";
    case Protection::OwnFile:
        return "own-file";
    case Protection::SystemFile:
        return "system-file";
    case Protection::SystemFolder:
        return "system-folder";
    case Protection::CriticalProcess:
        return "critical-process";
    }
    return "none";
}

} // namespace vq
