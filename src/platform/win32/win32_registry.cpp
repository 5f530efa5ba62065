/*
 * Implements the registry interface for one registry view. Each public method opens the key it
 * needs through OpenKey with viewFlag_ added to the access mask, makes one advapi32 call, and
 * turns a nonzero return code into a Failure carrying that code. Values are read through
 * readGrowing, which strips stored terminators, and written through storedForm, which adds them
 * back, so a value read and written again keeps its bytes. The default object owns a 64-bit and a
 * 32-bit child that run the same methods with a different flag.
 */
#include "platform/win32/win32_registry.h"

#include "platform/win32/proc_address.h"

#include <windows.h>

namespace vq {

namespace {

// More entries than this below one key means something is wrong.
constexpr DWORD kMaxEntries = 1'000'000;
// Key names are at most 255 characters; value names at most 16383.
constexpr DWORD kKeyNameSize = 256;
constexpr DWORD kValueNameSize = 16384;

// An enum value outside the five listed falls through to nullptr, which every caller turns into
// ERROR_INVALID_HANDLE before touching the registry.
HKEY rootHandle(RootKey root) {
    switch (root) {
    case RootKey::ClassesRoot:
        return HKEY_CLASSES_ROOT;
    case RootKey::CurrentUser:
        return HKEY_CURRENT_USER;
    case RootKey::LocalMachine:
        return HKEY_LOCAL_MACHINE;
    case RootKey::Users:
        return HKEY_USERS;
    case RootKey::CurrentConfig:
        return HKEY_CURRENT_CONFIG;
    }
    return nullptr;
}

// An open key, closed on every way out.
class OpenKey {
  public:
    OpenKey() = default;
    ~OpenKey() {
        if (key_) RegCloseKey(key_);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    Status open(RootKey root, const std::string& path, REGSAM access) {
        HKEY base = rootHandle(root);
        if (!base) return Failure{ERROR_INVALID_HANDLE};
        return settled(RegOpenKeyExA(base, path.c_str(), 0, access, &key_));
    }
    // RegCreateKeyExA opens the key when it exists and otherwise creates it together with any
    // missing parent keys, so this succeeds in both cases.
    Status create(RootKey root, const std::string& path, REGSAM access) {
        HKEY base = rootHandle(root);
        if (!base) return Failure{ERROR_INVALID_HANDLE};
        DWORD disposition = 0;
        return settled(RegCreateKeyExA(base, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                       access, nullptr, &key_, &disposition));
    }
    HKEY get() const { return key_; }

  private:
    static Status settled(LONG rc) {
        if (rc != ERROR_SUCCESS) return Failure{static_cast<std::uint32_t>(rc)};
        return succeeded();
    }
    HKEY key_ = nullptr;
};

Status statusOf(LONG rc) {
    if (rc != ERROR_SUCCESS) return Failure{static_cast<std::uint32_t>(rc)};
    return succeeded();
}

// Texts are handed out without the final NUL, multi-strings without the
// list's closing NUL; a writer may have left either out.
void dropStoredTerminator(DWORD type, std::string& data) {
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        if (!data.empty() && data.back() == '\0') data.pop_back();
    } else if (type == REG_MULTI_SZ) {
        // A stored list a, NUL, b, NUL, NUL loses its last NUL; a single NUL becomes the empty
        // list; a list a, NUL, b, NUL whose writer left out the closing NUL is kept as it is.
        if (data.size() == 1 && data[0] == '\0')
            data.clear(); // the empty list
        else if (data.size() >= 2 && data[data.size() - 1] == '\0' && data[data.size() - 2] == '\0')
            data.pop_back();
    }
}

// The inverse of dropStoredTerminator: text abc is stored as four bytes; a list a, NUL, b gets two
// NULs, a, NUL, b, NUL gets one, and an empty list becomes a single NUL, which reads back as
// empty. Other types are stored byte for byte.
std::string storedForm(const RegValue& value) {
    std::string data = value.data;
    switch (value.type) {
    case ValueType::String:
    case ValueType::ExpandString:
        data.push_back('\0');
        break;
    case ValueType::MultiString:
        if (!data.empty() && data.back() != '\0') data.push_back('\0');
        data.push_back('\0');
        break;
    default:
        break;
    }
    return data;
}

// True for a 64-bit program, and for a 32-bit one running on 64-bit Windows.
bool twoRegistries() {
#ifdef _WIN64
    return true;
#else
    using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);
    // Looked up at run time, since kernel32 may not export it; when it is missing or the call
    // fails, the answer is one registry.
    auto isWow64 =
        procAddress<IsWow64ProcessFn>(GetModuleHandleA("kernel32.dll"), "IsWow64Process");
    BOOL wow64 = FALSE;
    return isWow64 && isWow64(GetCurrentProcess(), &wow64) && wow64;
#endif
}

// One value by index or by name: the size query, then the read, again when
// another writer grew the value in between.
template <typename Query> Result<RegValue> readGrowing(Query query) {
    // The first call passes no buffer, so the query only reports the type and the byte count.
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (LONG rc = query(&type, nullptr, &size); rc != ERROR_SUCCESS) return statusOf(rc).failure();
    for (int round = 0; round < 4; ++round) {
        std::string data(size, '\0');
        DWORD got = size;
        const LONG rc = query(&type, reinterpret_cast<BYTE*>(data.data()), &got);
        // Example: the size query said 10 bytes and another writer grew the value to 14; the read
        // answers ERROR_MORE_DATA with got 14 and the next round reads 14 bytes. After four such
        // rounds the result is ERROR_MORE_DATA.
        if (rc == ERROR_MORE_DATA) {
            size = got;
            continue;
        }
        if (rc != ERROR_SUCCESS) return statusOf(rc).failure();
        data.resize(got);
        dropStoredTerminator(type, data);
        // The registry type number becomes the ValueType as it is; writeValue casts it back the
        // same way.
        return RegValue{static_cast<ValueType>(type), std::move(data)};
    }
    return Failure{ERROR_MORE_DATA};
}

} // namespace

