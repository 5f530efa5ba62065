#pragma once
// HTTP through the system's internet library, handle by handle as the
// download and upload components drive it. Calls may come from worker
// threads; an implementation must allow one transfer per thread at a time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vq {

// 0 is no handle (the call failed).
using NetHandle = std::uintptr_t;

struct UrlParts {
    std::string scheme; // "http"
    std::string host;
    std::uint16_t port = 80;
    std::string path; // with the query, "/" at least
    std::string user;
    std::string password;
};

enum class HttpInfo {
    StatusCode,    // "200"
    ContentLength, // decimal, when the server sent one
    ContentType,
    ContentEncoding,
    RawHeaders, // all headers, CR LF separated
};

enum class NetOption {
    ConnectTimeout, // milliseconds
    ReceiveTimeout,
    SendTimeout,
};

class Internet {
  public:
    virtual ~Internet() = default;
    virtual NetHandle open(const std::string& agent) = 0;
    virtual NetHandle connect(NetHandle session, const std::string& host, std::uint16_t port,
                              const std::string& user, const std::string& password) = 0;
    // `reload` asks for a fresh copy past every cache.
    virtual NetHandle openRequest(NetHandle connection, const std::string& verb,
                                  const std::string& object, bool reload) = 0;
    virtual bool sendRequest(NetHandle request, const std::string& headers,
                             const std::string& body) = 0;
    virtual std::optional<std::string> queryInfo(NetHandle request, HttpInfo what) = 0;
    // Bytes read; 0 at the end; nullopt on failure.
    virtual std::optional<std::size_t> read(NetHandle request, char* buffer, std::size_t count) = 0;
    // Moves the read position of a request (to resume a download).
    virtual bool setFilePointer(NetHandle request, std::uint64_t offset) = 0;
    virtual std::optional<UrlParts> crackUrl(const std::string& url) = 0;
    virtual std::optional<std::uint32_t> queryOption(NetHandle handle, NetOption option) = 0;
    virtual bool setOption(NetHandle handle, NetOption option, std::uint32_t value) = 0;
    virtual void close(NetHandle handle) = 0;
};

} // namespace vq
