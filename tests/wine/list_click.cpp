// Clicks a row of a list view in another program's window as the mouse
// does: the button pressed and released at a point of the row, found
// through the list's own geometry. The first visible list view of the window
// that has a row with the caption is used.
// Usage: list_click.exe "Window caption" "Row caption" select|check|dblclick [second]
//   select    a click on the row's caption
//   check     a click on the row's check box
//   dblclick  a double click on the row's caption
//   second    the row's second column must read this too (rows of one caption)
// Exit code 0 when clicked, 1 when the window or row was not found, 2 for
// bad arguments, 3 when the row has no check box to click.
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int MaxRows = 5000;
constexpr SIZE_T TextSize = 1024;

// A block of memory in the list's process: list view messages that carry
// pointers need their structures there.
class Remote {
  public:
    Remote(HANDLE process, SIZE_T size) : process_(process) {
        address_ = VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    }
    ~Remote() {
        if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    }
    Remote(const Remote&) = delete;
    Remote& operator=(const Remote&) = delete;
    explicit operator bool() const { return address_ != nullptr; }
    LPARAM at(SIZE_T offset = 0) const {
        return reinterpret_cast<LPARAM>(static_cast<char*>(address_) + offset);
    }
    void write(const void* data, SIZE_T size, SIZE_T offset = 0) const {
        SIZE_T done = 0;
        WriteProcessMemory(process_, static_cast<char*>(address_) + offset, data, size, &done);
    }
    void read(void* data, SIZE_T size, SIZE_T offset = 0) const {
        SIZE_T done = 0;
        ReadProcessMemory(process_, static_cast<char*>(address_) + offset, data, size, &done);
    }

  private:
    HANDLE process_;
    void* address_ = nullptr;
};

struct Search {
    const char* caption;
    const char* second; // nullptr: any
    HANDLE process;
    HWND list = nullptr;
    int row = -1;
};

std::string itemText(HWND list, const Remote& remote, int row, int sub) {
    LVITEMA item{};
    item.iSubItem = sub;
    item.pszText = reinterpret_cast<char*>(remote.at(sizeof(LVITEMA)));
    item.cchTextMax = static_cast<int>(TextSize);
    remote.write(&item, sizeof item);
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), remote.at());
    char text[TextSize] = {};
    remote.read(text, TextSize - 1, sizeof(LVITEMA));
    return text;
}

int rowWithCaption(HWND list, const Search& search) {
    Remote remote(search.process, sizeof(LVITEMA) + TextSize);
    if (!remote) return -1;
    const int rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows && row < MaxRows; ++row) {
        if (itemText(list, remote, row, 0) != search.caption) continue;
        if (search.second == nullptr || itemText(list, remote, row, 1) == search.second) return row;
    }
    return -1;
}

BOOL CALLBACK visit(HWND child, LPARAM param) {
    auto& search = *reinterpret_cast<Search*>(param);
    char cls[64] = {};
    GetClassNameA(child, cls, sizeof cls);
    if (lstrcmpiA(cls, WC_LISTVIEWA) != 0 || !IsWindowVisible(child)) return TRUE;
    const int row = rowWithCaption(child, search);
    if (row < 0) return TRUE;
    search.list = child;
    search.row = row;
    return FALSE;
}

RECT itemRect(HWND list, const Remote& remote, int row, int part) {
    RECT rect{};
    rect.left = part;
    remote.write(&rect, sizeof rect);
    SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), remote.at());
    remote.read(&rect, sizeof rect);
    return rect;
}

UINT hitFlags(HWND list, const Remote& remote, POINT point, int& item) {
    LVHITTESTINFO hit{};
    hit.pt = point;
    remote.write(&hit, sizeof hit);
    item = static_cast<int>(SendMessageA(list, LVM_HITTEST, 0, remote.at()));
    remote.read(&hit, sizeof hit);
    return hit.flags;
}

void press(HWND list, POINT at, UINT down, UINT up) {
    const LPARAM where = MAKELPARAM(at.x, at.y);
    PostMessageA(list, WM_MOUSEMOVE, 0, where);
    PostMessageA(list, down, MK_LBUTTON, where);
    PostMessageA(list, up, 0, where);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc < 4) return 2;
    const char* action = __argv[3];
    HWND window = FindWindowA(nullptr, __argv[1]);
    if (window == nullptr) return 1;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process == nullptr) return 1;
    Search search{__argv[2], __argc >= 5 ? __argv[4] : nullptr, process};
    EnumChildWindows(window, visit, reinterpret_cast<LPARAM>(&search));
    int code = 1;
    if (search.list != nullptr) {
        Remote remote(process, sizeof(LVHITTESTINFO) + sizeof(RECT));
        SendMessageA(search.list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(search.row), FALSE);
        const RECT label = itemRect(search.list, remote, search.row, LVIR_LABEL);
        const POINT centre{(label.left + label.right) / 2, (label.top + label.bottom) / 2};
        if (std::strcmp(action, "select") == 0) {
            press(search.list, centre, WM_LBUTTONDOWN, WM_LBUTTONUP);
            code = 0;
        } else if (std::strcmp(action, "dblclick") == 0) {
            press(search.list, centre, WM_LBUTTONDOWN, WM_LBUTTONUP);
            press(search.list, centre, WM_LBUTTONDBLCLK, WM_LBUTTONUP);
            code = 0;
        } else if (std::strcmp(action, "check") == 0) {
            // The check box sits left of the icon and caption: walk the row
            // from its left edge until the list says the point is on it.
            const RECT bounds = itemRect(search.list, remote, search.row, LVIR_BOUNDS);
            code = 3;
            for (LONG x = bounds.left; x < label.left; ++x) {
                int item = -1;
                const POINT at{x, centre.y};
                if ((hitFlags(search.list, remote, at, item) & LVHT_ONITEMSTATEICON) != 0 &&
                    item == search.row) {
                    // Aim at the box's middle, not its edge.
                    press(search.list, POINT{x + 6, centre.y}, WM_LBUTTONDOWN, WM_LBUTTONUP);
                    code = 0;
                    break;
                }
            }
        } else {
            code = 2;
        }
    }
    CloseHandle(process);
    return code;
}
