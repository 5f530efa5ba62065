#pragma once
// The program's own files: its executable and everything in its folder and
// below (database, update files, lists, logs, quarantine, languages). The
// cleaner and the quarantine loop leave them alone, whatever an alert names.

#include <string>
#include <string_view>

namespace vq {

class OwnFiles {
  public:
    // `programFolder` with or without its trailing backslash; `executable`
    // the running program's full path ("" when unknown).
    OwnFiles(std::string_view programFolder, std::string_view executable);

    // True for the executable, the program folder itself and anything
    // below it ("/" taken as "\", letters compared without case).
    bool contains(std::string_view path) const;

  private:
    std::string folder_; // lower case, with its trailing backslash; "" when unknown
    std::string executable_;
};

} // namespace vq
