#!/usr/bin/env python3
"""Known answers for the coding of quarantined files, made without the program.

Prints the table of tests/unit/engine/quarantine_cipher_test.cpp: for each
size, the MD5 of `patterned(size)` (the tests' QuarantinePattern) and of
its coded bytes, once as the program codes them and once as earlier builds
did (restore still reads those). Run with python3 and its cryptography package:

    python3 tests/tools/quarantine_coding_answers.py

The key is the RIPEMD-256 digest of the password, computed here from the
algorithm's description and checked against its published vectors;
Blowfish comes from the python3-cryptography package.

Coding: Blowfish chaining (CBC, zero start block) of the whole blocks of the
file; a final partial block is XORed with the Blowfish coding of the last
coded block (of the zero block for files under 8 bytes).

Earlier builds coded each 4096-byte chunk with ciphertext stealing that swaps
the chunk's last two blocks even when nothing is stolen, the next chunk
chaining from the last 8 bytes written; a tail chunk under 8 bytes as above.
"""

import hashlib
import struct
import warnings

warnings.simplefilter("ignore")  # Blowfish is marked as deprecated
try:
    from cryptography.hazmat.decrepit.ciphers.algorithms import Blowfish
except ImportError:
    from cryptography.hazmat.primitives.ciphers.algorithms import Blowfish
from cryptography.hazmat.primitives.ciphers import Cipher, modes

PASSWORD = b"61740395"
CHUNK = 4096
SIZES = [0, 1, 7, 8, 9, 15, 16, 17, 4079, 4080, 4088, 4095, 4096, 4097, 4103, 4104,
         8192, 8193, 10000, 12293, 12300, 300000]

# --- RIPEMD-256 -------------------------------------------------------------

R_LEFT = [list(range(16)),
          [7, 4, 13, 1, 10, 6, 15, 3, 12, 0, 9, 5, 2, 14, 11, 8],
          [3, 10, 14, 4, 9, 15, 8, 1, 2, 7, 0, 6, 13, 11, 5, 12],
          [1, 9, 11, 10, 0, 8, 12, 4, 13, 3, 7, 15, 14, 5, 6, 2]]
R_RIGHT = [[5, 14, 7, 0, 9, 2, 11, 4, 13, 6, 15, 8, 1, 10, 3, 12],
           [6, 11, 3, 7, 0, 13, 5, 10, 14, 15, 8, 12, 4, 9, 1, 2],
           [15, 5, 1, 3, 7, 14, 6, 9, 11, 8, 12, 2, 10, 0, 4, 13],
           [8, 6, 4, 1, 3, 11, 15, 0, 5, 12, 2, 13, 9, 7, 10, 14]]
S_LEFT = [[11, 14, 15, 12, 5, 8, 7, 9, 11, 13, 14, 15, 6, 7, 9, 8],
          [7, 6, 8, 13, 11, 9, 7, 15, 7, 12, 15, 9, 11, 7, 13, 12],
          [11, 13, 6, 7, 14, 9, 13, 15, 14, 8, 13, 6, 5, 12, 7, 5],
          [11, 12, 14, 15, 14, 15, 9, 8, 9, 14, 5, 6, 8, 6, 5, 12]]
S_RIGHT = [[8, 9, 9, 11, 13, 15, 15, 5, 7, 7, 8, 11, 14, 14, 12, 6],
           [9, 13, 15, 7, 12, 8, 9, 11, 7, 7, 12, 7, 6, 15, 13, 11],
           [9, 7, 15, 11, 8, 6, 6, 14, 12, 13, 5, 14, 13, 13, 7, 5],
           [15, 5, 8, 11, 14, 14, 6, 14, 6, 9, 12, 9, 12, 5, 15, 8]]
K_LEFT = [0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC]
K_RIGHT = [0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x00000000]
FUNCTIONS = [lambda x, y, z: x ^ y ^ z,
             lambda x, y, z: (x & y) | (~x & z),
             lambda x, y, z: (x | ~y) ^ z,
             lambda x, y, z: (x & z) | (y & ~z)]
MASK = 0xFFFFFFFF


def rol(x, n):
    x &= MASK
    return ((x << n) | (x >> (32 - n))) & MASK


