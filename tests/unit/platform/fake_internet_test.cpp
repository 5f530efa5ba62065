// Scripted HTTP: responses per host and object, sequences, failures at each
// stage, a read that breaks off, hooks, and the recorded requests.

#include "platform/fake/fake_internet.h"
#include "result_printer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace vq {
namespace {

class FakeInternetTest : public ::testing::Test {
  protected:
    // Opens, connects, sends; the request handle or the failing stage's error.
    Result<NetHandle> fetch(const std::string& host, const std::string& object,
                            const std::string& verb = "GET", const std::string& body = "") {
        // Each fetch opens a fresh session and stores it and its connection in the fixture,
        // overwriting the handles from any earlier call. A failure at any stage is returned with
        // that stage's error.
        auto s = net.open("agent/1.0");
        if (!s) return s;
        session = *s;
        auto c = net.connect(session, host, 80, "", "");
        if (!c) return c;
        connection = *c;
        auto request = net.openRequest(connection, verb, object, true);
        if (!request) return request;
        if (Status sent = net.sendRequest(*request, "X-Test: 1\r\n", body); !sent)
            return sent.failure();
        return request;
    }
    // A request that must get through.
    NetHandle fetched(const std::string& host, const std::string& object,
                      const std::string& verb = "GET", const std::string& body = "") {
        auto request = fetch(host, object, verb, body);
        // Records a test failure when the request does not get through, and returns handle 0 in
        // that case.
        EXPECT_TRUE(request) << host << object << ": error " << request.error();
        return request.valueOr(0);
    }
    Result<std::string> readAll(NetHandle request, std::size_t chunk = 4096) {
        std::string out;
        std::vector<char> buffer(chunk);
        // Reads chunk by chunk until a zero-length read marks the end. The first failing read ends
        // the loop with its error.
        for (;;) {
            auto n = net.read(request, buffer.data(), buffer.size());
            if (!n) return n.failure();
            if (*n == 0) return out;
            out.append(buffer.data(), *n);
        }
    }

    FakeInternet net;
    // Both stay 0 until a fetch gets past open or connect respectively.
    NetHandle session = 0;
    NetHandle connection = 0;
};

TEST_F(FakeInternetTest, AScriptedResponseIsServed) {
    FakeResponse r;
    r.body = "file list";
    r.contentType = "text/plain";
    r.headers = {{"Last-Modified", "Tue, 15 Jun 2010 12:00:00 GMT"}};
    net.respond("updates.example.com", "/list.txt", r);
    // The host match ignores case. The status is 200, and Content-Length comes from the
    // 9-character body.
    NetHandle request = fetched("Updates.Example.com", "/list.txt");
    ASSERT_NE(request, 0u);
    EXPECT_EQ(net.queryInfo(request, HttpInfo::StatusCode), "200");
    EXPECT_EQ(net.queryInfo(request, HttpInfo::ContentLength), "9");
    EXPECT_EQ(net.queryInfo(request, HttpInfo::ContentType), "text/plain");
    EXPECT_EQ(net.queryInfo(request, HttpInfo::ContentEncoding).error(), NetError::HeaderNotFound);
    // The raw headers give the status line, then length, type and the extra headers, and end with
    // a blank line.
    EXPECT_EQ(net.queryInfo(request, HttpInfo::RawHeaders),
              "HTTP/1.1 200 OK\r\nContent-Length: 9\r\nContent-Type: text/plain\r\n"
              "Last-Modified: Tue, 15 Jun 2010 12:00:00 GMT\r\n\r\n");
    EXPECT_EQ(readAll(request), "file list");
    // Closing the session also closes the connection and request under it, so no handles stay open
    // and a second close gives InvalidHandle.
    EXPECT_TRUE(net.close(session));
    EXPECT_EQ(net.openHandles(), 0);
    EXPECT_EQ(net.close(session).error(), WinError::InvalidHandle);
}

TEST_F(FakeInternetTest, RequestsAreRecorded) {
    net.respond("host", "/upload.php", FakeResponse{}, "POST");
    // fetch always asks for reload and sends one test header, so both appear in the record.
    ASSERT_TRUE(fetch("host", "/upload.php", "POST", "--boundary\r\nlog\r\n"));
    auto requests = net.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].agent, "agent/1.0");
    EXPECT_EQ(requests[0].host, "host");
    EXPECT_EQ(requests[0].port, 80);
    EXPECT_EQ(requests[0].verb, "POST");
    EXPECT_EQ(requests[0].object, "/upload.php");
    EXPECT_TRUE(requests[0].reload);
    EXPECT_EQ(requests[0].headers, "X-Test: 1\r\n");
    EXPECT_EQ(requests[0].body, "--boundary\r\nlog\r\n");
}

