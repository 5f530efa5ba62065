/*
 * Whole-file, binary reading and writing for vlqdb. ReadWholeFile checks that the path is a
 * regular file no larger than MaxInputSize, then reads exactly that many bytes. WriteFileReplacing
 * writes everything to a sibling named path + ".vlqdb-tmp" and renames it over the target,
 * removing the temporary file whenever a step fails.
 */
#include "vlqdb_files.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace vq::vlqdb {

namespace fs = std::filesystem;

bool ReadWholeFile(const std::string& path, std::string& data, std::string& error) {
    std::error_code ec;
    // A missing file, a folder and a status that cannot be read all give the same "no such file"
    // message.
    if (!fs::is_regular_file(fs::path(path), ec)) {
        error = "cannot open " + path + ": no such file";
        return false;
    }
    const auto size = fs::file_size(fs::path(path), ec);
    if (ec) {
        error = "cannot read " + path + ": " + ec.message();
        return false;
    }
    if (size > MaxInputSize) {
        error = path + " is larger than " + std::to_string(MaxInputSize) + " bytes";
        return false;
    }
    std::ifstream in(fs::path(path), std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    data.assign(static_cast<std::size_t>(size), '\0');
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    // A file that shrank after file_size was taken gives a short read and an error.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

bool WriteFileReplacing(const std::string& path, const std::string& data, std::string& error,
                        bool secret) {
    const fs::path target = fs::path(path);
    const fs::path temp = fs::path(path + ".vlqdb-tmp");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot create " + path + ".vlqdb-tmp";
            return false;
        }
        if (secret) {
            std::error_code ec;
            // Permissions are set while the file is still empty, before any byte of the secret is
            // written.
            fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write, ec);
            if (ec) {
                error = "cannot restrict " + path + ".vlqdb-tmp to its owner: " + ec.message();
                out.close();
                fs::remove(temp, ec);
                return false;
            }
        }
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        out.flush();
        if (!out) {
            error = "cannot write " + path + ".vlqdb-tmp";
            out.close();
            std::error_code ignored;
            fs::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    // The temporary file lies beside the target, so the rename stays within one folder and
    // replaces an existing target.
    fs::rename(temp, target, ec);
    if (ec) {
        error = "cannot replace " + path + ": " + ec.message();
        std::error_code ignored;
        fs::remove(temp, ignored);
        return false;
    }
    return true;
}

} // namespace vq::vlqdb
