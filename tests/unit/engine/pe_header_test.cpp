// The machine field of a program file's headers, and what is no program.

#include "engine/pe_header.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace vq;

namespace {

// "MZ", the PE header at `at`, the signature and the machine bytes.
std::string image(std::size_t at, const std::string& signature, const std::string& machine) {
    // The buffer is exactly `at` bytes long, so the signature that is appended starts at offset
    // `at`. Bytes 0x3C and 0x3D hold that offset little-endian: at = 0x100 gives 0x00 then 0x01.
    // `at` must be above 0x3D or these writes index past the buffer.
    std::string bytes(at, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x3C] = static_cast<char>(at & 0xFF);
    bytes[0x3D] = static_cast<char>((at >> 8) & 0xFF);
    // Twenty zero bytes follow the machine field, so a whole image never ends right after it; the
    // "cut off" case trims them away with substr.
    return bytes + signature + machine + std::string(20, '\0');
}

// The length 4 is required: built from a bare char pointer, the string would stop at the first
// zero byte and hold only "PE".
const std::string PeSignature("PE\0\0", 4);

} // namespace

// The machine bytes are little-endian, so "\x64\x86" reads as 0x8664. In the past-the-end case,
// "MZ" plus 0x3A zeros puts 0xFF 0xFF at 0x3C, an offset of 0xFFFF in a 64-byte buffer. In the
// cut-off case, image(0x80, ...) is 0x80 + 4 + 20 = 152 bytes, and substr(0, 0x85) keeps one byte
// of the two-byte field at 0x84.
TEST(PeHeader, ReadsTheMachineOrNothing) {
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::uint16_t> machine;
    };
    const Case cases[] = {
        {"a 64-bit program", image(0x80, PeSignature, std::string("\x64\x86", 2)), 0x8664},
        {"a 32-bit program", image(0x100, PeSignature, std::string("\x4c\x01", 2)), 0x014c},
        {"an ARM64 program", image(0x80, PeSignature, std::string("\x64\xaa", 2)), 0xaa64},
        {"no MZ", "<html>error page</html>" + std::string(100, ' '), std::nullopt},
        {"a DOS program without a PE header",
         image(0x80, std::string("NE\0\0", 4), std::string("\x4c\x01", 2)), std::nullopt},
        {"a header offset past the end",
         "MZ" + std::string(0x3A, '\0') + std::string("\xff\xff\0\0", 4), std::nullopt},
        {"cut off inside the machine field", image(0x80, PeSignature, "").substr(0, 0x85),
         std::nullopt},
        {"shorter than the DOS header", "MZ", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadPeMachine(c.bytes), c.machine) << c.what;
}

TEST(PeHeader, ThisProgramsMachineFollowsItsPointerSize) {
    // The expected value follows the build: 8-byte pointers give the x64 machine value, any other
    // size the 32-bit x86 one.
    EXPECT_EQ(ThisProgramMachine, sizeof(void*) == 8 ? 0x8664 : 0x014c);
}