// Only the default object gets children, built with the private constructor and holding none of
// their own; on a one-registry system none exist and viewFlag_ stays 0.
Win32Registry::Win32Registry() {
    if (twoRegistries()) {
        bits64_.reset(new Win32Registry(*this, KEY_WOW64_64KEY));
        bits32_.reset(new Win32Registry(*this, KEY_WOW64_32KEY));
    }
}

Win32Registry::Win32Registry(Win32Registry& owner, std::uint32_t viewFlag)
    : viewFlag_(viewFlag), owner_(&owner) {}

Win32Registry::~Win32Registry() = default;

// Going through owner_ lets a child hand out its sibling: view(Bits32) then view(Bits64) gives the
// owner's 64-bit child. Any other view value, or a missing child, gives the default object with no
// flag.
Registry& Win32Registry::view(RegView view) {
    Win32Registry& owner = *owner_;
    if (view == RegView::Bits64 && owner.bits64_) return *owner.bits64_;
    if (view == RegView::Bits32 && owner.bits32_) return *owner.bits32_;
    return owner;
}

Status Win32Registry::openKey(RootKey root, const std::string& key, KeyAccess access) {
    OpenKey k;
    return k.open(root, key, (access == KeyAccess::Full ? KEY_ALL_ACCESS : KEY_READ) | viewFlag_);
}

Status Win32Registry::createKey(RootKey root, const std::string& key) {
    OpenKey k;
    return k.create(root, key, KEY_WRITE | viewFlag_);
}

Status Win32Registry::deleteKey(RootKey root, const std::string& key) {
    HKEY base = rootHandle(root);
    if (!base) return Failure{ERROR_INVALID_HANDLE};
    // RegDeleteKey with an empty name would name the root itself.
    if (key.empty()) return Failure{ERROR_ACCESS_DENIED};
    // Both RegDeleteKeyA and RegDeleteKeyExA remove only a key that has no subkeys; the default
    // object, with no flag, can use the plain call.
    if (viewFlag_ == 0) return statusOf(RegDeleteKeyA(base, key.c_str()));
    // Deleting in a chosen view needs RegDeleteKeyExA (64-bit Windows has it).
    using RegDeleteKeyExFn = LONG(WINAPI*)(HKEY, LPCSTR, REGSAM, DWORD);
    auto deleteEx =
        procAddress<RegDeleteKeyExFn>(GetModuleHandleA("advapi32.dll"), "RegDeleteKeyExA");
    if (!deleteEx) return Failure{ERROR_CALL_NOT_IMPLEMENTED};
    return statusOf(deleteEx(base, key.c_str(), viewFlag_, 0));
}

