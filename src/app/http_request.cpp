/*
 * Runs one blocking HTTP exchange through the Internet wrapper; Execute calls exchange and then
 * empties the multipart variables whatever the outcome. exchange splits the query off the cracked
 * URL path and opens session, connection and request handles in that order, each closed by a
 * Closer on every return. It builds the object path or the body from the method, the query, getStr
 * and postStr, and for a multipart POST turns them into a multipart body. It checks that a numeric
 * status came back, reads the reply in blocks up to ReplyBodyLimit, collects headers and cookies,
 * and decodes the body into ResponseBody and ResponseLines, returning "" or a message.
 */
#include "app/http_request.h"

#include "app/reply_body.h"
#include "base/ansi_text.h"
#include "platform/files.h"
#include "platform/internet.h"

namespace vq {

namespace {

// Size of the stack buffer that each read fills; OnPacketRead fires once per filled block.
constexpr std::size_t RequestBlock = 1024;
// A read that fails is tried again this many times before the exchange fails.
constexpr int ReadRetries = 3;

// Closes a handle when it goes out of scope.
struct Closer {
    Internet& internet;
    // A zero handle means nothing was opened, so the destructor closes nothing.
    NetHandle handle = 0;
    ~Closer() {
        // The close result is dropped because a destructor has nowhere to report it.
        if (handle) (void)internet.close(handle);
    }
};

// Splits at each '\n' and drops one trailing '\r' per line, so "a\r\nb" gives "a" and "b". A final
// newline adds no empty line, because the loop stops once start reaches the end, but blank lines
// inside stay: "a\n\nb" gives "a", "", "b". Empty text gives no lines.
std::vector<std::string> crLfLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        std::string_view line = text.substr(start, stop - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        // With no newline found, stop is the size, so start passes the end and the loop ends.
        start = stop + 1;
    }
    return lines;
}

} // namespace

void THttpRequest::setURL(const std::string& url) {
    // An empty URL stays empty instead of becoming a bare scheme, so exchange still refuses it
    // with its no-url message.
    url_ = url.empty() || url.find("://") != std::string::npos ? url : "http://" + url;
}

void THttpRequest::setRequestMethod(const std::string& method) {
    // exchange compares the method with "GET" and "POST" exactly, so upper-casing lets "post" take
    // the POST branch.
    method_ = asciiUpperCase(method);
}

void THttpRequest::setMultipartPOST(bool on) {
    // Turning the mode off leaves the method and ContentType as they were set when it was turned
    // on.
    multipart_ = on;
    if (on) {
        method_ = "POST";
        // exchange builds a multipart body by looking for "multipart" in ContentType, not by
        // reading this flag, so this line is what makes it happen.
        ContentType = std::string(MultipartContentType);
    }
}

std::string THttpRequest::AddMultipartVar(const std::string& name, const std::string& value) {
    // Variables only collect in multipart mode; the caller gets the message as the return value.
    if (!multipart_) return "request not in multipart mode";
    // Names longer than MultipartNameLimit are cut to that length; duplicate names are kept as
    // separate entries.
    variables_.emplace_back(name.substr(0, MultipartNameLimit), value);
    return {};
}

std::string THttpRequest::AddMultipartStream(const std::string& name, const std::string& bytes) {
    // Raw bytes go out as Base64 text with line breaks, posted as an ordinary variable.
    return AddMultipartVar(name, Base64WithBreaks(bytes));
}

std::string THttpRequest::AddMultipartFile(const std::string& name, Files& files,
                                           const std::string& path) {
    // The file is read whole into memory; any read failure gives the same cannot-open message.
    const Result<std::string> bytes = files.readAll(path);
    if (!bytes.ok()) return "Cannot open file " + path;
    return AddMultipartStream(name, bytes.value());
}

std::string THttpRequest::Execute() {
    std::string error = exchange();
    // Cleared after every exchange, successful or not, so a later Execute never sends them again.
    variables_.clear();
    return error;
}

