/*
 * Parses a registry-export file into an ordered list of entries (blank or comment lines, key
 * headers, values), answers lookups against that list, and writes it back. Parse decodes the
 * bytes, splits lines while keeping each line's own ending, checks the header, and turns each line
 * into an entry, joining backslash-continued hex lines into one value. Lookups use SectionOf to
 * tie each entry to the nearest key header above it; a later entry for a name overrides an earlier
 * one, and the data "-" marks a deletion. An edited entry loses its stored lines, so Serialize
 * regenerates it through Lines, while untouched entries come back exactly as read, in the encoding
 * that was detected.
 */
#include "platform/rtl/RegistryDocument.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <utility>

#include "platform/rtl/Errors.h"
#include "platform/rtl/Text.h"

namespace rtl {

namespace {

// The only two header lines Parse accepts; the default constructor starts a new document with the
// Version 5 header.
constexpr std::string_view kRegedit4 = "REGEDIT4";
constexpr std::string_view kVersion5 = "Windows Registry Editor Version 5.00";

// Only space and tab count as blanks, so any other character inside a line is kept as data.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanksLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string_view TrimBlanksRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view TrimBlanks(std::string_view s) {
    return TrimBlanksRight(TrimBlanksLeft(s));
}

// Compares only the first prefix.size() characters, ignoring case, so "DWORD:0000001f" matches
// "dword:".
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

// A negative result is how every caller tests whether a character is a hex digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out;
}

// The data "-", with or without surrounding blanks, is left as Type::Other by Parser::Data and
// hides any earlier entry for the same name in ValueNames and Value.
bool IsDeletion(const RegistryData& data) {
    return data.type == RegistryData::Type::Other && TrimBlanks(data.raw) == "-";
}

// Compares only the fields that belong to the type, so SetValue can tell when nothing changed.
// Binary values with hex_kind -1 and 3 differ here even though RegType gives 3 for both.
bool SameData(const RegistryData& a, const RegistryData& b) {
    if (a.type != b.type)
        return false;
    switch (a.type) {
        case RegistryData::Type::String:
            return a.text == b.text;
        case RegistryData::Type::Dword:
            return a.dword == b.dword;
        case RegistryData::Type::Binary:
            return a.hex_kind == b.hex_kind && a.bytes == b.bytes;
        case RegistryData::Type::Other:
            return a.raw == b.raw;
    }
    return false;
}

// Holds the source name only, so that every failure reads "source:line: reason".
class Parser {
public:
    Parser(std::string_view source_name) : source_(source_name) {}

    [[noreturn]] void Fail(std::size_t line, std::string_view reason) const {
        throw EFileError(fmt::format("{}:{}: {}", source_, line, reason));
    }

