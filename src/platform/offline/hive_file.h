#pragma once
// One registry hive file of an offline Windows installation, opened through
// libhivex, which checks the file's bytes and refuses a damaged one. Changes
// are made in memory by hivex and written back by commit(): the first commit
// keeps a copy of the original file in a backup folder, every commit writes a
// temporary file beside the hive, syncs it and renames it over the hive, so
// the file on disk is always either the old or the new hive.

#include "platform/result.h"

#include <hivex.h>

#include <memory>
#include <string>

namespace vq {

class HiveFile {
  public:
    // Opens the hive at `path`, for changes when `writable`. Null on a
    // failure, which `problem` then describes. A hive whose log files hold
    // changes not yet in it (its header's two sequence numbers differ: the
    // system did not shut down cleanly) opens for reading only, with
    // `problem` saying so: writing it would make Windows drop those changes.
    static std::unique_ptr<HiveFile> open(const std::string& path, bool writable,
                                          std::string& problem);
    ~HiveFile();
    HiveFile(const HiveFile&) = delete;
    HiveFile& operator=(const HiveFile&) = delete;

    hive_h* handle() const { return hive_; }
    hive_node_h root() const { return root_; }
    bool writable() const { return writable_; }
    // True when the hive's header says its logs hold changes not in it.
    static bool pendingLog(const std::string& path);
    const std::string& path() const { return path_; }

    // Writes the changes made in memory to the file. Before the first commit
    // the original file is copied into `backupFolder` as "<label>-<UTC
    // time>.hiv" (a number added rather than an earlier backup replaced). On
    // a failure the file keeps its old contents and the changes are dropped
    // from memory as well (the file is read again).
    Status commit(const std::string& backupFolder, const std::string& label);

    // Drops the changes not committed by reading the file again.
    Status reload();

    // Where the backup was written; empty before the first commit.
    const std::string& backupPath() const { return backupPath_; }

  private:
    HiveFile(std::string path, bool writable) : path_(std::move(path)), writable_(writable) {}
    Status backUp(const std::string& backupFolder, const std::string& label);
    Status replaceFile();

    std::string path_;
    bool writable_ = false;
    hive_h* hive_ = nullptr;
    hive_node_h root_ = 0;
    std::string backupPath_;
};

} // namespace vq
