#pragma once
// Everything the program needs from Windows, handed around by reference.
// The real machine lives in platform/win32, an in-memory one in platform/fake.

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/internet.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "platform/services.h"
#include "platform/shell.h"
#include "platform/system_info.h"

namespace vq {

class Machine {
  public:
    virtual ~Machine() = default;
    virtual Registry& registry() = 0;
    virtual Processes& processes() = 0;
    virtual Services& services() = 0;
    virtual Files& files() = 0;
    virtual Shell& shell() = 0;
    virtual SystemInfo& systemInfo() = 0;
    virtual Internet& internet() = 0;
    virtual Clock& clock() = 0;
};

} // namespace vq
