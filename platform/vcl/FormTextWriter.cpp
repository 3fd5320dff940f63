// Writer of the text form, laid out as the IDE writes it: two blanks per
// level, long strings split at 64 characters, binary data in lines of 32
// bytes, extended floats in fixed notation with 18 decimals.

#include "platform/vcl/FormTextWriter.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Errors.h"
#include "platform/rtl/Text.h"
#include "platform/vcl/FormEncoding.h"
#include "platform/vcl/FormFile.h"
#include "platform/vcl/FormOutputBuffer.h"

namespace vcl {

namespace {

// Strings longer than this start on their own line and are cut into lines of about this many
// characters; see Pieces.
constexpr std::size_t kStringLineLength = 64;
// A binary value of at least this many bytes is written one hex line per group of this size.
constexpr std::size_t kBinaryBytesPerLine = 32;

// Decimal digits and exponent of a value rounded to `digits` significant
// digits: value = 0.d1d2d3... x 10^(exponent + 1). Returns false for zero.
struct Decimal {
    // Holds the digits without a terminating NUL, and only the first `count` are meaningful. With
    // 18 significant digits, to_chars fills at most 18 of them.
    char digits[64];
    int count = 0;
    int exponent = 0;
    bool negative = false;
};

// Formats in scientific notation with significant-1 decimals, then keeps the digit characters and
// parses the exponent after 'e'. For example, 1234.5 with 3 significant digits gives "1.23e+03",
// so digits "123", count 3 and exponent 3. A leading '-' only sets `negative`.
Decimal ToDecimal(long double x, int significant) {
    Decimal d;
    char buf[128];
    const auto result =
        std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, significant - 1);
    const char* p = buf;
    const char* end = result.ptr;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    while (p < end && *p != 'e') {
        if (*p != '.')
            d.digits[d.count++] = *p;
        ++p;
    }
    if (p < end) {
        int exponent = 0;
        // from_chars does not accept a leading '+', so the '+' is skipped, while a '-' is left for
        // it to parse: "e-05" gives -5.
        std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);
        d.exponent = exponent;
    }
    return d;
}

template <typename T>
bool ParsesBackTo(const std::string& text, T value) {
    T back{};
    const char* first = text.data();
    const char* last = text.data() + text.size();
    while (last > first && !(last[-1] >= '0' && last[-1] <= '9'))
        --last;  // suffix
    if (*first == '+')
        ++first;
    const auto result = std::from_chars(first, last, back);
    if (result.ec != std::errc())
        return false;
    if constexpr (std::is_same_v<T, long double>) {
        // Only the first 10 bytes are compared, the size of an 80-bit extended value, so the
        // padding bytes of a wider long double do not matter.
        return std::memcmp(&back, &value, 10) == 0;
    } else {
        return std::memcmp(&back, &value, sizeof(T)) == 0;
    }
}

// Fixed notation with 18 significant digits and 18 decimals, zero-padded, as
// the IDE writes extended floats ("9999.000000000000000000").
std::string FixedExtended(long double x) {
    // With 9999, the digits are "999900000000000000" and the exponent is 3, so the integer part is
    // "9999" and the 18 decimals are the remaining digits, padded with '0'. With 0.05, the
    // exponent is -2: the integer part is "0" and decimal k reads digit -2+k, so the first decimal
    // is '0' and the second is '5'.
    const Decimal d = ToDecimal(x, 18);
    std::string s;
    if (d.negative)
        s.push_back('-');
    if (d.exponent < 0) {
        s.push_back('0');
    } else {
        for (int i = 0; i <= d.exponent; ++i)
            s.push_back(i < d.count ? d.digits[i] : '0');
    }
    s.push_back('.');
    for (int k = 1; k <= 18; ++k) {
        const int i = d.exponent + k;
        s.push_back(i >= 0 && i < d.count ? d.digits[i] : '0');
    }
    return s;
}