TEST_F(FakeInternetTest, VerbSpecificResponsesComeFirst) {
    FakeResponse get;
    get.body = "get";
    FakeResponse post;
    post.body = "post";
    net.respond("h", "/x", get);
    // The verb match ignores case, and a verb-specific response wins over a general one even when
    // the general one was registered first.
    net.respond("h", "/x", post, "post");
    EXPECT_EQ(readAll(fetched("h", "/x", "POST")), "post");
    EXPECT_EQ(readAll(fetched("h", "/x", "GET")), "get");
}

TEST_F(FakeInternetTest, ASequenceServesOneResponsePerRequestAndKeepsTheLast) {
    FakeResponse busy;
    busy.status = 503;
    FakeResponse ok;
    ok.body = "ok";
    net.respond("h", "/x", busy);
    // A second response for the same host and object forms a sequence. The 503 is served once,
    // then the 200 repeats for every later request.
    net.respond("h", "/x", ok);
    EXPECT_EQ(net.queryInfo(fetched("h", "/x"), HttpInfo::StatusCode), "503");
    EXPECT_EQ(net.queryInfo(fetched("h", "/x"), HttpInfo::StatusCode), "200");
    EXPECT_EQ(net.queryInfo(fetched("h", "/x"), HttpInfo::StatusCode), "200");
}

TEST_F(FakeInternetTest, UnknownHostsDoNotResolveAndUnknownObjectsAre404) {
    // An unscripted host fails with NameNotResolved, and that code has nonempty error text.
    EXPECT_EQ(fetch("nowhere", "/x").error(), NetError::NameNotResolved);
    EXPECT_FALSE(net.errorText(NetError::NameNotResolved).empty());
    // respondUrl makes the host known even though fetch connects on port 80. An object with no
    // script answers 404 rather than failing.
    net.respondUrl("http://known:8080/a", FakeResponse{});
    NetHandle request = fetched("known", "/b");
    EXPECT_EQ(net.queryInfo(request, HttpInfo::StatusCode), "404");
}

TEST_F(FakeInternetTest, FailuresAtEachStage) {
    net.setOpenFails(true);
    EXPECT_EQ(net.open("a").error(), NetError::Timeout);
    net.setOpenFails(false);

    net.respond("h", "/x", FakeResponse{});
    // The connect failure also matches the host regardless of case, and false lifts it again.
    net.setConnectFails("H");
    EXPECT_EQ(fetch("h", "/x").error(), NetError::CannotConnect);
    net.setConnectFails("h", false);

    FakeResponse atOpen;
    atOpen.failAt = NetStage::OpenRequest;
    net.respond("h", "/open", atOpen);
    // A failure at openRequest with no error set reports InvalidUrl. A failure at read gives
    // ConnectionReset even though a body is scripted.
    EXPECT_EQ(fetch("h", "/open").error(), NetError::InvalidUrl);

    FakeResponse atSend;
    atSend.failAt = NetStage::Send;
    atSend.failError = NetError::Timeout;
    net.respond("h", "/send", atSend);
    EXPECT_EQ(fetch("h", "/send").error(), NetError::Timeout);

    FakeResponse atRead;
    atRead.failAt = NetStage::Read;
    atRead.body = "never";
    net.respond("h", "/read", atRead);
    NetHandle request = fetched("h", "/read");
    EXPECT_EQ(readAll(request).error(), NetError::ConnectionReset);
}

TEST_F(FakeInternetTest, AReadBreaksOffMidwayAndResumes) {
    FakeResponse r;
    r.body = std::string(1000, 'a') + std::string(1000, 'b');
    // The read breaks off after 1500 of the 2000 bytes, and no single read returns more than 300.
    r.failReadAfter = 1500;
    r.maxChunk = 300;
    net.respond("h", "/big", r);
    NetHandle request = fetched("h", "/big");
    std::string got;
    char buffer[4096];
    for (;;) {
        auto n = net.read(request, buffer, sizeof buffer);
        if (!n) break;
        ASSERT_LE(*n, 300u);
        got.append(buffer, *n);
    }
    EXPECT_EQ(got.size(), 1500u);
    // A second request resumes from where the first stopped.
    FakeResponse whole;
    whole.body = r.body;
    net.respond("h", "/big2", whole);
    NetHandle again = fetched("h", "/big2");
    // The second request skips the 1500 bytes already received. A position past the 2000-byte body
    // gives InvalidParameter.
    ASSERT_TRUE(net.setFilePointer(again, got.size()));
    EXPECT_EQ(got + *readAll(again), r.body);
    EXPECT_EQ(net.setFilePointer(again, 5000).error(), WinError::InvalidParameter);
}

