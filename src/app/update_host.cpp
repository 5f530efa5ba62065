/*
 * Checks configured text as host or host:port and uses it over the built-in default only when it
 * passes.
 */
#include "app/update_host.h"

#include "base/ansi_text.h"
#include "platform/system_info.h"

namespace vq {

namespace {

bool isHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

} // namespace

std::string UpdateServerFromText(std::string_view text) {
    const std::string server = trim(text);
    const std::size_t colon = server.find(':');
    const std::string_view host = std::string_view(server).substr(0, colon);
    if (host.empty() || host.size() > 253) return {};
    for (char c : host) {
        if (!isHostChar(c)) return {};
    }
    if (colon == std::string::npos) return server;
    const std::string_view port = std::string_view(server).substr(colon + 1);
    // Five digits at most keeps value small before the 1 to 65535 check; "a:1:2" fails because of
    // its second colon.
    if (port.empty() || port.size() > 5) return {};
    long value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return {};
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return {};
    return server;
}

std::string ReadUpdateServer(SystemInfo& system) {
    const Result<std::string> set = system.environmentVariable(UpdateServerVariable);
    if (!set) return DefaultUpdateServer;
    std::string server = UpdateServerFromText(*set);
    return server.empty() ? std::string(DefaultUpdateServer) : server;
}

} // namespace vq
