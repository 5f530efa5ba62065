#pragma once
// A program run on the fake machine with the headless user interface: the
// set-up the start-up tests need, and a user interface that records the
// order in which windows are registered.

#include "app/startup.h"
#include "platform/fake/fake_machine.h"
#include "shared/app_context.h"
#include "ui/form.h"
#include "ui/headless/headless_ui.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq::testing {

inline constexpr const char* ProgramPath = FakeMachine::ProgramPath;
inline constexpr const char* DatabasePath = "C:\\Program Files\\Velqora Pro\\files.dat";

class RecordingUi : public HeadlessUi {
  public:
    using HeadlessUi::HeadlessUi;
    void addForm(Form& form) override {
        registered.push_back(form.name() + "|" + form.caption());
        HeadlessUi::addForm(form);
    }
    std::vector<std::string> registered;
};

class AppHarness {
  public:
    AppHarness();

    void setWindowsVersion(const VersionRecord& record, std::uint16_t architecture);
    void putFile(const std::string& path, const std::string& bytes);
    bool fileExists(const std::string& path) { return machine.files().fileExists(path); }
    // A threat database with this 33-character header line, written as
    // files.dat: ciphered, and compressed inside as the update server ships
    // it unless `compressed` is false (as saved after merging updates).
    void putDatabase(const std::string& header, bool compressed = true);
    std::optional<std::uint32_t> settingValue();
    bool settingKeyExists();
    void setSettingDword(std::uint32_t value);
    void setSettingString(const std::string& value);
    void deleteSettingValue();

    // Start-up up to the message loop; the exit code when it ended there.
    std::optional<int> startUp(const std::string& exePath = ProgramPath);
    int run() { return program_->run(); }
    AppContext& app() { return program_->context(); }
    const ProgramWindows& windows() const { return program_->windows(); }
    QuarantineStore& quarantine() { return program_->quarantine(); }
    SystemLists& lists() { return program_->lists(); }

    FakeMachine machine;
    RecordingUi ui{machine.clock()};

  private:
    std::unique_ptr<Velqora> program_;
};

} // namespace vq::testing
