#pragma once
// MD5 of a file's content as the database writes it: 32 lower-case
// hexadecimal digits, high nibble first.

#include <cstddef>
#include <string>
#include <string_view>

struct gcry_md_handle;

namespace vq {

class Files;

// The MD5 of data given in parts, for a pass that reads the data anyway.
class Md5Stream {
  public:
    Md5Stream();
    ~Md5Stream();
    Md5Stream(const Md5Stream&) = delete;
    Md5Stream& operator=(const Md5Stream&) = delete;

    // False when the library could not start a digest.
    bool ok() const { return handle_ != nullptr; }
    void add(const char* data, std::size_t size);
    // The digest of everything added, as Md5Hex gives it.
    std::string hex();

  private:
    gcry_md_handle* handle_ = nullptr;
};

// The MD5 of empty data (an empty file's).
inline constexpr std::string_view EmptyMd5 = "d41d8cd98f00b204e9800998ecf8427e";

// What the snapshot and the logs show in place of the MD5 of a file that
// cannot be read.
inline constexpr std::string_view UnreadableMd5Text = "unreadable";

// The MD5 of `data`.
std::string Md5Hex(std::string_view data);

// The MD5 of the whole file, read in one pass with read and write sharing;
// "" when it cannot be opened or read (a locked file, a folder, a missing
// file): such a file has no MD5 and matches no hash.
std::string FileMd5Hex(Files& files, const std::string& path);

// `md5` as the snapshot and the logs show it: UnreadableMd5Text for "".
std::string ShownMd5(const std::string& md5);

} // namespace vq
