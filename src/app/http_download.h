#pragma once
// THttpDownload: fetches one HTTP resource into a file on a worker thread of
// its own; progress and the end arrive as events on the user-interface
// thread. The worker touches only its copy of the request, the target file
// and the shared flags below; every event runs through Ui::post.
//
// Nothing waits for ever: connecting, sending and each read have their
// time-outs, and the whole transfer its deadline on the machine's clock. A
// cancel closes the transfer's handles at once, which ends a read that
// waits on the server.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vq {

class Clock;
class Files;
class Internet;
class Ui;

// The longest a connection may take to open, a request to go out, and a
// read to stall.
inline constexpr std::uint32_t DownloadConnectTimeoutMs = 15000;
inline constexpr std::uint32_t DownloadSendTimeoutMs = 30000;
inline constexpr std::uint32_t DownloadReceiveTimeoutMs = 30000;
// A whole transfer's deadline unless the caller sets another.
inline constexpr std::uint32_t DownloadDeadlineMs = 5 * 60 * 1000;

class THttpDownload {
  public:
    THttpDownload(Internet& internet, Files& files, Clock& clock, Ui& ui);
    // Cancels a running transfer and waits for its worker; its events are dropped.
    ~THttpDownload();
    THttpDownload(const THttpDownload&) = delete;
    THttpDownload& operator=(const THttpDownload&) = delete;

    std::string AcceptTypes = "*/*";
    std::string Agent = "Orvandel Solutions Downloader";
    // A reply without a content length fails.
    bool BinaryData = false;
    // "http://" host[:port] path; the scheme may be left out.
    std::string URL;
    bool UseCache = false;
    std::string FileName;
    std::string UserName;
    std::string Password;
    // Not empty: a POST of this form-encoded body.
    std::string PostQuery;
    std::string Referer;
    // 0 the whole resource; 1, 2, 3 its first, second or last third.
    int PosIndex = 0;
    // StartFileDownload returns only after the end event has run.
    bool WaitThread = false;
    // The most bytes a reply may have; more ends the transfer with an error.
    std::uint64_t MaxBytes = 64ull << 20;
    // A transfer that has not ended this long after its start fails.
    std::uint32_t DeadlineMs = DownloadDeadlineMs;

    std::function<void(std::uint64_t total, std::uint64_t received)> OnProgress;
    std::function<void(const std::string& fileName, std::uint64_t size)> OnDoneFile;
    std::function<void()> OnError;

    // Ignored while a transfer of this component runs (or its end event runs).
    void StartFileDownload();
    // Stops the transfer at once (its handles are closed); the end is then
    // OnError.
    void CancelDownload();
    bool Running() const;
    // Whether the last finished transfer succeeded.
    bool Succeeded() const { return succeeded_; }

    struct Shared;

  private:
    Internet& internet_;
    Files& files_;
    Clock& clock_;
    Ui& ui_;
    std::shared_ptr<Shared> shared_;
    bool succeeded_ = false;
};

} // namespace vq
