#pragma once
// The internet of a rescue run over an offline installation: there is none.
// The program never goes online from there (no updates, no uploads), so
// opening a session fails as an unreachable server does, and no handle is
// ever handed out.

#include "platform/internet.h"

namespace vq {

class OfflineInternet : public Internet {
  public:
    // NetError::CannotConnect.
    Result<NetHandle> open(const std::string& agent) override;
    // No handle is open: InvalidHandle.
    Result<NetHandle> connect(NetHandle session, const std::string& host, std::uint16_t port,
                              const std::string& user, const std::string& password) override;
    Result<NetHandle> openRequest(NetHandle connection, const HttpRequestParams& params) override;
    using Internet::openRequest;
    Status sendRequest(NetHandle request, const std::string& headers,
                       const std::string& body) override;
    Result<std::string> queryInfo(NetHandle request, HttpInfo what) override;
    Result<std::size_t> read(NetHandle request, char* buffer, std::size_t count) override;
    Status setFilePointer(NetHandle request, std::uint64_t offset) override;
    // NetError::CannotConnect as well: a URL leads nowhere from here.
    Result<UrlParts> crackUrl(const std::string& url) override;
    Result<std::uint32_t> queryOption(NetHandle handle, NetOption option) override;
    Status setOption(NetHandle handle, NetOption option, std::uint32_t value) override;
    Status close(NetHandle handle) override;
    // The internet codes' texts, and the system's for the others.
    std::string errorText(std::uint32_t code) override;
};

} // namespace vq
