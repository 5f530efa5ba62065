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

void fail(std::string* problem, const char* text) {
    if (problem) *problem = text;
}

// Decompresses the stream at the start of `data` onto `result`. The bytes
// it took, or nothing (with `problem` set) when it is damaged, cut short or
// `result` would pass `maxSize`.
std::optional<std::size_t> decompressOneStream(std::string_view data, std::string& result,
                                               std::size_t maxSize, std::string* problem) {
    bz_stream stream{};
    if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) {
        fail(problem, "the decompressor could not start");
        return std::nullopt;
    }
    std::size_t used = result.size();
    std::size_t consumed = 0;
    std::optional<std::size_t> taken;
    // Each round either consumes input or fills a chunk, and the output is
    // capped, so the loop ends.
    for (;;) {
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
        if (used > maxSize) {
            fail(problem, "the decompressed data is larger than the database size limit");
            break;
        }
        if (rc == BZ_STREAM_END) {
            taken = consumed;
            break;
        }
        if (rc != BZ_OK) {
            fail(problem, "the compressed data is damaged");
            break;
        }
        if (produced == 0 && inBefore == stream.avail_in) {
            fail(problem, "the compressed data is cut short");
            break;
        }
    }
    BZ2_bzDecompressEnd(&stream);
    result.resize(std::min(used, result.size()));
    return taken;
}

} // namespace

bool StartsAsBzip2Stream(std::string_view data) {
    return data.size() >= 4 && data.starts_with("BZh") && data[3] >= '1' && data[3] <= '9';
}

std::optional<std::string> Bzip2Decompress(std::string_view data, std::string* problem,
                                           std::size_t maxSize) {
    if (!StartsAsBzip2Stream(data)) {
        fail(problem, "the data is not compressed");
        return std::nullopt;
    }
    // Text compresses about eight to one; starting near the final size saves
    // most of the copies while the buffer grows.
    std::string result;
    result.reserve(std::min(maxSize, data.size() * 8) + ChunkSize);
    // Every stream takes at least its 4-byte header, so the loop ends.
    while (!data.empty()) {
        if (!StartsAsBzip2Stream(data)) {
            fail(problem, "bytes that are not compressed data follow the last stream");
            return std::nullopt;
        }
        const auto taken = decompressOneStream(data, result, maxSize, problem);
        if (!taken) return std::nullopt;
        data.remove_prefix(*taken);
    }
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
