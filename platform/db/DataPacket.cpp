/*
 * Reads and writes the XML data packet. ParseDataPacket turns the file's bytes into UTF-8 text,
 * either in place or through a Windows-1252 conversion, and parses it in place with pugixml. It
 * then reads FIELDS into FieldDefs and maps each ROW's attributes to cells by field name. PARAMS,
 * other METADATA elements and unknown attributes or children are kept as XML text so that
 * WriteDataPacket can write them back. Cells may point into the parsed buffer, which
 * packet.storage keeps alive, and a change log or RowState attributes are merged into plain rows
 * before the packet is returned. WriteDataPacket writes everything on one line in a fixed element
 * order, escaping values through AppendEscapedXml so that the output is pure ASCII. Errors are
 * raised as EDatabaseError through PacketError, which reports the offset and line in the file's
 * own bytes.
 */
#include "platform/db/DataPacket.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <pugixml.hpp>
#include <unordered_map>

#include "platform/rtl/Text.h"

namespace db {

namespace {

// Written at the start of every packet; its trailing blanks are part of the output.
constexpr std::string_view kHeader = "<?xml version=\"1.0\" standalone=\"yes\"?>  ";
// Child elements kept as XML (nested tables, field PARAMs) are copied
// recursively; deeper trees than this are refused rather than risking the stack.
constexpr int kMaxElementDepth = 200;

// How the file's bytes became the UTF-8 text that was parsed, so that error
// positions can be given in the file's own bytes.
struct SourceText {
    // Shared so that ParseDataPacket can hand the same buffer to packet.storage, which keeps the
    // cells that point into it valid after parsing.
    std::shared_ptr<std::string> text;  // parsed in place from text_start; cells point into it
    std::size_t text_start = 0;
    std::string original;     // the file's bytes, when text is a conversion
    std::size_t skipped = 0;  // bytes of a byte-order mark
    // When set, original holds the file and text is a fresh conversion, so offsets differ by each
    // byte's UTF-8 length.
    bool from_1252 = false;   // every file byte became one character
};

// Keeps references to the source name and the SourceText, so both must outlive it; in
// ParseDataPacket they are locals of the same call.
class PacketError {
public:
    PacketError(std::string_view source, const SourceText& input)
        : source_(source), input_(input) {}

    // offset is into the parsed text; the message gives the file's own byte
    // offset and line.
    [[noreturn]] void At(std::ptrdiff_t offset, std::string_view what) const {
        // A negative offset from the parser is taken as the start of the text.
        std::size_t pos = offset < 0 ? 0 : static_cast<std::size_t>(offset);
        // The file's bytes: after an in-place parse the text still holds every
        // line break outside tags, which is what counting lines needs.
        std::string_view bytes = *input_.text;
        // The parsed offset counts UTF-8 bytes, so the loop walks the file's bytes and adds each
        // one's UTF-8 length until it reaches that offset. For example, the file bytes "a\xE9b"
        // become "a", a two-byte é and "b"; the UTF-8 offset 3 stops the walk at file byte 2,
        // which is 'b'. The walk starts after the byte-order mark, so the result counts it.
        if (input_.from_1252) {
            bytes = input_.original;
            std::size_t utf8 = 0;
            std::size_t k = input_.skipped;
            for (; k < bytes.size() && utf8 < pos; ++k) {
                const char32_t cp = rtl::Win1252ToCodePoint(static_cast<unsigned char>(bytes[k]));
                utf8 += cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3;
            }
            pos = k;
        } else {
            // The parse began after the byte-order mark, so those bytes are added to give the file
            // offset.
            pos += input_.skipped;
        }
        // Clamped so that counting lines never runs past the end of the buffer.
        pos = std::min(pos, bytes.size());
        const auto line =
            1 + std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(pos), '\n');
        throw EDatabaseError(fmt::format("{}: line {}, offset {}: {}", source_, line, pos, what));
    }
    [[noreturn]] void At(const pugi::xml_node& node, std::string_view what) const {
        At(node.offset_debug(), what);
    }

private:
    std::string_view source_;
    const SourceText& input_;
};

// Returns the value of encoding in an XML declaration at the very start of the text, or an empty
// view when there is no declaration, no encoding, or no quoted value. Only spaces and '=' are
// skipped before the quote. For example, <?xml version="1.0" encoding='cp1252'?> gives cp1252. The
// view points into text.
std::string_view DeclaredEncoding(std::string_view text) {
    if (text.substr(0, 5) != "<?xml")
        return {};
    const auto end = text.find("?>");
    if (end == std::string_view::npos)
        return {};
    const std::string_view decl = text.substr(0, end);
    const auto at = decl.find("encoding");
    if (at == std::string_view::npos)
        return {};
    std::size_t i = at + 8;
    while (i < decl.size() && (decl[i] == ' ' || decl[i] == '='))
        ++i;
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\''))
        return {};
    const char quote = decl[i];
    const auto close = decl.find(quote, i + 1);
    if (close == std::string_view::npos)
        return {};
    return decl.substr(i + 1, close - i - 1);
}

