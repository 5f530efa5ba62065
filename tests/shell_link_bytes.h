#pragma once
// Shell link (.lnk) files put together byte by byte for tests, laid out as
// the format describes them.

#include <cstdint>
#include <string>
#include <vector>

namespace vq::test {

inline std::string le16(std::uint32_t n) {
    return {static_cast<char>(n & 0xFF), static_cast<char>(n >> 8 & 0xFF)};
}

inline std::string le32(std::uint32_t n) {
    return le16(n & 0xFFFF) + le16(n >> 16);
}

namespace LinkBits {
inline constexpr std::uint32_t IdList = 0x1;
inline constexpr std::uint32_t LinkInfo = 0x2;
inline constexpr std::uint32_t Name = 0x4;
inline constexpr std::uint32_t RelativePath = 0x8;
inline constexpr std::uint32_t WorkingDir = 0x10;
inline constexpr std::uint32_t Arguments = 0x20;
inline constexpr std::uint32_t IconLocation = 0x40;
inline constexpr std::uint32_t Unicode = 0x80;
inline constexpr std::uint32_t ExpString = 0x200;
} // namespace LinkBits

struct LinkParts {
    std::uint32_t flags = 0; // the LinkBits of the parts below are added
    std::string idList;      // the item list's bytes, without its size
    std::string linkInfo;    // a whole link information structure
    // Name, relative path, working folder, arguments, icon location: the
    // texts present (nullopt-like "" is absent), already encoded.
    std::string name, relativePath, workingDir, arguments, iconLocation;
    std::string extra; // extra data blocks, without the terminal block
};

// The 76-byte header: size, class id, flags, then zeros.
inline std::string linkHeader(std::uint32_t flags) {
    std::string h = le32(0x4C);
    h += std::string("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16);
    h += le32(flags);
    h += std::string(0x4C - h.size(), '\0');
    return h;
}

// Link information of a local path: the volume id, base path and suffix.
inline std::string localLinkInfo(const std::string& base, const std::string& suffix) {
    const std::string volume =
        le32(0x11) + le32(3) + le32(0x1234) + le32(0x10) + std::string(1, '\0');
    const std::uint32_t baseAt = 0x1C + static_cast<std::uint32_t>(volume.size());
    const std::uint32_t suffixAt = baseAt + static_cast<std::uint32_t>(base.size()) + 1;
    const std::uint32_t size = suffixAt + static_cast<std::uint32_t>(suffix.size()) + 1;
    return le32(size) + le32(0x1C) + le32(1) + le32(0x1C) + le32(baseAt) + le32(0) +
           le32(suffixAt) + volume + base + std::string(1, '\0') + suffix + std::string(1, '\0');
}

// Link information of a network share and the path below it.
inline std::string networkLinkInfo(const std::string& share, const std::string& suffix) {
    const std::string network = le32(0x14 + static_cast<std::uint32_t>(share.size()) + 1) +
                                le32(0) + le32(0x14) + le32(0) + le32(0) + share +
                                std::string(1, '\0');
    const std::uint32_t suffixAt = 0x1C + static_cast<std::uint32_t>(network.size());
    const std::uint32_t size = suffixAt + static_cast<std::uint32_t>(suffix.size()) + 1;
    return le32(size) + le32(0x1C) + le32(2) + le32(0) + le32(0) + le32(0x1C) + le32(suffixAt) +
           network + suffix + std::string(1, '\0');
}

// A counted text of the string data: ANSI, or UTF-16 from ASCII and Latin-1.
inline std::string countedText(const std::string& text, bool unicode) {
    std::string out = le16(static_cast<std::uint32_t>(text.size()));
    for (char c : text) {
        out += c;
        if (unicode) out += '\0';
    }
    return out;
}

// The extra data block naming the target through variables.
inline std::string environmentBlock(const std::string& target) {
    std::string ansi = target;
    ansi.resize(260, '\0');
    return le32(0x314) + le32(0xA0000001) + ansi + std::string(520, '\0');
}

inline std::string shellLink(const LinkParts& p) {
    const bool unicode = (p.flags & LinkBits::Unicode) != 0;
    std::uint32_t flags = p.flags;
    std::string body;
    if (!p.idList.empty()) {
        flags |= LinkBits::IdList;
        body += le16(static_cast<std::uint32_t>(p.idList.size())) + p.idList;
    }
    if (!p.linkInfo.empty()) {
        flags |= LinkBits::LinkInfo;
        body += p.linkInfo;
    }
    const std::pair<std::uint32_t, const std::string*> strings[] = {
        {LinkBits::Name, &p.name},
        {LinkBits::RelativePath, &p.relativePath},
        {LinkBits::WorkingDir, &p.workingDir},
        {LinkBits::Arguments, &p.arguments},
        {LinkBits::IconLocation, &p.iconLocation},
    };
    for (const auto& [bit, text] : strings) {
        if (text->empty()) continue;
        flags |= bit;
        body += countedText(*text, unicode);
    }
    if (!p.extra.empty()) body += p.extra;
    body += le32(0); // the terminal block
    return linkHeader(flags) + body;
}

} // namespace vq::test
