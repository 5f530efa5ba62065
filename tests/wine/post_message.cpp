// Posts a window message to a top-level window of another program, found by
// its caption, or to the open pop-up menu when the caption is "#32768" (a
// WM_CHAR there chooses the item with that mnemonic, as a key press does).
// Usage: post_message.exe "Window caption" MESSAGE [WPARAM]
// Exit code 0 when posted, 1 when no such window is shown, 2 for bad arguments.
#include <windows.h>

#include <cstdlib>
#include <cstring>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc < 3) return 2;
    const UINT message = static_cast<UINT>(std::strtoul(__argv[2], nullptr, 0));
    const WPARAM w = __argc > 3 ? static_cast<WPARAM>(std::strtoul(__argv[3], nullptr, 0)) : 0;
    if (message == 0) return 2;
    HWND window = std::strcmp(__argv[1], "#32768") == 0 ? FindWindowA("#32768", nullptr)
                                                        : FindWindowA(nullptr, __argv[1]);
    if (window == nullptr || !IsWindowVisible(window)) return 1;
    return PostMessageA(window, message, w, 0) ? 0 : 1;
}