// Tests eight bytes at a time against the high bit of each byte, then tests the remaining bytes
// one by one; empty input counts as ASCII.
bool IsAscii(std::string_view bytes) {
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    }
    return true;
}

// Takes the file's bytes; the text to parse is text, starting at skipped.
SourceText DecodeSource(std::string bytes, std::string_view source) {
    SourceText out;
    std::string_view view(bytes);
    // A UTF-8 byte-order mark is skipped for the declaration and the parse, and recorded so that
    // error offsets still count it.
    if (view.substr(0, 3) == "\xEF\xBB\xBF") {
        view.remove_prefix(3);
        out.skipped = 3;
    }
    // Encoding names are compared upper-cased, so "utf-8" and "UTF-8" are treated alike.
    const std::string encoding = rtl::UpperCase(DeclaredEncoding(view));
    bool as_1252;
    if (encoding.empty() || encoding == "UTF-8" || encoding == "UTF8") {
        // Files without a declaration are ASCII with numeric references, or
        // raw Windows-1252 written by older tools: bytes that are not UTF-8 tell.
        as_1252 = !IsAscii(view) && !rtl::IsValidUtf8(view);
    } else if (encoding == "WINDOWS-1252" || encoding == "CP1252" || encoding == "ISO-8859-1" ||
               encoding == "LATIN1" || encoding == "US-ASCII") {
        // All five names are decoded with the Windows-1252 table.
        as_1252 = true;
    } else {
        // Raised before anything is parsed; the message gives the upper-cased name.
        throw EDatabaseError(
            fmt::format("{}: unsupported encoding \"{}\" of the data packet", source, encoding));
    }
    // The conversion leaves out the byte-order mark, so text_start stays 0; original keeps every
    // byte so that PacketError can map offsets back.
    if (as_1252) {
        out.original = std::move(bytes);
        out.text = std::make_shared<std::string>(
            rtl::Win1252ToUtf8(std::string_view(out.original).substr(out.skipped)));
        out.from_1252 = true;
    } else {
        // The bytes are used as they are, and the parse starts after the mark.
        out.text = std::make_shared<std::string>(std::move(bytes));
        out.text_start = out.skipped;
    }
    return out;
}

// Numeric references in the 128..159 range name the code page's characters
// (the platform writes its ANSI character numbers); nobody stores C1 controls.
void MapC1Controls(std::string& text) {
    // In UTF-8, U+0080..U+009F are exactly the two-byte sequences 0xC2 0x80..0x9F, so text without
    // 0xC2 needs no work. Each such pair is replaced by the UTF-8 of the code page character for
    // its second byte; other 0xC2 pairs, such as 0xC2 0xA0, are copied unchanged.
    if (text.find('\xC2') == std::string::npos)
        return;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                rtl::AppendUtf8(out, rtl::Win1252ToCodePoint(next));
                ++i;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    text.swap(out);
}

// A value of the parsed text: a view into it, unless code page characters had
// to be mapped.
Cell ValueCell(const char* value) {
    // Text without 0xC2 is used as a view, which relies on packet.storage keeping the parsed
    // buffer alive.
    const std::string_view text(value);
    if (text.find('\xC2') == std::string_view::npos)
        return Cell::View(text);
    std::string mapped(text);
    MapC1Controls(mapped);
    return Cell(std::move(mapped));
}

