#pragma once
// THttpDownload: fetches one HTTP resource into a file on a worker thread of
// its own; progress and the end arrive as events on the user-interface
// thread. The worker touches only its copy of the request, the target file
// and the shared flags below; every event runs through Ui::post.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vq {

class Files;
class Internet;
class Ui;

class THttpDownload {
  public:
    THttpDownload(Internet& internet, Files& files, Ui& ui);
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

    std::function<void(std::uint64_t total, std::uint64_t received)> OnProgress;
    std::function<void(const std::string& fileName, std::uint64_t size)> OnDoneFile;
    std::function<void()> OnError;

    // Ignored while a transfer of this component runs (or its end event runs).
    void StartFileDownload();
    // Asks the worker to stop at its next check; the end is then OnError.
    void CancelDownload();
    bool Running() const;
    // Whether the last finished transfer succeeded.
    bool Succeeded() const { return succeeded_; }

    struct Shared;

  private:
    Internet& internet_;
    Files& files_;
    Ui& ui_;
    std::shared_ptr<Shared> shared_;
    bool succeeded_ = false;
};

} // namespace vq
