/*
 * Tests THttpDownload on a fake internet, file system and clock. The fixture points the component
 * at one URL and one target file, and hooks its progress, done and error callbacks to record each
 * event and to note if any ran off the thread that built the fixture. With WaitThread set,
 * StartFileDownload returns after the transfer has ended and its events have been recorded.
 * Without it, the test pumps the HeadlessUi with processMessages until Running turns false. The
 * fake counts open handles so the tests can check that every transfer closed its own.
 */
#include "app/http_download.h"
#include "platform/fake/fake_machine.h"
#include "ui/headless/headless_ui.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace vq;

namespace {

constexpr const char* Target = "C:\\files.dat";

// Cycles from a to z, so each byte depends on its offset and a part taken from the wrong place
// fails comparison; bytes(30), for example, ends in "abcd".
std::string bytes(std::size_t n) {
    std::string data;
    for (std::size_t i = 0; i < n; ++i)
        data.push_back(static_cast<char>('a' + i % 26));
    return data;
}

// progress holds (total, received) pairs, and done holds the name and size from each done event.
struct Events {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    std::vector<std::pair<std::string, std::uint64_t>> done;
    int errors = 0;
    bool offUiThread = false;
};

class HttpDownloadTest : public ::testing::Test {
  protected:
    // Members are built in declaration order, so machine exists before ui and get take its clock,
    // internet and files.
    HttpDownloadTest()
        : ui(machine.clock()), get(machine.internet(), machine.files(), machine.clock(), ui) {
        // The thread that builds the fixture stands for the UI thread; any callback seen on
        // another thread sets offUiThread.
        const std::thread::id uiThread = std::this_thread::get_id();
        auto check = [this, uiThread] {
            if (std::this_thread::get_id() != uiThread) events.offUiThread = true;
        };
        get.OnProgress = [this, check](std::uint64_t total, std::uint64_t received) {
            check();
            events.progress.emplace_back(total, received);
        };
        get.OnDoneFile = [this, check](const std::string& name, std::uint64_t size) {
            check();
            events.done.emplace_back(name, size);
        };
        get.OnError = [this, check] {
            check();
            ++events.errors;
        };
        get.FileName = Target;
        get.WaitThread = true;
        get.URL = "http://update.test:8080/updr2/files2.htm";
    }

    std::string target() { return machine.files().readAll(Target).valueOr("<none>"); }

    // The empty layout means only files the tests add exist.
    FakeMachine machine{FakeMachine::Layout::Empty};
    HeadlessUi ui;
    THttpDownload get;
    Events events;
};

} // namespace

TEST_F(HttpDownloadTest, WholeFileWithProgressAndEndOnTheUiThread) {
    FakeResponse r;
    r.body = bytes(10000);
    machine.internet().respond("update.test", "/updr2/files2.htm", r);
    get.StartFileDownload(); // waits

    EXPECT_FALSE(get.Running());
    EXPECT_TRUE(get.Succeeded());
    EXPECT_EQ(target(), bytes(10000));
    ASSERT_EQ(events.done.size(), 1u);
    EXPECT_EQ(events.done[0], (std::pair<std::string, std::uint64_t>{Target, 10000}));
    EXPECT_EQ(events.errors, 0);
    EXPECT_FALSE(events.offUiThread);
    // Blocks of at most 4097 bytes, each reported with the total.
    ASSERT_GE(events.progress.size(), 3u);
    // 10000 bytes arrive in blocks of 4097, 4097 and 1806, so progress reports 4097 first and
    // 10000 last, with at least three entries.
    EXPECT_EQ(events.progress.front(), (std::pair<std::uint64_t, std::uint64_t>{10000, 4097}));
    EXPECT_EQ(events.progress.back(), (std::pair<std::uint64_t, std::uint64_t>{10000, 10000}));

    const auto requests = machine.internet().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].agent, "Orvandel Solutions Downloader");
    // Connecting, sending and each read wait 15, 30 and 30 seconds at most.
    EXPECT_EQ(requests[0].connectTimeout, 15000u);
    EXPECT_EQ(requests[0].sendTimeout, 30000u);
    EXPECT_EQ(requests[0].receiveTimeout, 30000u);
    EXPECT_EQ(requests[0].host, "update.test");
    EXPECT_EQ(requests[0].port, 8080);
    EXPECT_EQ(requests[0].verb, "GET");
    EXPECT_EQ(requests[0].object, "/updr2/files2.htm");
    EXPECT_EQ(requests[0].version, "HTTP/1.0");
    EXPECT_EQ(requests[0].acceptTypes, std::vector<std::string>{"*/*"});
    // Reload goes with UseCache left false; the POST test sets UseCache and gets no flags.
    EXPECT_EQ(requests[0].flags, NetFlag::Reload);
    EXPECT_EQ(requests[0].headers, "");
    // Every handle the transfer opened is closed by the time it ends.
    EXPECT_EQ(machine.internet().openHandles(), 0);
}

