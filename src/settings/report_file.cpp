/*
 * Writes report lines through a FileStream opened by create, counting the lines and keeping the
 * first error. writeLine and close both check that error, so once any step has failed, later lines
 * are refused. create must run first; each call drops the old stream and resets the count and the
 * error.
 */
#include "settings/report_file.h"

namespace vq {

Status ReportFile::create(const std::string& path) {
    stream_.reset();
    lines_ = 0;
    Result<std::unique_ptr<FileStream>> opened = files_.openStream(path, OpenMode::CreateWrite);
    if (!opened) {
        error_ = opened.error();
        return Failure{error_};
    }
    stream_ = std::move(*opened);
    error_ = WinError::Success;
    return {};
}

bool ReportFile::writeLine(std::string_view line) {
    if (!stream_ || failed()) return false;
    std::string text(line);
    text += "\r\n";
    if (const Status written = stream_->write(text); !written) {
        error_ = written.error();
        return false;
    }
    ++lines_;
    return true;
}

Status ReportFile::close() {
    if (!stream_) return failed() ? Status(Failure{error_}) : Status{};
    // A flush error is kept only when nothing failed earlier, so close returns the first failure.
    if (const Status flushed = stream_->flush(); !flushed && !failed()) error_ = flushed.error();
    stream_.reset();
    if (failed()) return Failure{error_};
    return {};
}

} // namespace vq