// The shortest text that reads back to x, with a '.' or an exponent so it
// stays a float.
std::string ShortestExact(long double x) {
    char buf[128];
    // Without a format, to_chars writes the shortest text that reads back to x exactly. The 'e' is
    // upper-cased, and ".0" is added when neither '.' nor 'E' appears, so 123 becomes "123.0".
    const auto result = std::to_chars(buf, buf + sizeof buf, x);
    std::string s(buf, result.ptr);
    for (char& c : s) {
        if (c == 'e')
            c = 'E';
    }
    if (s.find_first_of(".E") == std::string::npos)
        s += ".0";
    return s;
}

// General notation with `precision` significant digits: fixed unless the
// exponent is too large or the value below 0.00001, trailing zeros removed.
std::string General(long double x, int precision) {
    // Zero is handled first because ToDecimal would give digits of all zeros. The sign of -0 is
    // kept.
    if (x == 0)
        return std::signbit(x) ? "-0" : "0";
    Decimal d = ToDecimal(x, precision);
    // Trailing zeros are trimmed before the layout is chosen. For example, 0.5 at 15 digits leaves
    // the single digit "5" with exponent -1, giving "0.5".
    while (d.count > 1 && d.digits[d.count - 1] == '0')
        --d.count;
    std::string s;
    if (d.negative)
        s.push_back('-');
    // Uses exponent notation with no '+' and no padding. 1e-6 at precision 15 has exponent -6 and
    // gives "1E-6"; 1e15 has exponent 15 and gives "1E15".
    if (d.exponent >= precision || d.exponent < -5) {
        s.push_back(d.digits[0]);
        if (d.count > 1) {
            s.push_back('.');
            s.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
        }
        s.push_back('E');
        if (d.exponent < 0)
            s.push_back('-');
        s += std::to_string(std::abs(d.exponent));
        return s;
    }
    // Small values get exponent-1 leading zeros after "0.". For example, 0.00123 has exponent -3
    // and gives "0.00123".
    if (d.exponent < 0) {
        s += "0.";
        s.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        s.append(d.digits, static_cast<std::size_t>(d.count));
        return s;
    }
    for (int i = 0; i <= d.exponent; ++i)
        s.push_back(i < d.count ? d.digits[i] : '0');
    // A decimal point is written only when digits remain after the integer part. 1234.5 gives
    // "1234.5" and 1200 gives "1200".
    if (d.count > d.exponent + 1) {
        s.push_back('.');
        s.append(d.digits + d.exponent + 1, static_cast<std::size_t>(d.count - d.exponent - 1));
    }
    return s;
}

void CheckFinite(long double x) {
    if (!std::isfinite(x)) {
        throw rtl::EConvertError(
            "a float value that is not a number cannot be written in the text form");
    }
}

std::string FormatExtended(long double x) {
    CheckFinite(x);
    // Fixed notation is tried only below 1e18 and kept only if it reads back to the identical
    // value; otherwise the shortest exact form is written instead.
    if (std::fabs(x) < 1e18L) {
        std::string s = FixedExtended(x);
        if (ParsesBackTo(s, x))
            return s;
    }
    return ShortestExact(x);
}

// Written with 15 significant digits and an 's' suffix, with no read-back check.
std::string FormatSingle(long double x) {
    CheckFinite(x);
    return General(x, 15) + "s";
}

std::string FormatDate(long double x) {
    CheckFinite(x);
    const auto d = static_cast<double>(x);
    // A double needs at most 17 significant digits to read back exactly, so 15 digits are tried
    // first and 17 are used only when 15 lose bits.
    std::string s = General(d, 15);
    if (!ParsesBackTo(s, d))
        s = General(d, 17);
    return s + "d";
}

// Appends the text form of one object tree to out_, using eol_ for line ends. Nesting goes down by
// one level per object, list, collection item or continued string, two blanks per level.
class TextFormWriter {
  public:
    explicit TextFormWriter(std::string_view eol) : eol_(eol) {}

    std::string Take() { return out_.Take(); }
    void Reserve(std::size_t bytes) { out_.Reserve(bytes); }

