// Clicks a tab of a tab control in another program's window as the mouse
// does, by the tab's caption ("&" marks no letter here).
// Usage: click_tab.exe "Window caption" "Tab caption"
// Exit code 0 when clicked, 1 when the window or tab was not found, 2 for
// bad arguments.
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <string>

namespace {

// One size serves both the local copy and the buffer inside the other process, so a read can never
// overrun either of them.
constexpr SIZE_T TextSize = 512;

// A single "&" is dropped and "&&" yields one "&". For example "&File && Edit" becomes "File &
// Edit", and a trailing "&" is dropped because the character after it is NUL.
std::string withoutAccelerators(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '&' && p[1] != '&') continue;
        if (*p == '&') ++p;
        out.push_back(*p);
    }
    return out;
}

// The process handle is borrowed and closed by WinMain. tabs and rect are filled only on a match.
struct Search {
    std::string caption;
    HANDLE process;
    HWND tabs = nullptr;
    RECT rect{};
};

// Tab control messages take pointers in the control's own process. So the TCITEMA and its text
// buffer are allocated there, the item is written in, the reply is read back, and the block is
// freed on every path after allocation.
bool findTab(HWND tabs, Search& search) {
    void* remote = VirtualAllocEx(search.process, nullptr, sizeof(TCITEMA) + TextSize, MEM_COMMIT,
                                  PAGE_READWRITE);
    if (remote == nullptr) return false;
    char* remoteText = static_cast<char*>(remote) + sizeof(TCITEMA);
    bool found = false;
    const int count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    // At most 64 tabs are looked at, and the loop stops at the first caption match.
    for (int i = 0; i < count && i < 64 && !found; ++i) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = remoteText;
        item.cchTextMax = static_cast<int>(TextSize);
        SIZE_T done = 0;
        WriteProcessMemory(search.process, remote, &item, sizeof item, &done);
        SendMessageA(tabs, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(remote));
        char text[TextSize] = {};
        // Reading one byte less than the buffer keeps the local text NUL-terminated whatever the
        // remote side left there.
        ReadProcessMemory(search.process, remoteText, text, TextSize - 1, &done);
        if (withoutAccelerators(text) != search.caption) continue;
        // The same remote block is reused to receive the RECT, overwriting the item that is no
        // longer needed.
        SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(remote));
        ReadProcessMemory(search.process, remote, &search.rect, sizeof search.rect, &done);
        found = true;
    }
    VirtualFreeEx(search.process, remote, 0, MEM_RELEASE);
    return found;
}

// The first visible tab control that holds a matching tab wins, and returning FALSE ends the
// enumeration.
BOOL CALLBACK visit(HWND child, LPARAM param) {
    auto& search = *reinterpret_cast<Search*>(param);
    char cls[64] = {};
    GetClassNameA(child, cls, sizeof cls);
    if (lstrcmpiA(cls, WC_TABCONTROLA) != 0 || !IsWindowVisible(child)) return TRUE;
    if (!findTab(child, search)) return TRUE;
    search.tabs = child;
    return FALSE;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc < 3) return 2;
    HWND window = FindWindowA(nullptr, __argv[1]);
    if (window == nullptr) return 1;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    // These are only the rights that the remote allocation, read and write need.
    HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process == nullptr) return 1;
    Search search{__argv[2], process};
    EnumChildWindows(window, visit, reinterpret_cast<LPARAM>(&search));
    CloseHandle(process);
    if (search.tabs == nullptr) return 1;
    // The click goes to the middle of the tab in the control's client coordinates. For example, a
    // rect of 10,0,90,20 gives the point (50,10).
    const LPARAM at = MAKELPARAM((search.rect.left + search.rect.right) / 2,
                                 (search.rect.top + search.rect.bottom) / 2);
    // Posting a button down and then up, with nothing waited on, is what the control sees from a
    // real mouse click.
    PostMessageA(search.tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(search.tabs, WM_LBUTTONUP, 0, at);
    return 0;
}
