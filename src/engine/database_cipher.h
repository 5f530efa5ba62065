#pragma once
// The byte cipher of the database, update and language files. A 16-bit key
// walks along the plain bytes, so ciphering and deciphering differ only in
// which side's byte feeds the key.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vq {

struct CipherKey {
    std::uint16_t multiplier = 0;
    std::uint16_t increment = 0;
    std::uint16_t startKey = 0;
};

// The key shared with the publisher's tool that produces the files.
CipherKey DatabaseCipherKey();

// `output` may be `input`. False, with nothing written, when the lengths differ.
bool CipherBytes(const unsigned char* input, std::size_t inputLength, unsigned char* output,
                 const CipherKey& key, std::size_t outputLength);
bool DecipherBytes(const unsigned char* input, std::size_t inputLength, unsigned char* output,
                   const CipherKey& key, std::size_t outputLength);

// Whole texts with the database key.
std::string CipherText(std::string_view plain);
std::string DecipherText(std::string_view ciphered);

} // namespace vq
