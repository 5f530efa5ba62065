#include "engine/database_bzip2.h"

#include <bzlib.h>

#include <algorithm>

namespace vq {

namespace {

constexpr std::size_t ChunkSize = 65536;

// The library counts in unsigned int; feed it at most this much at once.
constexpr std::size_t MaxFeed = std::size_t{1} << 30;

unsigned int feedSize(std::size_t left) {
    return static_cast<unsigned int>(std::min(left, MaxFeed));
}

} // namespace

std::optional<std::string> Bzip2Decompress(std::string_view data) {
    if (data.empty()) return std::nullopt;
    bz_stream stream{};
    if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) return std::nullopt;

    // Text compresses about eight to one; starting near the final size saves
    // most of the copies while the buffer grows.
    std::string result;
    result.reserve(std::min(MaxDecompressedDatabaseSize, data.size() * 8 + ChunkSize));
    std::size_t used = 0;
    std::size_t consumed = 0;
    bool ended = false;
    bool failed = false;
    // Each round either consumes input or fills a chunk, and the output is
    // capped, so the loop ends.
    while (!ended && !failed) {
        result.resize(used + ChunkSize);
        const std::size_t left = data.size() - consumed;
        stream.next_in = const_cast<char*>(data.data() + consumed);
        stream.avail_in = feedSize(left);
        stream.next_out = result.data() + used;
        stream.avail_out = static_cast<unsigned int>(ChunkSize);
        const unsigned int inBefore = stream.avail_in;
        const int rc = BZ2_bzDecompress(&stream);
        consumed += inBefore - stream.avail_in;
        const std::size_t produced = ChunkSize - stream.avail_out;
        used += produced;
        if (rc == BZ_STREAM_END) {
            ended = true;
        } else if (rc != BZ_OK || used > MaxDecompressedDatabaseSize) {
            failed = true;
        } else if (produced == 0 && inBefore == stream.avail_in) {
            failed = true; // input exhausted before the end of the stream
        }
    }
    BZ2_bzDecompressEnd(&stream);
    if (failed) return std::nullopt;
    result.resize(used);
    return result;
}

std::optional<std::string> Bzip2Compress(std::string_view data) {
    bz_stream stream{};
    if (BZ2_bzCompressInit(&stream, 9, 0, 0) != BZ_OK) return std::nullopt;

    std::string result;
    std::string chunk(ChunkSize, '\0');
    std::size_t consumed = 0;
    bool ok = false;
    for (;;) {
        const std::size_t left = data.size() - consumed;
        stream.next_in = const_cast<char*>(data.data() + consumed);
        stream.avail_in = feedSize(left);
        stream.next_out = chunk.data();
        stream.avail_out = static_cast<unsigned int>(chunk.size());
        const unsigned int inBefore = stream.avail_in;
        const bool last = left <= MaxFeed;
        const int rc = BZ2_bzCompress(&stream, last ? BZ_FINISH : BZ_RUN);
        consumed += inBefore - stream.avail_in;
        result.append(chunk.data(), chunk.size() - stream.avail_out);
        if (rc == BZ_STREAM_END) {
            ok = true;
            break;
        }
        if (rc != BZ_RUN_OK && rc != BZ_FINISH_OK) break;
    }
    BZ2_bzCompressEnd(&stream);
    if (!ok) return std::nullopt;
    return result;
}

} // namespace vq