std::string THttpRequest::exchange() {
    // Checked before anything is cleared, so a missing URL leaves the previous response fields as
    // they were.
    if (url_.empty()) return "THttpRequest: no url in execute method";
    // Cleared up front so no field keeps data from an earlier exchange; a failure before the
    // headers are read leaves all four empty.
    ResponseBody.clear();
    ResponseLines.clear();
    Cookies.clear();
    RawHeaders.clear();

    const Result<UrlParts> cracked = internet_.crackUrl(url_);
    if (!cracked.ok())
        return "Request: Invalid URL. Error - " + std::to_string(cracked.error()) + " = " +
               internet_.errorText(cracked.error());
    UrlParts parts = cracked.value();
    std::string path = parts.path;
    std::string query;
    if (const std::size_t q = path.find('?'); q != std::string::npos) {
        // The query keeps its '?', and '+' becomes %2B: "?a=1+2" goes out as "?a=1%2B2", so the
        // server does not read the plus as a space.
        query = replaceAll(path.substr(q), "+", "%2B");
        path.erase(q);
    }

    const Result<NetHandle> session = internet_.open(RequestAgent);
    if (!session.ok()) return "Could not open Internet";
    // Each Closer is declared only after its open succeeds; destruction runs in reverse, so the
    // request, then the connection, then the session close.
    Closer sessionCloser{internet_, session.value()};
    // On the window's thread: nothing may wait on the server for ever.
    (void)internet_.setOption(session.value(), NetOption::ConnectTimeout, RequestConnectTimeoutMs);
    (void)internet_.setOption(session.value(), NetOption::SendTimeout, RequestSendTimeoutMs);
    (void)internet_.setOption(session.value(), NetOption::ReceiveTimeout, RequestReceiveTimeoutMs);
    const Result<NetHandle> connection =
        internet_.connect(session.value(), parts.host, parts.port, parts.user, parts.password);
    if (!connection.ok()) return "Could not connect to server " + parts.host;
    Closer connectionCloser{internet_, connection.value()};

    std::uint32_t flags = NetFlag::Reload;
    // Encryption is chosen by the port number alone, not by the scheme text of the URL.
    if (parts.port == 443)
        flags |= NetFlag::Secure | NetFlag::IgnoreCertCnInvalid | NetFlag::IgnoreCertDateInvalid;

    std::string object = path;
    std::string body;
    // GET carries everything in the object: with query "?a=1" and getStr "b=2" it is path +
    // "?a=1&b=2"; with no query it is path + "?b=2". A postStr is refused.
    if (method_ == "GET") {
        if (!postStr.empty()) return "No poststr allowed in GET method";
        object += query;
        if (!getStr.empty()) object += (query.empty() ? "?" : "&") + getStr;
    } else {
        // Any other method sends the query without its '?' as the body, then "&" + postStr: query
        // "?a=1" with postStr "b=2" gives "a=1&b=2", and no query with postStr "b=2" gives "&b=2".
        body = query.empty() ? std::string() : query.substr(1);
        if (!postStr.empty()) body += "&" + postStr;
    }

    HttpRequestParams params;
    params.verb = method_;
    params.object = object;
    params.flags = flags;
    const Result<NetHandle> request = internet_.openRequest(connection.value(), params);
    if (!request.ok()) return "Could not open HTTP request";
    Closer requestCloser{internet_, request.value()};

    std::string headers;
    // Only POST gets a Content-Type header; other non-GET methods send their body without one.
    if (method_ == "POST") {
        const std::string type =
            ContentType.empty() ? "application/x-www-form-urlencoded" : ContentType;
        headers = "Content-Type: " + type;
        // The check is case-insensitive, so a ContentType set by hand to any multipart type also
        // gets a multipart body.
        if (asciiLowerCase(type).find("multipart") != std::string::npos) {
            MultipartVariables all;
            // The query variables of the form body come first, then those added through
            // AddMultipartVar; an empty list is refused instead of posting nothing.
            if (std::string e = AddQueryVariables(body, all); !e.empty()) return e;
            all.insert(all.end(), variables_.begin(), variables_.end());
            if (all.empty()) return "multipart error: no variables to post";
            body = BuildMultipartBody(all);
        }
    }

    Status sent = internet_.sendRequest(request.value(), headers, body);
    if (!sent.ok() && sent.error() == NetError::InvalidCa) {
        const std::uint32_t security =
            internet_.queryOption(request.value(), NetOption::SecurityFlags).valueOr(0);
        (void)internet_.setOption(request.value(), NetOption::SecurityFlags,
                                  security | NetSecurity::IgnoreUnknownCa);
        sent = internet_.sendRequest(request.value(), headers, body);
    }
    if (!sent.ok())
        return "Request: error " + std::to_string(sent.error()) + " = " +
               internet_.errorText(sent.error());

    // A closed connection without a reply is no answer; an error page is one.
    const std::string status =
        internet_.queryInfo(request.value(), HttpInfo::StatusCode).valueOr("");
    // Only a status made of digits and not "0" passes, so an error status such as 404 goes on and
    // its page is read as the reply.
    if (status.empty() || status.find_first_not_of("0123456789") != std::string::npos ||
        status == "0")
        return "Request: the server sent no answer";

    std::string raw;
    char buffer[RequestBlock];
    // failures counts failed reads over the whole loop, not in a row: a failed read is simply
    // repeated, and the fourth failure ends the exchange.
    int failures = 0;
    for (;;) {
        const Result<std::size_t> got = internet_.read(request.value(), buffer, sizeof buffer);
        if (!got.ok()) {
            if (++failures > ReadRetries) return "Request: the reply could not be read";
            continue;
        }
        // A read of zero bytes marks the end of the reply.
        if (got.value() == 0) break;
        raw.append(buffer, got.value());
        // Checked after each block, so the raw text can pass the limit by less than one block
        // before the exchange stops.
        if (raw.size() > ReplyBodyLimit) return "Request: reply too large";
        // Reports the running total of raw bytes, before any decoding.
        if (OnPacketRead) OnPacketRead(raw.size());
    }
    const std::string rawHeaders =
        internet_.queryInfo(request.value(), HttpInfo::RawHeaders).valueOr("");
    // Blank lines, such as the empty line that ends the header block, are skipped; the status line
    // is kept in RawHeaders like the others.
    for (std::string& line : crLfLines(rawHeaders)) {
        if (line.empty()) continue;
        // Lines starting with "Set-Cookie:" also add their value after that 11-character prefix,
        // trimmed.
        if (startsWithText(line, "Set-Cookie:")) Cookies.push_back(trim(line.substr(11)));
        RawHeaders.push_back(std::move(line));
    }
    ReplyBody reply = DecodeReplyBody(raw);
    // A decoding failure leaves the headers and cookies filled but ResponseBody and ResponseLines
    // empty.
    if (!reply.ok) return "Request: " + reply.error;
    ResponseBody = std::move(reply.text);
    // ResponseLines is split from the decoded text, not from the raw bytes.
    ResponseLines = crLfLines(ResponseBody);
    return {};
}

} // namespace vq
