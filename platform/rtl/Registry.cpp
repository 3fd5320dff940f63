/*
 * Implements TRegistry over a hive document, which is either the file set by SetRegistryFile or,
 * when no file is set, a process-wide in-memory document. Each change reloads the hive, applies
 * the edit and stores the result only when the edit reports a change, so no edit is made on a
 * stale copy. An open key keeps its own snapshot of the hive, refreshed by every change made
 * through it, and value reads come from that snapshot. Reads accept the typed form of a value or
 * certain hex encodings of it.
 */
#include "platform/rtl/Registry.h"

#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>

#include "platform/rtl/Errors.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/RegistryDocument.h"
#include "platform/rtl/Text.h"

namespace fs = std::filesystem;

namespace rtl {

namespace {

// The path set by SetRegistryFile; an empty path selects the in-memory hive.
fs::path& HiveFile() {
    static fs::path file;
    return file;
}

// The hive of a process without a registry file.
RegistryDocument& MemoryHive() {
    static RegistryDocument hive;
    return hive;
}

RegistryDocument LoadHive() {
    const fs::path& file = HiveFile();
    // A copy of the memory hive is returned, so edits reach the memory hive only through Mutate's
    // assignment.
    if (file.empty())
        return MemoryHive();
    std::error_code error;
    // A missing file reads as an empty hive; the first stored change creates it.
    if (!fs::exists(file, error))
        return RegistryDocument();
    return RegistryDocument::Parse(ReadFileBytes(file), file.string());
}

// Applies a change to the hive as it is now and stores it when it changed
// anything; returns the hive after the change.
RegistryDocument Mutate(const std::function<bool(RegistryDocument&)>& change) {
    RegistryDocument hive = LoadHive();
    if (change(hive)) {
        if (HiveFile().empty())
            MemoryHive() = hive;
        else
            WriteFileAtomic(HiveFile(), hive.Serialize());
    }
    return hive;
}

std::string RootName(HKEY root) {
    switch (root) {
        case HKEY_CLASSES_ROOT:
            return "HKEY_CLASSES_ROOT";
        case HKEY_CURRENT_USER:
            return "HKEY_CURRENT_USER";
        case HKEY_LOCAL_MACHINE:
            return "HKEY_LOCAL_MACHINE";
        case HKEY_USERS:
            return "HKEY_USERS";
        default:
            throw Exception(fmt::format("Invalid registry root key {:#x}", root));
    }
}

// Appends each non-empty backslash-separated part, so doubled or trailing backslashes vanish: base
// "HKEY_CURRENT_USER" with "Software\\X\" gives "HKEY_CURRENT_USER\Software\X".
std::string JoinKey(std::string base, std::string_view relative) {
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find('\\', start);
        if (end == std::string_view::npos)
            end = relative.size();
        if (end > start) {
            base += '\\';
            base += relative.substr(start, end - start);
        }
        start = end + 1;
    }
    return base;
}

[[noreturn]] void FailGet(std::string_view name) {
    throw Exception(fmt::format("Failed to get data for '{}'", name));
}

[[noreturn]] void FailType(std::string_view name) {
    throw Exception(fmt::format("Invalid data type for '{}'", name));
}

// Little-endian: byte i holds bits 8i to 8i+7, and FromEightBytes reverses this by starting from
// byte 7. It reads eight bytes unchecked, so callers check the size first.
std::string EightBytes(std::uint64_t bits) {
    std::string bytes(8, '\0');
    for (int i = 0; i < 8; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(bits >> (8 * i));
    return bytes;
}

std::uint64_t FromEightBytes(const std::string& bytes) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    return bits;
}

}  // namespace

void SetRegistryFile(const fs::path& file) {
    HiveFile() = file;
}

fs::path RegistryFile() {
    return HiveFile();
}

struct TRegistry::Impl {
    rtl::RegistryDocument hive;  // as the file was when the key was opened (or last changed)
    std::string current;         // full path of the open key, "" when none