    // The header line is written first, then the properties and children one level deeper, then
    // "end" at the object's own level.
    void Object(const DfmObject& obj, int level) {
        Indent(level);
        switch (obj.kind) {
            case DfmObjectKind::Object:
                out_.Put("object ");
                break;
            case DfmObjectKind::Inherited:
                out_.Put("inherited ");
                break;
            case DfmObjectKind::Inline:
                out_.Put("inline ");
                break;
        }
        if (!obj.name.empty()) {
            Name(obj.name);
            out_.Put(": ");
        }
        Name(obj.class_name);
        if (obj.child_pos) {
            out_.Put(" [");
            Integer(*obj.child_pos);
            out_.Put(']');
        }
        Eol();
        for (const DfmProperty& p : obj.properties)
            Property(p, level + 1);
        for (const DfmObject& child : obj.children)
            Object(child, level + 1);
        Indent(level);
        out_.Put("end");
        Eol();
    }

  private:
    // Indentation up to this deep is copied as one fixed block of blanks.
    static constexpr std::size_t kBlankBlock = 64;

    // Up to 64 blanks (level 32) are written as one fixed block of 64, with only `count` of them
    // committed. For example, level 3 commits 6. Deeper levels fall back to Fill.
    void Indent(int level) {
        const auto count = static_cast<std::size_t>(level) * 2;
        if (count > kBlankBlock) {
            out_.Fill(count, ' ');
            return;
        }
        std::memset(out_.Room(kBlankBlock), ' ', kBlankBlock);
        out_.Commit(count);
    }

    // A 1- or 2-byte line end is copied into two reserved bytes, but only its own length is
    // committed, so the second byte of "\n" is never kept. Empty or longer endings go through Put.
    void Eol() {
        if (eol_.empty() || eol_.size() > 2) {
            out_.Put(eol_);
            return;
        }
        char* out = out_.Room(2);
        out[0] = eol_[0];
        out[1] = eol_.size() > 1 ? eol_[1] : '\0';
        out_.Commit(eol_.size());
    }
    void NewLine(int level) {
        Eol();
        Indent(level);
    }

    // ASCII names are copied as they are; any other name is converted to Windows-1252 bytes.
    void Name(std::string_view utf8) {
        if (form_encoding::IsAscii(utf8)) {
            out_.Put(utf8);
        } else {
            out_.Put(form_encoding::ToWin1252(utf8));
        }
    }

    // 24 bytes are enough for any int64, which takes at most 20 characters with its sign.
    void Integer(std::int64_t value) {
        char* p = out_.Room(24);
        out_.Commit(static_cast<std::size_t>(std::to_chars(p, p + 24, value).ptr - p));
    }

    void Property(const DfmProperty& p, int level) {
        const auto indent = static_cast<std::size_t>(level) * 2;
        // For level 1 and "Left", 64+4+3 bytes are reserved and 2+4+3 = 9 are committed, giving "
        // Left = ". A deeper indent or a non-ASCII name takes the general path.
        if (indent <= kBlankBlock && form_encoding::IsAscii(p.name)) {
            // The common line start in one piece.
            char* out = out_.Room(kBlankBlock + p.name.size() + 3);
            std::memset(out, ' ', kBlankBlock);
            std::memcpy(out + indent, p.name.data(), p.name.size());
            std::memcpy(out + indent + p.name.size(), " = ", 3);
            out_.Commit(indent + p.name.size() + 3);
        } else {
            Indent(level);
            Name(p.name);
            out_.Put(" = ");
        }
        Value(p.value, level);
        Eol();
    }

