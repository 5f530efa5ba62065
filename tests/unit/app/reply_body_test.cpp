#include "app/reply_body.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

using namespace vq;

namespace {

// Gzip as zlib writes it (time stamp 0, so the header the reply test expects).
std::string gzipOf(const std::string& data) {
    z_stream s{};
    EXPECT_EQ(deflateInit2(&s, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&s, data.size()) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

} // namespace

TEST(ReplyBody, GzipIsInflatedAndPlainTextKept) {
    // Made by another gzip writer than the one under test.
    const std::string fromElsewhere(
        "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x0b\x4b\xcd\x29\xcc\x2f\x4a\x54\x08\x28\xca\xe7"
        "\xe5\xca\xcf\xe6\xe5\x02\x00\x9e\xba\xc1\x4d\x11\x00\x00\x00",
        37);
    const ReplyBody inflated = DecodeReplyBody(fromElsewhere);
    ASSERT_TRUE(inflated.ok) << inflated.error;
    EXPECT_EQ(inflated.text, "Velqora Pro\r\nok\r\n");

    const ReplyBody plain = DecodeReplyBody("<html>thanks</html>");
    ASSERT_TRUE(plain.ok);
    EXPECT_EQ(plain.text, "<html>thanks</html>");
    // A gzip stream with a time stamp is not taken for gzip: the header must match whole.
    std::string stamped = fromElsewhere;
    stamped[4] = '\x01';
    EXPECT_EQ(DecodeReplyBody(stamped).text, stamped);
}

TEST(ReplyBody, DamagedShortOrOversizedGzipFails) {
    const std::string text(100000, 'x');
    const std::string gz = gzipOf(text);
    ASSERT_TRUE(StartsWithGzipHeader(gz));
    EXPECT_EQ(DecodeReplyBody(gz).text, text);

    const ReplyBody cut = DecodeReplyBody(gz.substr(0, gz.size() / 2));
    EXPECT_FALSE(cut.ok);
    EXPECT_TRUE(cut.text.empty());

    std::string damaged = gz;
    damaged[12] = static_cast<char>(damaged[12] ^ 0x55);
    EXPECT_FALSE(DecodeReplyBody(damaged).ok);

    // A bomb: 64 MB of zeros in a few kilobytes stops at the bound.
    const std::string bomb = gzipOf(std::string(64u << 20, '\0'));
    ASSERT_LT(bomb.size(), 100000u);
    const ReplyBody burst = DecodeReplyBody(bomb, 1u << 20);
    EXPECT_FALSE(burst.ok);
    EXPECT_EQ(burst.error, "gzip: reply too large");
    EXPECT_TRUE(burst.text.empty());

    EXPECT_FALSE(DecodeReplyBody(std::string(2000, 'a'), 1000).ok);
}
