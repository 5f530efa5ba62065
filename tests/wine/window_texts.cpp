// Writes the texts of a top-level window's controls to a file, one line per
// control ("class: text"), each status-bar panel as "status N: text", and
// each line of a list box as "line N: text", and the title of the window
// whose task-bar button stands for it as "task bar: text".
// Status-bar texts live in the other process, so they are fetched through a
// buffer allocated there. Usage: window_texts.exe "Caption" out.txt
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Dump {
    FILE* out;
    HANDLE process;
};

void dumpStatusBar(HWND bar, const Dump& dump) {
    const int parts = static_cast<int>(SendMessageA(bar, SB_GETPARTS, 0, 0));
    const SIZE_T size = 1024;
    void* remote = VirtualAllocEx(dump.process, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    if (remote == nullptr) return;
    for (int i = 0; i < parts && i < 64; ++i) {
        const LRESULT r = SendMessageA(bar, SB_GETTEXTLENGTHA, static_cast<WPARAM>(i), 0);
        if (LOWORD(r) >= size) continue;
        SendMessageA(bar, SB_GETTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(remote));
        char text[1024] = {};
        SIZE_T read = 0;
        ReadProcessMemory(dump.process, remote, text, size - 1, &read);
        std::fprintf(dump.out, "status %d: %s\n", i, text);
    }
    VirtualFreeEx(dump.process, remote, 0, MEM_RELEASE);
}

BOOL CALLBACK dumpChild(HWND child, LPARAM param) {
    const Dump& dump = *reinterpret_cast<const Dump*>(param);
    char cls[256] = {};
    GetClassNameA(child, cls, sizeof cls);
    char text[1024] = {};
    GetWindowTextA(child, text, sizeof text);
    std::fprintf(dump.out, "%s: %s\n", cls, text);
    if (lstrcmpiA(cls, STATUSCLASSNAMEA) == 0) dumpStatusBar(child, dump);
    if (lstrcmpiA(cls, "ListBox") == 0) {
        // The system carries LB_GETTEXT's text across the processes (as
        // UTF-16 under Wine whatever the message's form, so ask for that).
        const LRESULT lines = SendMessageW(child, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < lines && i < 10000; ++i) {
            const LRESULT length = SendMessageW(child, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
            if (length < 0 || length >= 1024) continue;
            wchar_t wide[1024] = {};
            SendMessageW(child, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(wide));
            char line[4096] = {};
            WideCharToMultiByte(CP_ACP, 0, wide, -1, line, sizeof line, nullptr, nullptr);
            std::fprintf(dump.out, "line %d: %s\n", static_cast<int>(i), line);
        }
    }
    return TRUE;
}

// An owned window has no task-bar button of its own (unless it asks for one):
// the top of its owner chain has it, when visible and not a tool window.
void dumpTaskBar(HWND window, FILE* out) {
    HWND w = window;
    for (int depth = 0; depth < 16; ++depth) {
        if ((GetWindowLongPtrA(w, GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0) break;
        HWND owner = GetWindow(w, GW_OWNER);
        if (owner == nullptr) break;
        w = owner;
    }
    const bool button =
        IsWindowVisible(w) && (GetWindowLongPtrA(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) == 0;
    char text[1024] = {};
    GetWindowTextA(w, text, sizeof text);
    std::fprintf(out, "task bar: %s\n", button ? text : "(no button)");
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc < 3) return 2;
    HWND window = FindWindowA(nullptr, __argv[1]);
    if (window == nullptr) return 1;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    Dump dump{std::fopen(__argv[2], "w"), OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid)};
    if (dump.out == nullptr || dump.process == nullptr) return 3;
    EnumChildWindows(window, dumpChild, reinterpret_cast<LPARAM>(&dump));
    dumpTaskBar(window, dump.out);
    std::fclose(dump.out);
    CloseHandle(dump.process);
    return 0;
}