    void Value(const DfmValue& v, int level) {
        switch (v.type) {
            case DfmType::Null:
                out_.Put("Null");
                break;
            // Each item goes on its own line one level deeper, and ')' follows the last item
            // directly. An empty list is written as "()".
            case DfmType::List:
                out_.Put('(');
                for (const DfmValue& item : v.list) {
                    NewLine(level + 1);
                    Value(item, level + 1);
                }
                out_.Put(')');
                break;
            case DfmType::Int8:
            case DfmType::Int16:
            case DfmType::Int32:
            case DfmType::Int64:
                Integer(v.integer);
                break;
            case DfmType::Extended:
            // A Double is written with the same extended formatting as an Extended.
            case DfmType::Double:
                out_.Put(FormatExtended(v.real));
                break;
            case DfmType::Single:
                out_.Put(FormatSingle(v.real));
                break;
            case DfmType::Currency:
                Integer(v.integer);
                out_.Put('c');
                break;
            case DfmType::Date:
                out_.Put(FormatDate(v.real));
                break;
            case DfmType::String:
            // String and LString are written as code-page text (ansi = true); WString and
            // Utf8String as UTF-16 units.
            case DfmType::LString:
                String(v.text, true, level);
                break;
            case DfmType::WString:
            case DfmType::Utf8String:
                String(v.text, false, level);
                break;
            case DfmType::Ident:
                Name(v.text);
                break;
            case DfmType::False:
                out_.Put("False");
                break;
            case DfmType::True:
                out_.Put("True");
                break;
            case DfmType::Nil:
                out_.Put("nil");
                break;
            case DfmType::Binary:
                Binary(v.bytes, level);
                break;
            case DfmType::Set:
                out_.Put('[');
                for (std::size_t i = 0; i < v.set.size(); ++i) {
                    if (i > 0)
                        out_.Put(", ");
                    Name(v.set[i]);
                }
                out_.Put(']');
                break;
            case DfmType::Collection:
                out_.Put('<');
                // Each item starts with "item" and an optional [order] on a line one level deeper,
                // then its properties two levels deeper, then "end" at the item's level. '>'
                // follows the last "end".
                for (const DfmCollectionItem& item : v.items) {
                    NewLine(level + 1);
                    out_.Put("item");
                    if (item.order) {
                        out_.Put(" [");
                        Integer(*item.order);
                        out_.Put(']');
                    }
                    Eol();
                    for (const DfmProperty& p : item.properties)
                        Property(p, level + 2);
                    Indent(level + 1);
                    out_.Put("end");
                }
                out_.Put('>');
                break;
        }
    }

