// A service that does nothing but run until it is told to stop, for the
// checks that start, stop and reconfigure a service of their own. Installed
// with `sc create NAME binPath= ...\test_service.exe type= own`.
#include <windows.h>

namespace {

struct ServiceRun {
    SERVICE_STATUS_HANDLE handle = nullptr;
    HANDLE stop = nullptr;
};

ServiceRun run;

void report(DWORD state, DWORD waitHint) {
    SERVICE_STATUS status{};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
    status.dwWaitHint = waitHint;
    SetServiceStatus(run.handle, &status);
}

DWORD WINAPI control(DWORD code, DWORD, void*, void*) {
    if (code == SERVICE_CONTROL_STOP) {
        report(SERVICE_STOP_PENDING, 2000);
        SetEvent(run.stop);
    }
    return NO_ERROR;
}

void WINAPI serviceMain(DWORD, char**) {
    run.handle = RegisterServiceCtrlHandlerExA("", control, nullptr);
    if (run.handle == nullptr) return;
    run.stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    report(SERVICE_RUNNING, 0);
    // A stop control ends the wait; a service left alone for an hour ends too.
    WaitForSingleObject(run.stop, 3600 * 1000);
    report(SERVICE_STOPPED, 0);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char name[] = "";
    SERVICE_TABLE_ENTRYA table[] = {{name, serviceMain}, {nullptr, nullptr}};
    // Fails when not started by the service manager.
    return StartServiceCtrlDispatcherA(table) ? 0 : 1;
}
