#pragma once
// HTTP through WinInet. The object keeps no state of its own, so worker
// threads may use it side by side; the error code of a call stays with the
// thread that made it.

#include "platform/internet.h"

namespace vq {

class Win32Internet : public Internet {
  public:
    NetHandle open(const std::string& agent) override;
    NetHandle connect(NetHandle session, const std::string& host, std::uint16_t port,
                      const std::string& user, const std::string& password) override;
    NetHandle openRequest(NetHandle connection, const std::string& verb, const std::string& object,
                          bool reload) override;
    bool sendRequest(NetHandle request, const std::string& headers,
                     const std::string& body) override;
    std::optional<std::string> queryInfo(NetHandle request, HttpInfo what) override;
    std::optional<std::size_t> read(NetHandle request, char* buffer, std::size_t count) override;
    bool setFilePointer(NetHandle request, std::uint64_t offset) override;
    std::optional<UrlParts> crackUrl(const std::string& url) override;
    std::optional<std::uint32_t> queryOption(NetHandle handle, NetOption option) override;
    bool setOption(NetHandle handle, NetOption option, std::uint32_t value) override;
    void close(NetHandle handle) override;
    NetHandle openRequestEx(NetHandle connection, const HttpRequestParams& params) override;
    std::uint32_t lastError() override;
    std::string errorText(std::uint32_t code) override;
};

} // namespace vq
