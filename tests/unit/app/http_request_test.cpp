/*
 * Exercises THttpRequest against the fake machine's internet, which records each request it is
 * sent and serves canned FakeResponses registered by host and object. Every test compares what was
 * sent (agent, timeouts, verb, version, flags, headers, body) byte for byte with what the request
 * parsed from the reply into ResponseLines and Cookies. The cases are a multipart log upload, gzip
 * inflation with URL escaping, each error text that Execute and ExecuteUrl return, and a
 * certificate retry. Errors come back as strings, and "" means success.
 */
#include "app/http_request.h"
#include "platform/fake/fake_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;

namespace {

class HttpRequestTest : public ::testing::Test {
  protected:
    HttpRequestTest() : request(machine.internet()) {}
    // Members are built in declaration order, so machine must stay above request, whose
    // constructor takes machine.internet(); swapping them would hand request an unconstructed
    // object.
    FakeMachine machine{FakeMachine::Layout::Empty};
    THttpRequest request;
};

} // namespace

TEST_F(HttpRequestTest, TheLogUploadPostsItsMultipartBodyByteForByte) {
    // The file holds CRLF line ends, so the body check below shows its bytes are Base64-encoded as
    // they are, not read as lines.
    machine.files().addFile("C:\\SendLog.txt", "Velqora log\r\nline two\r\n");
    FakeResponse reply;
    reply.body = "<html>thanks</html>\r\nsecond line";
    reply.headers = {{"Set-Cookie", "id=7; path=/"}};
    // The reply is registered for the POST verb at this host and object only.
    machine.internet().respond("upload.test", "/uploads.php", reply, "POST");

    // Multipart mode must be on before variables are added; without it AddMultipartVar returns
    // "request not in multipart mode", as the Failures test shows. It also switches RequestMethod
    // to POST.
    request.setMultipartPOST(true);
    EXPECT_EQ(request.RequestMethod(), "POST");
    EXPECT_EQ(request.AddMultipartVar("filename", "uploads/anna1234.txt"), "");
    // The file is read through machine.files() and becomes a variable whose value is the Base64
    // text seen in the body below.
    EXPECT_EQ(request.AddMultipartFile("file", machine.files(), "C:\\SendLog.txt"), "");
    int packets = 0;
    // OnPacketRead runs once for each packet read; this small reply arrives in one, so packets
    // ends at 1.
    request.OnPacketRead = [&](std::uint64_t) { ++packets; };
    // A URL without a scheme is accepted.
    EXPECT_EQ(request.ExecuteUrl("upload.test/uploads.php"), "");

    const auto sent = machine.internet().requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].agent, "orvandel-request");
    // On the window's thread: connecting, sending and each read are bounded.
    EXPECT_EQ(sent[0].connectTimeout, 15000u);
    // The timeouts are in milliseconds: 15 s to connect, 60 s to send and 30 s for each read.
    EXPECT_EQ(sent[0].sendTimeout, 60000u);
    EXPECT_EQ(sent[0].receiveTimeout, 30000u);
    EXPECT_EQ(sent[0].verb, "POST");
    EXPECT_EQ(sent[0].version, "HTTP/1.0");
    // A plain http URL sends only Reload; the https test below adds Secure and the
    // certificate-ignore flags.
    EXPECT_EQ(sent[0].flags, NetFlag::Reload);
    // The header names the boundary, and each delimiter line in the body is "--" followed by that
    // boundary, as multipart form data requires.
    EXPECT_EQ(sent[0].headers, "Content-Type: multipart/form-data; "
                               "boundary=-----------------------------7cf87224d2020a");
    EXPECT_EQ(sent[0].body, "-------------------------------7cf87224d2020a\r\n"
                            "Content-Disposition: form-data; name=\"filename\"\r\n"
                            "\r\n"
                            "uploads/anna1234.txt\r\n"
                            "-------------------------------7cf87224d2020a\r\n"
                            "Content-Disposition: form-data; name=\"file\"\r\n"
                            "\r\n"
                            "VmVscW9yYSBsb2cNCmxpbmUgdHdvDQo=\r\n"
                            "-------------------------------7cf87224d2020a--\r\n");
    // The reply is split on CRLF, and the last line is kept even though no line end follows it.
    EXPECT_EQ(request.ResponseLines,
              (std::vector<std::string>{"<html>thanks</html>", "second line"}));
    // Each Set-Cookie value is kept whole, path attribute included.
    EXPECT_EQ(request.Cookies, std::vector<std::string>{"id=7; path=/"});
    EXPECT_EQ(packets, 1);
    // Every handle opened for the exchange is closed again by the time ExecuteUrl returns.
    EXPECT_EQ(machine.internet().openHandles(), 0);

    // The variables went with the exchange.
    EXPECT_EQ(request.Execute(), "multipart error: no variables to post");
}

