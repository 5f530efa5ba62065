/*
 * Turns the short openRequest form into HttpRequestParams and forwards it to the full virtual
 * call.
 */
#include "platform/internet.h"

namespace vq {

Result<NetHandle> Internet::openRequest(NetHandle connection, const std::string& verb,
                                        const std::string& object, bool reload) {
    HttpRequestParams params;
    params.verb = verb;
    params.object = object;
    // Without reload the flags are 0, replacing the struct's Reload default.
    params.flags = reload ? NetFlag::Reload | NetFlag::NoCacheWrite : 0;
    return openRequest(connection, params);
}

} // namespace vq