    // A "quoted" text with \\ and \" escapes starting at s[pos]; pos ends after the closing quote.
    std::string Quoted(std::string_view s, std::size_t& pos, std::size_t line) const {
        // The caller guarantees s[pos] is the opening quote, so the scan starts one past it. For
        // "a\"b"=1 the result is a"b and pos stops at the '='; reaching the end of s without a
        // closing quote fails.
        std::string out;
        for (std::size_t i = pos + 1; i < s.size(); ++i) {
            const char c = s[i];
            if (c == '"') {
                pos = i + 1;
                return out;
            }
            if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
                out += s[++i];
            } else {
                out += c;  // a lone backslash stands for itself, as in hand-written files
            }
        }
        Fail(line, "unterminated quoted text");
    }

    // Splits on commas into tokens of one or two hex digits: " 01, ff,7" gives the bytes 0x01,
    // 0xff, 0x07. An empty list gives no bytes; an empty token anywhere but after the last comma
    // fails.
    std::string HexBytes(std::string_view list, std::size_t line) const {
        std::string bytes;
        list = TrimBlanks(list);
        if (list.empty())
            return bytes;
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = list.find(',', start);
            const std::string_view token = TrimBlanks(
                list.substr(start, comma == std::string_view::npos ? list.npos : comma - start));
            // A trailing comma (left by a continued line) ends the list.
            if (token.empty() && comma == std::string_view::npos && start > 0)
                break;
            if (token.empty() || token.size() > 2 || HexDigit(token[0]) < 0 ||
                (token.size() == 2 && HexDigit(token[1]) < 0))
                Fail(line, fmt::format("'{}' is not a hexadecimal byte", token));
            int value = HexDigit(token[0]);
            if (token.size() == 2)
                value = value * 16 + HexDigit(token[1]);
            bytes += static_cast<char>(value);
            if (comma == std::string_view::npos)
                break;
            start = comma + 1;
        }
        return bytes;
    }

    RegistryData Data(std::string_view data, std::size_t line) const {
        RegistryData result;
        // At most eight hex digits, so the value always fits in 32 bits: "dword:0000001f" gives
        // 31.
        if (StartsWithNoCase(data, "dword:")) {
            const std::string_view digits = TrimBlanks(data.substr(6));
            if (digits.empty() || digits.size() > 8 ||
                !std::all_of(digits.begin(), digits.end(), [](char c) { return HexDigit(c) >= 0; }))
                Fail(line, fmt::format("'{}' is not a dword value", data));
            result.type = RegistryData::Type::Dword;
            for (char c : digits)
                result.dword = result.dword * 16 + static_cast<std::uint32_t>(HexDigit(c));
            return result;
        }
        if (StartsWithNoCase(data, "hex:")) {
            result.type = RegistryData::Type::Binary;
            result.bytes = HexBytes(data.substr(4), line);
            return result;
        }
        // The type between "hex(" and "):" is read as hex, so hex(7) gives hex_kind 7 and hex(2)
        // gives 2.
        if (StartsWithNoCase(data, "hex(")) {
            const std::size_t close = data.find("):");
            if (close == std::string_view::npos)
                Fail(line, fmt::format("'{}' is not a hex value", data));
            const std::string_view kind = TrimBlanks(data.substr(4, close - 4));
            if (kind.empty() || kind.size() > 8 ||
                !std::all_of(kind.begin(), kind.end(), [](char c) { return HexDigit(c) >= 0; }))
                Fail(line, fmt::format("'{}' is not a value type", kind));
            result.type = RegistryData::Type::Binary;
            std::uint32_t n = 0;
            for (char c : kind)
                n = n * 16 + static_cast<std::uint32_t>(HexDigit(c));
            // The top bit is dropped so hex_kind stays non-negative; a negative hex_kind is what
            // marks plain "hex:" data.
            result.hex_kind = static_cast<int>(n & 0x7fffffff);
            result.bytes = HexBytes(data.substr(close + 2), line);
            return result;
        }
        // Any other form is kept verbatim, which includes the "-" deletion marker.
        result.type = RegistryData::Type::Other;
        result.raw = std::string(data);
        return result;
    }

private:
    std::string source_;
};

// Picks the encoding from the byte order mark and records it so Serialize writes the same form
// back. UTF-16LE bytes are paired low byte first; for an odd length the text is converted first so
// that the error can report the line holding the stray byte. A UTF-8 BOM is stripped; other text
// is kept if it is valid UTF-8 and otherwise converted with Win1252ToUtf8.
std::string DecodeText(std::string_view bytes, RegistryDocument::Encoding& encoding,
                       std::string_view source) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        encoding = RegistryDocument::Encoding::Utf16LeBom;
        std::u16string units;
        units.reserve(bytes.size() / 2);
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                  (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        std::string text = Utf16ToUtf8(units);
        if (bytes.size() % 2 != 0) {
            const auto line = std::count(text.begin(), text.end(), '\n') + 1;
            throw EFileError(fmt::format("{}:{}: the UTF-16 text ends in the middle of a character",
                                         source, line));
        }
        return text;
    }
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
        static_cast<unsigned char>(bytes[1]) == 0xFF)
        throw EFileError(fmt::format("{}:1: big-endian UTF-16 text is not supported", source));
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        encoding = RegistryDocument::Encoding::Utf8Bom;
        return EncodeUtf8(DecodeUtf8(bytes.substr(3)));
    }
    if (IsValidUtf8(bytes)) {
        encoding = RegistryDocument::Encoding::Utf8;
        return std::string(bytes);
    }
    encoding = RegistryDocument::Encoding::Ansi;
    return Win1252ToUtf8(bytes);
}

}  // namespace

// Maps to the registry's value type numbers: string 1, dword 4, and binary 3 unless a hex(n) kind
// was read, so hex(2) data gives 2. Other data has no type and gives -1.
int RegistryData::RegType() const {
    switch (type) {
        case Type::String:
            return 1;
        case Type::Dword:
            return 4;
        case Type::Binary:
            return hex_kind < 0 ? 3 : hex_kind;
        case Type::Other:
            return -1;
    }
    return -1;
}

