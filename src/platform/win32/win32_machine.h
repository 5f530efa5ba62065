/*
 * Owns one concrete object for each platform interface as plain members and hands each out by
 * reference through the Machine overrides, so every caller of one machine shares the same
 * instances. The references stay valid only while the machine lives.
 */
#pragma once
// The real machine: every platform interface on the ANSI Win32 API.

#include "platform/machine.h"
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_internet.h"
#include "platform/win32/win32_processes.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_services.h"
#include "platform/win32/win32_shell.h"
#include "platform/win32/win32_system_info.h"

namespace vq {

class Win32Machine : public Machine {
  public:
    Registry& registry() override { return registry_; }
    Processes& processes() override { return processes_; }
    Services& services() override { return services_; }
    Files& files() override { return files_; }
    Shell& shell() override { return shell_; }
    SystemInfo& systemInfo() override { return systemInfo_; }
    Internet& internet() override { return internet_; }
    Clock& clock() override { return clock_; }

  private:
    // Members are built top to bottom; the registry object may create its two view children here.
    Win32Registry registry_;
    Win32Processes processes_;
    Win32Services services_;
    Win32Files files_;
    Win32Shell shell_;
    Win32SystemInfo systemInfo_;
    Win32Internet internet_;
    Win32Clock clock_;
};

} // namespace vq