// Unlike ValueCell this always returns its own string, so the value does not depend on the parsed
// buffer.
std::string AttributeText(const pugi::xml_attribute& attribute) {
    std::string text = attribute.value();
    MapC1Controls(text);
    return text;
}

// Writes a node back as XML. Attribute values and text are escaped again, and CDATA is written as
// escaped text rather than as a CDATA section. Node types other than elements, text and CDATA are
// dropped. Depth counts from 1 at ChildrenXml, and anything deeper than kMaxElementDepth raises.
void AppendNodeXml(std::string& out, const pugi::xml_node& node, int depth,
                   const PacketError& error) {
    if (depth > kMaxElementDepth)
        error.At(node, "elements nested too deeply");
    switch (node.type()) {
        case pugi::node_element: {
            out += '<';
            out += node.name();
            for (const auto& attribute : node.attributes()) {
                out += ' ';
                out += attribute.name();
                out += "=\"";
                AppendEscapedXml(out, AttributeText(attribute));
                out += '"';
            }
            // An element without children is written self-closing, so <A></A> comes back as <A/>.
            if (!node.first_child()) {
                out += "/>";
                break;
            }
            out += '>';
            for (const auto& child : node.children())
                AppendNodeXml(out, child, depth + 1, error);
            out += "</";
            out += node.name();
            out += '>';
            break;
        }
        case pugi::node_pcdata:
        case pugi::node_cdata: {
            std::string text = node.value();
            MapC1Controls(text);
            AppendEscapedXml(out, text);
            break;
        }
        default:
            break;
    }
}

std::string ChildrenXml(const pugi::xml_node& node, const PacketError& error) {
    std::string out;
    for (const auto& child : node.children())
        AppendNodeXml(out, child, 1, error);
    return out;
}

// True only when the whole string is a decimal number above zero that fits in an int; "0", "-3",
// "12px", "" and overflowing numbers give false.
bool ParsePositive(const char* text, int& value) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && ptr == end && value > 0;
}

// Only the first attrname and fieldtype count; a repeat falls through to extra_attributes, as do
// required or readonly with any value but "true", a second SUBTYPE, and a WIDTH or DECIMALS that
// is not a positive number. For example, WIDTH="abc" leaves width at 0 and keeps WIDTH="abc" as an
// extra attribute, which is written back after the known ones.
FieldDef ReadField(const pugi::xml_node& node, const PacketError& error) {
    FieldDef def;
    bool has_name = false;
    bool has_type = false;
    for (const auto& attribute : node.attributes()) {
        const std::string_view name = attribute.name();
        const char* value = attribute.value();
        int number = 0;
        if (name == "attrname" && !has_name) {
            // The name goes through AttributeText, while fieldtype is stored as the raw value.
            def.name = AttributeText(attribute);
            has_name = true;
        } else if (name == "fieldtype" && !has_type) {
            def.xml_type = value;
            has_type = true;
        } else if (name == "required" && std::strcmp(value, "true") == 0 && !def.required) {
            def.required = true;
        } else if (name == "readonly" && std::strcmp(value, "true") == 0 && !def.readonly) {
            def.readonly = true;
        } else if (name == "SUBTYPE" && def.subtype.empty() && *value) {
            def.subtype = value;
        } else if (name == "DECIMALS" && def.decimals == 0 && ParsePositive(value, number)) {
            def.decimals = number;
        } else if (name == "WIDTH" && def.width == 0 && ParsePositive(value, number)) {
            def.width = number;
        } else {
            def.extra_attributes.emplace_back(name, AttributeText(attribute));
        }
    }
    // A present but empty attrname fails in the same way as a missing one.
    if (!has_name || def.name.empty())
        error.At(node, "FIELD without attrname");
    if (!has_type || def.xml_type.empty())
        error.At(node, fmt::format("field '{}' has no fieldtype", def.name));
    def.inner_xml = ChildrenXml(node, error);
    return def;
}

