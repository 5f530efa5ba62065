// What one pump of the message queue costs when nothing waits, as the scan
// pays it between its steps: PeekMessageA, GetQueueStatus and GetTickCount,
// each called 100 000 times on a thread that owns a window.

#include <windows.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr int Calls = 100000;

template <class Call> double microsecondsPerCall(Call call) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Calls; ++i)
        call();
    const std::chrono::duration<double, std::micro> spent =
        std::chrono::steady_clock::now() - start;
    return spent.count() / Calls;
}

} // namespace

int main() {
    // A queue exists once the thread owns a window.
    HWND window = CreateWindowExA(0, "STATIC", "bench", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (window == nullptr) {
        std::printf("no window (error %lu)\n", GetLastError());
        return 1;
    }
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    volatile DWORD sink = 0;
    const double peek =
        microsecondsPerCall([&] { sink = PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); });
    const double status = microsecondsPerCall([&] { sink = GetQueueStatus(QS_ALLINPUT); });
    const double tick = microsecondsPerCall([&] { sink = GetTickCount(); });
    std::printf("PeekMessageA (empty queue): %.3f us\n", peek);
    std::printf("GetQueueStatus: %.3f us\n", status);
    std::printf("GetTickCount: %.3f us\n", tick);
    DestroyWindow(window);
    return 0;
}