    // A missing open key and a missing value raise the same "Failed to get data" message.
    RegistryData Get(std::string_view name) const {
        if (current.empty())
            FailGet(name);
        auto data = hive.Value(current, name);
        if (!data)
            FailGet(name);
        return *data;
    }

    // With RootKey HKEY_CURRENT_USER and the open key "HKEY_CURRENT_USER\Software", "X" resolves
    // to "HKEY_CURRENT_USER\Software\X", while "\X" gives "HKEY_CURRENT_USER\X".
    std::string Resolve(HKEY root, std::string_view key) const {
        // A key without a leading backslash is relative to the open key, as the registry class has
        // it.
        if (!key.empty() && key.front() == '\\')
            return JoinKey(RootName(root), key.substr(1));
        return JoinKey(current.empty() ? RootName(root) : current, key);
    }

    void Set(std::string_view name, const RegistryData& data) {
        if (current.empty())
            throw Exception(fmt::format("Failed to set data for '{}'", name));
        // The snapshot is replaced by the hive as it is after the change, so later reads through
        // this key see the write.
        const std::string key = current;
        hive = Mutate([&](rtl::RegistryDocument& h) { return h.SetValue(key, name, data); });
    }
};

TRegistry::TRegistry() : impl_(std::make_unique<Impl>()) {}

TRegistry::~TRegistry() = default;  // every change is already stored

bool TRegistry::OpenKey(std::string_view key, bool can_create) {
    const std::string path = impl_->Resolve(RootKey, key);
    // A path without a backslash is a bare root name, which always counts as existing and is never
    // created.
    const bool is_root = path.find('\\') == std::string::npos;
    rtl::RegistryDocument hive = LoadHive();
    if (!is_root && !hive.KeyExists(path)) {
        if (!can_create)
            return false;
        // The key is created in the stored hive before it is opened; with can_create false, the
        // call returns before the open key or its snapshot change.
        hive = Mutate([&](rtl::RegistryDocument& h) { return h.CreateKey(path); });
    }
    impl_->hive = std::move(hive);
    impl_->current = path;
    return true;
}

void TRegistry::CloseKey() {
    impl_->current.clear();
    // Without an open key, value reads raise, GetValueNames returns an empty list and ValueExists
    // returns false until the next OpenKey.
    impl_->hive = rtl::RegistryDocument();
}

bool TRegistry::KeyExists(std::string_view key) {
    const std::string path = impl_->Resolve(RootKey, key);
    if (path.find('\\') == std::string::npos)
        return true;
    // Reads the stored hive, not the open key's snapshot.
    return LoadHive().KeyExists(path);
}

std::string TRegistry::CurrentPath() const {
    return impl_->current;
}

std::vector<std::string> TRegistry::GetValueNames() const {
    if (impl_->current.empty())
        return {};
    return impl_->hive.ValueNames(impl_->current);
}

bool TRegistry::ValueExists(std::string_view name) const {
    return !impl_->current.empty() && impl_->hive.Value(impl_->current, name).has_value();
}

std::int32_t TRegistry::ReadInteger(std::string_view name) const {
    const RegistryData data = impl_->Get(name);
    if (data.type == RegistryData::Type::Dword)
        return static_cast<std::int32_t>(data.dword);
    // A four-byte binary of hex kind 4 is read little-endian; for example, the bytes 01 00 00 00
    // give 1.
    if (data.type == RegistryData::Type::Binary && data.hex_kind == 4 && data.bytes.size() == 4) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value =
                (value << 8) | static_cast<unsigned char>(data.bytes[static_cast<std::size_t>(i)]);
        return static_cast<std::int32_t>(value);
    }
    // Any other type raises "Invalid data type".
    FailType(name);
}

