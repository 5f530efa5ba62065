#pragma once
// A program run on an in-memory machine with the headless user interface:
// the machine set-up the start-up tests need, and a user interface that
// records the order in which windows are registered.

#include "app/app_context.h"
#include "app/shell_services.h"
#include "app/startup.h"
#include "app/windows_version.h"
#include "ui/form.h"
#include "ui/headless/headless_ui.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq::testing {

inline constexpr const char* ProgramPath = "C:\\Program Files\\Velqora Pro\\velqora.exe";
inline constexpr const char* DatabasePath = "C:\\Program Files\\Velqora Pro\\files.dat";

class RecordingUi : public HeadlessUi {
  public:
    void addForm(Form& form) override {
        registered.push_back(form.name() + "|" + form.caption());
        HeadlessUi::addForm(form);
    }
    std::vector<std::string> registered;
};

// Files and registry values in memory; Windows 7 x64 unless told otherwise.
class MemoryShellServices : public ShellServices {
  public:
    MemoryShellServices();

    std::optional<WindowsVersionFacts> readWindowsVersion() override;
    bool fileExists(const std::string& path) override;
    bool deleteFile(const std::string& path) override;
    DwordRead readUserDword(const std::string& key, const std::string& value) override;
    bool writeUserDword(const std::string& key, const std::string& value,
                        std::uint32_t data) override;
    bool loadThreatDatabase(const std::string& path) override;
    std::string databaseVersionLine(const MessageTable& messages) override;

    WindowsVersionFacts version;
    int versionFailures = 0; // reads that fail before one succeeds
    int versionReads = 0;
    std::map<std::string, std::string> files; // by lower-case path
    struct Value {
        bool isDword = true;
        std::uint32_t dword = 0;
        std::string text;
    };
    std::map<std::string, std::map<std::string, Value>> userKeys; // by lower-case key
    std::string database;                                         // the text in memory
};

class AppHarness {
  public:
    AppHarness() = default;

    void setWindowsVersion(const WindowsVersionFacts& facts) { machine.version = facts; }
    void failVersionQueries(int count) { machine.versionFailures = count; }
    void putFile(const std::string& path, const std::string& bytes);
    bool fileExists(const std::string& path) { return machine.fileExists(path); }
    // A threat database with this header line as files.dat.
    void putDatabase(const std::string& header);
    std::optional<std::uint32_t> settingValue() const;
    bool settingKeyExists() const;
    void setSettingDword(std::uint32_t value);
    void setSettingString(const std::string& value);
    void deleteSettingValue();

    // Start-up up to the message loop; the exit code when it ended there.
    std::optional<int> startUp(const std::string& exePath = ProgramPath);
    int run() { return program_->Run(); }
    AppContext& app() { return program_->context(); }

    MemoryShellServices machine;
    RecordingUi ui;

  private:
    std::unique_ptr<Velqora> program_;
};

} // namespace vq::testing
