#pragma once
// The high-resolution counter in seconds, for the benchmarks of the Windows build.

#include <windows.h>

namespace vq::bench {

inline double seconds() {
    LARGE_INTEGER now;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

} // namespace vq::bench
