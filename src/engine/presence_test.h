#pragma once
// Answers "is this file there" for a scan. The scan asks the same folders
// over and over, so it plugs in a cached answer; everything else asks the
// file system each time.

#include "engine/file_presence.h"

#include <string>

namespace vq {

class Files;

class PresenceTest {
  public:
    virtual ~PresenceTest() = default;
    virtual bool present(const std::string& path) = 0;
};

// Asks the file system each time (FilePresent).
class DirectPresence final : public PresenceTest {
  public:
    explicit DirectPresence(Files& files) : files_(files) {}
    bool present(const std::string& path) override { return FilePresent(files_, path); }

  private:
    Files& files_;
};

} // namespace vq
