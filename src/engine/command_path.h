#pragma once
// A command text from the registry or an INI file ("%SystemRoot%\x.exe /s",
// "\"C:\App\a.exe\" -min") turned into the path of an existing file. Arguments
// are not parsed: characters are dropped from the end until a file is there.

#include <string>
#include <unordered_map>

namespace vq {

class PresenceTest;

// The path of the file the command names, "" when none is found. The text is
// lower-cased; "%systemroot%" and "%systemdir%" become `systemFolder`,
// "%windir%" and "%winroot%" `windowsFolder`; double quotes go. A name found
// in the system or the Windows folder gives its full path there. Otherwise,
// from the drive letter before the first ":\" on, the text loses one
// character at a time, each shorter text tried the same way again.
std::string ResolveCommandPath(PresenceTest& presence, const std::string& systemFolder,
                               const std::string& windowsFolder, const std::string& text);

// Remembers every answer for the lifetime of the object (one scan): the scan
// resolves the same snapshot lines for many database entries. (A scan
// without caches uses one that resolves every text again.)
class CommandPathResolver {
  public:
    CommandPathResolver(PresenceTest& presence, std::string systemFolder,
                        std::string windowsFolder);
    virtual ~CommandPathResolver() = default;
    // "" when nothing resolves; valid until the next call.
    virtual const std::string& resolve(const std::string& text);

    const std::string& systemFolder() const { return systemFolder_; }
    const std::string& windowsFolder() const { return windowsFolder_; }
    PresenceTest& presence() { return presence_; }

  private:
    PresenceTest& presence_;
    std::string systemFolder_;
    std::string windowsFolder_;
    std::unordered_map<std::string, std::string> answers_;
};

} // namespace vq
