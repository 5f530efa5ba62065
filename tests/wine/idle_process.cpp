// A process that only waits: started under a database name, it is the
// running program a scan must find and end. Usage: idle_process.exe SECONDS
#include <windows.h>

#include <cstdlib>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const int seconds = __argc > 1 ? std::atoi(__argv[1]) : 60;
    Sleep(static_cast<DWORD>(seconds > 0 && seconds < 3600 ? seconds : 60) * 1000);
    return 0;
}