std::string TRegistry::ReadString(std::string_view name) const {
    const RegistryData data = impl_->Get(name);
    if (data.type == RegistryData::Type::String)
        return data.text;
    // Strings and expandable strings written as hex: UTF-16LE in version 5
    // files, the code page's bytes in REGEDIT4 ones; both end at the first NUL.
    if (data.type == RegistryData::Type::Binary && (data.hex_kind == 1 || data.hex_kind == 2)) {
        // An odd trailing byte is ignored.
        if (impl_->hive.format() == rtl::RegistryDocument::Format::Version5) {
            std::u16string units;
            for (std::size_t i = 0; i + 1 < data.bytes.size(); i += 2) {
                const auto unit =
                    static_cast<char16_t>(static_cast<unsigned char>(data.bytes[i]) |
                                          (static_cast<unsigned char>(data.bytes[i + 1]) << 8));
                if (unit == 0)
                    break;
                units.push_back(unit);
            }
            return Utf16ToUtf8(units);
        }
        // Without a NUL, find returns npos and substr keeps every byte.
        return Win1252ToUtf8(data.bytes.substr(0, data.bytes.find('\0')));
    }
    FailType(name);
}

bool TRegistry::ReadBool(std::string_view name) const {
    // Any nonzero integer is true; a missing or wrongly typed value raises as it does in
    // ReadInteger.
    return ReadInteger(name) != 0;
}

namespace {

std::uint64_t BinaryEight(const RegistryData& data, std::string_view name) {
    // Both callers need exactly eight bytes in one of the accepted hex kinds; anything else
    // raises.
    const bool binary = data.type == RegistryData::Type::Binary &&
                        (data.hex_kind == -1 || data.hex_kind == 3 || data.hex_kind == 0xb);
    if (!binary || data.bytes.size() != 8)
        FailType(name);
    return FromEightBytes(data.bytes);
}

}  // namespace

double TRegistry::ReadCurrency(std::string_view name) const {
    // Currency is stored as a signed count of ten-thousandths, so a stored 25000 reads as 2.5.
    return static_cast<double>(static_cast<std::int64_t>(BinaryEight(impl_->Get(name), name))) /
           10000.0;
}

double TRegistry::ReadDate(std::string_view name) const {
    // The eight bytes are the double's bit pattern, copied unchanged.
    return std::bit_cast<double>(BinaryEight(impl_->Get(name), name));
}

void TRegistry::WriteString(std::string_view name, std::string_view value) {
    RegistryData data;
    data.type = RegistryData::Type::String;
    data.text = std::string(value);
    impl_->Set(name, data);
}

void TRegistry::WriteInteger(std::string_view name, std::int32_t value) {
    RegistryData data;
    data.type = RegistryData::Type::Dword;
    data.dword = static_cast<std::uint32_t>(value);
    impl_->Set(name, data);
}

void TRegistry::WriteCurrency(std::string_view name, double value) {
    RegistryData data;
    data.type = RegistryData::Type::Binary;
    // The value is scaled by 10000 and rounded to the nearest integer: 2.5 is stored as 25000, and
    // 1.23456 as 12346.
    data.bytes = EightBytes(static_cast<std::uint64_t>(std::llround(value * 10000.0)));
    impl_->Set(name, data);
}

void TRegistry::WriteDate(std::string_view name, double value) {
    RegistryData data;
    data.type = RegistryData::Type::Binary;
    data.bytes = EightBytes(std::bit_cast<std::uint64_t>(value));
    impl_->Set(name, data);
}

bool TRegistry::DeleteValue(std::string_view name) {
    if (impl_->current.empty())
        return false;
    const std::string key = impl_->current;
    bool deleted = false;
    // deleted is set inside the change, so it reports whether the value existed, and the hive is
    // stored only in that case.
    impl_->hive =
        Mutate([&](rtl::RegistryDocument& h) { return deleted = h.DeleteValue(key, name); });
    return deleted;
}

}  // namespace rtl