// Merges the change log: versions replace the row they change, deleted rows
// go, inserted rows stay where they stand.
void ApplyChangeLog(std::vector<PacketRow>& rows, const std::vector<int>& states,
                    std::string_view change_log) {
    // Change log numbers are read as triples: the record, the record it replaces, and its flags.
    // Record numbers are 1-based positions in rows.
    const std::size_t n = rows.size();
    std::vector<std::size_t> origin(n + 1, 0);  // 1-based; 0 = none
    std::vector<int> log_flags(n + 1, -1);
    std::vector<long long> numbers;
    // Any non-digit separates numbers, so "-5" reads as 5; a number too large for long long is
    // stored as -1, and a trailing incomplete triple is ignored.
    for (std::size_t i = 0; i < change_log.size();) {
        while (i < change_log.size() && (change_log[i] < '0' || change_log[i] > '9'))
            ++i;
        long long value = 0;
        const char* first = change_log.data() + i;
        auto [ptr, ec] = std::from_chars(first, change_log.data() + change_log.size(), value);
        if (ptr == first)
            break;
        i += static_cast<std::size_t>(ptr - first);
        numbers.push_back(ec == std::errc() ? value : -1);
    }
    for (std::size_t k = 0; k + 2 < numbers.size(); k += 3) {
        const long long rec = numbers[k];
        const long long orig = numbers[k + 1];
        // Entries naming a record outside 1..n are skipped; an origin outside 1..n, or equal to
        // the record, is ignored, and flags are taken only within 0..0xFFFF.
        if (rec < 1 || static_cast<std::size_t>(rec) > n)
            continue;
        if (orig >= 1 && static_cast<std::size_t>(orig) <= n && orig != rec)
            origin[static_cast<std::size_t>(rec)] = static_cast<std::size_t>(orig);
        if (numbers[k + 2] >= 0 && numbers[k + 2] <= 0xFFFF)
            log_flags[static_cast<std::size_t>(rec)] = static_cast<int>(numbers[k + 2]);
    }
    // A row's RowState attribute wins over its log flags, and a row with neither counts as 0.
    auto state_of = [&](std::size_t i) {
        return states[i - 1] >= 0 ? states[i - 1] : std::max(log_flags[i], 0);
    };
    // A new version without a log entry follows the row it changes.
    for (std::size_t i = 2; i <= n; ++i) {
        // For example, row 1 without state followed by row 2 with RowState 8 and no log entry
        // gives origin[2] = 1.
        if (origin[i] == 0 && (state_of(i) & 8) && !(state_of(i) & 4))
            origin[i] = i - 1;
    }
    // Follows origins for at most n steps. If the last row reached still has an origin, the chain
    // loops, and the row is treated as its own root.
    auto root_of = [&](std::size_t i) {
        std::size_t r = i;
        for (std::size_t steps = 0; origin[r] != 0 && steps < n; ++steps)
            r = origin[r];
        return origin[r] == 0 ? r : i;  // a cycle leaves the row on its own
    };
    std::vector<char> drop(n + 1, 0);
    // Every row that has a root above it is dropped. If its state has bit 2, the root goes too;
    // otherwise its cells, extra attributes and children replace the root's, so the root keeps its
    // position. Rows are visited in order, so a later version of the same root overwrites an
    // earlier one. RowState is never stored in extra_attributes, so merged rows are written back
    // without it.
    for (std::size_t i = 1; i <= n; ++i) {
        const int state = state_of(i);
        const std::size_t root = root_of(i);
        if (root != i) {
            drop[i] = 1;
            if (state & 2) {
                drop[root] = 1;
            } else {
                rows[root - 1].cells = std::move(rows[i - 1].cells);
                rows[root - 1].extra_attributes = std::move(rows[i - 1].extra_attributes);
                rows[root - 1].extra_children = std::move(rows[i - 1].extra_children);
            }
        } else if (state & 2) {
            drop[i] = 1;
        }
    }
    // Surviving rows keep their original relative order.
    std::vector<PacketRow> merged;
    merged.reserve(n);
    for (std::size_t i = 1; i <= n; ++i) {
        if (!drop[i])
            merged.push_back(std::move(rows[i - 1]));
    }
    rows.swap(merged);
}

