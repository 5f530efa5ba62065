// Asks a top-level window, found by its exact caption, to close, as the
// close box would. Exit code 0 when the window was found, 1 otherwise.
#include <windows.h>

#include <cstdlib>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // The parsed argument: the raw command line keeps the caption's quotes.
    if (__argc < 2) return 2;
    HWND window = FindWindowA(nullptr, __argv[1]);
    if (window == nullptr) return 1;
    PostMessageA(window, WM_CLOSE, 0, 0);
    return 0;
}
