// Lists the services of the machine through the program's platform layer
// with first buffers too small for them, and checks each listing against
// the one with the usual buffer: every service must come, whatever the
// buffer the listing starts with.
// Usage: service_list_rounds.exe out.txt
// Writes one line per listing ("first buffer N: M services") and the key
// names of any difference; exit code 0 when all listings agree and the
// usual one has more services than fit the smallest buffer.
#include "platform/win32/win32_services.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

std::set<std::string> keysOf(std::uint32_t firstBuffer, std::FILE* out) {
    vq::Win32Services services(firstBuffer);
    std::set<std::string> keys;
    auto list = services.list();
    if (!list) {
        std::fprintf(out, "first buffer %u: failed with %u\n", firstBuffer, list.error());
        return keys;
    }
    for (const vq::ServiceStatusEntry& entry : *list)
        keys.insert(entry.keyName);
    std::fprintf(out, "first buffer %u: %u services\n", firstBuffer,
                 static_cast<unsigned>(keys.size()));
    return keys;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc < 2) return 2;
    std::FILE* out = std::fopen(__argv[1], "w");
    if (out == nullptr) return 2;
    const std::set<std::string> usual = keysOf(vq::Win32Services::FirstListBuffer, out);
    bool same = usual.size() > 1;
    // One record does not fit; a few fit; most but not all fit.
    for (std::uint32_t first : {1u, 200u, 1000u}) {
        const std::set<std::string> keys = keysOf(first, out);
        for (const std::string& key : usual)
            if (!keys.count(key)) std::fprintf(out, "  missing %s\n", key.c_str());
        for (const std::string& key : keys)
            if (!usual.count(key)) std::fprintf(out, "  extra %s\n", key.c_str());
        same = same && keys == usual;
    }
    std::fclose(out);
    return same ? 0 : 1;
}
