#pragma once
// GoogleTest shows a platform result as its value or its error code.

#include "platform/result.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vq {

template <class T> void PrintTo(const Result<T>& result, std::ostream* os) {
    if (result.ok())
        *os << ::testing::PrintToString(*result);
    else
        *os << "(failed with error " << result.error() << ")";
}

inline void PrintTo(const Status& status, std::ostream* os) {
    if (status.ok())
        *os << "(succeeded)";
    else
        *os << "(failed with error " << status.error() << ")";
}

} // namespace vq