Result<std::vector<std::string>> Win32Registry::subKeys(RootKey root, const std::string& key) {
    OpenKey k;
    if (Status opened = k.open(root, key, KEY_READ | viewFlag_); !opened) return opened.failure();
    std::vector<std::string> names;
    char name[kKeyNameSize + 1];
    // Hitting kMaxEntries ends the loop and returns the names gathered so far, not an error.
    for (DWORD index = 0; index < kMaxEntries; ++index) {
        // length goes in as the buffer size with room for the NUL and comes back as the name
        // length without it, so it is reset each round.
        DWORD length = kKeyNameSize + 1;
        const LONG rc =
            RegEnumKeyExA(k.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        if (rc != ERROR_SUCCESS) return statusOf(rc).failure();
        names.emplace_back(name, length);
    }
    return names;
}

Result<std::vector<std::string>> Win32Registry::valueNames(RootKey root, const std::string& key) {
    OpenKey k;
    if (Status opened = k.open(root, key, KEY_READ | viewFlag_); !opened) return opened.failure();
    std::vector<std::string> names;
    std::string name(kValueNameSize + 1, '\0');
    for (DWORD index = 0; index < kMaxEntries; ++index) {
        DWORD length = static_cast<DWORD>(name.size());
        const LONG rc =
            RegEnumValueA(k.get(), index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        if (rc != ERROR_SUCCESS) return statusOf(rc).failure();
        names.emplace_back(name.data(), length);
    }
    return names;
}

Result<std::vector<NamedValue>> Win32Registry::readValues(RootKey root, const std::string& key) {
    OpenKey k;
    if (Status opened = k.open(root, key, KEY_QUERY_VALUE | viewFlag_); !opened)
        return opened.failure();
    std::vector<NamedValue> values;
    std::string name(kValueNameSize + 1, '\0');
    for (DWORD index = 0; index < kMaxEntries; ++index) {
        DWORD length = 0;
        // The lambda runs at least twice per index, the size query and the read; RegEnumValueA
        // overwrites length with the name length, so it is reset on every call.
        auto value = readGrowing([&](DWORD* type, BYTE* data, DWORD* size) {
            length = static_cast<DWORD>(name.size());
            return RegEnumValueA(k.get(), index, name.data(), &length, nullptr, type, data, size);
        });
        // ERROR_NO_MORE_ITEMS comes from the size query past the last value; statusOf keeps that
        // code so it can be told apart from a real failure.
        if (!value && value.error() == ERROR_NO_MORE_ITEMS) break;
        if (!value) return value.failure();
        values.push_back({std::string(name.data(), length), std::move(*value)});
    }
    return values;
}

Result<RegValue> Win32Registry::readValue(RootKey root, const std::string& key,
                                          const std::string& name) {
    OpenKey k;
    if (Status opened = k.open(root, key, KEY_QUERY_VALUE | viewFlag_); !opened)
        return opened.failure();
    // An empty name reads the key's default value.
    return readGrowing([&](DWORD* type, BYTE* data, DWORD* size) {
        return RegQueryValueExA(k.get(), name.c_str(), nullptr, type, data, size);
    });
}

Status Win32Registry::writeValue(RootKey root, const std::string& key, const std::string& name,
                                 const RegValue& value) {
    OpenKey k;
    // create rather than open: writing under a key path that does not exist yet makes the key and
    // its parents first.
    if (Status created = k.create(root, key, KEY_SET_VALUE | viewFlag_); !created) return created;
    const std::string data = storedForm(value);
    return statusOf(RegSetValueExA(k.get(), name.c_str(), 0, static_cast<DWORD>(value.type),
                                   reinterpret_cast<const BYTE*>(data.data()),
                                   static_cast<DWORD>(data.size())));
}

Status Win32Registry::deleteValue(RootKey root, const std::string& key, const std::string& name) {
    OpenKey k;
    if (Status opened = k.open(root, key, KEY_SET_VALUE | viewFlag_); !opened) return opened;
    return statusOf(RegDeleteValueA(k.get(), name.c_str()));
}

} // namespace vq
