// Times the quarantine store on the real file system: adds FILE to the
// quarantine of the program folder FOLDER (ending with a backslash), then
// restores it into RESTORE_FOLDER (ending with a backslash). Prints
// "quarantine ADD_SECONDS RESTORE_SECONDS BYTES"; exit code 1 when either
// operation failed.
// Usage: bench_quarantine.exe FILE FOLDER RESTORE_FOLDER
#include "bench_seconds.h"
#include "engine/file_presence.h"
#include "platform/win32/win32_machine.h"
#include "tools/quarantine_store.h"

#include <cstdio>
#include <string>

using vq::bench::seconds;

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_quarantine FILE FOLDER\\ RESTORE_FOLDER\\\n");
        return 2;
    }
    const std::string path = argv[1];
    vq::Win32Machine machine;
    vq::QuarantineStore store(machine, argv[2]);
    double start = seconds();
    if (!store.QuarantineAddFile(path, "Unknown", "")) {
        std::fprintf(stderr, "bench_quarantine: the add failed\n");
        return 1;
    }
    const double added = seconds() - start;
    start = seconds();
    if (store.QuarantineRestoreFile(path, argv[3]) != vq::RestoreOutcome::Restored) {
        std::fprintf(stderr, "bench_quarantine: the restore failed\n");
        return 1;
    }
    const double restored = seconds() - start;
    std::printf("quarantine %.6f %.6f %llu\n", added, restored,
                static_cast<unsigned long long>(vq::FileSizeOf(machine.files(), path)));
    return 0;
}