TEST_F(HttpRequestTest, GzipRepliesAreInflated) {
    FakeResponse reply;
    reply.body = std::string(
        "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x0b\x4b\xcd\x29\xcc\x2f\x4a\x54\x08\x28\xca\xe7"
        "\xe5\xca\xcf\xe6\xe5\x02\x00\x9e\xba\xc1\x4d\x11\x00\x00\x00",
        37);
    // The reply is registered under the escaped object, so it is only found if the "+" in the URL
    // below is sent as %2B.
    machine.internet().respond("upload.test", "/page?a=1%2B2", reply);
    request.setURL("http://upload.test/page?a=1+2");
    EXPECT_EQ(request.Execute(), "");
    EXPECT_EQ(request.ResponseLines, (std::vector<std::string>{"Velqora Pro", "ok"}));
    EXPECT_EQ(machine.internet().requests()[0].object, "/page?a=1%2B2");
}

// Each failure returns its text in place of "".
TEST_F(HttpRequestTest, Failures) {
    // A fresh request has no URL yet.
    EXPECT_EQ(request.Execute(), "THttpRequest: no url in execute method");
    EXPECT_EQ(request.AddMultipartVar("a", "b"), "request not in multipart mode");
    // The cracker's error number and the system's text for it.
    EXPECT_EQ(request.ExecuteUrl("://upload.test/x"),
              "Request: Invalid URL. Error - 12005 = The URL is invalid");
    // Neither the missing URL nor the invalid one sends anything.
    EXPECT_TRUE(machine.internet().requests().empty());

    request.postStr = "a=1";
    // With multipart mode off the method is GET, which refuses a postStr.
    EXPECT_EQ(request.ExecuteUrl("http://upload.test/x"), "No poststr allowed in GET method");
    request.postStr.clear();

    machine.internet().setConnectFails("down.test");
    EXPECT_EQ(request.ExecuteUrl("http://down.test/x"), "Could not connect to server down.test");

    // In multipart mode postStr is converted to variables; the piece "b" has no "=", so the
    // conversion fails and its text is returned.
    request.setMultipartPOST(true);
    request.postStr = "a=1&b";
    machine.internet().respond("upload.test", "/uploads.php", FakeResponse{});
    EXPECT_EQ(request.ExecuteUrl("http://upload.test/uploads.php"),
              "could not convert b to multipart");

    FakeResponse broken;
    // The exchange fails at the read stage, after a successful send.
    broken.failAt = NetStage::Read;
    machine.internet().respond("upload.test", "/broken.php", broken);
    request.postStr = "a=1";
    EXPECT_EQ(request.ExecuteUrl("http://upload.test/broken.php"),
              "Request: the reply could not be read");
    // Handles are closed on the failure paths too.
    EXPECT_EQ(machine.internet().openHandles(), 0);
}

TEST_F(HttpRequestTest, AnUnknownCertificateAuthorityIsAcceptedOnTheSecondSend) {
    FakeResponse refused;
    // The first send fails with an unknown certificate authority; the second reply registered for
    // the same object answers the retry.
    refused.failAt = NetStage::Send;
    refused.failError = NetError::InvalidCa;
    FakeResponse ok;
    ok.body = "fine";
    machine.internet().respond("secure.test", "/x", refused);
    machine.internet().respond("secure.test", "/x", ok);
    EXPECT_EQ(request.ExecuteUrl("https://secure.test/x"), "");
    const auto sent = machine.internet().requests();
    ASSERT_EQ(sent.size(), 2u);
    // Only the first send's flags are checked: Secure for https, plus the certificate name and
    // date ignore flags, with Reload.
    EXPECT_EQ(sent[0].flags, NetFlag::Reload | NetFlag::Secure | NetFlag::IgnoreCertCnInvalid |
                                 NetFlag::IgnoreCertDateInvalid);
    EXPECT_EQ(request.ResponseLines, std::vector<std::string>{"fine"});
}
