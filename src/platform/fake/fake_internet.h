#pragma once
// Scripted HTTP for the in-memory machine. Tests script a response per host
// and object (path with query), optionally per verb, or a sequence of them
// (each request takes the next; the last one stays); failures on open,
// connect, open-request, send or read, a read that fails after some bytes,
// a hook before each read (to block or slow a transfer); and every sent
// request is recorded (verb, object, headers, body) for assertions.
//
// A host that has no scripted response does not resolve: sendRequest fails.
// A known host answers 404 for objects without a response.
// Safe to use from worker threads; hooks run outside the internal lock.

#include "platform/internet.h"

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vq {

enum class NetStage { None, OpenRequest, Send, Read };

struct FakeResponse {
    int status = 200;
    std::string body;
    bool sendContentLength = true;
    std::optional<std::uint64_t> contentLength; // the header's value; default the body size
    std::string contentType;                    // "" : no header
    std::string contentEncoding;                // "" : no header
    std::vector<std::pair<std::string, std::string>> headers; // more header lines
    NetStage failAt = NetStage::None;
    // The error of that failure; 0: CannotConnect at Send, ConnectionReset at
    // Read, InvalidUrl at OpenRequest.
    std::uint32_t failError = 0;
    std::optional<std::uint64_t> failReadAfter; // a read past this offset fails
    std::size_t maxChunk = 0;                   // most bytes per read; 0 no limit
    // Runs before each read, with the read position (outside the lock).
    std::function<void(std::uint64_t offset)> beforeRead;
};

struct RecordedRequest {
    std::string agent;
    std::string host;
    std::uint16_t port = 0;
    std::string user;
    std::string password;
    std::string verb;
    std::string object;
    bool reload = false;
    std::string version = "HTTP/1.0";
    std::string referrer;
    std::vector<std::string> acceptTypes;
    std::uint32_t flags = 0; // NetFlag bits
    std::string headers;
    std::string body;
    // The time-outs in force when the request went out (set on it or a parent).
    std::uint32_t connectTimeout = 0;
    std::uint32_t sendTimeout = 0;
    std::uint32_t receiveTimeout = 0;
};

class FakeInternet : public Internet {
  public:
    FakeInternet();
    ~FakeInternet() override;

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
    // InvalidHandle for a handle that is not open; closes the handles below it too.
    Status close(NetHandle handle) override;
    std::string errorText(std::uint32_t code) override;

    // --- scripting ---
    // Appends a response for `object` on `host` (any port); `verb` "" for any verb.
    void respond(const std::string& host, const std::string& object, FakeResponse response,
                 const std::string& verb = "");
    // The same by URL ("http://host[:port]/object").
    void respondUrl(const std::string& url, FakeResponse response, const std::string& verb = "");
    void clearResponses();
    void setOpenFails(bool fails);
    void setConnectFails(const std::string& host, bool fails = true);
    // Runs at every sendRequest before the answer (outside the lock).
    void setSendHook(std::function<void(const RecordedRequest&)> hook);

    // --- inspection ---
    std::vector<RecordedRequest> requests();
    int openHandles();

  private:
    struct Handle;
    static std::optional<UrlParts> crack(const std::string& url);
    Handle* get(NetHandle h, int kind);
    std::uint32_t optionOf(NetHandle h, NetOption option);

    std::mutex mutex_;
    std::map<NetHandle, Handle> handles_;
    NetHandle next_ = 0x100;
    std::map<std::tuple<std::string, std::string, std::string>, std::deque<FakeResponse>>
        responses_; // by (VERB, HOST, object)
    std::set<std::string> hosts_;
    std::set<std::string> connectFails_;
    bool openFails_ = false;
    std::function<void(const RecordedRequest&)> sendHook_;
    std::vector<RecordedRequest> requests_;
    std::map<NetOption, std::uint32_t> globalOptions_;
};

} // namespace vq
