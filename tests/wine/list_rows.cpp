// Writes the rows of every list view of a top-level window, one line per
// row: "list N row R: text<TAB>text..." with the check state first when the
// list has check boxes ("[x]" / "[ ]"). The texts live in the other process,
// so they are fetched through a buffer allocated there.
// Usage: list_rows.exe "Window caption" out.txt
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Dump {
    FILE* out;
    HANDLE process;
    int lists = 0;
};

constexpr int MaxRows = 5000;
constexpr int MaxColumns = 16;
constexpr SIZE_T TextSize = 1024;

void dumpList(HWND list, Dump& dump) {
    const int index = dump.lists++;
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    int columns = header ? static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
    if (columns < 1) columns = 1;
    if (columns > MaxColumns) columns = MaxColumns;
    const bool checks =
        (SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_CHECKBOXES) != 0;
    const int rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    // One remote block: the item description, then its text buffer.
    void* remote = VirtualAllocEx(dump.process, nullptr, sizeof(LVITEMA) + TextSize, MEM_COMMIT,
                                  PAGE_READWRITE);
    if (remote == nullptr) return;
    char* remoteText = static_cast<char*>(remote) + sizeof(LVITEMA);
    for (int row = 0; row < rows && row < MaxRows; ++row) {
        std::fprintf(dump.out, "list %d row %d: ", index, row);
        if (checks) {
            const LRESULT state =
                SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK);
            std::fprintf(dump.out, "%s\t", ((state >> 12) - 1) == 1 ? "[x]" : "[ ]");
        }
        for (int column = 0; column < columns; ++column) {
            LVITEMA item{};
            item.iSubItem = column;
            item.pszText = remoteText;
            item.cchTextMax = static_cast<int>(TextSize);
            SIZE_T written = 0;
            WriteProcessMemory(dump.process, remote, &item, sizeof item, &written);
            SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row),
                         reinterpret_cast<LPARAM>(remote));
            char text[TextSize] = {};
            SIZE_T read = 0;
            ReadProcessMemory(dump.process, remoteText, text, TextSize - 1, &read);
            std::fprintf(dump.out, "%s%s", column ? "\t" : "", text);
        }
        std::fprintf(dump.out, "\n");
    }
    VirtualFreeEx(dump.process, remote, 0, MEM_RELEASE);
}

BOOL CALLBACK visit(HWND child, LPARAM param) {
    char cls[64] = {};
    GetClassNameA(child, cls, sizeof cls);
    if (lstrcmpiA(cls, WC_LISTVIEWA) == 0) dumpList(child, *reinterpret_cast<Dump*>(param));
    return TRUE;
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
    EnumChildWindows(window, visit, reinterpret_cast<LPARAM>(&dump));
    std::fclose(dump.out);
    CloseHandle(dump.process);
    return 0;
}