TEST_F(FakeInternetTest, ContentLengthCanBeMissingOrWrong) {
    FakeResponse none;
    none.body = "abc";
    // Without sendContentLength the header is absent. A set contentLength is advertised as given,
    // while the body still reads as "abc".
    none.sendContentLength = false;
    net.respond("h", "/none", none);
    EXPECT_EQ(net.queryInfo(fetched("h", "/none"), HttpInfo::ContentLength).error(),
              NetError::HeaderNotFound);
    FakeResponse wrong;
    wrong.body = "abc";
    wrong.contentLength = 99;
    net.respond("h", "/wrong", wrong);
    NetHandle request = fetched("h", "/wrong");
    EXPECT_EQ(net.queryInfo(request, HttpInfo::ContentLength), "99");
    EXPECT_EQ(readAll(request), "abc");
}

TEST_F(FakeInternetTest, AReadHookCanHoldATransferWhileAnotherThreadCloses) {
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    FakeResponse r;
    r.body = "slow";
    // The hook spins inside the read until released. The main thread waits for it to enter, closes
    // the request, then releases it, and the pending read must report OperationCancelled.
    r.beforeRead = [&](std::uint64_t) {
        entered = true;
        while (!release)
            std::this_thread::yield();
    };
    net.respond("h", "/slow", r);
    NetHandle request = fetched("h", "/slow");
    Result<std::size_t> result = std::size_t{1};
    std::thread worker([&] {
        char buffer[16];
        result = net.read(request, buffer, sizeof buffer);
    });
    while (!entered)
        std::this_thread::yield();
    EXPECT_TRUE(net.close(request)); // the user aborts meanwhile
    release = true;
    worker.join();
    EXPECT_EQ(result.error(), NetError::OperationCancelled);
}

TEST_F(FakeInternetTest, ASendHookSeesTheRequest) {
    std::string seen;
    // The hook receives the recorded request, whose object keeps its query string.
    net.setSendHook([&](const RecordedRequest& r) { seen = r.verb + " " + r.object; });
    net.respond("h", "/x", FakeResponse{});
    EXPECT_TRUE(fetch("h", "/x?y=1", "HEAD"));
    EXPECT_EQ(seen, "HEAD /x?y=1");
}

TEST_F(FakeInternetTest, OptionsAreInheritedAndKept) {
    const NetHandle s = net.open("a").valueOr(0);
    const NetHandle c = net.connect(s, "h", 80, "", "").valueOr(0);
    // Until set on the connection itself, ConnectTimeout is read from its session, with 60000 as
    // the default. Setting it on the connection leaves the session's value alone, and closing the
    // session invalidates the connection.
    EXPECT_EQ(net.queryOption(c, NetOption::ConnectTimeout), std::uint32_t{60000});
    ASSERT_TRUE(net.setOption(s, NetOption::ConnectTimeout, 5000));
    EXPECT_EQ(net.queryOption(c, NetOption::ConnectTimeout), std::uint32_t{5000});
    ASSERT_TRUE(net.setOption(c, NetOption::ConnectTimeout, 7000));
    EXPECT_EQ(net.queryOption(c, NetOption::ConnectTimeout), std::uint32_t{7000});
    EXPECT_EQ(net.queryOption(s, NetOption::ConnectTimeout), std::uint32_t{5000});
    EXPECT_EQ(net.queryOption(c, NetOption::SecurityFlags), std::uint32_t{0});
    ASSERT_TRUE(net.close(s));
    EXPECT_EQ(net.queryOption(c, NetOption::ConnectTimeout).error(), WinError::InvalidHandle);
}

TEST_F(FakeInternetTest, TheFullRequestSpecIsRecorded) {
    net.respond("h", "/x", FakeResponse{});
    const NetHandle s = net.open("a").valueOr(0);
    const NetHandle c = net.connect(s, "h", 8080, "u", "p").valueOr(0);
    HttpRequestParams params;
    params.verb = "POST";
    params.object = "/x";
    params.version = "HTTP/1.1";
    params.referrer = "http://ref/";
    params.acceptTypes = {"*/*"};
    params.flags = NetFlag::Reload | NetFlag::Secure;
    // The params form of openRequest records every field, and the Reload flag also sets reload in
    // the record.
    const NetHandle r = net.openRequest(c, params).valueOr(0);
    ASSERT_TRUE(net.sendRequest(r, "", "body"));
    const RecordedRequest rec = net.requests().back();
    EXPECT_EQ(rec.port, 8080);
    EXPECT_EQ(rec.user, "u");
    EXPECT_EQ(rec.password, "p");
    EXPECT_EQ(rec.version, "HTTP/1.1");
    EXPECT_EQ(rec.referrer, "http://ref/");
    EXPECT_EQ(rec.acceptTypes, std::vector<std::string>{"*/*"});
    EXPECT_EQ(rec.flags, NetFlag::Reload | NetFlag::Secure);
    EXPECT_TRUE(rec.reload);
}

} // namespace
} // namespace vq
