/*
 * Implements the Internet calls over WinInet, passing WinInet handles out as NetHandle values by
 * reinterpret_cast and taking them back in the same way. The handles chain: open gives a session
 * for connect, and connect gives a connection for openRequest. The request handle then serves
 * sendRequest, queryInfo, read and setFilePointer until it is closed. Each call turns a NULL
 * handle or FALSE into a Failure read at once from the thread's error code, and lengths that could
 * exceed a DWORD are refused or sliced.
 */
#include "platform/win32/win32_internet.h"

#include "platform/win32/last_error.h"

#include <windows.h>

#include <wininet.h>

#include <algorithm>
#include <climits>

namespace vq {

namespace {

HINTERNET toHandle(NetHandle h) {
    return reinterpret_cast<HINTERNET>(h);
}
NetHandle fromHandle(HINTERNET h) {
    return reinterpret_cast<NetHandle>(h);
}

// An empty text goes in as NULL, which these calls read as none rather than as an empty string;
// for example, connect then gets no user name.
const char* orNull(const std::string& text) {
    return text.empty() ? nullptr : text.c_str();
}

DWORD queryFlag(HttpInfo what) {
    switch (what) {
    case HttpInfo::StatusCode:
        return HTTP_QUERY_STATUS_CODE;
    case HttpInfo::ContentLength:
        return HTTP_QUERY_CONTENT_LENGTH;
    case HttpInfo::ContentType:
        return HTTP_QUERY_CONTENT_TYPE;
    case HttpInfo::ContentEncoding:
        return HTTP_QUERY_CONTENT_ENCODING;
    case HttpInfo::RawHeaders:
        return HTTP_QUERY_RAW_HEADERS_CRLF;
    }
    // Reached only for a value outside the listed cases; optionCode falls back in the same way.
    return HTTP_QUERY_STATUS_CODE;
}

DWORD optionCode(NetOption option) {
    switch (option) {
    case NetOption::ConnectTimeout:
        return INTERNET_OPTION_CONNECT_TIMEOUT;
    case NetOption::ReceiveTimeout:
        return INTERNET_OPTION_RECEIVE_TIMEOUT;
    case NetOption::SendTimeout:
        return INTERNET_OPTION_SEND_TIMEOUT;
    case NetOption::SecurityFlags:
        return INTERNET_OPTION_SECURITY_FLAGS;
    }
    return INTERNET_OPTION_CONNECT_TIMEOUT;
}

// WinInet keeps a failure's code in the calling thread's error code: it is
// read right after the call, on the same thread.
Result<NetHandle> handleOf(HINTERNET handle) {
    if (!handle) return lastFailure();
    return fromHandle(handle);
}

Status internetStatusOf(BOOL ok) {
    if (!ok) return lastFailure();
    return succeeded();
}

} // namespace

Result<NetHandle> Win32Internet::open(const std::string& agent) {
    return handleOf(
        InternetOpenA(orNull(agent), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
}

Result<NetHandle> Win32Internet::connect(NetHandle session, const std::string& host,
                                         std::uint16_t port, const std::string& user,
                                         const std::string& password) {
    return handleOf(InternetConnectA(toHandle(session), host.c_str(), port, orNull(user),
                                     orNull(password), INTERNET_SERVICE_HTTP, 0, 0));
}

Result<NetHandle> Win32Internet::openRequest(NetHandle connection,
                                             const HttpRequestParams& params) {
    // The accept types go in as a NULL-terminated array of texts.
    std::vector<const char*> accept;
    for (const std::string& type : params.acceptTypes)
        accept.push_back(type.c_str());
    accept.push_back(nullptr);
    // With no accept types, the call gets NULL instead of an array that holds only the terminator.
    return handleOf(
        HttpOpenRequestA(toHandle(connection), params.verb.c_str(), params.object.c_str(),
                         orNull(params.version), orNull(params.referrer),
                         params.acceptTypes.empty() ? nullptr : accept.data(), params.flags, 0));
}

Status Win32Internet::sendRequest(NetHandle request, const std::string& headers,
                                  const std::string& body) {
    // The lengths travel as DWORDs, so a longer text is refused rather than cut short.
    if (headers.size() > ULONG_MAX || body.size() > ULONG_MAX)
        return Failure{ERROR_INVALID_PARAMETER};
    // The call takes the body as a writable pointer but only reads it.
    void* optional = body.empty() ? nullptr : const_cast<char*>(body.data());
    return internetStatusOf(HttpSendRequestA(toHandle(request), orNull(headers),
                                             static_cast<DWORD>(headers.size()), optional,
                                             static_cast<DWORD>(body.size())));
}

Result<std::string> Win32Internet::queryInfo(NetHandle request, HttpInfo what) {
    // Starts with 256 bytes; on a short buffer it retries with the reported need plus one, for at
    // most four rounds and 1 MiB. A 900-byte header block fails once, then fits in 901.
    DWORD size = 256;
    for (int round = 0; round < 4; ++round) {
        std::string text(size, '\0');
        DWORD length = size;
        DWORD index = 0;
        if (HttpQueryInfoA(toHandle(request), queryFlag(what), text.data(), &length, &index)) {
            // The min keeps the resize within the buffer that was filled.
            text.resize(std::min<DWORD>(length, size));
            return text;
        }
        // On a short buffer the length says the bytes it needs.
        const DWORD error = GetLastError();
        // Any other error ends the query, and so does a reported need that is no larger than the
        // buffer or above 1 MiB.
        if (error != ERROR_INSUFFICIENT_BUFFER || length <= size || length > 1u << 20)
            return Failure{error};
        size = length + 1;
    }
    return Failure{ERROR_INSUFFICIENT_BUFFER};
}

Result<std::size_t> Win32Internet::read(NetHandle request, char* buffer, std::size_t count) {
    // One call reads at most 16 MiB so that the count fits a DWORD, so the caller may get fewer
    // bytes than it asked for and must loop. Success with 0 bytes marks the end of the data.
    const DWORD slice = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 24));
    DWORD got = 0;
    if (!InternetReadFile(toHandle(request), buffer, slice, &got)) return lastFailure();
    return static_cast<std::size_t>(got);
}

Status Win32Internet::setFilePointer(NetHandle request, std::uint64_t offset) {
    // The distance is a LONG; the high part is reserved.
    if (offset > static_cast<std::uint64_t>(LONG_MAX)) return Failure{ERROR_INVALID_PARAMETER};
    // Cleared so that INVALID_SET_FILE_POINTER counts as a failure only when the call also set an
    // error code.
    SetLastError(ERROR_SUCCESS);
    const DWORD position = InternetSetFilePointer(toHandle(request), static_cast<LONG>(offset),
                                                  nullptr, FILE_BEGIN, 0);
    if (position == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS)
        return lastFailure();
    return succeeded();
}

Result<UrlParts> Win32Internet::crackUrl(const std::string& url) {
    if (url.size() > ULONG_MAX) return Failure{ERROR_INVALID_PARAMETER};
    // Non-zero lengths with no buffers: the parts come back as pointers into `url`.
    URL_COMPONENTSA parts{};
    parts.dwStructSize = sizeof(parts);
    parts.dwSchemeLength = 1;
    parts.dwHostNameLength = 1;
    parts.dwUserNameLength = 1;
    parts.dwPasswordLength = 1;
    parts.dwUrlPathLength = 1;
    parts.dwExtraInfoLength = 1;
    if (!InternetCrackUrlA(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts))
        return lastFailure();
    // A part the URL lacks comes back as NULL and becomes an empty text.
    auto piece = [](const char* text, DWORD length) {
        return text ? std::string(text, length) : std::string();
    };
    UrlParts result;
    result.scheme = piece(parts.lpszScheme, parts.dwSchemeLength);
    result.host = piece(parts.lpszHostName, parts.dwHostNameLength);
    result.port = parts.nPort;
    result.user = piece(parts.lpszUserName, parts.dwUserNameLength);
    result.password = piece(parts.lpszPassword, parts.dwPasswordLength);
    result.path = piece(parts.lpszUrlPath, parts.dwUrlPathLength);
    result.path.append(piece(parts.lpszExtraInfo, parts.dwExtraInfoLength));
    if (result.path.empty()) result.path.push_back('/');
    return result;
}

Result<std::uint32_t> Win32Internet::queryOption(NetHandle handle, NetOption option) {
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (!InternetQueryOptionA(toHandle(handle), optionCode(option), &value, &size))
        return lastFailure();
    // The option is read as a single DWORD, which suits the timeout and security-flag options that
    // optionCode maps.
    return std::uint32_t{value};
}

Status Win32Internet::setOption(NetHandle handle, NetOption option, std::uint32_t value) {
    DWORD v = value;
    return internetStatusOf(
        InternetSetOptionA(toHandle(handle), optionCode(option), &v, sizeof(v)));
}

Status Win32Internet::close(NetHandle handle) {
    return internetStatusOf(InternetCloseHandle(toHandle(handle)));
}

std::string Win32Internet::errorText(std::uint32_t code) {
    // The internet errors' texts live in wininet.dll, the others in the system.
    DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    HMODULE wininet = GetModuleHandleA("wininet.dll");
    // Codes in WinInet's own range use its message table when wininet.dll is loaded. For any other
    // code the system table is used, and the module argument is ignored.
    if (wininet && code >= INTERNET_ERROR_BASE && code <= INTERNET_ERROR_LAST)
        flags = FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS;
    char text[1024] = {};
    const DWORD length = FormatMessageA(flags, wininet, code, 0, text, sizeof text, nullptr);
    // A failed FormatMessageA answers 0 and leaves the message empty. The trailing CR and LF that
    // the message tables end with are dropped.
    std::string message(text, std::min<DWORD>(length, sizeof text));
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    return message;
}

} // namespace vq
