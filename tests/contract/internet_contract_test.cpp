// What every Internet implementation shares without a server: URLs cracked
// into their parts, handles opened and closed, options kept.

#include "contract/contract_test.h"

namespace vq::contract {
namespace {

class InternetContract : public ContractTest {
  protected:
    Internet& net() { return machine().internet(); }
};

TEST_F(InternetContract, UrlsAreCrackedIntoTheirParts) {
    if (!backend().hasInternet()) GTEST_SKIP() << backend().name() << " has no internet";
    auto full = net().crackUrl("http://user:secret@Updates.Example.com:8080/db/list.txt?v=4&x=1");
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(full->scheme, "http");
    EXPECT_EQ(full->host, "Updates.Example.com");
    EXPECT_EQ(full->port, 8080);
    EXPECT_EQ(full->path, "/db/list.txt?v=4&x=1");
    EXPECT_EQ(full->user, "user");
    EXPECT_EQ(full->password, "secret");

    auto bare = net().crackUrl("http://example.com");
    ASSERT_TRUE(bare.ok());
    EXPECT_EQ(bare->host, "example.com");
    EXPECT_EQ(bare->port, 80);
    EXPECT_EQ(bare->path, "/");
    EXPECT_EQ(bare->user, "");

    auto secure = net().crackUrl("https://example.com/a");
    ASSERT_TRUE(secure.ok());
    EXPECT_EQ(secure->port, 443);

    auto query = net().crackUrl("HTTP://Host?q=1");
    ASSERT_TRUE(query.ok());
    EXPECT_EQ(query->scheme, "HTTP");
    EXPECT_EQ(query->host, "Host");
    EXPECT_EQ(query->port, 80);
    EXPECT_EQ(query->path, "?q=1");

    auto ftp = net().crackUrl("ftp://files.example.com/pub/x.zip");
    ASSERT_TRUE(ftp.ok());
    EXPECT_EQ(ftp->port, 21);
    EXPECT_EQ(ftp->path, "/pub/x.zip");

    auto broken = net().crackUrl("no url at all");
    EXPECT_FALSE(broken.ok());
    EXPECT_NE(broken.error(), 0u);
}

TEST_F(InternetContract, HandlesOpenAndOptionsStick) {
    if (!backend().hasInternet()) GTEST_SKIP() << backend().name() << " has no internet";
    auto opened = net().open("Velqora contract");
    ASSERT_TRUE(opened);
    const NetHandle session = *opened;
    EXPECT_NE(session, 0u);
    auto connected = net().connect(session, "127.0.0.1", 9, "", "");
    ASSERT_TRUE(connected);
    const NetHandle connection = *connected;
    auto timeout = net().queryOption(session, NetOption::ConnectTimeout);
    ASSERT_TRUE(timeout.ok());
    EXPECT_GT(*timeout, 0u);
    ASSERT_TRUE(net().setOption(connection, NetOption::ReceiveTimeout, 12345));
    EXPECT_EQ(net().queryOption(connection, NetOption::ReceiveTimeout), std::uint32_t{12345});
    auto request = net().openRequest(connection, "GET", "/x", true);
    ASSERT_TRUE(request);
    EXPECT_NE(*request, 0u);
    EXPECT_TRUE(net().close(*request));
    EXPECT_TRUE(net().close(connection));
    EXPECT_TRUE(net().close(session));
}

} // namespace
} // namespace vq::contract