// Marks control bytes, every byte above 127, and the five XML special characters. Because all
// non-ASCII bytes become numeric references, the escaped text is pure ASCII, and tab, CR and LF
// survive in attribute values.
const std::array<bool, 256> kNeedsEscape = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[c] = c < 32 || c >= 128 || c == '&' || c == '"' || c == '\'' || c == '<' || c == '>';
    }
    return table;
}();

// Byte-wise bit tricks: kOnes repeats 0x01 in each byte and kHighs repeats 0x80.
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// Whether any byte of the word is zero / equals c (for words without high bits).
constexpr std::uint64_t HasZero(std::uint64_t v) {
    // For a word without high bits, the result is nonzero exactly when some byte is zero.
    return (v - kOnes) & ~v & kHighs;
}
constexpr std::uint64_t HasByte(std::uint64_t v, unsigned char c) {
    // XOR turns the bytes equal to c into zero; with both the word and c below 0x80, HasZero stays
    // exact.
    return HasZero(v ^ (kOnes * c));
}

// Whether any of eight bytes needs escaping (see kNeedsEscape).
constexpr bool WordNeedsEscape(std::uint64_t v) {
    if (v & kHighs)
        return true;
    // With no high bits set, subtracting 0x20 from each byte borrows only where some byte is below
    // 0x20, and that byte then gets its high bit. For example, 0x0A becomes 0xEA, while bytes from
    // 0x20 up stay below 0x80.
    const std::uint64_t control = (v - kOnes * 0x20) & kHighs;  // a byte below 0x20
    return (control | HasByte(v, '&') | HasByte(v, '"') | HasByte(v, '\'') | HasByte(v, '<') |
            HasByte(v, '>')) != 0;
}

// Names as the parser accepts them: a letter, '_' or ':' first, then also
// digits, '.' and '-'; bytes above 127 (non-ASCII letters) anywhere.
bool IsXmlName(std::string_view name) {
    // For example, "a-b" and "Name2" are accepted, while "2nd", "-x" and "" are not.
    if (name.empty())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        const bool start =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
        const bool more = (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!start && (i == 0 || !more))
            return false;
    }
    return true;
}

// The name is written as given and only the value is escaped.
void AppendAttribute(std::string& out, std::string_view name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    AppendEscapedXml(out, value);
    out += '"';
}

}  // namespace

// run marks the first byte not yet copied, so plain bytes are appended in runs rather than one at
// a time. When a whole word is clean it is skipped; otherwise, or in the last bytes, the loop
// checks up to eight bytes one by one.
void AppendEscapedXml(std::string& out, std::string_view text) {
    const char* data = text.data();
    const std::size_t size = text.size();
    std::size_t run = 0;  // start of the bytes not yet copied
    std::size_t i = 0;
    while (i < size) {
        // Eight plain bytes at a time: most of a packet needs no escaping.
        if (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, data + i, 8);
            if (!WordNeedsEscape(word)) {
                i += 8;
                continue;
            }
        }
        const std::size_t stop = std::min(size, i + 8);
        while (i < stop) {
            const auto c = static_cast<unsigned char>(data[i]);
            if (!kNeedsEscape[c]) {
                ++i;
                continue;
            }
            out.append(data + run, i - run);
            switch (c) {
                case '&':
                    out += "&amp;";
                    ++i;
                    break;
                case '"':
                    out += "&quot;";
                    ++i;
                    break;
                case '\'':
                    out += "&apos;";
                    ++i;
                    break;
                case '<':
                    out += "&lt;";
                    ++i;
                    break;
                case '>':
                    out += "&gt;";
                    ++i;
                    break;
                default: {
                    // i is not advanced here; the loop relies on NextCodePoint moving it past the
                    // character's bytes, so a character may carry i beyond stop.
                    const char32_t cp = rtl::NextCodePoint(text, i);
                    char buffer[16];
                    auto [end, ec] =
                        std::to_chars(buffer, buffer + sizeof buffer, std::uint32_t{cp});
                    (void)ec;
                    out += "&#";
                    // References are padded to at least three digits: a tab gives "&#009;", é
                    // gives "&#233;", and U+20AC gives "&#8364;".
                    for (auto digits = end - buffer; digits < 3; ++digits)
                        out += '0';
                    out.append(buffer, end);
                    out += ';';
                }
            }
            run = i;
        }
    }
    // Copies the clean bytes after the last escape, or the whole text if nothing needed escaping.
    out.append(data + run, size - run);
}

