#pragma once
// A registry-export file ("REGEDIT4" or "Windows Registry Editor Version 5.00")
// as a document: key sections and their values in file order, with every line
// that is not changed kept exactly as read (comments, blank lines, value types
// this layer does not interpret). Reading accepts UTF-16LE with BOM (what the
// registry editor writes), UTF-8 with or without BOM and Windows-1252 text;
// writing uses the encoding, header and line ending that were read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

struct RegistryData {
    // String: "text"; Dword: dword:xxxxxxxx; Binary: hex: or hex(n):;
    // Other: anything else (a deletion "-", a type this layer does not know), kept as written.
    enum class Type { String, Dword, Binary, Other };
    Type type = Type::String;
    std::string text;         // String (UTF-8)
    std::uint32_t dword = 0;  // Dword
    int hex_kind = -1;        // Binary: n of hex(n), -1 for plain hex:
    std::string bytes;        // Binary
    std::string raw;          // Other: the text after '=' as read

    // REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD, ...; -1 for Other.
    int RegType() const;
};

class RegistryDocument {
public:
    enum class Encoding { Utf8, Utf8Bom, Utf16LeBom, Ansi };
    enum class Format { Regedit4, Version5 };

    // An empty document: version 5 header, UTF-8 without BOM, CR LF line ends.
    RegistryDocument();

    // Raises EFileError "<source>:<line>: <reason>" for malformed text.
    static RegistryDocument Parse(std::string_view bytes, std::string_view source_name);
    std::string Serialize() const;

    Format format() const { return format_; }
    Encoding encoding() const { return encoding_; }

    // Key paths are full ("HKEY_CURRENT_USER\Software\X"), compared ignoring case.
    // A key exists when it has a section or is an ancestor of one.
    bool KeyExists(std::string_view key) const;
    // Adds an empty section for the key; false when it already existed.
    bool CreateKey(std::string_view key);

    // Value names of the key in file order ("" for the default value), once each.
    std::vector<std::string> ValueNames(std::string_view key) const;
    // The value's data (the last one when the file repeats a name).
    std::optional<RegistryData> Value(std::string_view key, std::string_view name) const;
    // Sets the value; returns false (and changes nothing) when it already holds that data.
    bool SetValue(std::string_view key, std::string_view name, const RegistryData& data);
    bool DeleteValue(std::string_view key, std::string_view name);

private:
    struct Entry {
        enum class Kind { Raw, Key, Value };
        Kind kind = Kind::Raw;
        std::vector<std::string> lines;  // as read (UTF-8); empty when new or changed
        // Each line's ending as read: "\r\n", "\n", or "\r" / "" for the file's last line.
        std::vector<std::string> ends;
        std::string key;          // Key: the path inside the brackets
        std::string name;         // Value
        bool is_default = false;  // Value: "@="
        RegistryData data;        // Value
    };

    std::vector<std::string> Lines(const Entry& entry) const;
    std::string FormatValue(const Entry& entry) const;
    // Index of the section header holding each entry (-1 before the first key).
    std::vector<int> SectionOf() const;
    bool SectionMatches(const Entry& entry, std::string_view key) const;
    void AppendSection(std::string_view key);

    Format format_ = Format::Version5;
    Encoding encoding_ = Encoding::Utf8;
    std::string header_line_;
    std::string header_end_;
    std::string eol_ = "\r\n";
    bool final_eol_ = true;
    std::vector<Entry> entries_;
};

}  // namespace rtl