RegistryDocument::RegistryDocument() : header_line_(kVersion5) {}

RegistryDocument RegistryDocument::Parse(std::string_view bytes, std::string_view source_name) {
    RegistryDocument file;
    const Parser parser(source_name);
    const std::string text = DecodeText(bytes, file.encoding_, source_name);

    // Each line keeps its own ending, so a file with mixed endings is written back as read.
    std::vector<std::string> lines;
    std::vector<std::string> ends;
    std::size_t start = 0;
    // Splits "A\r\nB\nC" into A, B and C with the endings "\r\n", "\n" and "". A lone "\r" at the
    // very end becomes the last line's ending.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string ending;
        if (end == std::string::npos) {
            end = text.size();
            // A carriage return that ends the file ends its last line.
            if (end > start && text[end - 1] == '\r') {
                --end;
                ending = "\r";
            }
        } else {
            ending = "\n";
            if (end > start && text[end - 1] == '\r') {
                --end;
                ending = "\r\n";
            }
        }
        lines.push_back(text.substr(start, end - start));
        ends.push_back(ending);
        start = end + ending.size();
    }
    // Only the first line break decides eol_, which is used for every line Serialize generates.
    const std::size_t first_lf = text.find('\n');
    file.eol_ = (first_lf != std::string::npos && first_lf > 0 && text[first_lf - 1] == '\r')
                    ? "\r\n"
                    : "\n";
    // Remembers whether the file ended with a line break, so that a generated last line ends the
    // same way.
    file.final_eol_ = !text.empty() && text.back() == '\n';

    // Only an empty text yields no lines.
    if (lines.empty())
        parser.Fail(1, "empty file, expected a registry header");
    // The header must start the line and match case exactly; trailing blanks are tolerated, and
    // header_line_ keeps them so they are written back.
    const std::string_view header = TrimBlanksRight(lines[0]);
    if (header == kRegedit4) {
        file.format_ = Format::Regedit4;
    } else if (header == kVersion5) {
        file.format_ = Format::Version5;
    } else {
        parser.Fail(1,
                    "not a registry file (expected \"REGEDIT4\" or \"Windows Registry "
                    "Editor Version 5.00\")");
    }
    file.header_line_ = lines[0];
    file.header_end_ = ends[0];

    // Values are rejected until the first key line has been seen.
    bool in_key = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::size_t line_no = i + 1;
        // Each source line becomes one entry holding its text and ending; continuation lines are
        // added to the entry of the value they continue.
        const std::string_view t = TrimBlanksLeft(lines[i]);
        Entry entry;
        entry.lines.push_back(lines[i]);
        entry.ends.push_back(ends[i]);
        if (TrimBlanksRight(t).empty() || t.front() == ';') {
            file.entries_.push_back(std::move(entry));
            continue;
        }
        // A key line needs at least "[x]"; the path is taken between the brackets with blanks
        // inside it kept.
        if (t.front() == '[') {
            const std::string_view body = TrimBlanksRight(t);
            if (body.size() < 3 || body.back() != ']')
                parser.Fail(line_no, "a key line must be \"[key path]\"");
            entry.kind = Entry::Kind::Key;
            entry.key = std::string(body.substr(1, body.size() - 2));
            file.entries_.push_back(std::move(entry));
            in_key = true;
            continue;
        }
        if (t.front() != '"' && t.front() != '@')
            parser.Fail(line_no, "unexpected text");
        if (!in_key)
            parser.Fail(line_no, "a value before the first key");

        entry.kind = Entry::Kind::Value;
        std::size_t pos = 0;
        // "@" names the default value, which has no quoted name.
        if (t.front() == '@') {
            entry.is_default = true;
            pos = 1;
        } else {
            entry.name = parser.Quoted(t, pos, line_no);
        }
        // Blanks are allowed on both sides of the '='.
        while (pos < t.size() && IsBlank(t[pos]))
            ++pos;
        if (pos >= t.size() || t[pos] != '=')
            parser.Fail(line_no, "expected '=' after the value name");
        ++pos;
        while (pos < t.size() && IsBlank(t[pos]))
            ++pos;
        std::string_view rest = t.substr(pos);
        // A quoted value must end the line: "a"="x" ;note fails because text follows the closing
        // quote.
        if (!rest.empty() && rest.front() == '"') {
            std::size_t end = 0;
            entry.data.type = RegistryData::Type::String;
            entry.data.text = parser.Quoted(rest, end, line_no);
            if (!TrimBlanks(rest.substr(end)).empty())
                parser.Fail(line_no, "unexpected text after the quoted value");
        } else {
            // A line ending in a backslash continues on the next one (long hex values).
            std::string data(TrimBlanksRight(rest));
            // Each trailing backslash is removed and the next line, trimmed, is appended:
            // "hex:01,02,\" followed by "  03" gives "hex:01,02,03". Errors report the number of
            // the value's first line.
            while (!data.empty() && data.back() == '\\') {
                data.pop_back();
                if (i + 1 >= lines.size())
                    parser.Fail(line_no, "continued line at the end of the file");
                ++i;
                entry.lines.push_back(lines[i]);
                entry.ends.push_back(ends[i]);
                data += TrimBlanks(lines[i]);
            }
            entry.data = parser.Data(data, line_no);
        }
        file.entries_.push_back(std::move(entry));
    }
    return file;
}

