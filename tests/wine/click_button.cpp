// Clicks a visible button of a top-level window as a user would, by its
// caption (an "&" marks no letter here). Usage:
//   click_button.exe "Window caption" "Button caption"
// Exit codes: 0 clicked, 1 no such window, 4 no such visible button.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

struct Search {
    std::string caption;
    HWND found = nullptr;
};

std::string withoutAccelerators(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '&' && p[1] != '&') continue;
        if (*p == '&') ++p;
        out.push_back(*p);
    }
    return out;
}

BOOL CALLBACK findButton(HWND child, LPARAM param) {
    auto& search = *reinterpret_cast<Search*>(param);
    char cls[64] = {};
    GetClassNameA(child, cls, sizeof cls);
    if (lstrcmpiA(cls, "BUTTON") != 0 || !IsWindowVisible(child)) return TRUE;
    char text[512] = {};
    GetWindowTextA(child, text, sizeof text);
    if (withoutAccelerators(text) != search.caption) return TRUE;
    search.found = child;
    return FALSE;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc < 3) return 2;
    HWND window = FindWindowA(nullptr, __argv[1]);
    if (window == nullptr) return 1;
    Search search{__argv[2]};
    EnumChildWindows(window, findButton, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) return 4;
    // Posted, so a click that opens a modal window does not block this helper.
    PostMessageA(search.found, BM_CLICK, 0, 0);
    return 0;
}
