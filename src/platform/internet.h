#pragma once
// HTTP through the system's internet library, handle by handle as the
// download and upload components drive it. Calls may come from worker
// threads; an implementation must allow one transfer per thread at a time.
// Every call that can fail gives its value or the error code, so a worker
// thread's failure never shows in another thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/result.h"

namespace vq {

// A session, connection or request; never 0 once handed out.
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
    SecurityFlags, // SECURITY_FLAG_… bits of a request
};

// Request flags (INTERNET_FLAG_…), as WinInet numbers them.
namespace NetFlag {
inline constexpr std::uint32_t Reload = 0x80000000;
inline constexpr std::uint32_t NoCacheWrite = 0x04000000;
inline constexpr std::uint32_t Secure = 0x00800000;
inline constexpr std::uint32_t IgnoreCertCnInvalid = 0x00001000;
inline constexpr std::uint32_t IgnoreCertDateInvalid = 0x00002000;
} // namespace NetFlag

// SECURITY_FLAG_… bits for NetOption::SecurityFlags.
namespace NetSecurity {
inline constexpr std::uint32_t IgnoreUnknownCa = 0x00000100;
} // namespace NetSecurity

// Error codes of the internet calls the callers tell apart.
namespace NetError {
inline constexpr std::uint32_t InsufficientBuffer = 122;
inline constexpr std::uint32_t AlreadyExists = 183;
inline constexpr std::uint32_t Timeout = 12002;
inline constexpr std::uint32_t InvalidUrl = 12005;
inline constexpr std::uint32_t NameNotResolved = 12007;
inline constexpr std::uint32_t OperationCancelled = 12017;
inline constexpr std::uint32_t CannotConnect = 12029;
inline constexpr std::uint32_t ConnectionAborted = 12030;
inline constexpr std::uint32_t ConnectionReset = 12031;
inline constexpr std::uint32_t InvalidCa = 12045;
inline constexpr std::uint32_t HeaderNotFound = 12150;
} // namespace NetError

// Everything HttpOpenRequestA takes.
struct HttpRequestParams {
    std::string verb = "GET";
    std::string object = "/"; // path and query
    std::string version = "HTTP/1.0";
    std::string referrer;                 // "" for none
    std::vector<std::string> acceptTypes; // empty for none
    std::uint32_t flags = NetFlag::Reload;
};

class Internet {
  public:
    virtual ~Internet() = default;
    // A session with the preconfigured proxy settings; "" asks for the default agent.
    virtual Result<NetHandle> open(const std::string& agent) = 0;
    virtual Result<NetHandle> connect(NetHandle session, const std::string& host,
                                      std::uint16_t port, const std::string& user,
                                      const std::string& password) = 0;
    // HttpOpenRequestA with every parameter.
    virtual Result<NetHandle> openRequest(NetHandle connection,
                                          const HttpRequestParams& params) = 0;
    // `headers`: extra header lines, CR LF separated ("" for none).
    virtual Status sendRequest(NetHandle request, const std::string& headers,
                               const std::string& body) = 0;
    virtual Result<std::string> queryInfo(NetHandle request, HttpInfo what) = 0;
    // Bytes read; 0 at the end.
    virtual Result<std::size_t> read(NetHandle request, char* buffer, std::size_t count) = 0;
    // Moves the read position of a request (to resume a download).
    virtual Status setFilePointer(NetHandle request, std::uint64_t offset) = 0;
    virtual Result<UrlParts> crackUrl(const std::string& url) = 0;
    virtual Result<std::uint32_t> queryOption(NetHandle handle, NetOption option) = 0;
    virtual Status setOption(NetHandle handle, NetOption option, std::uint32_t value) = 0;
    virtual Status close(NetHandle handle) = 0;
    // The system's text for an error code ("" when it has none).
    virtual std::string errorText(std::uint32_t code) = 0;

    // A request with the default version, no referrer and no accept types;
    // `reload` asks for a fresh copy past every cache.
    Result<NetHandle> openRequest(NetHandle connection, const std::string& verb,
                                  const std::string& object, bool reload);
};

} // namespace vq
