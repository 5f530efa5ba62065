// An HTTP reply body through the gzip layer: the bytes as they arrive, and
// the same bytes gzip-compressed, which must come back whole.

#include "app/reply_body.h"
#include "fuzz_check.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// One MiB (1,048,576 bytes) is the cap handed to DecodeReplyBody, and the ok branch checks that no
// decoded text exceeds it.
constexpr std::size_t Limit = 1u << 20;

// Window bits of 16 + MAX_WBITS make zlib write a gzip header and trailer instead of a zlib
// wrapper, at level 1.
std::string gzipOf(std::string_view data) {
    z_stream s{};
    FUZZ_CHECK(deflateInit2(&s, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK);
    // deflateBound plus 32 spare bytes lets one Z_FINISH call hold the whole stream, which the
    // Z_STREAM_END check relies on.
    std::string out(deflateBound(&s, data.size()) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    FUZZ_CHECK(deflate(&s, Z_FINISH) == Z_STREAM_END);
    // Trims the buffer to the bytes deflate actually produced.
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const vq::ReplyBody reply = vq::DecodeReplyBody(input, Limit);
    // A body without a gzip header must pass through unchanged; with one, it is either decoded
    // with no error or refused with empty text and a message.
    if (!vq::StartsWithGzipHeader(input)) {
        FUZZ_CHECK(reply.ok && reply.text == input);
    } else if (reply.ok) {
        FUZZ_CHECK(reply.text.size() <= Limit && reply.error.empty());
    } else {
        FUZZ_CHECK(reply.text.empty() && !reply.error.empty());
    }

    // Decoding must restore the original bytes exactly.
    const vq::ReplyBody round = vq::DecodeReplyBody(gzipOf(input), Limit);
    FUZZ_CHECK(round.ok && round.text == input);
    return 0;
}