// Without a length, a non-empty body is an error in either mode, while an empty reply succeeds
// only as text. A body shorter than its stated length, an error status, or a failed read or send
// also ends in error.
TEST_F(HttpDownloadTest, WhatEndsInSuccessAndWhatInError) {
    struct Case {
        const char* name;
        bool binary;
        FakeResponse response;
        bool success;
    };
    FakeResponse noLength;
    noLength.body = bytes(500);
    noLength.sendContentLength = false;
    FakeResponse emptyNoLength;
    emptyNoLength.sendContentLength = false;
    FakeResponse shortBody;
    shortBody.body = bytes(500);
    shortBody.contentLength = 900;
    FakeResponse notFound;
    notFound.status = 404;
    notFound.body = "<html>404</html>";
    FakeResponse readFails;
    readFails.body = bytes(9000);
    readFails.failReadAfter = 5000;
    FakeResponse sendFails;
    sendFails.failAt = NetStage::Send;
    FakeResponse tooBig;
    tooBig.body = bytes(3000);
    FakeResponse endless;
    endless.body = bytes(3000);
    endless.sendContentLength = false;
    const Case cases[] = {
        {"no length, binary", true, noLength, false},
        {"no length, text", false, noLength, false},
        {"no length, empty text", false, emptyNoLength, true},
        {"no length, empty binary", true, emptyNoLength, false},
        {"short of its length", true, shortBody, false},
        {"error page", false, notFound, false},
        {"read fails midway", true, readFails, false},
        {"send fails", true, sendFails, false},
    };
    for (const Case& c : cases) {
        machine.internet().clearResponses();
        machine.internet().respond("update.test", "/updr2/files2.htm", c.response);
        // The same component is reused with events reset, so each case counts its own and exactly
        // one done or error event must fire.
        events = {};
        get.BinaryData = c.binary;
        get.StartFileDownload();
        EXPECT_EQ(get.Succeeded(), c.success) << c.name;
        EXPECT_EQ(events.done.size() + events.errors, 1u) << c.name;
        EXPECT_EQ(events.done.size(), c.success ? 1u : 0u) << c.name;
    }
    // Replies are bounded, with or without a length.
    get.MaxBytes = 2000;
    get.BinaryData = false;
    for (const FakeResponse& r : {tooBig, endless}) {
        machine.internet().clearResponses();
        machine.internet().respond("update.test", "/updr2/files2.htm", r);
        events = {};
        get.StartFileDownload();
        EXPECT_EQ(events.errors, 1);
    }
    EXPECT_EQ(machine.internet().openHandles(), 0);
}

// A PosIndex of 1 to 3 asks for one third. The first registered reply gives the whole size of 10
// bytes, and a ranged request follows. 10 / 3 is 3, so the thirds are bytes 0-2 and 3-5, and the
// last third takes the rest, 6-9.
TEST_F(HttpDownloadTest, ThirdsAreAskedForWithARangeHeader) {
    const std::string whole = bytes(10);
    struct Case {
        int posIndex;
        const char* range;
        std::string part;
    } cases[] = {
        {1, "Range: bytes=0-2\r\n", whole.substr(0, 3)},
        {2, "Range: bytes=3-5\r\n", whole.substr(3, 3)},
        {3, "Range: bytes=6-9\r\n", whole.substr(6)},
    };
    for (const Case& c : cases) {
        for (bool honoured : {true, false}) {
            machine.internet().clearResponses();
            FakeResponse size;
            size.body = whole;
            FakeResponse answer;
            answer.status = honoured ? 206 : 200;
            answer.body = honoured ? c.part : whole; // a server may ignore the range
            machine.internet().respond("update.test", "/updr2/files2.htm", size);
            machine.internet().respond("update.test", "/updr2/files2.htm", answer);
            events = {};
            get.PosIndex = c.posIndex;
            get.StartFileDownload();
            // Whether the server sends status 206 with the part or 200 with the whole file, only
            // the requested third ends up in the target.
            EXPECT_EQ(target(), c.part) << c.posIndex << honoured;
            ASSERT_EQ(events.done.size(), 1u) << c.posIndex << honoured;
            EXPECT_EQ(events.done[0].second, c.part.size());
            const auto requests = machine.internet().requests();
            EXPECT_EQ(requests.back().headers, c.range);
        }
    }
}

// Setting PostQuery turns the request into a form POST that carries the query as its body.
TEST_F(HttpDownloadTest, PostQueryIsAFormPost) {
    machine.internet().respond("update.test", "/updr2/files2.htm", FakeResponse{}, "POST");
    get.PostQuery = "a=1&b=2";
    get.UseCache = true;
    get.StartFileDownload();
    const auto requests = machine.internet().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].verb, "POST");
    EXPECT_EQ(requests[0].headers, "Content-Type: application/x-www-form-urlencoded\r\n");
    EXPECT_EQ(requests[0].body, "a=1&b=2");
    EXPECT_EQ(requests[0].flags, 0u);
    EXPECT_EQ(events.done.size(), 1u);
}

