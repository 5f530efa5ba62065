#pragma once
// Windows program files put together byte by byte for tests: the headers,
// a code section and a resource section holding one version resource, laid
// out as the file format describes them.

#include <cstdint>
#include <string>
#include <vector>

namespace vq::test {

inline std::string peLe16(std::uint32_t n) {
    return {static_cast<char>(n & 0xFF), static_cast<char>(n >> 8 & 0xFF)};
}

inline std::string peLe32(std::uint32_t n) {
    return peLe16(n & 0xFFFF) + peLe16(n >> 16);
}

inline void putLe32(std::string& bytes, std::size_t at, std::uint32_t n) {
    bytes.replace(at, 4, peLe32(n));
}

inline void putLe16(std::string& bytes, std::size_t at, std::uint32_t n) {
    bytes.replace(at, 2, peLe16(n));
}

// ASCII as UTF-16 little-endian with its null character.
inline std::string utf16z(const std::string& ascii) {
    std::string out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out + std::string(2, '\0');
}

inline void pad4(std::string& bytes) {
    bytes.resize((bytes.size() + 3) & ~std::size_t{3}, '\0');
}

// One block of version information: length, value length, type, key, value,
// children, each started on a 32-bit boundary.
inline std::string versionBlock(const std::string& key, const std::string& value,
                                std::uint32_t valueLength, std::uint32_t type,
                                const std::vector<std::string>& children = {}) {
    std::string b = peLe16(0) + peLe16(valueLength) + peLe16(type) + utf16z(key);
    if (!value.empty()) {
        pad4(b);
        b += value;
    }
    for (const std::string& child : children) {
        pad4(b);
        b += child;
    }
    putLe16(b, 0, static_cast<std::uint32_t>(b.size()));
    return b;
}

// A String block: a text value counted in characters with its null.
inline std::string versionString(const std::string& name, const std::string& text) {
    return versionBlock(name, utf16z(text), static_cast<std::uint32_t>(text.size() + 1), 1);
}

// A StringTable: its key is the language and code page in hex.
inline std::string stringTable(const std::string& language,
                               const std::vector<std::string>& strings) {
    return versionBlock(language, "", 0, 1, strings);
}

inline std::string stringFileInfo(const std::vector<std::string>& tables) {
    return versionBlock("StringFileInfo", "", 0, 1, tables);
}

inline std::string varFileInfo() {
    return versionBlock("VarFileInfo", "", 0, 1,
                        {versionBlock("Translation", peLe16(0x409) + peLe16(1200), 4, 0)});
}

// The root: the fixed file information (signature, structure version, then
// zeros) and the children given.
inline std::string versionInfo(const std::vector<std::string>& children) {
    std::string fixed = peLe32(0xFEEF04BD) + peLe32(0x10000);
    fixed.resize(52, '\0');
    return versionBlock("VS_VERSION_INFO", fixed, 52, 0, children);
}

// The usual version information of a program: English, Unicode.
inline std::string companyVersion(const std::string& company, const std::string& description,
                                  const std::string& version) {
    return versionInfo(
        {stringFileInfo({stringTable("040904B0", {versionString("CompanyName", company),
                                                  versionString("FileDescription", description),
                                                  versionString("FileVersion", version)})}),
         varFileInfo()});
}

struct PeParts {
    bool plus = false;         // PE32+ (64-bit) instead of PE32
    std::uint32_t peAt = 0x80; // where the DOS header says the PE header is
    std::uint32_t type = 16;   // the resource type the tree holds
    std::string version;       // the resource's bytes; "" : no resource section
};

// A built image and where its parts lie in the file.
struct PeImage {
    std::string bytes;
    std::size_t optionalAt = 0; // the optional header
    std::size_t sectionsAt = 0; // the section table (.text, then .rsrc)
    std::size_t treeAt = 0;     // the resource tree: type, name, language directories
    std::size_t entryAt = 0;    // the resource's data entry
    std::size_t versionAt = 0;  // the resource's bytes
};

// Resource tree offsets, from the tree's start.
inline constexpr std::uint32_t NameDirectoryAt = 0x18;
inline constexpr std::uint32_t LanguageDirectoryAt = 0x30;
inline constexpr std::uint32_t DataEntryAt = 0x48;
inline constexpr std::uint32_t ResourceDataAt = 0x58;
inline constexpr std::uint32_t TextAddress = 0x1000;
inline constexpr std::uint32_t ResourceAddress = 0x2000;

inline std::uint32_t alignFile(std::size_t n) {
    return static_cast<std::uint32_t>((n + 0x1FF) & ~std::size_t{0x1FF});
}

inline PeImage peImage(const PeParts& p) {
    PeImage img;
    const bool resources = !p.version.empty();
    const std::uint32_t optionalSize = p.plus ? 240 : 224;
    std::string& b = img.bytes;
    b = "MZ";
    b.resize(0x3C, '\0');
    b += peLe32(p.peAt);
    b.resize(p.peAt, '\0');
    // The file header: machine, sections, time, symbols, optional header size, flags.
    b += std::string("PE\0\0", 4) + peLe16(p.plus ? 0x8664 : 0x14c) + peLe16(2) + peLe32(0) +
         peLe32(0) + peLe32(0) + peLe16(optionalSize) + peLe16(0x2102);
    img.optionalAt = b.size();
    std::string opt(optionalSize, '\0');
    putLe16(opt, 0, p.plus ? 0x20b : 0x10b);
    const std::size_t countAt = p.plus ? 108 : 92;
    putLe32(opt, countAt, 16);
    b += opt;
    img.sectionsAt = b.size();
    const std::uint32_t textAt = alignFile(img.sectionsAt + 2 * 40);
    const std::uint32_t rsrcAt = textAt + 0x200;

    // The resource tree: one entry on each level, then the data entry and the data.
    std::string tree;
    auto directory = [&](std::uint32_t id, std::uint32_t next) {
        tree += peLe32(0) + peLe32(0) + peLe16(0) + peLe16(0) + peLe16(0) + peLe16(1) + peLe32(id) +
                peLe32(next);
    };
    directory(p.type, 0x80000000 | NameDirectoryAt);
    directory(1, 0x80000000 | LanguageDirectoryAt);
    directory(0x409, DataEntryAt);
    tree += peLe32(ResourceAddress + ResourceDataAt) +
            peLe32(static_cast<std::uint32_t>(p.version.size())) + peLe32(0) + peLe32(0);
    tree += p.version;
    const std::uint32_t rsrcSize = alignFile(tree.size());

    auto section = [&](const char* name, std::uint32_t address, std::uint32_t size,
                       std::uint32_t at) {
        std::string s(name);
        s.resize(8, '\0');
        b += s + peLe32(size) + peLe32(address) + peLe32(size) + peLe32(at) +
             std::string(12, '\0') + peLe32(0x40000040);
    };
    section(".text", TextAddress, 0x200, textAt);
    section(".rsrc", ResourceAddress, resources ? rsrcSize : 0, resources ? rsrcAt : 0);
    if (resources) {
        // Data directory 2: the resource tree.
        const std::size_t directories = img.optionalAt + countAt + 4;
        putLe32(b, directories + 16, ResourceAddress);
        putLe32(b, directories + 20, static_cast<std::uint32_t>(tree.size()));
    }
    putLe32(b, img.optionalAt + 60, textAt); // the size of the headers
    b.resize(textAt, '\0');
    b += std::string(0x200, '\xCC');
    if (resources) {
        img.treeAt = b.size();
        img.entryAt = img.treeAt + DataEntryAt;
        img.versionAt = img.treeAt + ResourceDataAt;
        b += tree;
        b.resize(rsrcAt + rsrcSize, '\0');
    }
    return img;
}

} // namespace vq::test
