// THttpRequest on WinInet against the loopback update server: posts FILE as
// the log upload does (fields "filename" and "file") to each URL given and
// writes one line per URL to OUT: "ok LINES" or "error MESSAGE".
// Usage: http_request.exe FILE OUT URL...
#include <windows.h>

#include "app/http_request.h"
#include "platform/win32/win32_machine.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc < 4) return 2;
    FILE* out = std::fopen(__argv[2], "w");
    if (out == nullptr) return 2;
    vq::Win32Machine machine;
    for (int i = 3; i < __argc; ++i) {
        vq::THttpRequest ie1(machine.internet());
        ie1.setMultipartPOST(true);
        std::string error = ie1.AddMultipartVar("filename", "uploads/wine42.txt");
        if (error.empty()) error = ie1.AddMultipartFile("file", machine.files(), __argv[1]);
        if (error.empty()) error = ie1.ExecuteUrl(__argv[i]);
        if (error.empty())
            std::fprintf(out, "ok %zu %s\n", ie1.ResponseLines.size(),
                         ie1.ResponseLines.empty() ? "" : ie1.ResponseLines[0].c_str());
        else
            std::fprintf(out, "error %s\n", error.c_str());
    }
    std::fprintf(out, "end\n");
    std::fclose(out);
    return 0;
}