// Stored lines are returned unchanged; only new or edited entries are rebuilt. A key becomes
// "[key]" and any other entry without lines becomes a blank line.
std::vector<std::string> RegistryDocument::Lines(const Entry& entry) const {
    if (!entry.lines.empty())
        return entry.lines;
    if (entry.kind == Entry::Kind::Key)
        return {"[" + entry.key + "]"};
    if (entry.kind == Entry::Kind::Raw)
        return {""};
    std::vector<std::string> lines;
    std::string line = entry.is_default ? std::string("@=") : "\"" + Escape(entry.name) + "\"=";
    const RegistryData& data = entry.data;
    std::string bytes = data.bytes;
    int hex_kind = data.hex_kind;
    switch (data.type) {
        case RegistryData::Type::String:
            // Texts that contain CR, LF or NUL cannot be written as a quoted value.
            if (data.text.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos) {
                lines.push_back(line + "\"" + Escape(data.text) + "\"");
                return lines;
            }
            // Line breaks cannot stand inside a quoted value: write the text as
            // a string-typed hex value, as the registry editor does.
            hex_kind = 1;
            // Version 5 files get UTF-16LE units plus a NUL unit, so "a\nb" becomes
            // hex(1):61,00,0a,00,62,00,00,00; REGEDIT4 files get Windows-1252 bytes plus a NUL
            // byte.
            if (format_ == Format::Version5) {
                bytes.clear();
                for (char16_t unit : Utf8ToUtf16(data.text) + u'\0') {
                    bytes += static_cast<char>(unit & 0xFF);
                    bytes += static_cast<char>(unit >> 8);
                }
            } else {
                bytes = Utf8ToWin1252(data.text) + '\0';
            }
            break;
        case RegistryData::Type::Dword:
            // Always eight lowercase digits: 31 is written as dword:0000001f.
            lines.push_back(line + fmt::format("dword:{:08x}", data.dword));
            return lines;
        case RegistryData::Type::Other:
            lines.push_back(line + data.raw);
            return lines;
        case RegistryData::Type::Binary:
            break;
    }
    // A negative hex_kind gives plain "hex:"; otherwise the kind is written in lowercase hex, so 7
    // gives "hex(7):".
    line += hex_kind < 0 ? std::string("hex:") : fmt::format("hex({:x}):", hex_kind);
    bool any_on_line = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::string token = fmt::format("{:02x}", static_cast<unsigned char>(bytes[i]));
        if (i + 1 < bytes.size())
            token += ',';
        // A token that would take the line past 77 characters starts a new line, which begins with
        // two spaces, after a trailing backslash that Parse joins again. any_on_line puts at least
        // one byte on each line even when the name alone is longer.
        if (any_on_line && line.size() + token.size() > 77) {
            lines.push_back(line + "\\");
            line = "  ";
        }
        line += token;
        any_on_line = true;
    }
    lines.push_back(line);
    return lines;
}

