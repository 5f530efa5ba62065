/*
 * Computes a RIPEMD-256 digest of a byte string. Ripemd256 feeds each full 64-byte block to
 * compress, then pads what is left into one or two more blocks. compress runs two parallel lines
 * of four 16-step rounds over an eight-word state, using the shared word-order, shift and constant
 * tables, and adds both lines back into the state. The state lives only inside Ripemd256, so calls
 * share nothing.
 */
#include "base/ripemd256.h"

#include <cstddef>

namespace vq {

namespace {

using Word = std::uint32_t;

// Rotates left by n. n must lie in 1..31, since a shift by 32 is undefined, and every shift table
// entry keeps to that range.
constexpr Word rol(Word x, unsigned n) {
    return (x << n) | (x >> (32 - n));
}

constexpr Word f1(Word x, Word y, Word z) {
    return x ^ y ^ z;
}
constexpr Word f2(Word x, Word y, Word z) {
    return (x & y) | (~x & z);
}
constexpr Word f3(Word x, Word y, Word z) {
    return (x | ~y) ^ z;
}
constexpr Word f4(Word x, Word y, Word z) {
    return (x & z) | (y & ~z);
}

// Message word order and rotations of the four rounds, left and right line.
constexpr unsigned char LeftWord[64] = {0, 1,  2,  3,  4,  5,  6,  7, 8,  9, 10, 11, 12, 13, 14, 15,
                                        7, 4,  13, 1,  10, 6,  15, 3, 12, 0, 9,  5,  2,  14, 11, 8,
                                        3, 10, 14, 4,  9,  15, 8,  1, 2,  7, 0,  6,  13, 11, 5,  12,
                                        1, 9,  11, 10, 0,  8,  12, 4, 13, 3, 7,  15, 14, 5,  6,  2};
constexpr unsigned char RightWord[64] = {
    5,  14, 7,  0,  9, 2,  11, 4, 13, 6,  15, 8, 1, 10, 3, 12, 6, 11, 3,  7, 0,  13,
    5,  10, 14, 15, 8, 12, 4,  9, 1,  2,  15, 5, 1, 3,  7, 14, 6, 9,  11, 8, 12, 2,
    10, 0,  4,  13, 8, 6,  4,  1, 3,  11, 15, 0, 5, 12, 2, 13, 9, 7,  10, 14};
constexpr unsigned char LeftShift[64] = {
    11, 14, 15, 12, 5,  8,  7,  9,  11, 13, 14, 15, 6, 7,  9,  8, 7,  6,  8,  13, 11, 9,
    7,  15, 7,  12, 15, 9,  11, 7,  13, 12, 11, 13, 6, 7,  14, 9, 13, 15, 14, 8,  13, 6,
    5,  12, 7,  5,  11, 12, 14, 15, 14, 15, 9,  8,  9, 14, 5,  6, 8,  6,  5,  12};
constexpr unsigned char RightShift[64] = {
    8,  9,  9, 11, 13, 15, 15, 5,  7,  7,  8, 11, 14, 14, 12, 6, 9,  13, 15, 7,  12, 8,
    9,  11, 7, 7,  12, 7,  6,  15, 13, 11, 9, 7,  15, 11, 8,  6, 6,  14, 12, 13, 5,  14,
    13, 13, 7, 5,  15, 5,  8,  11, 14, 14, 6, 14, 6,  9,  12, 9, 12, 5,  15, 8};
constexpr Word LeftConstant[4] = {0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC};
constexpr Word RightConstant[4] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x00000000};

// Picks a round's boolean function. Any index above 2 gets f4, which the right line reaches as 3 -
// round in round 0.
Word roundFunction(unsigned index, Word x, Word y, Word z) {
    switch (index) {
    case 0:
        return f1(x, y, z);
    case 1:
        return f2(x, y, z);
    case 2:
        return f3(x, y, z);
    default:
        return f4(x, y, z);
    }
}

// Updates state in place; block must hold 64 bytes.
void compress(Word state[8], const unsigned char* block) {
    Word x[16];
    // Reads the block as sixteen little-endian words, so bytes 01 02 03 04 give word 0x04030201.
    for (std::size_t i = 0; i < 16; ++i)
        x[i] = Word(block[4 * i]) | Word(block[4 * i + 1]) << 8 | Word(block[4 * i + 2]) << 16 |
               Word(block[4 * i + 3]) << 24;
    Word left[4] = {state[0], state[1], state[2], state[3]};
    Word right[4] = {state[4], state[5], state[6], state[7]};
    for (unsigned round = 0; round < 4; ++round) {
        for (unsigned step = 0; step < 16; ++step) {
            const unsigned j = 16 * round + step;
            // Each step mixes the oldest word with the round function of the other three. The four
            // words then move down one place, with the new word at index 1.
            Word t = rol(left[0] + roundFunction(round, left[1], left[2], left[3]) +
                             x[LeftWord[j]] + LeftConstant[round],
                         LeftShift[j]);
            left[0] = left[3];
            left[3] = left[2];
            left[2] = left[1];
            left[1] = t;
            // The right line runs the functions in the opposite order.
            t = rol(right[0] + roundFunction(3 - round, right[1], right[2], right[3]) +
                        x[RightWord[j]] + RightConstant[round],
                    RightShift[j]);
            right[0] = right[3];
            right[3] = right[2];
            right[2] = right[1];
            right[1] = t;
        }
        // After round n the n-th words of the two lines change places.
        const Word swap = left[round];
        left[round] = right[round];
        right[round] = swap;
    }
    // Each line's result is added to its own half of the state, mod 2^32.
    for (std::size_t i = 0; i < 4; ++i) {
        state[i] += left[i];
        state[4 + i] += right[i];
    }
}

} // namespace

Ripemd256Digest Ripemd256(std::string_view data) {
    Word state[8] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476,
                     0x76543210, 0xFEDCBA98, 0x89ABCDEF, 0x01234567};
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t left = data.size();
    // Full blocks are compressed straight from the input; only the last 0 to 63 bytes are copied
    // into tail.
    while (left >= 64) {
        compress(state, bytes);
        bytes += 64;
        left -= 64;
    }
    // Padding: a 1 bit, zeros, then the length in bits, little-endian.
    unsigned char tail[128] = {};
    for (std::size_t i = 0; i < left; ++i)
        tail[i] = bytes[i];
    tail[left] = 0x80;
    // The 0x80 byte and the 8-byte length need 9 bytes, so 56 or more leftover bytes spill into a
    // second block. With 60 left, 0x80 goes at 60 and the length at 120..127. With 3 left ("abc"),
    // one block carries 24 at byte 56. Empty input gives one block starting with 0x80.
    const std::size_t tailSize = left < 56 ? 64 : 128;
    const std::uint64_t bits = std::uint64_t(data.size()) * 8;
    for (std::size_t i = 0; i < 8; ++i)
        tail[tailSize - 8 + i] = static_cast<unsigned char>(bits >> (8 * i));
    compress(state, tail);
    if (tailSize == 128) compress(state, tail + 64);

    Ripemd256Digest digest{};
    // Each state word goes out low byte first, word 0 first, for 32 bytes.
    for (std::size_t i = 0; i < 8; ++i)
        for (std::size_t b = 0; b < 4; ++b)
            digest[4 * i + b] = static_cast<std::uint8_t>(state[i] >> (8 * b));
    return digest;
}

} // namespace vq
