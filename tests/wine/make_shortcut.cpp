// Creates a shortcut in the current user's Startup folder, as an installer
// does, and writes the shortcut's full path to a file.
// Usage: make_shortcut.exe NAME.lnk TARGET out.txt
// Exit code 0 when saved, 1 when the shell refused, 2 for bad arguments.
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc < 4) return 2;
    char folder[MAX_PATH] = {};
    // Creating the folder also records it under "Shell Folders".
    if (!SHGetSpecialFolderPathA(nullptr, folder, CSIDL_STARTUP, TRUE)) return 1;
    const std::string link = std::string(folder) + "\\" + __argv[1];
    if (FAILED(CoInitialize(nullptr))) return 1;
    int code = 1;
    IShellLinkA* shell = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&shell)))) {
        shell->SetPath(__argv[2]);
        IPersistFile* file = nullptr;
        if (SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            wchar_t wide[MAX_PATH] = {};
            MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide, MAX_PATH);
            if (SUCCEEDED(file->Save(wide, TRUE))) code = 0;
            file->Release();
        }
        shell->Release();
    }
    CoUninitialize();
    if (code == 0) {
        if (std::FILE* out = std::fopen(__argv[3], "w")) {
            std::fprintf(out, "%s\n", link.c_str());
            std::fclose(out);
        }
    }
    return code;
}