std::string RegistryDocument::Serialize() const {
    // (line, its ending as read; "" for a new line or the unterminated last one)
    std::vector<std::pair<std::string, std::string>> lines{{header_line_, header_end_}};
    for (const Entry& entry : entries_) {
        if (!entry.lines.empty()) {
            for (std::size_t i = 0; i < entry.lines.size(); ++i)
                lines.emplace_back(entry.lines[i], entry.ends[i]);
        } else {
            for (std::string& line : Lines(entry))
                lines.emplace_back(std::move(line), "");
        }
    }
    std::string text;
    // A line that had no ending, or ended in a lone "\r", gets eol_ once more lines follow it. The
    // last line keeps its own ending, or gets eol_ when it is new and the file had ended with a
    // line break.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i].first;
        const std::string& ending = lines[i].second;
        if (i + 1 < lines.size())  // a line that ended the file needs a real line break now
            text += ending.empty() || ending == "\r" ? eol_ : ending;
        else if (!ending.empty())
            text += ending;
        else if (final_eol_)
            text += eol_;
    }

    // Writes back in the encoding DecodeText detected.
    switch (encoding_) {
        case Encoding::Utf8:
            return text;
        case Encoding::Utf8Bom:
            return "\xEF\xBB\xBF" + text;
        // A byte order mark, then each UTF-16 unit low byte first, the same layout DecodeText
        // reads.
        case Encoding::Utf16LeBom: {
            std::string out = "\xFF\xFE";
            for (char16_t unit : Utf8ToUtf16(text)) {
                out += static_cast<char>(unit & 0xFF);
                out += static_cast<char>(unit >> 8);
            }
            return out;
        }
        // Text that Windows-1252 cannot hold completely is written as UTF-8 instead.
        case Encoding::Ansi: {
            bool lossless = true;
            std::string ansi = Utf8ToWin1252(text, &lossless);
            // A text the code page cannot hold is kept whole in UTF-8 rather than cut to '?'.
            return lossless ? ansi : text;
        }
    }
    return text;
}

// Matches one exact key path, ignoring case; subkeys do not match.
bool RegistryDocument::SectionMatches(const Entry& entry, std::string_view key) const {
    return entry.kind == Entry::Kind::Key && AnsiSameText(entry.key, key);
}

// Gives each entry the index of the last key header at or before it, or -1 before the first one:
// for blank, key, value, blank, key, value the result is -1, 1, 1, 1, 4, 4.
std::vector<int> RegistryDocument::SectionOf() const {
    std::vector<int> section(entries_.size(), -1);
    int current = -1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].kind == Entry::Kind::Key)
            current = static_cast<int>(i);
        section[i] = current;
    }
    return section;
}

// A key exists if some header equals it or lies below it, ignoring case: "Software\X" is found
// through "[Software\X\Y]" but not through "[Software\XY]".
bool RegistryDocument::KeyExists(std::string_view key) const {
    const std::string upper = AnsiUpperCase(key);
    for (const Entry& entry : entries_) {
        if (entry.kind != Entry::Kind::Key)
            continue;
        const std::string k = AnsiUpperCase(entry.key);
        if (k == upper || (k.size() > upper.size() && k.compare(0, upper.size(), upper) == 0 &&
                           k[upper.size()] == '\\'))
            return true;
    }
    return false;
}

void RegistryDocument::AppendSection(std::string_view key) {
    // The header line is followed by a blank line too, as the registry editor writes it.
    const bool separated =
        !entries_.empty() &&
        (entries_.back().kind == Entry::Kind::Raw &&
         (entries_.back().lines.empty() || TrimBlanks(entries_.back().lines.front()).empty()));
    // A blank line is added unless the last entry is already blank; in an empty document this puts
    // the blank line directly after the header.
    if (!separated)
        entries_.push_back(Entry{});  // a blank line between sections
    Entry header;
    header.kind = Entry::Kind::Key;
    header.key = std::string(key);
    entries_.push_back(std::move(header));
}

// Returns false when the key or any of its subkeys already has a header, so no duplicate header is
// added.
bool RegistryDocument::CreateKey(std::string_view key) {
    if (KeyExists(key))
        return false;
    AppendSection(key);
    return true;
}

namespace {

// The default value and a value named "" both match only an empty name, so @ and "" refer to the
// same value.
bool NameMatches(bool is_default, const std::string& stored, std::string_view name) {
    if (is_default || stored.empty())
        return name.empty();
    return AnsiSameText(stored, name);
}

}  // namespace

