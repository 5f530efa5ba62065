#pragma once
// HTTP through WinInet. The object keeps no state of its own, so worker
// threads may use it side by side; each call hands back its own error code.

#include "platform/internet.h"

namespace vq {

class Win32Internet : public Internet {
  public:
    Result<NetHandle> open(const std::string& agent) override;
    Result<NetHandle> connect(NetHandle session, const std::string& host, std::uint16_t port,
                              const std::string& user, const std::string& password) override;
    Result<NetHandle> openRequest(NetHandle connection, const HttpRequestParams& params) override;
    using Internet::openRequest;
    Status sendRequest(NetHandle request, const std::string& headers,
                       const std::string& body) override;
    Result<std::string> queryInfo(NetHandle request, HttpInfo what) override;
    Result<std::size_t> read(NetHandle request, char* buffer, std::size_t count) override;
    Status setFilePointer(NetHandle request, std::uint64_t offset) override;
    Result<UrlParts> crackUrl(const std::string& url) override;
    Result<std::uint32_t> queryOption(NetHandle handle, NetOption option) override;
    Status setOption(NetHandle handle, NetOption option, std::uint32_t value) override;
    Status close(NetHandle handle) override;
    std::string errorText(std::uint32_t code) override;
};

} // namespace vq