    void Binary(const std::string& bytes, int level) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        out_.Put('{');
        // Fewer than 32 bytes stay inside the braces on one line. For example, 40 bytes become one
        // line of 32 and one of 8, each on a new line at level+1.
        const bool multi_line = bytes.size() >= kBinaryBytesPerLine;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (multi_line && i % kBinaryBytesPerLine == 0)
                NewLine(level + 1);
            const auto b = static_cast<unsigned char>(bytes[i]);
            out_.Put(kHex[b >> 4]);
            out_.Put(kHex[b & 15]);
        }
        out_.Put('}');
    }

    // A character of a string: a UTF-16 unit, or for a Windows-1252 string of
    // an old file, a character the code page has (written as its raw byte).
    struct Unit {
        std::uint32_t code;
        int raw;  // the byte to write inside quotes, or -1 to write #code
    };

    // Accepts codes 0x20 through 0x7F except the quote, which has to be written as #39.
    static bool Printable(std::uint32_t c) { return c >= ' ' && c < 0x80 && c != '\''; }

    static bool AllPrintable(std::string_view text) {
        bool all = true;
        for (char c : text)
            all &= Printable(static_cast<unsigned char>(c));  // no early exit: vectorises
        return all;
    }

    // Three paths are used. A printable string of at most 64 bytes becomes one quoted piece. Any
    // other ASCII string is split by Pieces byte by byte. A non-ASCII string is first decoded into
    // units_.
    void String(const std::string& text, bool ansi, int level) {
        if (text.empty()) {
            out_.Put("''");
            return;
        }
        if (text.size() <= kStringLineLength && AllPrintable(text)) {
            // The usual short string: one quoted piece.
            char* out = out_.Room(text.size() + 2);
            out[0] = '\'';
            std::memcpy(out + 1, text.data(), text.size());
            out[text.size() + 1] = '\'';
            out_.Commit(text.size() + 2);
            return;
        }
        if (form_encoding::IsAscii(text)) {
            Pieces(
                text.size(), [&](std::size_t i) { return static_cast<std::uint32_t>(text[i]); },
                [&](std::size_t i) { return Printable(static_cast<unsigned char>(text[i])); },
                [&](std::size_t from, std::size_t to) {
                    out_.Put(std::string_view(text).substr(from, to - from));
                },
                level);
            return;
        }
        units_.clear();
        for (std::size_t pos = 0; pos < text.size();) {
            const char32_t cp = rtl::NextCodePoint(text, pos);
            if (ansi) {
                const int byte = rtl::CodePointToWin1252(cp);
                // In an ANSI string, a code point with a Windows-1252 byte of 0x80 or above, or a
                // printable non-quote byte, is written raw inside the quotes. Anything else falls
                // through to the #code forms below.
                if (byte >= 0x80 || (byte >= ' ' && byte != '\'')) {
                    units_.push_back({cp, byte});
                    continue;
                }
            }
            // A code point outside the BMP becomes a surrogate pair. For example, U+1F600 is
            // written as #55357#56832.
            if (cp >= 0x10000) {
                units_.push_back({0xD800 + ((cp - 0x10000) >> 10), -1});
                units_.push_back({0xDC00 + ((cp - 0x10000) & 0x3FF), -1});
            } else {
                units_.push_back({cp, Printable(cp) ? static_cast<int>(cp) : -1});
            }
        }
        Pieces(
            units_.size(), [&](std::size_t i) { return units_[i].code; },
            [&](std::size_t i) { return units_[i].raw >= 0; },
            [&](std::size_t from, std::size_t to) {
                for (std::size_t i = from; i < to; ++i)
                    out_.Put(static_cast<char>(units_[i].raw));
            },
            level);
    }

    // Quoted runs of printable characters and #nnn for the others; a string
    // longer than a line starts on a new line, and a line that holds 64 or
    // more characters is continued with " +" while characters remain.
    template <typename Code, typename IsPrintable, typename Emit>
    void Pieces(std::size_t length, Code code, IsPrintable printable, Emit emit, int level) {
        // A run of quoted characters stops once the line reaches 64 characters, and each #code
        // counts as one. For example, 100 printable characters give a new line, 64 quoted
        // characters, " +", a new line, and 36 more.
        if (length > kStringLineLength)
            NewLine(level + 1);
        std::size_t i = 0;
        std::size_t line_start = 0;
        while (i < length) {
            if (printable(i)) {
                const std::size_t from = i;
                do {
                    ++i;
                } while (i < length && printable(i) && i - line_start < kStringLineLength);
                out_.Put('\'');
                emit(from, i);
                out_.Put('\'');
            } else {
                out_.Put('#');
                Integer(code(i));
                ++i;
            }
            // The break is made only when characters remain, so a string never ends with a
            // dangling " +".
            if (i - line_start >= kStringLineLength && i < length) {
                out_.Put(" +");
                NewLine(level + 1);
                line_start = i;
            }
        }
    }

    // A view of the caller's line ending, which has to outlive the writer.
    std::string_view eol_;
    form_output::OutputBuffer out_;
    std::vector<Unit> units_;
};

}  // namespace

std::string WriteTextForm(const DfmObject& root, std::string_view line_ending) {
    // With an expected size of 0, no room is reserved up front.
    return form_text::WriteTextForm(root, line_ending, 0);
}

std::string form_text::WriteTextForm(const DfmObject& root, std::string_view line_ending,
                                     std::size_t expected_size) {
    TextFormWriter writer(line_ending);
    // Adds 1/64 of the expected size as slack on top of it.
    writer.Reserve(expected_size + expected_size / 64);
    writer.Object(root, 0);
    return writer.Take();
}

}  // namespace vcl