// Names are merged ignoring case across every section with this key: "A"=1, "a"=-, "A"=2 lists
// only "A", because the last entry for the name is a value.
std::vector<std::string> RegistryDocument::ValueNames(std::string_view key) const {
    std::vector<std::string> names;  // first spelling of each name, in order of first appearance
    std::vector<bool> live;  // whether the name's last occurrence is a value, not a deletion
    std::unordered_map<std::string, std::size_t> index;  // upper-cased name -> position
    bool in_key = false;
    for (const Entry& entry : entries_) {
        if (entry.kind == Entry::Kind::Key)
            in_key = SectionMatches(entry, key);
        if (entry.kind != Entry::Kind::Value || !in_key)
            continue;
        const std::string name = entry.is_default ? std::string() : entry.name;
        const auto [it, added] = index.try_emplace(AnsiUpperCase(name), names.size());
        if (added) {
            names.push_back(name);
            live.push_back(!IsDeletion(entry.data));
        } else {
            live[it->second] = !IsDeletion(entry.data);
        }
    }
    std::vector<std::string> result;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (live[i])
            result.push_back(std::move(names[i]));
    return result;
}

// Scans backwards, so the last entry for the name in any section with this key decides; if it is
// "-" the value is absent.
std::optional<RegistryData> RegistryDocument::Value(std::string_view key,
                                                    std::string_view name) const {
    const std::vector<int> section = SectionOf();
    for (std::size_t i = entries_.size(); i > 0; --i) {
        const Entry& entry = entries_[i - 1];
        if (entry.kind != Entry::Kind::Value || section[i - 1] < 0 ||
            !SectionMatches(entries_[static_cast<std::size_t>(section[i - 1])], key) ||
            !NameMatches(entry.is_default, entry.name, name))
            continue;
        if (IsDeletion(entry.data))
            return std::nullopt;
        return entry.data;
    }
    return std::nullopt;
}

// Overwrites the last matching entry, even a "-" marker, and returns false if the data is
// unchanged so that nothing needs writing. Clearing the entry's lines makes Serialize rebuild only
// this value.
bool RegistryDocument::SetValue(std::string_view key, std::string_view name,
                                const RegistryData& data) {
    const std::vector<int> section = SectionOf();
    for (std::size_t i = entries_.size(); i > 0; --i) {
        Entry& entry = entries_[i - 1];
        if (entry.kind != Entry::Kind::Value || section[i - 1] < 0 ||
            !SectionMatches(entries_[static_cast<std::size_t>(section[i - 1])], key) ||
            !NameMatches(entry.is_default, entry.name, name))
            continue;
        if (SameData(entry.data, data))
            return false;
        entry.data = data;
        entry.lines.clear();
        entry.ends.clear();
        return true;
    }
    // A new value goes into the last section for the key; a new section is appended when the key
    // has none.
    int header = -1;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (SectionMatches(entries_[i], key))
            header = static_cast<int>(i);
    if (header < 0) {
        AppendSection(key);
        header = static_cast<int>(entries_.size()) - 1;
    }
    // After the section's last value, before the blank lines and comments that end it.
    std::size_t at = static_cast<std::size_t>(header) + 1;
    // With the header at 5, values at 6 and 8, a blank line at 7, a comment at 9 and the next key
    // at 10, at becomes 9 and the value goes in before the comment.
    for (std::size_t j = at; j < entries_.size() && entries_[j].kind != Entry::Kind::Key; ++j)
        if (entries_[j].kind == Entry::Kind::Value)
            at = j + 1;
    Entry value;
    value.kind = Entry::Kind::Value;
    value.name = std::string(name);
    // An empty name becomes the default value, which Lines writes as @=.
    value.is_default = name.empty();
    value.data = data;
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), std::move(value));
    return true;
}

// Returns false when Value finds nothing, which leaves any earlier entries hidden by a "-" marker
// in place. Otherwise it removes every entry for the name in all sections with this key, markers
// included, so no deletion marker is written.
bool RegistryDocument::DeleteValue(std::string_view key, std::string_view name) {
    if (!Value(key, name))
        return false;
    const std::vector<int> section = SectionOf();
    std::vector<Entry> kept;
    kept.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        const bool drop = entry.kind == Entry::Kind::Value && section[i] >= 0 &&
                          SectionMatches(entries_[static_cast<std::size_t>(section[i])], key) &&
                          NameMatches(entry.is_default, entry.name, name);
        if (!drop)
            kept.push_back(entry);
    }
    entries_ = std::move(kept);
    return true;
}

}  // namespace rtl
