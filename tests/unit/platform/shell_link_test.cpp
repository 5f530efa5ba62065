// Shell link files read from their bytes: links put together here part by
// part as the format lays them out.

#include "platform/shell_link.h"
#include "result_printer.h"
#include "shell_link_bytes.h"

#include <gtest/gtest.h>

namespace vq {
namespace {

using namespace vq::test;

// An item list of one entry, as a link to a file carries it before its link
// information (its contents do not matter to the target).
const std::string OneItem = le16(6) + std::string("\x1F\x50\xAA\xBB", 4) + le16(0);

TEST(ShellLink, TargetsAndArguments) {
    struct Case {
        const char* what;
        LinkParts parts;
        const char* path;
        const char* arguments;
    };
    const Case cases[] = {
        {"local path, ANSI texts",
         {0, OneItem, localLinkInfo("C:\\Windows\\", "notepad.exe"), "Notepad", "", "C:\\Windows",
          "/a \"b c\"", "C:\\Windows\\notepad.exe,0", ""},
         "C:\\Windows\\notepad.exe",
         "/a \"b c\""},
        {"base path without suffix",
         {0, "", localLinkInfo("C:\\Tools\\run.exe", ""), "", "", "", "", "", ""},
         "C:\\Tools\\run.exe",
         ""},
        {"Unicode texts in code page 1252",
         {LinkBits::Unicode, OneItem, localLinkInfo("C:\\Program Files\\x.exe", ""), "", ".\\x.exe",
          "", "-f \xFC\xE9", "", ""},
         "C:\\Program Files\\x.exe",
         "-f \xFC\xE9"},
        {"network share",
         {0, "", networkLinkInfo("\\\\server\\share", "dir\\tool.exe"), "", "", "", "--go", "", ""},
         "\\\\server\\share\\dir\\tool.exe",
         "--go"},
        {"target named through variables",
         {LinkBits::ExpString, OneItem, localLinkInfo("C:\\Windows\\", "regedit.exe"), "", "", "",
          "", "", environmentBlock("%windir%\\regedit.exe")},
         "%windir%\\regedit.exe",
         ""},
        {"shell item only", {0, OneItem, "", "", "", "", "", "", ""}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto target = ParseShellLink(shellLink(c.parts));
        ASSERT_TRUE(target);
        EXPECT_EQ(target->path, c.path);
        EXPECT_EQ(target->arguments, c.arguments);
    }
}

TEST(ShellLink, EveryCutLinkIsRefused) {
    const std::string link =
        shellLink({LinkBits::Unicode, OneItem, localLinkInfo("C:\\Windows\\", "notepad.exe"), "N",
                   "", "", "/x", "", ""});
    ASSERT_TRUE(ParseShellLink(link));
    // Everything up to the last text is needed; the terminal block is not.
    for (std::size_t size = 0; size + 4 < link.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_EQ(ParseShellLink(link.substr(0, size)).error(), WinError::BadFormat);
    }
}

TEST(ShellLink, BytesThatAreNoLink) {
    const std::string good =
        shellLink({0, "", localLinkInfo("C:\\a\\", "b.exe"), "", "", "", "", "", ""});
    std::string wrongSize = good;
    wrongSize[0] = 0x4D;
    std::string wrongClass = good;
    wrongClass[4] = 0x02;
    // The base path's offset points past the link information.
    std::string farBase = good;
    farBase.replace(0x4C + 16, 4, le32(0x1000));
    // The base path has no NUL before the link information ends.
    std::string open = good;
    const std::size_t nul = open.find(std::string("C:\\a\\") + '\0') + 5;
    open[nul] = 'x';
    open[nul + 6] = 'y';
    const std::pair<const char*, std::string> cases[] = {
        {"program", "MZ\x90\0\x03\0\0\0"},
        {"empty", ""},
        {"header cut short", linkHeader(LinkBits::ExpString).substr(0, 0x30)},
        {"wrong header size", wrongSize},
        {"wrong class", wrongClass},
        {"base path offset outside", farBase},
        {"base path without end", open},
        {"too big", good + std::string(MaxShellLinkSize, '\0')},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(ParseShellLink(bytes).error(), WinError::BadFormat);
    }
}

} // namespace
} // namespace vq
