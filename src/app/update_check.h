#pragma once
// The update check: fetches the update list, offers a new program or a newer
// database, and fetches the database by numbered increments or whole. The
// window shows what happens through UpdateView; questions and boxes go
// through the user interface.

#include "app/http_download.h"
#include "app/update_list.h"
#include "app/update_trust.h"

#include <cstdint>
#include <string>

namespace vq {

class AppContext;

inline constexpr const char* ProgramVersionText = "Velqora Pro v7 - SE (Build date: 20.10.2011)";
// Whole-transfer deadlines: the list is a few lines; a database file may
// take minutes on a slow line, not longer.
inline constexpr std::uint32_t ListDeadlineMs = 30 * 1000;
inline constexpr std::uint32_t DatabaseDeadlineMs = 5 * 60 * 1000;
// Below this many bytes a database file counts as not received.
inline constexpr std::uint64_t SmallestDatabaseFile = 100;

class UpdateView {
  public:
    virtual ~UpdateView() = default;
    virtual void setMainWindowEnabled(bool enabled) = 0;
    // "Scan for viruses" and "Update".
    virtual void setUpdateButtonsEnabled(bool enabled) = 0;
    virtual void setLabel2(const std::string& text) = 0;
    virtual void setStatusPanel(int panel, const std::string& text) = 0;
    // Hands the program download to the upgrade window, its top label set.
    virtual void startUpgrade(const std::string& topLabel) = 0;
};

enum UpdateOutcome : int {
    NotChecked = 0,
    UpToDate = 1,
    Offered = 2,
    NoValidAnswer = 3,
    // The list's signature was refused; its box has said so.
    Refused = 4,
};

class UpdateCheck {
  public:
    // `server`: host or host:port of the update server.
    UpdateCheck(AppContext& app, UpdateView& view, std::string server);

    void RunUpdateCheck();
    // Ends a running check at once and for good: its downloads stop and it
    // asks and shows nothing more (the window behind it is closing).
    void Cancel();
    bool cancelled() const { return cancelled_; }

    int UpdateCheckOutcome = NotChecked;
    bool PartialMode = false;
    std::int64_t PartialCurrent = 0;
    std::int64_t PartialTarget = 0;

    THttpDownload Get1;   // database files
    THttpDownload Get2;   // the update list
    THttpDownload GetSig; // the signature beside each file

    std::string url(const std::string& path) const { return "http://" + server_ + path; }

  private:
    enum class Fetch { Done, Failed, Refused };
    // Downloads a database file served as `servedName` into `path` and
    // checks its signature.
    Fetch fetchDatabaseFile(const std::string& path, const std::string& servedName);
    // The box that says a file was refused; the database stays as it was.
    void refuse(const std::string& servedName, SignatureVerdict verdict);
    void offerDatabaseUpdate(const UpdateList& list);
    void fetchWhole();
    void Get1DoneFile(std::uint64_t size);
    void Get1Error();
    void Get1Progress(std::uint64_t total, std::uint64_t received);
    bool installWholeDatabase();
    void showDatabaseDate();
    void finishDatabaseUpdate(std::uint64_t size);
    void failDatabaseUpdate();
    bool ask(const std::string& text);

    AppContext& app_;
    UpdateView& view_;
    std::string server_;
    // Set when a part of a partial update failed: the database is then fetched whole.
    bool partialStop_ = false;
    bool cancelled_ = false;
    UpdateTrust trust_;
    // What Get1's last transfer ended with.
    bool got1_ = false;
    std::uint64_t got1Size_ = 0;
    // The newest signing time among this run's database files.
    std::int64_t databaseTime_ = 0;
    // The database as it was before this run merged increments into it: a
    // refused or failed run puts it back, as it still is on disk.
    std::string databaseBefore_;
    void restoreDatabase();
};

} // namespace vq
