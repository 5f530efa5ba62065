#pragma once
// The coding of quarantined files: Blowfish keyed by the RIPEMD-256 digest
// of the program's quarantine password. The whole blocks of a file are
// chained (CBC) from a zero block, and a final partial block is XORed with
// the coding of the last coded block, so a coded file keeps its length.
// Copies made by earlier builds were coded another way (see
// QuarantineCoding), which restore still reads.

#include "platform/result.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>

struct gcry_cipher_handle;

namespace vq {

class Files;

enum class CodeDirection { Encode, Decode };

enum class QuarantineCoding {
    // What the program writes: one chain over the whole file.
    Chained,
    // What earlier builds wrote: each chunk of 4096 bytes by the cipher
    // library's ciphertext-stealing mode, which swaps the chunk's last two
    // blocks even when nothing is stolen, the next chunk chained from the
    // last 8 bytes written; a tail chunk shorter than a block as above.
    EarlierBuilds,
};

// Bytes coded per step of a file.
inline constexpr std::size_t QuarantineChunk = 4096;

// One coding run: the chain goes on from one part to the next, so a file
// is coded by one object, part after part, in file order.
class QuarantineCipher {
  public:
    explicit QuarantineCipher(CodeDirection direction,
                              QuarantineCoding coding = QuarantineCoding::Chained);
    ~QuarantineCipher();
    QuarantineCipher(const QuarantineCipher&) = delete;
    QuarantineCipher& operator=(const QuarantineCipher&) = delete;

    // False when the cipher library refused the key.
    bool ok() const { return chained_ != nullptr && single_ != nullptr; }
    // Codes the next part in place: chunks of QuarantineChunk bytes, only
    // the last one shorter. False for a part after the file's last one.
    bool code(char* data, std::size_t size);

  private:
    // Chains whole blocks on from `chain_`.
    bool codeBlocks(unsigned char* bytes, std::size_t size);
    // XORs fewer bytes than a block with the coding of `chain_`, which both
    // directions know.
    bool codeTail(unsigned char* bytes, std::size_t size);

    CodeDirection direction_;
    QuarantineCoding coding_;
    gcry_cipher_handle* chained_ = nullptr;
    gcry_cipher_handle* single_ = nullptr;
    // The last coded block so far; zeros before the first part.
    std::array<unsigned char, 8> chain_{};
    // A part that was not a whole chunk ended the file.
    bool ended_ = false;
};

// The Blowfish key: the RIPEMD-256 digest of the quarantine password.
std::array<unsigned char, 32> QuarantineKey();

// Writes `dest` (created or truncated) as `source` coded, in one pass: the
// size the source had when opened, read and written many chunks at a time,
// `betweenChunks` called after each chunk. Gives the MD5 of the plain bytes
// (those read when encoding, those written when decoding). A failure leaves
// a partly written `dest`.
Result<std::string> CodeFileCopy(Files& files, const std::string& source, const std::string& dest,
                                 CodeDirection direction,
                                 const std::function<void()>& betweenChunks,
                                 QuarantineCoding coding = QuarantineCoding::Chained);

} // namespace vq
