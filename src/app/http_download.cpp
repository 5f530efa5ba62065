#include "app/http_download.h"

#include "base/ansi_text.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/internet.h"
#include "ui/ui.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace vq {

struct THttpDownload::Shared {
    // Set by the UI thread, read by the worker between steps.
    std::atomic<bool> cancel{false};
    // The transfer's open handles: a cancel closes them from the UI thread,
    // which ends a call that waits on the server.
    std::mutex handlesMutex;
    std::vector<NetHandle> handles;
    // The rest belongs to the UI thread.
    THttpDownload* owner = nullptr;
    bool running = false;
    std::thread worker;
    // Wakes a waiting StartFileDownload when the worker posts an event.
    std::mutex mutex;
    std::condition_variable posted;
    std::uint64_t posts = 0;
};

namespace {

// Bytes per read, as the transfer has always asked for.
constexpr std::size_t ReadBlock = 4097;

struct Job {
    std::string acceptTypes;
    std::string agent;
    bool binaryData = false;
    std::string url;
    bool useCache = false;
    std::string fileName;
    std::string userName;
    std::string password;
    std::string postQuery;
    std::string referer;
    int posIndex = 0;
    std::uint64_t maxBytes = 0;
    std::uint32_t deadlineMs = 0;
};

struct Target {
    std::string host;
    std::uint16_t port = 80;
    std::string object = "/";
};

// "http://" (any case) is dropped; the host runs to the first "/", and may
// name a port after a colon.
std::optional<Target> splitUrl(std::string url) {
    if (startsWithText(url, "http://")) url.erase(0, 7);
    Target target;
    const std::size_t slash = url.find('/');
    target.host = url.substr(0, slash);
    if (slash != std::string::npos) target.object = url.substr(slash);
    const std::size_t colon = target.host.rfind(':');
    if (colon != std::string::npos) {
        const std::string port = target.host.substr(colon + 1);
        target.host.erase(colon);
        if (port.empty() || port.size() > 5 ||
            port.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        const unsigned long value = std::stoul(port);
        if (value == 0 || value > 65535) return std::nullopt;
        target.port = static_cast<std::uint16_t>(value);
    }
    if (target.host.empty()) return std::nullopt;
    return target;
}

std::optional<std::uint64_t> decimal(const std::string& text) {
    const std::string digits = trim(text);
    if (digits.empty() || digits.size() > 18 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoull(digits);
}

// Holds a handle of the transfer: listed for a cancel while it is open,
// closed when it goes out of scope unless a cancel closed it already.
class NetGuard {
  public:
    NetGuard(Internet& internet, THttpDownload::Shared& shared, NetHandle handle)
        : internet_(internet), shared_(shared), handle_(handle) {
        std::lock_guard lock(shared_.handlesMutex);
        shared_.handles.push_back(handle_);
        // A cancel that came before the handle was listed closes it now.
        if (shared_.cancel) closeListed();
    }
    ~NetGuard() {
        std::lock_guard lock(shared_.handlesMutex);
        auto it = std::find(shared_.handles.begin(), shared_.handles.end(), handle_);
        if (it == shared_.handles.end()) return; // closed by a cancel
        shared_.handles.erase(it);
        (void)internet_.close(handle_);
    }
    NetGuard(const NetGuard&) = delete;
    NetGuard& operator=(const NetGuard&) = delete;

  private:
    void closeListed() {
        for (NetHandle h : shared_.handles)
            (void)internet_.close(h);
        shared_.handles.clear();
    }

    Internet& internet_;
    THttpDownload::Shared& shared_;
    NetHandle handle_;
};

class Transfer {
  public:
    Transfer(const Job& job, Internet& internet, Files& files, Clock& clock,
             THttpDownload::Shared& shared,
             std::function<void(std::uint64_t, std::uint64_t)> progress)
        : job_(job), internet_(internet), files_(files), clock_(clock), shared_(shared),
          cancel_(shared.cancel), started_(clock.tickCount()), progress_(std::move(progress)) {}

    // Whether the whole resource (or its third) arrived; `size` the total.
    bool run(std::uint64_t& size) {
        const std::optional<Target> target = splitUrl(job_.url);
        if (!target || stopped()) return false;
        const Result<NetHandle> session = internet_.open(job_.agent);
        if (!session.ok()) return false;
        NetGuard sessionGuard(internet_, shared_, session.value());
        (void)internet_.setOption(session.value(), NetOption::ConnectTimeout,
                                  DownloadConnectTimeoutMs);
        (void)internet_.setOption(session.value(), NetOption::SendTimeout, DownloadSendTimeoutMs);
        (void)internet_.setOption(session.value(), NetOption::ReceiveTimeout,
                                  DownloadReceiveTimeoutMs);
        const Result<NetHandle> connection = internet_.connect(
            session.value(), target->host, target->port, job_.userName, job_.password);
        if (!connection.ok() || stopped()) return false;
        NetGuard connectionGuard(internet_, shared_, connection.value());

        std::uint64_t total = 0;
        std::uint64_t start = 0;
        std::optional<std::uint64_t> part; // the third's size
        if (job_.posIndex >= 1 && job_.posIndex <= 3) {
            // The size first, then the third by a Range header: moving the
            // read position of a reply is not available everywhere.
            std::optional<std::uint64_t> whole;
            {
                const Result<NetHandle> probe = request(connection.value(), *target, "");
                if (!probe.ok()) return false;
                NetGuard probeGuard(internet_, shared_, probe.value());
                whole = contentLength(probe.value());
            }
            if (!whole || stopped()) return false;
            const std::uint64_t third = *whole / 3;
            start = job_.posIndex == 1 ? 0 : job_.posIndex == 2 ? third : 2 * third;
            part = job_.posIndex == 3 ? *whole - 2 * third : third;
            total = *whole;
        }
        std::string range;
        if (part && *part > 0)
            range = "Range: bytes=" + std::to_string(start) + "-" +
                    std::to_string(start + *part - 1) + "\r\n";
        const Result<NetHandle> req = request(connection.value(), *target, range);
        if (!req.ok() || stopped()) return false;
        NetGuard requestGuard(internet_, shared_, req.value());

        const std::string status =
            internet_.queryInfo(req.value(), HttpInfo::StatusCode).valueOr("");
        // A server that ignores the range sends the whole reply: skip to the third.
        std::uint64_t skip = 0;
        if (status == "200") {
            skip = part ? start : 0;
        } else if (status != "206" || !part) {
            return false; // an error page is not the file
        }
        const std::optional<std::uint64_t> length = contentLength(req.value());
        if (!length && job_.binaryData) return false;
        if (!part) total = length.value_or(0);
        if (total > job_.maxBytes) return false;

        auto stream = files_.openStream(job_.fileName, OpenMode::CreateWrite);
        if (!stream.ok()) return false;
        std::uint64_t received = 0;
        bool ok = true;
        char buffer[ReadBlock];
        for (;;) {
            // A server that trickles its reply meets the deadline here.
            if (stopped()) {
                ok = false;
                break;
            }
            std::size_t want = ReadBlock;
            if (skip)
                want = static_cast<std::size_t>(std::min<std::uint64_t>(want, skip));
            else if (part)
                want = static_cast<std::size_t>(std::min<std::uint64_t>(want, *part - received));
            if (want == 0) break;
            const Result<std::size_t> got = internet_.read(req.value(), buffer, want);
            if (!got.ok() || got.value() == 0) break;
            if (skip) {
                skip -= got.value();
                continue;
            }
            if (!stream.value()->write(buffer, got.value()).ok()) {
                ok = false;
                break;
            }
            received += got.value();
            if (received > job_.maxBytes) {
                ok = false;
                break;
            }
            progress_(total, received);
            if (part && received >= *part) {
                total = received;
                progress_(total, received);
                break;
            }
        }
        stream.value().reset();
        size = total;
        return ok && total == received;
    }

  private:
    // Cancelled, or past the deadline.
    bool stopped() {
        if (cancel_) return true;
        return job_.deadlineMs != 0 && clock_.tickCount() - started_ > job_.deadlineMs;
    }

    Result<NetHandle> request(NetHandle connection, const Target& target,
                              const std::string& range) {
        HttpRequestParams params;
        params.verb = job_.postQuery.empty() ? "GET" : "POST";
        params.object = target.object;
        params.referrer = job_.referer;
        params.acceptTypes = {job_.acceptTypes};
        params.flags = job_.useCache ? 0 : NetFlag::Reload;
        const Result<NetHandle> req = internet_.openRequest(connection, params);
        if (!req.ok()) return req;
        std::string headers = range;
        if (!job_.postQuery.empty())
            headers += "Content-Type: application/x-www-form-urlencoded\r\n";
        if (!internet_.sendRequest(req.value(), headers, job_.postQuery).ok()) {
            (void)internet_.close(req.value());
            return Failure{NetError::CannotConnect};
        }
        return req;
    }

    std::optional<std::uint64_t> contentLength(NetHandle req) {
        const Result<std::string> text = internet_.queryInfo(req, HttpInfo::ContentLength);
        if (!text.ok()) return std::nullopt;
        return decimal(text.value());
    }

    const Job& job_;
    Internet& internet_;
    Files& files_;
    Clock& clock_;
    THttpDownload::Shared& shared_;
    const std::atomic<bool>& cancel_;
    const std::uint64_t started_;
    std::function<void(std::uint64_t, std::uint64_t)> progress_;
};

} // namespace

THttpDownload::THttpDownload(Internet& internet, Files& files, Clock& clock, Ui& ui)
    : internet_(internet), files_(files), clock_(clock), ui_(ui),
      shared_(std::make_shared<Shared>()) {
    shared_->owner = this;
}

namespace {

// Marks the transfer cancelled and closes its open handles.
void cancelTransfer(THttpDownload::Shared& shared, Internet& internet) {
    std::lock_guard lock(shared.handlesMutex);
    shared.cancel = true;
    for (NetHandle h : shared.handles)
        (void)internet.close(h);
    shared.handles.clear();
}

} // namespace

THttpDownload::~THttpDownload() {
    cancelTransfer(*shared_, internet_);
    shared_->owner = nullptr;
    if (shared_->worker.joinable()) shared_->worker.join();
}

bool THttpDownload::Running() const {
    return shared_->running;
}

void THttpDownload::CancelDownload() {
    if (shared_->running) cancelTransfer(*shared_, internet_);
}

void THttpDownload::StartFileDownload() {
    if (shared_->running) return;
    if (shared_->worker.joinable()) shared_->worker.join();
    Job job{AcceptTypes, Agent,     BinaryData, URL,      UseCache, FileName,  UserName,
            Password,    PostQuery, Referer,    PosIndex, MaxBytes, DeadlineMs};
    shared_->running = true;
    shared_->cancel = false;
    std::shared_ptr<Shared> shared = shared_;
    Ui& ui = ui_;
    Internet& internet = internet_;
    Files& files = files_;
    Clock& clock = clock_;
    // Each event is posted to the UI thread and wakes a waiting start.
    auto post = [shared, &ui](std::function<void()> event) {
        ui.post(std::move(event));
        std::lock_guard lock(shared->mutex);
        ++shared->posts;
        shared->posted.notify_all();
    };
    shared_->worker = std::thread([job = std::move(job), shared, &internet, &files, &clock, post] {
        auto progress = [shared, post](std::uint64_t total, std::uint64_t received) {
            post([shared, total, received] {
                if (shared->owner && shared->owner->OnProgress)
                    shared->owner->OnProgress(total, received);
            });
        };
        std::uint64_t size = 0;
        bool ok = Transfer(job, internet, files, clock, *shared, progress).run(size);
        post([shared, ok, size, fileName = job.fileName] {
            THttpDownload* owner = shared->owner;
            if (!owner) return;
            const bool success = ok && !shared->cancel;
            owner->succeeded_ = success;
            if (success && owner->OnDoneFile) owner->OnDoneFile(fileName, size);
            if (!success && owner->OnError) owner->OnError();
            // Idle only now: a start from inside the event is ignored.
            shared->running = false;
        });
    });
    if (!WaitThread) return;
    // A window loop until the end event has run; between pumps the thread
    // sleeps until the worker posts, never longer than a few milliseconds.
    while (shared->running) {
        std::uint64_t seen;
        {
            std::lock_guard lock(shared->mutex);
            seen = shared->posts;
        }
        ui_.processMessages();
        if (!shared->running) break;
        std::unique_lock lock(shared->mutex);
        shared->posted.wait_for(lock, std::chrono::milliseconds(10),
                                [&] { return shared->posts != seen; });
    }
}

} // namespace vq
