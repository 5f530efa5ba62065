/*
 * Answers every internet call with a failure, so nothing leaves the machine. Opening a session and
 * cracking a URL fail with NetError::CannotConnect, as an unreachable server does. Because open
 * never hands out a handle, each call that takes one fails with InvalidHandle. errorText gives its
 * own texts for the internet codes and passes every other code to windowsErrorText.
 */
#include "platform/offline/offline_internet.h"

#include "platform/offline/offline_error_text.h"

namespace vq {

namespace {

// Shared by the stubs below, so each one of them returns one of just these two failures.
constexpr Failure Offline{NetError::CannotConnect};
constexpr Failure NoHandle{WinError::InvalidHandle};

} // namespace

Result<NetHandle> OfflineInternet::open(const std::string&) {
    return Offline;
}

Result<NetHandle> OfflineInternet::connect(NetHandle, const std::string&, std::uint16_t,
                                           const std::string&, const std::string&) {
    return NoHandle;
}

Result<NetHandle> OfflineInternet::openRequest(NetHandle, const HttpRequestParams&) {
    return NoHandle;
}

Status OfflineInternet::sendRequest(NetHandle, const std::string&, const std::string&) {
    return NoHandle;
}

Result<std::string> OfflineInternet::queryInfo(NetHandle, HttpInfo) {
    return NoHandle;
}

Result<std::size_t> OfflineInternet::read(NetHandle, char*, std::size_t) {
    return NoHandle;
}

Status OfflineInternet::setFilePointer(NetHandle, std::uint64_t) {
    return NoHandle;
}

Result<UrlParts> OfflineInternet::crackUrl(const std::string&) {
    return Offline;
}

Result<std::uint32_t> OfflineInternet::queryOption(NetHandle, NetOption) {
    return NoHandle;
}

Status OfflineInternet::setOption(NetHandle, NetOption, std::uint32_t) {
    return NoHandle;
}

Status OfflineInternet::close(NetHandle) {
    return NoHandle;
}

// The stubs' own InvalidHandle is no NetError case listed here, so its text comes from the default
// branch.
std::string OfflineInternet::errorText(std::uint32_t code) {
    switch (code) {
    case NetError::Timeout:
        return "The operation timed out";
    case NetError::InvalidUrl:
        return "The URL is invalid";
    case NetError::NameNotResolved:
        return "The server name or address could not be resolved";
    case NetError::OperationCancelled:
        return "The operation was canceled, most likely because the handle on which the request "
               "was operating was closed before the operation completed";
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
    default:
        // Any code not matched above, including system codes, is described by the system's text.
        return windowsErrorText(code);
    }
}

} // namespace vq