DataPacket ReadDataPacket(std::string_view bytes, std::string_view source_name) {
    // Copied into a string because the parse works in place and changes the buffer.
    return ParseDataPacket(std::string(bytes), source_name);
}

DataPacket ParseDataPacket(std::string bytes, std::string_view source_name) {
    SourceText input = DecodeSource(std::move(bytes), source_name);
    // The error object refers to input and source_name, which live until this function returns.
    const PacketError error(source_name, input);
    // Parsed in place; attribute values keep their line breaks and blanks as
    // they stand (no whitespace normalisation, no end-of-line conversion).
    pugi::xml_document doc;
    std::string& text = *input.text;
    // Only parse_escapes is set, so entity and numeric references are expanded in the buffer
    // itself; result.offset counts from text_start.
    const pugi::xml_parse_result result =
        doc.load_buffer_inplace(text.data() + input.text_start, text.size() - input.text_start,
                                pugi::parse_escapes, pugi::encoding_utf8);
    if (!result)
        error.At(result.offset, fmt::format("not a valid data packet ({})", result.description()));
    const pugi::xml_node root = doc.document_element();
    // An empty document gives a root with an empty name, so the message shows <>.
    if (std::string_view(root.name()) != "DATAPACKET")
        error.At(root, fmt::format("not a data packet: the root element is <{}>", root.name()));
    const pugi::xml_node metadata = root.child("METADATA");
    if (!metadata)
        error.At(root, "data packet without METADATA");
    const pugi::xml_node fields = metadata.child("FIELDS");
    if (!fields)
        error.At(metadata, "data packet without FIELDS");

    DataPacket packet;
    // Cells made by ValueCell may point into this buffer, so the packet shares ownership of it.
    packet.storage = input.text;
    packet.root_attributes.clear();
    for (const auto& attribute : root.attributes())
        packet.root_attributes.emplace_back(attribute.name(), AttributeText(attribute));

    std::unordered_map<std::string, int> by_name;
    for (const auto& node : fields.children()) {
        if (node.type() != pugi::node_element)
            continue;
        if (std::string_view(node.name()) != "FIELD")
            error.At(node, fmt::format("unexpected element <{}> in FIELDS", node.name()));
        FieldDef def = ReadField(node, error);
        // Duplicates are found on upper-cased names, so fields named "Name" and "NAME" are
        // refused.
        if (!by_name.emplace(rtl::UpperCase(def.name), static_cast<int>(packet.fields.size()))
                 .second)
            error.At(node, fmt::format("duplicate field '{}'", def.name));
        packet.fields.push_back(std::move(def));
    }
    const std::size_t field_count = packet.fields.size();
    // exact is case-sensitive and uses views of packet.fields' names; fields are no longer added,
    // so the views stay valid. Nested fields take their values from child elements, not from
    // attributes.
    std::unordered_map<std::string_view, int> exact;
    std::vector<bool> nested(field_count);
    bool any_nested = false;
    for (std::size_t i = 0; i < field_count; ++i) {
        exact.emplace(packet.fields[i].name, static_cast<int>(i));
        nested[i] = packet.fields[i].xml_type == "nested";
        any_nested = any_nested || nested[i];
    }

    std::string change_log;
    bool has_change_log = false;
    if (const pugi::xml_node params = metadata.child("PARAMS")) {
        for (const auto& attribute : params.attributes()) {
            // CHANGE_LOG is kept raw and left out of params, so it is used by ApplyChangeLog but
            // never written back.
            if (std::string_view(attribute.name()) == "CHANGE_LOG") {
                change_log = attribute.value();
                has_change_log = true;
            } else {
                packet.params.emplace_back(attribute.name(), AttributeText(attribute));
            }
        }
        packet.params_inner_xml = ChildrenXml(params, error);
    }
    // Other METADATA elements keep their order and are written again after PARAMS.
    for (const auto& child : metadata.children()) {
        const std::string_view name = child.name();
        if (child.type() == pugi::node_element && name != "FIELDS" && name != "PARAMS")
            AppendNodeXml(packet.metadata_extra_xml, child, 1, error);
    }

    // states runs parallel to packet.rows, one entry for each ROW element.
    std::vector<int> states;  // RowState per row, -1 when absent
    bool any_state = false;
    if (const pugi::xml_node rowdata = root.child("ROWDATA")) {
        std::size_t count = 0;
        // Counts text nodes too, so it only bounds the reservation from above.
        for (pugi::xml_node node = rowdata.first_child(); node; node = node.next_sibling())
            ++count;
        packet.rows.reserve(count);
        states.reserve(count);
        for (const auto& node : rowdata.children()) {
            if (node.type() != pugi::node_element)
                continue;
            if (std::string_view(node.name()) != "ROW")
                error.At(node, fmt::format("unexpected element <{}> in ROWDATA", node.name()));
            PacketRow& row = packet.rows.emplace_back();
            row.cells.resize(field_count);
            int state = -1;
            std::size_t expected = 0;
            for (const auto& attribute : node.attributes()) {
                const char* name = attribute.name();
                int index = -1;
                // Rows list their values in field order: try the next field first.
                while (expected < field_count) {
                    if (packet.fields[expected].name == name) {
                        index = static_cast<int>(expected++);
                        break;
                    }
                    ++expected;
                }
                if (index < 0) {
                    expected = field_count;
                    const auto it = exact.find(name);
                    if (it != exact.end())
                        index = it->second;
                }
                // A repeated attribute is not XML; taking either copy would
                // silently drop the other.
                auto duplicate = [&] {
                    error.At(node, fmt::format("attribute '{}' repeated in a ROW", name));
                };
                // An attribute named like a nested field is not a cell value; it falls through to
                // the RowState or extra attribute checks.
                if (index >= 0 && !nested[static_cast<std::size_t>(index)]) {
                    Cell& cell = row.cells[static_cast<std::size_t>(index)];
                    if (!cell.null()) duplicate();
                    cell = ValueCell(attribute.value());
                } else if (std::strcmp(name, "RowState") == 0) {
                    if (state >= 0) duplicate();
                    int value = 0;
                    const char* digits = attribute.value();
                    const char* end = digits + std::strlen(digits);
                    auto [ptr, ec] = std::from_chars(digits, end, value);
                    // RowState must be a whole non-negative decimal number.
                    if (ec != std::errc() || ptr != end || value < 0)
                        error.At(node, fmt::format("invalid RowState \"{}\"", digits));
                    state = value;
                    any_state = true;
                } else {
                    for (const auto& extra : row.extra_attributes) {
                        if (extra.first == name) duplicate();
                    }
                    row.extra_attributes.emplace_back(name, AttributeText(attribute));
                }
            }
            // Child elements named exactly like a nested field are appended to that field's cell,
            // so several children with the same name are concatenated. Every other child, text
            // included, is kept in extra_children.
            for (const auto& child : node.children()) {
                int index = -1;
                if (any_nested && child.type() == pugi::node_element) {
                    const auto it = exact.find(child.name());
                    if (it != exact.end() && packet.fields[it->second].xml_type == "nested")
                        index = it->second;
                }
                if (index >= 0) {
                    Cell& cell = row.cells[static_cast<std::size_t>(index)];
                    std::string xml(cell.text());
                    AppendNodeXml(xml, child, 1, error);
                    cell = Cell(std::move(xml));
                } else {
                    AppendNodeXml(row.extra_children, child, 1, error);
                }
            }
            states.push_back(state);
        }
    }
    // Rows are merged only when the packet has a CHANGE_LOG or at least one RowState.
    if (has_change_log || any_state)
        ApplyChangeLog(packet.rows, states, change_log);
    return packet;
}