def ripemd256(message):
    h = [0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476,
         0x76543210, 0xFEDCBA98, 0x89ABCDEF, 0x01234567]
    padded = message + b"\x80" + b"\0" * ((55 - len(message)) % 64)
    padded += struct.pack("<Q", 8 * len(message))
    for at in range(0, len(padded), 64):
        x = struct.unpack("<16I", padded[at:at + 64])
        left, right = h[0:4], h[4:8]
        for rnd in range(4):
            for j in range(16):
                a, b, c, d = left
                t = rol(a + FUNCTIONS[rnd](b, c, d) + x[R_LEFT[rnd][j]] + K_LEFT[rnd],
                        S_LEFT[rnd][j])
                left = [d, t, b, c]
                a, b, c, d = right
                t = rol(a + FUNCTIONS[3 - rnd](b, c, d) + x[R_RIGHT[rnd][j]] + K_RIGHT[rnd],
                        S_RIGHT[rnd][j])
                right = [d, t, b, c]
            # After each round one word changes sides: A, then B, C, D.
            left[rnd], right[rnd] = right[rnd], left[rnd]
        h = [(h[i] + (left + right)[i]) & MASK for i in range(8)]
    return struct.pack("<8I", *h)


PUBLISHED = [
    (b"", "02ba4c4e5f8ecd1877fc52d64d30e37a2d9774fb1e5d026380ae0168e3c5522d"),
    (b"a", "f9333e45d857f5d90a91bab70a1eba0cfb1be4b0783c9acfcd883a9134692925"),
    (b"abc", "afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65"),
    (b"message digest", "87e971759a1ce47a514d5c914c392c9018c7c46bc14465554afcdf54a5070c0e"),
    (b"abcdefghijklmnopqrstuvwxyz",
     "649d3034751ea216776bf9a18acc81bc7896118a5197968782dd1fd97d8d5133"),
    (b"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "3843045583aac6c8c8d9128573e7a9809afb2a0f34ccc36ea9e72f16f6368e3f"),
    (b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "5740a408ac16b720b84424ae931cbb1fe363d1d0bf4017f1a89f7ea6de77a0b8"),
    (b"1234567890" * 8, "06fdcc7a409548aaf91368c06a6275b553e3f099bf0ea4edfd6778df89a890dd"),
    (b"a" * 1000000, "ac953744e10e31514c150d4d8d7b677342e33399788296e43ae4850ce4f97978"),
]

# --- Blowfish ----------------------------------------------------------------


def ecb(key, block):
    coder = Cipher(Blowfish(key), modes.ECB()).encryptor()
    return coder.update(block) + coder.finalize()


def cbc(key, start, data):
    coder = Cipher(Blowfish(key), modes.CBC(start)).encryptor()
    return coder.update(data) + coder.finalize()


def xor(data, stream):
    return bytes(a ^ b for a, b in zip(data, stream))


def coded(key, data):
    whole = len(data) - len(data) % 8
    out = cbc(key, bytes(8), data[:whole]) if whole else b""
    last = out[-8:] if whole else bytes(8)
    return out + xor(data[whole:], ecb(key, last))


def coded_by_earlier_builds(key, data):
    out = b""
    chain = bytes(8)
    for at in range(0, len(data), CHUNK):
        chunk = data[at:at + CHUNK]
        if len(chunk) < 8:
            out += xor(chunk, ecb(key, chain))
            continue
        # Stealing: chain the zero-padded chunk, then put the last block
        # first and cut the one before it to the length of the tail.
        tail = len(chunk) % 8 or 8
        blocks = cbc(key, chain, chunk + bytes(8 - tail if tail < 8 else 0))
        if len(chunk) > 8:
            blocks = blocks[:-16] + blocks[-8:] + blocks[-16:-8][:tail]
        out += blocks
        chain = blocks[-8:]
    return out


def patterned(size):
    return bytes((i * 7 + i // 256) & 0xFF for i in range(size))


def main():
    for message, digest in PUBLISHED:
        assert ripemd256(message).hex() == digest, message[:20]
    key = ripemd256(PASSWORD)
    print("// key", key.hex())
    print("// {size, plain MD5, coded MD5, MD5 coded by earlier builds}")
    for size in SIZES:
        data = patterned(size)
        now, before = coded(key, data), coded_by_earlier_builds(key, data)
        assert len(now) == size and len(before) == size
        print('{%d, "%s", "%s", "%s"},' % (size, hashlib.md5(data).hexdigest(),
                                           hashlib.md5(now).hexdigest(),
                                           hashlib.md5(before).hexdigest()))


if __name__ == "__main__":
    main()
