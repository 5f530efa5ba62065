/*
 * Checks the bzip2 wrapper used for database files. Compressing and then decompressing must give
 * back the exact text at sizes around the reader's chunk edges, for input with little repetition,
 * and for several streams laid end to end. StartsAsBzip2Stream must accept only the header form.
 * Bzip2Decompress must refuse damaged, cut, padded or oversized input and name the problem, and a
 * cap passed by the caller is itself allowed.
 */
#include "engine/database_bzip2.h"

#include <gtest/gtest.h>

#include <string>

namespace vq {
namespace {

// Builds repeatable database-like lines from a fixed seed and cuts them to exactly size bytes, so
// a size such as 65536 lands on a chunk edge rather than on a line end.
std::string sample(std::size_t size) {
    std::string text;
    std::uint32_t seed = 1;
    while (text.size() < size) {
        seed = seed * 1103515245u + 12345u;
        text += "[Trojan." + std::to_string(seed % 977) + "]:file" + std::to_string(seed % 31) +
                ".exe\r\n";
    }
    text.resize(size);
    return text;
}

TEST(DatabaseBzip2, RoundTripsAcrossChunkSizes) {
    // Sizes around the 65536-byte chunks of the reader.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65535}, std::size_t{65536},
                             std::size_t{65537}, std::size_t{300000}}) {
        SCOPED_TRACE(size);
        const std::string text = sample(size);
        const auto packed = Bzip2Compress(text);
        ASSERT_TRUE(packed);
        EXPECT_TRUE(packed->starts_with("BZh"));
        const auto unpacked = Bzip2Decompress(*packed);
        ASSERT_TRUE(unpacked);
        EXPECT_EQ(*unpacked, text);
    }
}

TEST(DatabaseBzip2, IncompressibleDataExpandsPastAChunk) {
    std::string noise;
    std::uint32_t seed = 99;
    // The top byte of each step gives data with little repetition, so packing it is expected to
    // grow it, and the result must still decode whole.
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        noise += static_cast<char>(seed >> 24);
    }
    const auto packed = Bzip2Compress(noise);
    ASSERT_TRUE(packed);
    EXPECT_EQ(Bzip2Decompress(*packed), noise);
}

TEST(DatabaseBzip2, DecodesEveryStreamOfAFile) {
    // Parallel compressors cut the text into pieces and write one stream each.
    const std::string first = sample(70000), second = sample(30000), third = "tail\r\n";
    // The empty text still compresses to a stream of its own, and that stream must add nothing
    // between the second and third pieces.
    const std::string streams =
        *Bzip2Compress(first) + *Bzip2Compress(second) + *Bzip2Compress("") + *Bzip2Compress(third);
    EXPECT_EQ(Bzip2Decompress(streams), first + second + third);
}

TEST(DatabaseBzip2, KnowsAStreamByItsHeader) {
    const struct {
        std::string data;
        bool stream;
    } cases[] = {
        {"BZh1", true},  {"BZh9rest", true},    {"BZh0", false}, {"BZh", false},  {"bzh9", false},
        {"BZH9", false}, {"12.03.2014", false}, {"", false},     {"BZhA", false},
    };
    // A header is the three case-sensitive letters followed by a block-size digit from 1 to 9, so
    // "BZh0", "BZhA" and the bare three letters are refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(StartsAsBzip2Stream(c.data), c.stream);
    }
}

TEST(DatabaseBzip2, NamesWhyDataIsRefused) {
    const std::string text = sample(100000);
    const std::string packed = *Bzip2Compress(text);
    std::string damaged = packed;
    // XOR with 0x55 flips four bits of one byte in the middle of the stream.
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x55);
    const struct {
        const char* name;
        std::string data;
        std::size_t cap;
        std::string problem;
    } cases[] = {
        {"plain text", "12.03.2014\r\n_end\r\n", 1000000, "the data is not compressed"},
        {"damaged", damaged, 1000000, "the compressed data is damaged"},
        {"truncated", packed.substr(0, packed.size() / 2), 1000000,
         "the compressed data is cut short"},
        {"bytes after the stream", packed + "\r\n", 1000000,
         "bytes that are not compressed data follow the last stream"},
        {"a second stream cut short", packed + packed.substr(0, 40), 1000000,
         "the compressed data is cut short"},
        {"over the cap", packed, 99999,
         "the decompressed data is larger than the database size limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string problem;
        // The 99999 cap sits one byte under the 100000-byte text, while the call below with
        // exactly 100000 succeeds, so the limit is inclusive.
        EXPECT_FALSE(Bzip2Decompress(c.data, &problem, c.cap));
        EXPECT_EQ(problem, c.problem);
    }
    // The cap itself is allowed.
    EXPECT_EQ(Bzip2Decompress(packed, nullptr, 100000), text);
}

TEST(DatabaseBzip2, RefusesWhatIsNotOneWholeStream) {
    const std::string packed = *Bzip2Compress(sample(100000));
    std::string damaged = packed;
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x55);
    const struct {
        const char* name;
        std::string data;
    } cases[] = {
        {"empty", ""},
        {"plain text", "Velqora database\r\n[x]:a.exe\r\n_end\r\n"},
        {"magic only", "BZh9"},
        {"truncated", packed.substr(0, packed.size() / 2)},
        {"last byte missing", packed.substr(0, packed.size() - 1)},
        {"damaged", damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With no problem pointer and no cap argument each case still gives an empty result,
        // including empty input, even though compressing an empty text yields a stream.
        EXPECT_FALSE(Bzip2Decompress(c.data));
    }
}

} // namespace
} // namespace vq
