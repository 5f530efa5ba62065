// The version information of program files read from their bytes: images
// put together here (pe_image_bytes.h), well formed and broken.

#include "pe_image_bytes.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_files.h"
#include "platform/pe_version.h"
#include "result_printer.h"

#include <gtest/gtest.h>

namespace vq {
namespace {

using namespace vq::test;

// Wraps an error code as a failed result so that a case's expected outcome has the same type as a
// success. Result equality compares the codes of two failures, so the tests check the exact code.
Result<std::string> failed(std::uint32_t code) {
    return Failure{code};
}

// The version resource shared by several tests. Its three strings are the answers expected below,
// and its size fixes where a cut image stops failing.
const std::string Usual = companyVersion("Microsoft Corporation", "Windows NT BASE API Client DLL",
                                         "10.0.19041.1 (WinBuild.160101.0800)");

TEST(PeVersion, StringsOfTheFirstLanguageInPe32AndPe32Plus) {
    // Each case is run against both a PE32 and a PE32+ image built around `version`, so the header
    // kind must not change any answer.
    struct Case {
        const char* what;
        std::string version;
        const char* name;
        Result<std::string> expected;
    };
    // A translations block comes before the strings. The lookup has to step over it, not stop at
    // it.
    const std::string varFirst = versionInfo(
        {varFileInfo(),
         stringFileInfo({stringTable("040904E4", {versionString("CompanyName", "Orvandel")})})});
    // Two string tables in different languages. Only the first one in the data is searched, so
    // "Second Company" is never returned.
    const std::string twoLanguages = versionInfo({stringFileInfo(
        {stringTable("040704B0", {versionString("CompanyName", "Erste Firma")}),
         stringTable("040904B0", {versionString("CompanyName", "Second Company")})})});
    // A value of length 0 must read as an empty string, not as a missing one.
    const std::string emptyValue = versionInfo(
        {stringFileInfo({stringTable("040904B0", {versionBlock("Comments", "", 0, 1)})})});
    // A text marked binary with its bytes counted, as some writers store it.
    const std::string binaryText = versionInfo({stringFileInfo({stringTable(
        "040904B0", {versionBlock("CompanyName", utf16z("Byte Counted Ltd"), 34, 0)})})});
    // Here the length 6 counts UTF-16 units (C, a, f, 0x00E9, space, NUL), which is 12 bytes. The
    // expected text shows that unit 0x00E9 comes back as the single byte 0xE9.
    const std::string latin = versionInfo({stringFileInfo({stringTable(
        "040904B0",
        {versionBlock("CompanyName", std::string("C\0a\0f\0\xE9\0 \0\0\0", 12), 6, 1)})})});
    const std::string noStrings = versionInfo({varFileInfo()});
    // Names are matched without regard to case. An empty name, or a name that is absent from the
    // table, gives ResourceDataNotFound rather than a format error.
    const Case cases[] = {
        {"company", Usual, "CompanyName", std::string("Microsoft Corporation")},
        {"description", Usual, "FileDescription", std::string("Windows NT BASE API Client DLL")},
        {"version", Usual, "FileVersion", std::string("10.0.19041.1 (WinBuild.160101.0800)")},
        {"name without case", Usual, "companyname", std::string("Microsoft Corporation")},
        {"a name not there", Usual, "LegalCopyright", failed(WinError::ResourceDataNotFound)},
        {"no name", Usual, "", failed(WinError::ResourceDataNotFound)},
        {"translations before strings", varFirst, "CompanyName", std::string("Orvandel")},
        {"the first of two languages", twoLanguages, "CompanyName", std::string("Erste Firma")},
        {"an empty value", emptyValue, "Comments", std::string()},
        {"a text counted in bytes", binaryText, "CompanyName", std::string("Byte Counted Ltd")},
        {"a text beyond ASCII", latin, "CompanyName", std::string("Caf\xE9 ")},
        {"no string information", noStrings, "CompanyName", failed(WinError::ResourceDataNotFound)},
    };
    // The message names the case and the header kind, because each case runs twice.
    for (const bool plus : {false, true})
        for (const Case& c : cases)
            EXPECT_EQ(PeVersionValue(peImage({plus, 0x80, 16, c.version}).bytes, c.name),
                      c.expected)
                << c.what << (plus ? ", PE32+" : ", PE32");
}

// Anything with no version resource gives ResourceTypeNotFound, including empty input, plain text
// and bytes that are not a PE image at all. It is not reported as BadFormat.
TEST(PeVersion, FilesWithoutVersionInformation) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Only an icon resource.
    const PeImage icons = peImage({false, 0x80, 3, std::string(40, '\x28')});
    const Case cases[] = {
        {"empty", ""},
        {"text", "CompanyName=Microsoft Corporation\r\n"},
        {"a DOS program", "MZ" + std::string(0x60, '\0')},
        {"no resource section", peImage({false, 0x80, 16, ""}).bytes},
        {"no resource section, PE32+", peImage({true, 0x80, 16, ""}).bytes},
        {"other resources only", icons.bytes},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PeVersionValue(c.bytes, "CompanyName"), failed(WinError::ResourceTypeNotFound))
            << c.what;
}

// Every prefix shorter than the end of the version resource must fail with one of three codes, and
// the prefix ending exactly there must succeed. So the reader needs no byte past that point, and
// no cut makes it read out of range.
TEST(PeVersion, EveryCutBeforeTheEndOfTheVersionFails) {
    for (const bool plus : {false, true}) {
        const PeImage img = peImage({plus, 0x80, 16, Usual});
        // For example, with Usual placed at versionAt, the last needed byte is at versionAt +
        // Usual.size() - 1.
        const std::size_t end = img.versionAt + Usual.size();
        for (std::size_t n = 0; n < end; ++n) {
            const auto value =
                PeVersionValue(std::string_view(img.bytes).substr(0, n), "FileVersion");
            // This is an ASSERT so that the first failing length stops the loop, instead of
            // reporting thousands of lengths.
            ASSERT_FALSE(value.ok()) << n;
            ASSERT_TRUE(value.error() == WinError::ResourceTypeNotFound ||
                        value.error() == WinError::BadFormat ||
                        value.error() == WinError::ResourceDataNotFound)
                << n << ": " << value.error();
        }
        EXPECT_EQ(PeVersionValue(std::string_view(img.bytes).substr(0, end), "FileVersion"),
                  std::string("10.0.19041.1 (WinBuild.160101.0800)"));
    }
}

// Each case damages one field of a freshly built, correct image. All but the last must then be
// refused as BadFormat.
TEST(PeVersion, BrokenHeadersAndResourceTreesAreBadFormat) {
    struct Case {
        const char* what;
        void (*damage)(PeImage&);
        std::uint32_t code;
    };
    // Only "children ending at once" differs: a zero length is a valid end of the children, so the
    // name is simply not found.
    const Case cases[] = {
        {"unknown optional header", [](PeImage& i) { putLe16(i.bytes, i.optionalAt, 0x107); },
         WinError::BadFormat},
        {"sections past the end", [](PeImage& i) { putLe16(i.bytes, i.optionalAt - 18, 0xFFFF); },
         WinError::BadFormat},
        {"optional header past the end",
         [](PeImage& i) { putLe16(i.bytes, i.optionalAt - 4, 0xFFF0); }, WinError::BadFormat},
        {"resources in no section",
         [](PeImage& i) { putLe32(i.bytes, i.optionalAt + 92 + 4 + 16, 0x9000); },
         WinError::BadFormat},
        {"resource section past the end of the file",
         [](PeImage& i) { putLe32(i.bytes, i.sectionsAt + 40 + 20, 0x7FFFFF00); },
         WinError::BadFormat},
        {"a directory with more entries than bytes",
         [](PeImage& i) { putLe16(i.bytes, i.treeAt + 14, 0xFFFF); }, WinError::BadFormat},
        {"a name directory past the section",
         [](PeImage& i) { putLe32(i.bytes, i.treeAt + 20, 0x8000FFF0); }, WinError::BadFormat},
        // The name level leads back to the type directory: its entry is a
        // directory where the language level needs data.
        {"a directory that loops back",
         [](PeImage& i) { putLe32(i.bytes, i.treeAt + NameDirectoryAt + 20, 0x80000000); },
         WinError::BadFormat},
        {"a type entry that is data",
         [](PeImage& i) { putLe32(i.bytes, i.treeAt + 20, NameDirectoryAt); }, WinError::BadFormat},
        {"data larger than its section",
         [](PeImage& i) { putLe32(i.bytes, i.entryAt + 4, 0x10000); }, WinError::BadFormat},
        {"data in no section", [](PeImage& i) { putLe32(i.bytes, i.entryAt, 0x50000); },
         WinError::BadFormat},
        {"a root longer than its data", [](PeImage& i) { putLe16(i.bytes, i.versionAt, 0xFFFF); },
         WinError::BadFormat},
        {"a root shorter than its header", [](PeImage& i) { putLe16(i.bytes, i.versionAt, 4); },
         WinError::BadFormat},
        {"another root key", [](PeImage& i) { i.bytes[i.versionAt + 6] = 'X'; },
         WinError::BadFormat},
        // The root's first child (StringFileInfo) claims more than the root.
        {"a child longer than its parent",
         [](PeImage& i) { putLe16(i.bytes, i.versionAt + 92, 0x7FF0); }, WinError::BadFormat},
        // Zero where the first child starts reads as the end of the children.
        {"children ending at once", [](PeImage& i) { putLe16(i.bytes, i.versionAt + 92, 0); },
         WinError::ResourceDataNotFound},
    };
    for (const Case& c : cases) {
        PeImage img = peImage({false, 0x80, 16, Usual});
        // This checks the undamaged image first, so that a later failure can be put down to the
        // damage alone.
        ASSERT_EQ(PeVersionValue(img.bytes, "CompanyName"), std::string("Microsoft Corporation"));
        c.damage(img);
        // The message names the damage, because the image is rebuilt for every case.
        EXPECT_EQ(PeVersionValue(img.bytes, "CompanyName"), failed(c.code)) << c.what;
    }
}

// A key that has no terminating NUL inside its block is a format error, not a missing name.
TEST(PeVersion, AKeyWithoutItsNullIsBadFormat) {
    // A String block whose key runs to the block's end.
    const std::string key = utf16z("CompanyName");
    // Three 16-bit fields come first; the first of them is the block's length. The key's final two
    // bytes, its UTF-16 NUL, are dropped.
    std::string block = peLe16(0) + peLe16(0) + peLe16(1) + key.substr(0, key.size() - 2);
    // This sets the length field to the block's real size, so that the cut key runs exactly to the
    // block's end.
    putLe16(block, 0, static_cast<std::uint32_t>(block.size()));
    const std::string version = versionInfo({stringFileInfo({stringTable("040904B0", {block})})});
    EXPECT_EQ(PeVersionValue(peImage({false, 0x80, 16, version}).bytes, "CompanyName"),
              failed(WinError::BadFormat));
}

// PeVersionReadLength says how many leading bytes a reader must hold before the version can be
// parsed. With the header near the start, one header-sized read is enough to ask for the whole
// image.
TEST(PeVersion, ReadLengthEndsWithTheResourceSection) {
    const PeImage img = peImage({true, 0x80, 16, Usual});
    const std::string_view head = std::string_view(img.bytes).substr(0, PeHeaderReadSize);
    EXPECT_EQ(PeVersionReadLength(head), img.bytes.size());
    // A PE header past the bytes given, then its section table.
    const PeImage far = peImage({false, 0x1100, 16, Usual});
    // Each answer asks for only as much as the bytes given can justify. From 4096 bytes it asks
    // for 0x1100 + 24 = 4376. From 4376 it asks for 4376 + 224 + 80 = 4680. From 4680 it asks for
    // the whole image.
    EXPECT_EQ(PeVersionReadLength(std::string_view(far.bytes).substr(0, 4096)), 0x1100 + 24u);
    EXPECT_EQ(PeVersionReadLength(std::string_view(far.bytes).substr(0, 0x1100 + 24)),
              0x1100 + 24 + 224 + 80u);
    EXPECT_EQ(PeVersionReadLength(std::string_view(far.bytes).substr(0, 0x1100 + 24 + 224 + 80)),
              far.bytes.size());
    // Bytes that are not a PE image need nothing beyond themselves, so the answer is their own
    // length of 10.
    EXPECT_EQ(PeVersionReadLength("plain text"), 10u);
}

// ReadFileVersionValue reads through the Files interface. It repeats reads until the read length
// is met, which is why far.dll still gives its description.
TEST(PeVersion, ReadThroughFiles) {
    FakeClock clock;
    FakeFiles files{clock};
    ASSERT_TRUE(files.createDirectory("C:\\Windows"));
    // Headers beyond the first read need a second one.
    const PeImage far = peImage({true, 0x1100, 16, Usual});
    ASSERT_TRUE(files.writeFile("C:\\Windows\\far.dll", far.bytes));
    ASSERT_TRUE(
        files.writeFile("C:\\Windows\\kernel32.dll", peImage({false, 0x80, 16, Usual}).bytes));
    ASSERT_TRUE(files.writeFile("C:\\Windows\\notepad.exe", peImage({false, 0x80, 16, ""}).bytes));
    EXPECT_EQ(ReadFileVersionValue(files, "C:\\Windows\\kernel32.dll", "CompanyName"),
              std::string("Microsoft Corporation"));
    EXPECT_EQ(ReadFileVersionValue(files, "C:\\Windows\\far.dll", "FileDescription"),
              std::string("Windows NT BASE API Client DLL"));
    // A valid image with no version resource fails with the same code as PeVersionValue returns
    // for it.
    EXPECT_EQ(ReadFileVersionValue(files, "C:\\Windows\\notepad.exe", "CompanyName"),
              failed(WinError::ResourceTypeNotFound));
    // A missing file passes on the file system's own error.
    EXPECT_EQ(ReadFileVersionValue(files, "C:\\Windows\\missing.dll", "CompanyName"),
              failed(WinError::FileNotFound));
}

} // namespace
} // namespace vq
