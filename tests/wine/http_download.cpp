// THttpDownload on WinInet against the loopback update server: runs one
// download per line of the plan and writes one result line each to OUT:
//   NAME done SIZE progress N ui-thread yes|no      or
//   NAME error progress N ui-thread yes|no
// Plan lines (tab separated): NAME URL FILE BINARY POSINDEX MAXBYTES CANCEL
// where CANCEL 1 cancels after the first progress event.
// Usage: http_download.exe PLAN OUT
#include <windows.h>

#include "app/http_download.h"
#include "platform/win32/win32_machine.h"
#include "ui/win32/win32_ui.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (__argc < 3) return 2;
    std::ifstream plan(__argv[1]);
    FILE* out = std::fopen(__argv[2], "w");
    if (!plan || out == nullptr) return 2;

    vq::Win32Machine machine;
    vq::Win32Ui ui(instance);
    const DWORD uiThread = GetCurrentThreadId();
    std::string line;
    for (int n = 0; n < 100 && std::getline(plan, line); ++n) {
        std::istringstream fields(line);
        std::string name, url, file;
        int binary = 0, posIndex = 0, cancel = 0;
        unsigned long long maxBytes = 0;
        if (!(fields >> name >> url >> file >> binary >> posIndex >> maxBytes >> cancel)) continue;

        vq::THttpDownload get(machine.internet(), machine.files(), machine.clock(), ui);
        get.URL = url;
        get.FileName = file;
        get.BinaryData = binary != 0;
        get.PosIndex = posIndex;
        get.MaxBytes = maxBytes;
        get.WaitThread = true;
        int progress = 0;
        bool onUiThread = true;
        std::string result = "none";
        get.OnProgress = [&](std::uint64_t, std::uint64_t) {
            onUiThread = onUiThread && GetCurrentThreadId() == uiThread;
            if (++progress == 1 && cancel) get.CancelDownload();
        };
        get.OnDoneFile = [&](const std::string&, std::uint64_t size) {
            onUiThread = onUiThread && GetCurrentThreadId() == uiThread;
            result = "done " + std::to_string(size);
        };
        get.OnError = [&] {
            onUiThread = onUiThread && GetCurrentThreadId() == uiThread;
            result = "error";
        };
        const DWORD start = GetTickCount();
        get.StartFileDownload();
        std::fprintf(out, "%s %s progress %d ui-thread %s ms %lu\n", name.c_str(), result.c_str(),
                     progress, onUiThread ? "yes" : "no",
                     static_cast<unsigned long>(GetTickCount() - start));
        std::fflush(out);
    }
    std::fprintf(out, "end\n");
    std::fclose(out);
    return 0;
}
