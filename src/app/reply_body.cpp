/*
 * Turns a raw HTTP reply body into text: a body starting with the fixed 8-byte gzip header is
 * inflated with zlib in 16 KiB chunks, and any other body is copied as it is. The raw size is
 * checked first and the inflated size at every chunk, both against the same limit. On any failure
 * ok stays false, text is empty and error holds the reason.
 */
#include "app/reply_body.h"

#include <zlib.h>

#include <algorithm>

namespace vq {

bool StartsWithGzipHeader(std::string_view body) {
    static constexpr std::string_view Header("\x1f\x8b\x08\x00\x00\x00\x00\x00", 8);
    // A body shorter than 8 bytes compares unequal and is taken as plain text.
    return body.substr(0, Header.size()) == Header;
}

ReplyBody DecodeReplyBody(std::string_view body, std::size_t limit) {
    ReplyBody reply;
    // A body of exactly `limit` bytes is still accepted.
    if (body.size() > limit) {
        reply.error = "reply too large";
        return reply;
    }
    if (!StartsWithGzipHeader(body)) {
        reply.ok = true;
        reply.text.assign(body);
        return reply;
    }
    z_stream stream{};
    // 16 + the largest window: a gzip wrapper, not a bare zlib one.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        reply.error = "gzip: cannot start";
        return reply;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(body.size());
    char chunk[16384];
    int code = Z_OK;
    // Each round either consumes input or produces output, or inflate reports
    // an error; the output bound ends a bomb.
    while (code == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        code = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = sizeof chunk - stream.avail_out;
        // Checked before appending, so text never grows past the limit, even for one chunk.
        if (reply.text.size() + produced > limit) {
            inflateEnd(&stream);
            reply.text.clear();
            reply.error = "gzip: reply too large";
            return reply;
        }
        reply.text.append(chunk, produced);
        // Z_BUF_ERROR with no output means the input ran out before the stream ended; with output
        // it only means the chunk was full, and the loop goes on.
        if (code == Z_BUF_ERROR && produced == 0) break; // truncated input
        if (code == Z_BUF_ERROR) code = Z_OK;
    }
    inflateEnd(&stream);
    // Only Z_STREAM_END counts as success; bytes after the first gzip member are not read.
    if (code != Z_STREAM_END) {
        reply.text.clear();
        reply.error = "gzip: damaged or short data";
        return reply;
    }
    reply.ok = true;
    return reply;
}

} // namespace vq
