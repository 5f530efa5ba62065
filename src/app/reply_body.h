#pragma once
// An HTTP reply body as the request component keeps it: a body that starts
// with a gzip header (1F 8B 08 00 00 00 00 00) is inflated, anything else is
// taken as it is. Both the raw body and the inflated text are bounded.

#include <cstddef>
#include <string>
#include <string_view>

namespace vq {

// The most a reply may hold, raw or inflated.
inline constexpr std::size_t ReplyBodyLimit = 16u << 20;

struct ReplyBody {
    bool ok = false;
    std::string text;  // the body, inflated when it was gzip
    std::string error; // why not, when !ok
};

bool StartsWithGzipHeader(std::string_view body);

// `limit` bounds the inflated size: a body that would grow past it fails
// instead of filling memory.
ReplyBody DecodeReplyBody(std::string_view body, std::size_t limit = ReplyBodyLimit);

} // namespace vq
