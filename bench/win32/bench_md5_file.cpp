// Times FileMd5Hex on the real file system: prints the digest of FILE and the
// seconds the best of ROUNDS runs took, as "md5 DIGEST SECONDS BYTES".
// Usage: bench_md5_file.exe FILE [ROUNDS]
#include "bench_seconds.h"
#include "engine/file_md5.h"
#include "engine/file_presence.h"
#include "platform/win32/win32_machine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

using vq::bench::seconds;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_md5_file FILE [ROUNDS]\n");
        return 2;
    }
    const std::string path = argv[1];
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    vq::Win32Machine machine;
    vq::Files& files = machine.files();
    std::string digest;
    double best = 0;
    for (int i = 0; i < rounds; ++i) {
        const double start = seconds();
        digest = vq::FileMd5Hex(files, path);
        const double took = seconds() - start;
        if (i == 0 || took < best) best = took;
    }
    std::printf("md5 %s %.6f %llu\n", digest.c_str(), best,
                static_cast<unsigned long long>(vq::FileSizeOf(files, path)));
    return 0;
}
