/*
 * Simulates the Internet handle interface in memory. open, connect and openRequest build a tree of
 * session, connection and request handles in one map, and each child copies its parent's partly
 * filled RecordedRequest before adding its own fields. sendRequest records the finished request
 * and runs the send hook. It then picks the scripted response for (verb, host, object), trying the
 * exact verb, then the any-verb entry, then a built-in 404. queryInfo, read and setFilePointer
 * serve that response from a per-handle position. Every public method takes the one mutex;
 * sendRequest and read drop it around their hooks and look the handle up again afterwards.
 */
#include "platform/fake/fake_internet.h"

#include "base/ansi_text.h"
#include "platform/files.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace vq {

namespace {

// Values stored in Handle::kind. get() refuses a handle of the wrong kind, so a session id passed
// where a request is expected fails with InvalidHandle.
enum Kind { Session = 1, Connection = 2, Request = 3 };

// Reason phrase for the status line built by queryInfo(RawHeaders). Any status not listed gets the
// word "Status", e.g. 418 gives "HTTP/1.1 418 Status".
std::string reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

// One open handle of any kind. parent links a connection to its session and a request to its
// connection; close follows these links to remove children, and optionOf follows them to inherit
// options. sent, response and position are only set by sendRequest on request handles.
struct FakeInternet::Handle {
    int kind = 0;
    NetHandle parent = 0;
    RecordedRequest request; // filled in step by step
    bool sent = false;
    FakeResponse response;
    std::uint64_t position = 0;
    std::map<NetOption, std::uint32_t> options;
};

FakeInternet::FakeInternet() = default;
FakeInternet::~FakeInternet() = default;

// Returns nullptr for an unknown id or a mismatched kind. The pointer points into handles_, so it
// is usable only while mutex_ is held and the entry is not erased.
FakeInternet::Handle* FakeInternet::get(NetHandle h, int kind) {
    auto it = handles_.find(h);
    if (it == handles_.end() || it->second.kind != kind) return nullptr;
    return &it->second;
}

// Message text for an error code; any code not listed yields an empty string.
std::string FakeInternet::errorText(std::uint32_t code) {
    switch (code) {
    case NetError::Timeout:
        return "The operation timed out";
    case NetError::InvalidUrl:
        return "The URL is invalid";
    case 12006:
        return "The URL scheme could not be recognized or is not supported";
    case NetError::NameNotResolved:
        return "The server name or address could not be resolved";
    case NetError::OperationCancelled:
        return "The operation was canceled";
    case NetError::CannotConnect:
        return "A connection with the server could not be established";
    case NetError::ConnectionAborted:
        return "The connection with the server was terminated abnormally";
    case NetError::ConnectionReset:
        return "The connection with the server was reset";
    case NetError::InvalidCa:
        return "The certificate authority is invalid or incorrect";
    case NetError::HeaderNotFound:
        return "The requested header could not be located";
    case WinError::InvalidHandle:
        return "The handle is invalid.";
    default:
        return {};
    }
}

// Creates a session handle that carries only the agent. While setOpenFails(true) is in force, each
// call fails with Timeout and creates nothing. Ids come from next_, which only counts up, so a
// closed id is not handed out again.
Result<NetHandle> FakeInternet::open(const std::string& agent) {
    std::lock_guard lock(mutex_);
    if (openFails_) return Failure{NetError::Timeout};
    Handle h;
    h.kind = Session;
    h.request.agent = agent;
    NetHandle id = next_++;
    handles_[id] = h;
    return id;
}

// Creates a connection under a session, copying the session's recorded fields and adding host,
// port and credentials. A bad session handle is reported before an empty host, and an empty host
// before a scripted connect failure. Host matching is case-insensitive because both sides go
// through ansiUpperCase.
Result<NetHandle> FakeInternet::connect(NetHandle session, const std::string& host,
                                        std::uint16_t port, const std::string& user,
                                        const std::string& password) {
    std::lock_guard lock(mutex_);
    Handle* s = get(session, Session);
    if (!s) return Failure{WinError::InvalidHandle};
    if (host.empty()) return Failure{NetError::InvalidUrl};
    if (connectFails_.count(ansiUpperCase(host))) return Failure{NetError::CannotConnect};
    Handle h;
    h.kind = Connection;
    h.parent = session;
    h.request = s->request;
    h.request.host = host;
    h.request.port = port;
    h.request.user = user;
    h.request.password = password;
    NetHandle id = next_++;
    handles_[id] = h;
    return id;
}

// Creates a request under a connection. An empty object becomes "/", the same default respond()
// stores, so both sides build the same key.
Result<NetHandle> FakeInternet::openRequest(NetHandle connection, const HttpRequestParams& params) {
    std::lock_guard lock(mutex_);
    Handle* c = get(connection, Connection);
    if (!c) return Failure{WinError::InvalidHandle};
    Handle h;
    h.kind = Request;
    h.parent = connection;
    h.request = c->request;
    h.request.verb = params.verb.empty() ? "GET" : params.verb;
    h.request.object = params.object.empty() ? "/" : params.object;
    // reload is not a separate parameter; it is read from the Reload bit of flags, which is also
    // recorded whole.
    h.request.reload = (params.flags & NetFlag::Reload) != 0;
    h.request.version = params.version;
    h.request.referrer = params.referrer;
    h.request.acceptTypes = params.acceptTypes;
    h.request.flags = params.flags;
    // A scripted failure at this stage shows now.
    const std::string host = ansiUpperCase(h.request.host);
    // Looks first under the upper-cased verb, then under "" (the any-verb key). The break stops at
    // the first key found even when its front response does not fail at this stage, so an
    // exact-verb entry hides an any-verb failure.
    for (const std::string& v : {ansiUpperCase(h.request.verb), std::string()}) {
        auto it = responses_.find({v, host, h.request.object});
        if (it != responses_.end()) {
            const FakeResponse& front = it->second.front();
            if (front.failAt == NetStage::OpenRequest) {
                const std::uint32_t error =
                    front.failError ? front.failError : NetError::InvalidUrl;
                // A failure consumes its entry only when more remain, so the last scripted
                // response repeats. A queue of [fail, ok] fails once and then serves ok, while a
                // lone failing entry fails every time.
                if (it->second.size() > 1) it->second.pop_front();
                return Failure{error};
            }
            break;
        }
    }
    NetHandle id = next_++;
    handles_[id] = h;
    return id;
}

// The first locked block stores headers, body and the effective time-outs and appends a copy to
// requests_. A request is therefore recorded even if it then fails to resolve or is cancelled. The
// hook runs unlocked, so it may call back into this object.
Status FakeInternet::sendRequest(NetHandle request, const std::string& headers,
                                 const std::string& body) {
    RecordedRequest record;
    std::function<void(const RecordedRequest&)> hook;
    {
        std::lock_guard lock(mutex_);
        Handle* r = get(request, Request);
        if (!r) return Failure{WinError::InvalidHandle};
        r->request.headers = headers;
        r->request.body = body;
        r->request.connectTimeout = optionOf(request, NetOption::ConnectTimeout);
        r->request.sendTimeout = optionOf(request, NetOption::SendTimeout);
        r->request.receiveTimeout = optionOf(request, NetOption::ReceiveTimeout);
        record = r->request;
        requests_.push_back(record);
        hook = sendHook_;
    }
    if (hook) hook(record);
    std::lock_guard lock(mutex_);
    // Looked up again because the handle may have been closed while the hook ran, which would
    // leave the earlier pointer dangling.
    Handle* r = get(request, Request);
    if (!r) return Failure{NetError::OperationCancelled}; // closed meanwhile
    const std::string host = ansiUpperCase(record.host);
    // A host becomes known only through respond or respondUrl, and clearResponses forgets it
    // again.
    if (!hosts_.count(host)) return Failure{NetError::NameNotResolved};
    // Answer for a known host that has no entry for this object.
    FakeResponse response;
    response.status = 404;
    response.body = "<html><body>404 Not Found</body></html>";
    response.contentType = "text/html";
    // Same lookup order as openRequest. The front response is copied and popped only when another
    // follows, so the last one keeps answering.
    for (const std::string& v : {ansiUpperCase(record.verb), std::string()}) {
        auto it = responses_.find({v, host, record.object});
        if (it != responses_.end()) {
            response = it->second.front();
            if (it->second.size() > 1) it->second.pop_front();
            break;
        }
    }
    // A Send failure leaves sent false. Later queryInfo calls then fail with HeaderNotFound and
    // read calls with InvalidHandle.
    if (response.failAt == NetStage::Send)
        return Failure{response.failError ? response.failError : NetError::CannotConnect};
    // Sending again on the same handle replaces the response and rewinds the position to 0.
    r->response = std::move(response);
    r->sent = true;
    r->position = 0;
    return succeeded();
}

// Before a successful send every query fails with HeaderNotFound, as does any header the scripted
// response leaves out.
Result<std::string> FakeInternet::queryInfo(NetHandle request, HttpInfo what) {
    std::lock_guard lock(mutex_);
    Handle* r = get(request, Request);
    if (!r) return Failure{WinError::InvalidHandle};
    if (!r->sent) return Failure{NetError::HeaderNotFound};
    const FakeResponse& resp = r->response;
    // Reports contentLength when set, else the body size. A script can therefore announce a length
    // that differs from the bytes served: contentLength 1000 with a 10-byte body reports "1000",
    // yet read ends after 10.
    const std::string length = std::to_string(resp.contentLength.value_or(resp.body.size()));
    std::optional<std::string> answer;
    switch (what) {
    case HttpInfo::StatusCode:
        answer = std::to_string(resp.status);
        break;
    case HttpInfo::ContentLength:
        if (resp.sendContentLength) answer = length;
        break;
    case HttpInfo::ContentType:
        if (!resp.contentType.empty()) answer = resp.contentType;
        break;
    case HttpInfo::ContentEncoding:
        if (!resp.contentEncoding.empty()) answer = resp.contentEncoding;
        break;
    // Emits the status line, then the standard headers in a fixed order, then the extra headers in
    // script order, and ends with the blank line. For the default 404 this gives "HTTP/1.1 404 Not
    // Found\r\nContent-Length: 39\r\nContent-Type: text/html\r\n\r\n".
    case HttpInfo::RawHeaders: {
        std::string raw =
            "HTTP/1.1 " + std::to_string(resp.status) + " " + reasonPhrase(resp.status) + "\r\n";
        if (resp.sendContentLength) raw += "Content-Length: " + length + "\r\n";
        if (!resp.contentType.empty()) raw += "Content-Type: " + resp.contentType + "\r\n";
        if (!resp.contentEncoding.empty())
            raw += "Content-Encoding: " + resp.contentEncoding + "\r\n";
        for (const auto& [name, value] : resp.headers)
            raw += name + ": " + value + "\r\n";
        answer = raw + "\r\n";
        break;
    }
    }
    if (!answer) return Failure{NetError::HeaderNotFound};
    return *answer;
}

// The beforeRead hook is copied under the lock and called without it, with the position at that
// moment. The handle is then looked up again, and one closed meanwhile yields OperationCancelled.
Result<std::size_t> FakeInternet::read(NetHandle request, char* buffer, std::size_t count) {
    std::function<void(std::uint64_t)> hook;
    std::uint64_t at = 0;
    {
        std::lock_guard lock(mutex_);
        Handle* r = get(request, Request);
        if (!r || !r->sent) return Failure{WinError::InvalidHandle};
        hook = r->response.beforeRead;
        at = r->position;
    }
    if (hook) hook(at);
    std::lock_guard lock(mutex_);
    Handle* r = get(request, Request);
    if (!r || !r->sent) return Failure{NetError::OperationCancelled};
    const FakeResponse& resp = r->response;
    const std::uint32_t readError = resp.failError ? resp.failError : NetError::ConnectionReset;
    // failAt Read fails every read, including the first.
    if (resp.failAt == NetStage::Read) return Failure{readError};
    std::uint64_t end = resp.body.size();
    // failReadAfter truncates the readable body. With a 100-byte body, failReadAfter 40 and count
    // 64, the first read returns 40 and the next fails, because 40 <= position < 100. An offset at
    // or past the body size just ends reads normally.
    if (resp.failReadAfter) {
        if (r->position >= *resp.failReadAfter && r->position < end) return Failure{readError};
        end = std::min<std::uint64_t>(end, *resp.failReadAfter);
    }
    // end - min(end, position) is the number of bytes left and cannot underflow when position is
    // past a truncated end. maxChunk 0 means no limit, and a return of 0 marks the end of data.
    std::uint64_t n = std::min<std::uint64_t>(count, end - std::min(end, r->position));
    if (resp.maxChunk) n = std::min<std::uint64_t>(n, resp.maxChunk);
    if (n) std::memcpy(buffer, resp.body.data() + r->position, static_cast<std::size_t>(n));
    r->position += n;
    return static_cast<std::size_t>(n);
}

// offset may equal the body size (end of data) but not exceed it. It is checked against the body
// bytes, not the scripted contentLength.
Status FakeInternet::setFilePointer(NetHandle request, std::uint64_t offset) {
    std::lock_guard lock(mutex_);
    Handle* r = get(request, Request);
    if (!r || !r->sent) return Failure{WinError::InvalidHandle};
    if (offset > r->response.body.size()) return Failure{WinError::InvalidParameter};
    r->position = offset;
    return succeeded();
}

// Any URL that crack rejects becomes InvalidUrl.
Result<UrlParts> FakeInternet::crackUrl(const std::string& url) {
    auto parts = crack(url);
    if (!parts) return Failure{NetError::InvalidUrl};
    return *parts;
}

// The scheme must be non-empty and only letters, digits, '+', '-' or '.'. Its lower-cased form
// picks the default port: 80, 443, 21, or else 0. Without "//", everything after the colon is the
// path and host stays empty, e.g. "mailto:x" gives path "x".
std::optional<UrlParts> FakeInternet::crack(const std::string& url) {
    // As InternetCrackUrl takes it: "scheme:" then, after "//", an authority
    // ([user[:password]@]host[:port]) and the path with its query as given.
    UrlParts parts;
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    parts.scheme = url.substr(0, colon);
    for (char c : parts.scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
    const std::string scheme = asciiLowerCase(parts.scheme);
    parts.port = scheme == "http" ? 80 : scheme == "https" ? 443 : scheme == "ftp" ? 21 : 0;
    std::string rest = url.substr(colon + 1);
    if (rest.compare(0, 2, "//") != 0) {
        parts.path = rest;
        return parts;
    }
    rest = rest.substr(2);
    const std::size_t slash = rest.find_first_of("/?");
    std::string authority = rest.substr(0, slash);
    parts.path = slash == std::string::npos ? "/" : rest.substr(slash);
    // Credentials end at the last '@', and user and password split at the first ':' within them,
    // so a password may contain ':'.
    const std::size_t at = authority.rfind('@');
    if (at != std::string::npos) {
        const std::string cred = authority.substr(0, at);
        authority = authority.substr(at + 1);
        const std::size_t c = cred.find(':');
        parts.user = cred.substr(0, c);
        if (c != std::string::npos) parts.password = cred.substr(c + 1);
    }
    const std::size_t pc = authority.rfind(':');
    if (pc != std::string::npos) {
        const std::string port = authority.substr(pc + 1);
        authority = authority.substr(0, pc);
        // A port with any non-digit makes the whole URL invalid.
        if (port.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
        unsigned long value = 0;
        for (char c : port)
            value = (value * 10 + static_cast<unsigned long>(c - '0')) & 0xFFFFFF;
        parts.port = static_cast<std::uint16_t>(value & 0xFFFF); // "host:" is port 0
    }
    parts.host = authority;
    return parts;
}

// Resolves an option from the nearest setting on the handle or an ancestor, then the global one
// set with handle 0, then a fixed default: 60000 for connect, 30000 for send and receive, else 0.
// The walk stops at handle 0 or an id not in the map. Both callers hold mutex_.
std::uint32_t FakeInternet::optionOf(NetHandle h, NetOption option) {
    while (h) {
        auto it = handles_.find(h);
        if (it == handles_.end()) break;
        auto o = it->second.options.find(option);
        if (o != it->second.options.end()) return o->second;
        h = it->second.parent;
    }
    auto g = globalOptions_.find(option);
    if (g != globalOptions_.end()) return g->second;
    switch (option) {
    case NetOption::ConnectTimeout:
        return 60000;
    case NetOption::ReceiveTimeout:
        return 30000;
    case NetOption::SendTimeout:
        return 30000;
    case NetOption::SecurityFlags:
        return 0;
    }
    return 0;
}

Result<std::uint32_t> FakeInternet::queryOption(NetHandle handle, NetOption option) {
    std::lock_guard lock(mutex_);
    // Handle 0 is accepted and reads the global or default value; any other id must be open.
    if (handle && !handles_.count(handle)) return Failure{WinError::InvalidHandle};
    return optionOf(handle, option);
}

Status FakeInternet::setOption(NetHandle handle, NetOption option, std::uint32_t value) {
    std::lock_guard lock(mutex_);
    // Handle 0 sets a global value that every handle without its own setting inherits. This
    // includes handles already open, since sendRequest resolves time-outs only when it runs.
    if (!handle) {
        globalOptions_[option] = value;
        return succeeded();
    }
    auto it = handles_.find(handle);
    if (it == handles_.end()) return Failure{WinError::InvalidHandle};
    it->second.options[option] = value;
    return succeeded();
}

// doomed grows while it is scanned, so each pass over handles_ also collects children of children.
// Closing a session with one connection and two requests erases four handles.
Status FakeInternet::close(NetHandle handle) {
    std::lock_guard lock(mutex_);
    if (!handles_.count(handle)) return Failure{WinError::InvalidHandle};
    std::vector<NetHandle> doomed{handle};
    for (std::size_t i = 0; i < doomed.size(); ++i)
        for (const auto& [id, h] : handles_)
            if (h.parent == doomed[i]) doomed.push_back(id);
    for (NetHandle h : doomed)
        handles_.erase(h);
    return succeeded();
}

// Scripts a response and makes the host resolvable. Verb and host are upper-cased, but the object
// stays case-sensitive. Repeated calls for one key queue responses in call order, and the port is
// not part of the key.
void FakeInternet::respond(const std::string& host, const std::string& object,
                           FakeResponse response, const std::string& verb) {
    std::lock_guard lock(mutex_);
    hosts_.insert(ansiUpperCase(host));
    responses_[{ansiUpperCase(verb), ansiUpperCase(host), object.empty() ? "/" : object}].push_back(
        std::move(response));
}

void FakeInternet::respondUrl(const std::string& url, FakeResponse response,
                              const std::string& verb) {
    auto parts = crack(url);
    if (!parts) return;
    respond(parts->host, parts->path, std::move(response), verb);
}

// Recorded requests, connect failures, the open failure, the send hook and options are left as
// they are.
void FakeInternet::clearResponses() {
    std::lock_guard lock(mutex_);
    responses_.clear();
    hosts_.clear();
}

void FakeInternet::setOpenFails(bool fails) {
    std::lock_guard lock(mutex_);
    openFails_ = fails;
}

void FakeInternet::setConnectFails(const std::string& host, bool fails) {
    std::lock_guard lock(mutex_);
    if (fails)
        connectFails_.insert(ansiUpperCase(host));
    else
        connectFails_.erase(ansiUpperCase(host));
}

void FakeInternet::setSendHook(std::function<void(const RecordedRequest&)> hook) {
    std::lock_guard lock(mutex_);
    sendHook_ = std::move(hook);
}

// Returns a copy, so the caller can inspect it while other threads keep sending.
std::vector<RecordedRequest> FakeInternet::requests() {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Counts handles of all kinds not yet closed.
int FakeInternet::openHandles() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(handles_.size());
}

} // namespace vq
