#pragma once
// Texts from calls that fill a caller's buffer and answer the size they need
// when it is too small (GetWindowsDirectoryA, GetTempPathA, ...).

#include "platform/result.h"

#include <windows.h>

#include <string>

namespace vq {

// `call(buffer, size)` returns the length without the NUL when the text fit,
// the size it needs (NUL included) when it did not, 0 on failure (with the
// thread's error code set).
template <typename Call> Result<std::string> growingText(Call call) {
    std::string text(MAX_PATH + 1, '\0');
    // A text can grow between two calls; a few rounds settle it.
    for (int round = 0; round < 8; ++round) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length = call(text.data(), static_cast<DWORD>(text.size()));
        if (length == 0) {
            const DWORD error = GetLastError();
            // An empty text that is no failure (rare, but possible).
            if (error == ERROR_SUCCESS) return std::string();
            return Failure{error};
        }
        if (length < text.size()) {
            text.resize(length);
            return text;
        }
        if (length > 1u << 20) return Failure{ERROR_INSUFFICIENT_BUFFER};
        text.assign(length + 1, '\0');
    }
    return Failure{ERROR_INSUFFICIENT_BUFFER};
}

} // namespace vq
