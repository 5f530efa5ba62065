#include "platform/pe_version.h"

#include "base/ansi_text.h"
#include "base/ansi_unicode.h"

#include <algorithm>
#include <vector>

namespace vq {

namespace {

// Little-endian fields, read only where the caller checked the bytes exist.
std::uint32_t field(std::string_view bytes, std::uint64_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = size; i > 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i - 1]);
    return value;
}
std::uint32_t u16(std::string_view bytes, std::uint64_t at) {
    return field(bytes, at, 2);
}
std::uint32_t u32(std::string_view bytes, std::uint64_t at) {
    return field(bytes, at, 4);
}

bool fits(std::string_view bytes, std::uint64_t at, std::uint64_t size) {
    return at <= bytes.size() && size <= bytes.size() - at;
}

std::uint64_t align4(std::uint64_t n) {
    return (n + 3) & ~std::uint64_t{3};
}

constexpr std::uint32_t ResourceVersionType = 16;     // RT_VERSION
constexpr std::uint32_t ResourceDirectoryIndex = 2;   // in the optional header's data directories
constexpr std::uint32_t SubdirectoryBit = 0x80000000; // an entry that leads to a directory
constexpr std::uint64_t CoffHeaderSize = 20;
constexpr std::uint64_t SectionHeaderSize = 40;

struct Section {
    std::uint32_t address = 0; // its RVA
    std::uint32_t virtualSize = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t rawAt = 0; // its file offset
};

struct Headers {
    std::uint64_t sectionTableEnd = 0;
    std::vector<Section> sections;
    std::uint32_t resourceAddress = 0; // 0: the image has no resources
};

// The headers up to the section table; `tableEnd` tells how far the table
// goes when the bytes stop before it.
Result<Headers> readHeaders(std::string_view image, std::uint64_t* tableEnd = nullptr) {
    const auto pe = PeSignatureOffset(image);
    if (!pe) return Failure{WinError::ResourceTypeNotFound};
    const std::uint64_t coff = *pe + 4;
    if (!fits(image, coff, CoffHeaderSize)) return Failure{WinError::BadFormat};
    const std::uint32_t sectionCount = u16(image, coff + 2);
    const std::uint32_t optionalSize = u16(image, coff + 16);
    const std::uint64_t optional = coff + CoffHeaderSize;
    Headers h;
    h.sectionTableEnd = optional + optionalSize + SectionHeaderSize * sectionCount;
    if (tableEnd) *tableEnd = h.sectionTableEnd;
    if (h.sectionTableEnd > image.size()) return Failure{WinError::BadFormat};
    if (optionalSize < 2) return Failure{WinError::BadFormat};
    // PE32 and PE32+ differ in where the data directories start.
    std::uint64_t countAt = 0;
    switch (u16(image, optional)) {
    case 0x10b:
        countAt = 92;
        break;
    case 0x20b:
        countAt = 108;
        break;
    default:
        return Failure{WinError::BadFormat};
    }
    const std::uint64_t directories = countAt + 4;
    const std::uint64_t resourceAt = directories + 8 * ResourceDirectoryIndex;
    if (optionalSize >= resourceAt + 8 && u32(image, optional + countAt) > ResourceDirectoryIndex &&
        u32(image, optional + resourceAt + 4) != 0)
        h.resourceAddress = u32(image, optional + resourceAt);
    for (std::uint64_t at = optional + optionalSize; at < h.sectionTableEnd;
         at += SectionHeaderSize)
        h.sections.push_back(Section{u32(image, at + 12), u32(image, at + 8), u32(image, at + 16),
                                     u32(image, at + 20)});
    return h;
}

// The section whose file bytes hold `rva`.
const Section* sectionOf(const Headers& h, std::uint32_t rva) {
    for (const Section& s : h.sections)
        if (rva >= s.address && rva - s.address < s.rawSize) return &s;
    return nullptr;
}

// The file bytes at `rva` to its section's end (cut where the image ends).
std::optional<std::string_view> bytesAt(std::string_view image, const Headers& h,
                                        std::uint32_t rva) {
    const Section* s = sectionOf(h, rva);
    if (!s) return std::nullopt;
    const std::uint64_t at = std::uint64_t{s->rawAt} + (rva - s->address);
    if (at > image.size()) return std::nullopt;
    const std::uint64_t left = std::uint64_t{s->rawSize} - (rva - s->address);
    return image.substr(at, std::min<std::uint64_t>(left, image.size() - at));
}

