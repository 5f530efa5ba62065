// The program file cut out of a start-up command.

#include "system/command_executable.h"

#include <gtest/gtest.h>

using namespace vq;

TEST(ExtractCommandExecutable, CutsThePathOutOfTheCommand) {
    struct Case {
        const char* command;
        const char* executable;
    };
    const Case cases[] = {
        // A quoted path with arguments after the closing quote.
        {"\"C:\\Program Files\\Agent\\Agent.exe\" /background",
         "c:\\program files\\agent\\agent.exe"},
        {"\"C:\\Tools\\x.exe\"", "c:\\tools\\x.exe"},
        // rundll32: the library with its ".dll", entry point and arguments dropped.
        {"RUNDLL32.EXE C:\\WINDOWS\\system32\\Shell.DLL,Control_RunDLL x",
         "c:\\windows\\system32\\shell.dll"},
        {"rundll32.exe", ""},
        {"rundll32.exe lib", "lib"},
        // An unquoted upper-case path with a switch.
        {"C:\\PROGRA~1\\TOOLS\\TRAY.EXE /S", "c:\\progra~1\\tools\\tray.exe"},
        // No rule applies: arguments stay.
        {"C:\\Tools\\run.bat -x", "c:\\tools\\run.bat -x"},
        {"  C:\\Tools\\tray.exe  ", "c:\\tools\\tray.exe"},
        // Only A..Z change case.
        {"C:\\\xC4RGER\\X.exe -y", "c:\\\xC4rger\\x.exe"},
        // Blanks before a quote keep it: the text is cut at that quote.
        {"  \"C:\\x.exe\" /a", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractCommandExecutable(c.command), c.executable) << c.command;
}
