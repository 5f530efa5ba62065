#pragma once
// Facts about the in-memory machine: the version record (or a record that
// cannot be read, always or a number of times), processor, user, folders,
// and time and date formats in Windows picture notation.

#include "platform/date_picture.h"
#include "platform/system_info.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace vq {

// Version records of well-known systems.
VersionRecord windowsXpSp3();
VersionRecord windows7Sp1();

class FakeSystemInfo : public SystemInfo {
  public:
    // Windows XP Service Pack 3 on an Intel processor, user "User", Windows in
    // C:\WINDOWS, temporary folder in the user's local settings, 24-hour
    // "HH:mm:ss" time and "dd.MM.yyyy" date.
    FakeSystemInfo();

    // InvalidParameter while the record cannot be read.
    Result<VersionRecord> version() override;
    std::uint16_t nativeArchitecture() override;
    Result<std::string> userName() override;
    Result<std::string> windowsFolder() override;
    Result<std::string> systemFolder() override;
    // "<Windows folder>\Sysnative" once setWow64Program(true), else the system folder.
    Result<std::string> nativeSystemFolder() override;
    Result<std::string> tempFolder() override;
    Result<std::string> formatTime(const DateTime& when) override;
    Result<std::string> formatDate(const DateTime& when) override;
    Result<std::string> environmentVariable(const std::string& name) override;
    // The texts Windows gives for the codes tests meet; "" for the others.
    std::string errorText(std::uint32_t code) override;
    // True unless a test set otherwise.
    Result<bool> elevated() override;
    void setElevated(bool elevated);

    // --- test set-up ---
    void setVersion(std::optional<VersionRecord> record); // nullopt: cannot be read
    void failVersionReads(int count); // the next `count` reads fail, later ones work
    int versionReads();
    void setNativeArchitecture(std::uint16_t arch);
    // This program is a 32-bit one on 64-bit Windows.
    void setWow64Program(bool wow64);
    void setUserName(const std::string& name);
    void setWindowsFolder(const std::string& path);
    void setSystemFolder(const std::string& path);
    void setTempFolder(const std::string& path); // with its trailing backslash
    void setTimeFormat(const std::string& picture);
    void setDateFormat(const std::string& picture);
    // Names compare without case, as Windows compares them; nullopt unsets.
    void setEnvironmentVariable(const std::string& name, std::optional<std::string> value);

  private:
    std::mutex mutex_;
    std::optional<VersionRecord> version_;
    int failReads_ = 0;
    int reads_ = 0;
    std::uint16_t arch_;
    bool wow64_ = false;
    std::string user_ = "User";
    std::string windows_ = "C:\\WINDOWS";
    std::string system_ = "C:\\WINDOWS\\system32";
    std::string temp_ = "C:\\Documents and Settings\\User\\Local Settings\\Temp\\";
    std::string timeFormat_ = "HH:mm:ss";
    std::string dateFormat_ = "dd.MM.yyyy";
    std::map<std::string, std::string> environment_; // by upper-case name
    bool elevated_ = true;
};

} // namespace vq
