#pragma once
// The calling thread's Windows error code as the failure of the call that
// just failed.

#include "platform/result.h"

#include <windows.h>

namespace vq {

inline Failure lastFailure() {
    return Failure{GetLastError()};
}

} // namespace vq