// The data entry of a resource directory's entry: the first one, or the
// one with `id`. ResourceTypeNotFound when there is none.
Result<std::uint32_t> entryOf(std::string_view tree, std::uint32_t directory,
                              std::optional<std::uint32_t> id) {
    if (!fits(tree, directory, 16)) return Failure{WinError::BadFormat};
    const std::uint64_t count =
        std::uint64_t{u16(tree, directory + 12)} + u16(tree, directory + 14);
    if (!fits(tree, directory + 16, 8 * count)) return Failure{WinError::BadFormat};
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t entry = directory + 16 + 8 * i;
        if (!id || u32(tree, entry) == *id) return u32(tree, entry + 4);
    }
    return Failure{WinError::ResourceTypeNotFound};
}

// The version resource's bytes: type 16, its first name, its first language.
Result<std::string_view> versionResource(std::string_view image, const Headers& h) {
    if (h.resourceAddress == 0) return Failure{WinError::ResourceTypeNotFound};
    const auto tree = bytesAt(image, h, h.resourceAddress);
    if (!tree) return Failure{WinError::BadFormat};
    std::uint32_t at = 0;
    // Three levels: type, name, language; the first two lead to directories.
    for (int level = 0; level < 3; ++level) {
        auto next =
            entryOf(*tree, at, level == 0 ? std::optional{ResourceVersionType} : std::nullopt);
        if (!next) return next.failure();
        const bool directory = (*next & SubdirectoryBit) != 0;
        if (directory != (level < 2)) return Failure{WinError::BadFormat};
        at = *next & ~SubdirectoryBit;
    }
    if (!fits(*tree, at, 16)) return Failure{WinError::BadFormat};
    const std::uint32_t size = u32(*tree, at + 4);
    const auto data = bytesAt(image, h, u32(*tree, at));
    if (!data || data->size() < size) return Failure{WinError::BadFormat};
    return data->substr(0, size);
}

// One block of the version information: a length, a value length, a type,
// a UTF-16 key, then its value and its children, each 32-bit aligned from
// the start of the information.
struct Block {
    std::string key; // as ANSI
    std::string_view value;
    std::uint64_t valueAt = 0;
    std::uint64_t childrenAt = 0;
    std::uint64_t end = 0;
};

Result<Block> blockAt(std::string_view info, std::uint64_t at, std::uint64_t limit) {
    if (at + 6 > limit) return Failure{WinError::BadFormat};
    const std::uint64_t length = u16(info, at);
    if (length < 6 || at + length > limit) return Failure{WinError::BadFormat};
    Block b;
    b.end = at + length;
    std::uint64_t keyEnd = at + 6;
    while (keyEnd + 2 <= b.end && u16(info, keyEnd) != 0)
        keyEnd += 2;
    if (keyEnd + 2 > b.end) return Failure{WinError::BadFormat};
    b.key = utf16LeToAnsi(info.substr(at + 6, keyEnd - (at + 6)));
    const std::uint64_t valueAt = std::min(align4(keyEnd + 2), b.end);
    const std::uint64_t valueLength = u16(info, at + 2);
    // A text value counts characters, any other bytes.
    const std::uint64_t valueBytes = u16(info, at + 4) == 1 ? 2 * valueLength : valueLength;
    const std::uint64_t valueEnd = std::min(valueAt + valueBytes, b.end);
    b.valueAt = valueAt;
    b.value = info.substr(valueAt, valueEnd - valueAt);
    b.childrenAt = std::min(align4(valueEnd), b.end);
    return b;
}

// The first child of `parent` whose key is `key` (any child when `key` is
// empty). Every child is at least 8 bytes long, so the walk ends.
Result<Block> childOf(std::string_view info, const Block& parent, std::string_view key) {
    std::uint64_t at = parent.childrenAt;
    while (at + 6 <= parent.end) {
        // Zero padding after the last child.
        if (u16(info, at) == 0) break;
        auto child = blockAt(info, at, parent.end);
        if (!child) return child.failure();
        if (key.empty() || sameText(child->key, key)) return child;
        at = align4(child->end);
    }
    return Failure{WinError::ResourceDataNotFound};
}

