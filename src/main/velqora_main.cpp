// velqora.exe: the real machine, the native user interface and the start-up.

#include "app/startup.h"
#include "platform/win32/win32_machine.h"
#include "ui/win32/win32_ui.h"

#include <windows.h>

#include <string>

namespace {

// The full path of the running executable; the buffer grows for long paths.
std::string executablePath() {
    std::string path(MAX_PATH, '\0');
    // Windows paths end at 32767 characters: eight doublings reach that.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), DWORD(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
    return {};
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    vq::Win32Machine machine;
    vq::Win32Ui ui(instance);
    return vq::runVelqora(machine, ui, executablePath());
}
