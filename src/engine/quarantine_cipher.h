#pragma once
// The coding of quarantined files: Blowfish keyed by the RIPEMD-256 digest
// of the program's quarantine password, chained block by block with
// ciphertext stealing so a coded file keeps its length. A file is coded in
// chunks of 4096 bytes, each chained from the last coded block of the one
// before.

#include "platform/result.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>

struct gcry_cipher_handle;

namespace vq {

class Files;

enum class CodeDirection { Encode, Decode };

// Bytes coded per step of a file.
inline constexpr std::size_t QuarantineChunk = 4096;

// One coding run: the chain goes on from one chunk to the next, so a file
// is coded by one object, chunk after chunk, in file order.
class QuarantineCipher {
  public:
    explicit QuarantineCipher(CodeDirection direction);
    ~QuarantineCipher();
    QuarantineCipher(const QuarantineCipher&) = delete;
    QuarantineCipher& operator=(const QuarantineCipher&) = delete;

    // False when the cipher library refused the key.
    bool ok() const { return chained_ != nullptr && single_ != nullptr; }
    // Codes the next chunk in place. Only the last chunk may be shorter than
    // a cipher block; it is coded with a key stream of the chain, which the
    // block chaining mode cannot code.
    bool code(char* data, std::size_t size);

  private:
    CodeDirection direction_;
    gcry_cipher_handle* chained_ = nullptr;
    gcry_cipher_handle* single_ = nullptr;
    // The last coded block so far; zeros before the first chunk.
    std::array<unsigned char, 8> chain_{};
};

// The Blowfish key: the RIPEMD-256 digest of the quarantine password.
std::array<unsigned char, 32> QuarantineKey();

// Writes `dest` (created or truncated) as `source` coded, in one pass: the
// size the source had when opened, read and written many chunks at a time,
// `betweenChunks` called after each chunk. A failure leaves a partly
// written `dest`.
Status CodeFileCopy(Files& files, const std::string& source, const std::string& dest,
                    CodeDirection direction, const std::function<void()>& betweenChunks);

} // namespace vq