// A text value up to its first null character.
std::string textOf(std::string_view value) {
    std::size_t n = 0;
    while (n + 2 <= value.size() && (value[n] != 0 || value[n + 1] != 0))
        n += 2;
    return utf16LeToAnsi(value.substr(0, n));
}

} // namespace

std::optional<std::uint32_t> PeSignatureOffset(std::string_view bytes) {
    // The DOS header names where the PE header starts.
    constexpr std::size_t HeaderOffsetAt = 0x3C;
    if (bytes.size() < HeaderOffsetAt + 4 || bytes.substr(0, 2) != "MZ") return std::nullopt;
    const std::uint32_t pe = u32(bytes, HeaderOffsetAt);
    // The signature and the machine field must lie within the bytes given.
    if (pe > bytes.size() || bytes.size() - pe < 6) return std::nullopt;
    if (bytes.substr(pe, 4) != std::string_view("PE\0\0", 4)) return std::nullopt;
    return pe;
}

std::uint64_t PeVersionReadLength(std::string_view head) {
    // The PE header lies past the bytes given: up to its file header first.
    constexpr std::size_t HeaderOffsetAt = 0x3C;
    if (head.size() >= HeaderOffsetAt + 4 && head.substr(0, 2) == "MZ") {
        const std::uint64_t pe = u32(head, HeaderOffsetAt);
        if (pe + 4 + CoffHeaderSize > head.size()) return pe + 4 + CoffHeaderSize;
    }
    std::uint64_t tableEnd = 0;
    auto h = readHeaders(head, &tableEnd);
    if (!h) return tableEnd > head.size() ? tableEnd : head.size();
    const Section* s = sectionOf(*h, h->resourceAddress);
    if (h->resourceAddress == 0 || !s) return head.size();
    return std::max<std::uint64_t>(std::uint64_t{s->rawAt} + s->rawSize, head.size());
}

Result<std::string> PeVersionValue(std::string_view image, std::string_view name) {
    auto h = readHeaders(image);
    if (!h) return h.failure();
    auto info = versionResource(image, *h);
    if (!info) return info.failure();
    auto root = blockAt(*info, 0, info->size());
    if (!root) return root.failure();
    if (root->key != "VS_VERSION_INFO") return Failure{WinError::BadFormat};
    auto strings = childOf(*info, *root, "StringFileInfo");
    if (!strings) return strings.failure();
    // The first table is the first language (its key: language and code page).
    auto table = childOf(*info, *strings, "");
    if (!table) return table.failure();
    if (name.empty()) return Failure{WinError::ResourceDataNotFound};
    auto value = childOf(*info, *table, name);
    if (!value) return value.failure();
    // Some writers count a text's bytes or mark it binary: the text runs to
    // its null character, within the block.
    if (value->value.empty()) return std::string();
    return textOf(info->substr(value->valueAt, value->end - value->valueAt));
}

Result<std::string> ReadFileVersionValue(Files& files, const std::string& path,
                                         std::string_view name) {
    auto reader = files.openRead(path);
    if (!reader) return reader.failure();
    std::string image;
    bool atEnd = false;
    // Reads up to `want` bytes in all (fewer at the file's end).
    auto readTo = [&](std::uint64_t want) -> Status {
        want = std::min(want, PeVersionReadLimit);
        while (!atEnd && image.size() < want) {
            const std::size_t start = image.size();
            image.resize(static_cast<std::size_t>(want));
            auto got = (*reader)->read(image.data() + start, image.size() - start);
            if (!got) return got.failure();
            image.resize(start + *got);
            atEnd = *got == 0;
        }
        return succeeded();
    };
    if (auto read = readTo(PeHeaderReadSize); !read) return read.failure();
    // The PE header and the section table when they lie beyond the first
    // bytes, then the resources.
    for (int round = 0; round < 3 && !atEnd; ++round) {
        const std::uint64_t want = PeVersionReadLength(image);
        if (want <= image.size()) break;
        if (auto read = readTo(want); !read) return read.failure();
    }
    return PeVersionValue(image, name);
}

} // namespace vq
