#pragma once
// Facts about a Windows installation that is not running, read from its
// registry: the version record, processor, folders and the environment of
// the scanned profile's user, and that user's time and date formats.
// Nothing runs there, so the program counts as elevated: what it may change
// is what the Linux user may change.

#include "platform/offline/offline_environment.h"
#include "platform/offline/offline_profile.h"
#include "platform/system_info.h"

#include <mutex>
#include <optional>
#include <string>

namespace vq {

class Registry;

class OfflineSystemInfo : public SystemInfo {
  public:
    OfflineSystemInfo(Registry& registry, OfflineProfile profile);

    // From HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion and the
    // product type of ProductOptions; the key's own failure when it is
    // missing, InvalidData when it names no version.
    Result<VersionRecord> version() override;
    // The machine's PROCESSOR_ARCHITECTURE.
    std::uint16_t nativeArchitecture() override;
    Result<std::string> userName() override;
    // The installation's SystemRoot (C:\Windows when unset).
    Result<std::string> windowsFolder() override;
    Result<std::string> systemFolder() override;
    // The system folder: this program does not run inside the installation.
    Result<std::string> nativeSystemFolder() override;
    // As GetTempPath finds it: TMP, TEMP, USERPROFILE, then the Windows folder.
    Result<std::string> tempFolder() override;
    // The user's sTimeFormat / sShortDate, else "HH:mm:ss" / "dd.MM.yyyy".
    Result<std::string> formatTime(const DateTime& when) override;
    Result<std::string> formatDate(const DateTime& when) override;
    // See OfflineEnvironment; read on the first call.
    Result<std::string> environmentVariable(const std::string& name) override;
    std::string errorText(std::uint32_t code) override;
    Result<bool> elevated() override;

  private:
    const OfflineEnvironment& environment();
    std::string picture(const char* name, const char* fallback);

    Registry& registry_;
    OfflineProfile profile_;
    std::mutex mutex_;
    std::optional<OfflineEnvironment> environment_;
};

} // namespace vq
