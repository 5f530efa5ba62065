/*
 * Ciphers and deciphers bytes with one loop: a 16-bit state XORs its high byte into each byte,
 * then steps on from the plain byte and its own low byte. The two directions differ only in
 * whether the input or the output byte counts as plain, and the text wrappers run that loop with
 * the database key over a result of the same size.
 */
#include "engine/database_cipher.h"

namespace vq {

namespace {

enum class Direction { Cipher, Decipher };

bool run(const unsigned char* input, std::size_t inputLength, unsigned char* output,
         const CipherKey& key, std::size_t outputLength, Direction direction) {
    // Checked before any write, so a length mismatch leaves the output untouched.
    if (inputLength != outputLength) return false;
    std::uint16_t state = key.startKey;
    for (std::size_t i = 0; i < inputLength; ++i) {
        const unsigned char in = input[i];
        // The input byte is read before output[i] is written, which is what lets output be the
        // same buffer as input.
        const auto out = static_cast<unsigned char>(in ^ (state >> 8));
        output[i] = out;
        // The key always follows the plain byte, whichever side it is on.
        const unsigned plain = direction == Direction::Cipher ? in : out;
        // Example: state 0x1234 and plain byte 0xF0 give (0xF0 + 0x34) & 0xFF = 0x24, and the
        // product plus increment is cut to 16 bits.
        const unsigned mixed = (plain + (state & 0xFFu)) & 0xFFu;
        state = static_cast<std::uint16_t>(mixed * key.multiplier + key.increment);
    }
    return true;
}

std::string transform(std::string_view text, Direction direction) {
    std::string result(text.size(), '\0');
    // The result is ignored because both lengths are the text's size, so run cannot refuse.
    run(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
        reinterpret_cast<unsigned char*>(result.data()), DatabaseCipherKey(), result.size(),
        direction);
    return result;
}

} // namespace

CipherKey DatabaseCipherKey() {
    // Shared with the publisher's tool; changing them orphans every file.
    constexpr std::uint16_t multiplier = 0x9E3B;
    constexpr std::uint16_t increment = 0x3C6F;
    constexpr std::uint16_t startKey = 0xA5C3;
    return CipherKey{multiplier, increment, startKey};
}

bool CipherBytes(const unsigned char* input, std::size_t inputLength, unsigned char* output,
                 const CipherKey& key, std::size_t outputLength) {
    return run(input, inputLength, output, key, outputLength, Direction::Cipher);
}

bool DecipherBytes(const unsigned char* input, std::size_t inputLength, unsigned char* output,
                   const CipherKey& key, std::size_t outputLength) {
    return run(input, inputLength, output, key, outputLength, Direction::Decipher);
}

std::string CipherText(std::string_view plain) {
    return transform(plain, Direction::Cipher);
}

std::string DecipherText(std::string_view ciphered) {
    return transform(ciphered, Direction::Decipher);
}

} // namespace vq