std::string WriteDataPacket(const DataPacket& packet) {
    std::string out;
    // A rough size of 256 bytes, plus 8 per row and the text plus 24 per non-null cell, with an
    // eighth added; it only sizes the reservation.
    std::size_t estimate = 256;
    for (const auto& row : packet.rows) {
        estimate += 8;
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            if (!row.cells[i].null())
                estimate += row.cells[i].text().size() + 24;
        }
    }
    out.reserve(estimate + estimate / 8);
    out += kHeader;
    out += "<DATAPACKET";
    for (const auto& [name, value] : packet.root_attributes)
        AppendAttribute(out, name, value);
    out += "><METADATA><FIELDS>";
    std::vector<bool> nested(packet.fields.size());
    for (std::size_t i = 0; i < packet.fields.size(); ++i) {
        const FieldDef& def = packet.fields[i];
        nested[i] = def.xml_type == "nested";
        // Known attributes come first in a fixed order, then the extra ones, so a file with WIDTH
        // before fieldtype is written with fieldtype first.
        out += "<FIELD";
        AppendAttribute(out, "attrname", def.name);
        AppendAttribute(out, "fieldtype", def.xml_type);
        if (def.required)
            out += " required=\"true\"";
        if (def.readonly)
            out += " readonly=\"true\"";
        if (!def.subtype.empty())
            AppendAttribute(out, "SUBTYPE", def.subtype);
        if (def.decimals > 0)
            AppendAttribute(out, "DECIMALS", std::to_string(def.decimals));
        if (def.width > 0)
            AppendAttribute(out, "WIDTH", std::to_string(def.width));
        for (const auto& [name, value] : def.extra_attributes)
            AppendAttribute(out, name, value);
        if (def.inner_xml.empty()) {
            out += "/>";
        } else {
            out += '>';
            out += def.inner_xml;
            out += "</FIELD>";
        }
    }
    // PARAMS is always written, as <PARAMS/> when it is empty.
    out += "</FIELDS><PARAMS";
    for (const auto& [name, value] : packet.params)
        AppendAttribute(out, name, value);
    if (packet.params_inner_xml.empty()) {
        out += "/>";
    } else {
        out += '>';
        out += packet.params_inner_xml;
        out += "</PARAMS>";
    }
    out += packet.metadata_extra_xml;
    out += "</METADATA><ROWDATA>";
    // A value is an attribute named like its field, so the name must be one.
    std::vector<bool> checked(packet.fields.size());
    const bool any_nested = std::find(nested.begin(), nested.end(), true) != nested.end();
    for (const auto& row : packet.rows) {
        out += "<ROW";
        // Only positions present in both the row and the field list are written, which guards
        // against rows whose cell count differs from the number of fields.
        const std::size_t count = std::min(row.cells.size(), packet.fields.size());
        for (std::size_t i = 0; i < count; ++i) {
            const Cell& cell = row.cells[i];
            if (cell.null() || nested[i])
                continue;
            // Each name is checked once, and only when some row has a non-null value for it, so a
            // field with an unusable name that holds only nulls still writes.
            if (!checked[i]) {
                if (!IsXmlName(packet.fields[i].name))
                    throw EDatabaseError(fmt::format(
                        "Field '{}' cannot hold values in an XML data packet: its name is not "
                        "an XML name",
                        packet.fields[i].name));
                checked[i] = true;
            }
            out += ' ';
            // The name is written raw here because IsXmlName has accepted it.
            out += packet.fields[i].name;
            out += "=\"";
            AppendEscapedXml(out, cell.text());
            out += '"';
        }
        for (const auto& [name, value] : row.extra_attributes)
            AppendAttribute(out, name, value);
        // A row needs an end tag only for extra children or a nested cell with text; otherwise it
        // is self-closing.
        bool children = !row.extra_children.empty();
        for (std::size_t i = 0; any_nested && i < count; ++i)
            children = children || (nested[i] && !row.cells[i].text().empty());
        if (!children) {
            out += "/>";
            continue;
        }
        out += '>';
        for (std::size_t i = 0; any_nested && i < count; ++i) {
            // Nested cells already hold XML, so they are written unescaped, before the extra
            // children.
            if (nested[i])
                out += row.cells[i].text();
        }
        out += row.extra_children;
        out += "</ROW>";
    }
    out += "</ROWDATA></DATAPACKET>";
    return out;
}

}  // namespace db
