#pragma once
// The Windows registry as the package reads it through the registry class.
// HKEY_CURRENT_USER is backed by a text file in the registry-export format
// ("REGEDIT4" or "Windows Registry Editor Version 5.00"); keys and values keep
// the file's order, and the file is written back atomically when changed.
// A malformed file raises EFileError with its line number and is never rewritten.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

using HKEY = std::uint32_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;

// Where HKEY_CURRENT_USER lives; set by the host (or the CLI) from the
// installation root. Without a file the hive is empty and kept in memory.
// Every change is written to the file at once (atomically, and only when the
// data really changed); reads see the file as it was when the key was opened.
void SetRegistryFile(const std::filesystem::path& file);
std::filesystem::path RegistryFile();

class TRegistry {
public:
    TRegistry();
    ~TRegistry();  // closes the key; every change is already in the file
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY RootKey = HKEY_CURRENT_USER;

    // Key paths use backslashes; a leading backslash means from the root, as
    // the registry class does. Returns false when the key is absent and
    // can_create is false.
    bool OpenKey(std::string_view key, bool can_create);
    void CloseKey();
    bool KeyExists(std::string_view key);

    // Value names of the open key, in file order ("" for the default value).
    std::vector<std::string> GetValueNames() const;
    bool ValueExists(std::string_view name) const;

    // Typed reads raise rtl::Exception when the value is missing or of another type.
    std::int32_t ReadInteger(std::string_view name) const;
    std::string ReadString(std::string_view name) const;
    bool ReadBool(std::string_view name) const;        // stored as an integer, non-zero is true
    double ReadCurrency(std::string_view name) const;  // binary 8-byte value / 10000
    double ReadDate(std::string_view name) const;      // binary 8-byte double

    void WriteString(std::string_view name, std::string_view value);
    void WriteInteger(std::string_view name, std::int32_t value);
    void WriteCurrency(std::string_view name, double value);  // binary 8-byte value * 10000
    void WriteDate(std::string_view name, double value);      // binary 8-byte double
    bool DeleteValue(std::string_view name);

    // The open key's full path ("HKEY_CURRENT_USER\Software\X"), "" when none is open.
    std::string CurrentPath() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rtl