// The hook lets the first read through but holds every later one, so the transfer is waiting
// inside its second read when the test cancels.
TEST_F(HttpDownloadTest, CancelASecondStartAndTheBackgroundMode) {
    // The transfer holds before its second read until the test lets it go.
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    // This counter is atomic because the hook runs on the transfer thread while the test polls it.
    std::atomic<int> reads{0};
    FakeResponse r;
    r.body = bytes(20000);
    r.beforeRead = [&](std::uint64_t offset) {
        ++reads;
        if (offset == 0) return;
        std::unique_lock lock(m);
        // The wait is bounded to ten seconds so a lost release cannot hang the test.
        cv.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
    };
    machine.internet().respond("update.test", "/updr2/files2.htm", r);
    get.WaitThread = false;
    // With WaitThread false the start returns at once, and the transfer runs on its own thread.
    get.StartFileDownload();
    EXPECT_TRUE(get.Running());
    get.StartFileDownload(); // ignored
    // Polls for up to 5 seconds (1000 × 5 ms) until the held second read has begun.
    for (int i = 0; i < 1000 && reads < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The cancel comes before the release, so the held read wakes to closed handles.
    get.CancelDownload();
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    // Events now arrive through the UI queue, so the loop pumps it for up to about 4 seconds until
    // the transfer stops.
    for (int i = 0; i < 2000 && get.Running(); ++i) {
        ui.processMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(get.Running());
    EXPECT_EQ(events.errors, 1);
    EXPECT_TRUE(events.done.empty());
    // The ignored second start sent no request of its own.
    EXPECT_EQ(machine.internet().requests().size(), 1u);
    // What arrived stays; the cancel closed the handles, so the held read
    // ends without its bytes.
    EXPECT_EQ(target().size(), 4097u);
    EXPECT_TRUE(target() == bytes(4097));
    EXPECT_EQ(machine.internet().openHandles(), 0);
}

TEST_F(HttpDownloadTest, ATricklingServerMeetsTheDeadline) {
    // Each read takes ten seconds on the machine's clock: the per-read
    // time-out never fires, the whole transfer's deadline does.
    FakeResponse r;
    r.body = bytes(100 * 4097);
    // Each read moves the clock forward 10 s. Reads end at 10, 20, and so on up to 60 s within the
    // deadline, and the seventh ends at 70 s. That seventh read's bytes are written before the
    // deadline stops the transfer, hence 7 blocks.
    r.beforeRead = [this](std::uint64_t) { machine.clock().advance(10000); };
    machine.internet().respond("update.test", "/updr2/files2.htm", r);
    // DeadlineMs bounds the whole transfer, in milliseconds on the machine's clock.
    get.DeadlineMs = 60000;
    get.StartFileDownload();
    EXPECT_FALSE(get.Succeeded());
    EXPECT_EQ(events.errors, 1);
    EXPECT_TRUE(events.done.empty());
    // Six reads fit in the minute, the seventh passes it.
    EXPECT_EQ(target().size(), 7u * 4097u);

    // The default is five minutes: the same server gets thirty reads.
    THttpDownload fresh(machine.internet(), machine.files(), machine.clock(), ui);
    fresh.URL = get.URL;
    fresh.FileName = "C:\\fresh.dat";
    fresh.WaitThread = true;
    fresh.StartFileDownload();
    EXPECT_FALSE(fresh.Succeeded());
    EXPECT_EQ(machine.files().readAll("C:\\fresh.dat").valueOr("").size(), 31u * 4097u);
}

// A start made from inside the done event is ignored. A component destroyed mid-transfer sends no
// further events and leaves no handle open.
TEST_F(HttpDownloadTest, AStartFromTheEndEventIsIgnoredAndDestroyingCancels) {
    FakeResponse r;
    r.body = bytes(100);
    machine.internet().respond("update.test", "/updr2/files2.htm", r);
    int starts = 0;
    // This replaces the fixture's done handler, so events.done records nothing in this test.
    get.OnDoneFile = [&](const std::string&, std::uint64_t) {
        ++starts;
        get.StartFileDownload();
    };
    get.StartFileDownload();
    // Pumps whatever the finished transfer queued; the nested start must not have sent a second
    // request.
    ui.processMessages();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(machine.internet().requests().size(), 1u);

    // A transfer still running when its component goes: no event afterwards.
    FakeResponse slow;
    slow.body = bytes(50000);
    // At 2 ms per read, 50000 bytes take thirteen reads of at most 4097 bytes, so the transfer is
    // still running when gone leaves its scope.
    slow.beforeRead = [](std::uint64_t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    machine.internet().clearResponses();
    machine.internet().respond("update.test", "/updr2/files2.htm", slow);
    int late = 0;
    {
        THttpDownload gone(machine.internet(), machine.files(), machine.clock(), ui);
        gone.URL = "update.test/updr2/files2.htm";
        gone.FileName = "C:\\gone.dat";
        gone.OnError = [&] { ++late; };
        gone.OnProgress = [&](std::uint64_t, std::uint64_t) { ++late; };
        gone.StartFileDownload();
    }
    // Any event the destroyed component had queued would run here, so late stays 0 only if none
    // was queued.
    ui.processMessages();
    EXPECT_EQ(late, 0);
    EXPECT_EQ(machine.internet().openHandles(), 0);
}
