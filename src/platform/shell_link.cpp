#include "platform/shell_link.h"

#include "base/ansi_unicode.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vq {

namespace {

constexpr std::uint32_t HeaderSize = 0x4C;
// 00021401-0000-0000-C000-000000000046 as stored.
constexpr std::string_view
    LinkClsid("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16);

namespace LinkFlag {
constexpr std::uint32_t HasIdList = 0x1;
constexpr std::uint32_t HasLinkInfo = 0x2;
constexpr std::uint32_t HasName = 0x4;
constexpr std::uint32_t HasRelativePath = 0x8;
constexpr std::uint32_t HasWorkingDir = 0x10;
constexpr std::uint32_t HasArguments = 0x20;
constexpr std::uint32_t HasIconLocation = 0x40;
constexpr std::uint32_t IsUnicode = 0x80;
constexpr std::uint32_t ForceNoLinkInfo = 0x100;
constexpr std::uint32_t HasExpString = 0x200;
} // namespace LinkFlag

namespace LinkInfoFlag {
constexpr std::uint32_t VolumeIdAndLocalBasePath = 0x1;
constexpr std::uint32_t CommonNetworkRelativeLink = 0x2;
} // namespace LinkInfoFlag

// The extra data block that names the target through variables.
constexpr std::uint32_t EnvironmentBlockSignature = 0xA0000001;
constexpr std::uint32_t EnvironmentBlockSize = 0x314;
constexpr std::size_t EnvironmentAnsiLength = 260;
// The extra data ends at a block shorter than a block's own header; no
// real link has more than a handful, and each is at least 8 bytes long.
constexpr int MaxExtraBlocks = 64;

// Little-endian reads that fail past the end instead of reading beyond it.
class Bytes {
  public:
    explicit Bytes(std::string_view data) : data_(data) {}
    std::size_t size() const { return data_.size(); }
    std::optional<std::uint32_t> u16(std::size_t at) const { return number(at, 2); }
    std::optional<std::uint32_t> u32(std::size_t at) const { return number(at, 4); }
    std::optional<std::string_view> slice(std::size_t at, std::size_t count) const {
        if (at > data_.size() || count > data_.size() - at) return std::nullopt;
        return data_.substr(at, count);
    }
    // The text from `at` up to its NUL, which must come before `end`.
    std::optional<std::string> cString(std::size_t at, std::size_t end) const {
        if (end > data_.size() || at >= end) return std::nullopt;
        const std::size_t nul = data_.find('\0', at);
        if (nul == std::string_view::npos || nul >= end) return std::nullopt;
        return std::string(data_.substr(at, nul - at));
    }

  private:
    std::optional<std::uint32_t> number(std::size_t at, std::size_t width) const {
        auto bytes = slice(at, width);
        if (!bytes) return std::nullopt;
        std::uint32_t n = 0;
        for (std::size_t i = width; i-- > 0;)
            n = n << 8 | static_cast<unsigned char>((*bytes)[i]);
        return n;
    }
    std::string_view data_;
};

// The path the link information names.
std::optional<std::string> linkInfoPath(const Bytes& data, std::size_t start, std::size_t end) {
    const auto flags = data.u32(start + 8);
    const auto suffixOffset = data.u32(start + 24);
    if (!flags || !suffixOffset) return std::nullopt;
    // The suffix may be missing (offset 0) in links made by other tools.
    std::string suffix;
    if (*suffixOffset != 0) {
        auto text = data.cString(start + *suffixOffset, end);
        if (!text) return std::nullopt;
        suffix = *text;
    }
    if (*flags & LinkInfoFlag::VolumeIdAndLocalBasePath) {
        const auto baseOffset = data.u32(start + 16);
        if (!baseOffset) return std::nullopt;
        auto base = data.cString(start + *baseOffset, end);
        if (!base) return std::nullopt;
        return *base + suffix;
    }
    if (*flags & LinkInfoFlag::CommonNetworkRelativeLink) {
        const auto networkOffset = data.u32(start + 20);
        if (!networkOffset) return std::nullopt;
        const std::size_t network = start + *networkOffset;
        if (network + 12 > end) return std::nullopt;
        const auto nameOffset = data.u32(network + 8);
        if (!nameOffset) return std::nullopt;
        auto share = data.cString(network + *nameOffset, end);
        if (!share) return std::nullopt;
        return suffix.empty() ? *share : *share + "\\" + suffix;
    }
    return std::string();
}

// One counted text of the string data; `at` moves past it.
std::optional<std::string> countedString(const Bytes& data, std::size_t& at, bool unicode) {
    const auto count = data.u16(at);
    if (!count) return std::nullopt;
    const std::size_t bytes = *count * (unicode ? 2u : 1u);
    auto text = data.slice(at + 2, bytes);
    if (!text) return std::nullopt;
    at += 2 + bytes;
    return unicode ? utf16LeToAnsi(*text) : std::string(*text);
}

// The variables' form of the target from the extra data, when it has one.
std::optional<std::string> environmentTarget(const Bytes& data, std::size_t at) {
    for (int block = 0; block < MaxExtraBlocks; ++block) {
        const auto size = data.u32(at);
        if (!size || *size < 8) return std::nullopt;
        const auto signature = data.u32(at + 4);
        if (!signature) return std::nullopt;
        if (*signature == EnvironmentBlockSignature && *size >= EnvironmentBlockSize) {
            auto ansi = data.slice(at + 8, EnvironmentAnsiLength);
            if (!ansi) return std::nullopt;
            const std::size_t nul = ansi->find('\0');
            return std::string(ansi->substr(0, nul));
        }
        if (*size > data.size() - at) return std::nullopt;
        at += *size;
    }
    return std::nullopt;
}

} // namespace

Result<ShortcutTarget> ParseShellLink(std::string_view bytes) {
    const Failure bad{WinError::BadFormat};
    if (bytes.size() < HeaderSize || bytes.size() > MaxShellLinkSize) return bad;
    const Bytes data(bytes);
    if (data.u32(0) != HeaderSize || data.slice(4, 16) != LinkClsid) return bad;
    const auto flags = data.u32(0x14);
    if (!flags) return bad;
    std::size_t at = HeaderSize;

    if (*flags & LinkFlag::HasIdList) {
        const auto listSize = data.u16(at);
        if (!listSize || !data.slice(at + 2, *listSize)) return bad;
        at += 2 + *listSize;
    }

    ShortcutTarget target;
    if (*flags & LinkFlag::HasLinkInfo) {
        const auto infoSize = data.u32(at);
        const auto infoHeader = data.u32(at + 4);
        if (!infoSize || !infoHeader || *infoSize < 0x1C || *infoHeader < 0x1C ||
            !data.slice(at, *infoSize))
            return bad;
        if (!(*flags & LinkFlag::ForceNoLinkInfo)) {
            auto path = linkInfoPath(data, at, at + *infoSize);
            if (!path) return bad;
            target.path = *path;
        }
        at += *infoSize;
    }

    const bool unicode = (*flags & LinkFlag::IsUnicode) != 0;
    for (std::uint32_t flag :
         {LinkFlag::HasName, LinkFlag::HasRelativePath, LinkFlag::HasWorkingDir,
          LinkFlag::HasArguments, LinkFlag::HasIconLocation}) {
        if (!(*flags & flag)) continue;
        auto text = countedString(data, at, unicode);
        if (!text) return bad;
        if (flag == LinkFlag::HasArguments) target.arguments = *text;
    }

    // The variables' form is the target itself; the link information only
    // caches where it led when the link was made.
    if (*flags & LinkFlag::HasExpString) {
        auto named = environmentTarget(data, at);
        if (named && !named->empty()) target.path = *named;
    }
    return target;
}

} // namespace vq
