/*
 * Converts text between UTF-8, UTF-16, code points and Windows-1252; changes case and compares the
 * way that code page does; trims; and parses integers. Most decoding goes through NextCodePoint,
 * which reads a byte that starts no valid sequence as its Windows-1252 character, so any byte
 * string yields code points. ValidSequenceLength is the strict check behind IsValidUtf8 and
 * Utf8Left. The Ansi case functions decode by the lenient path, map each code point and re-encode
 * it, so even invalid input comes back as valid UTF-8.
 */
#include "platform/rtl/Text.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "platform/rtl/Errors.h"

namespace rtl {

namespace {

// Code points of bytes 0x80..0x9F; the undefined bytes keep their own number.
constexpr std::array<char32_t, 32> kHighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Length of a valid UTF-8 sequence at text[i], or 0 when there is none.
std::size_t ValidSequenceLength(std::string_view text, std::size_t i, char32_t& cp) {
    // The lead byte fixes the sequence length and the smallest code point that length may carry;
    // each continuation byte then shifts its six payload bits in.
    const auto b0 = static_cast<unsigned char>(text[i]);
    std::size_t len;
    char32_t min;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, so no byte past the end is read.
    if (i + len > text.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, values past U+10FFFF and surrogates: C0 80 decodes to 0, below the
    // two-byte minimum 0x80, so it yields 0; F4 90 80 80 decodes to 0x110000 and is refused as
    // well.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// Calls f(code point) for each character of a UTF-8 text, decoding leniently.
template <typename F>
void ForEachCodePoint(std::string_view text, F&& f) {
    // The loop has no increment of its own; NextCodePoint moves i by what it consumed, always at
    // least one byte, so the loop ends.
    for (std::size_t i = 0; i < text.size();) f(NextCodePoint(text, i));
}

template <typename F>
std::string MapCodePoints(std::string_view text, F&& f) {
    std::string out;
    // The reserve is only a starting size, because an invalid byte re-encoded as its Windows-1252
    // character takes two or more UTF-8 bytes.
    out.reserve(text.size());
    ForEachCodePoint(text, [&](char32_t cp) { AppendUtf8(out, f(cp)); });
    return out;
}

// Any byte up to the space counts, so tabs, line ends and NUL are trimmed; the unsigned cast keeps
// bytes of 0x80 and above, negative as char, from counting.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

char32_t Win1252ToCodePoint(unsigned char byte) {
    // Only 0x80..0x9F need the table, indexed from 0x80; every other byte has the same number as
    // its code point.
    if (byte >= 0x80 && byte <= 0x9F) return kHighControlRange[byte - 0x80];
    return byte;
}

int CodePointToWin1252(char32_t cp) {
    // Code points that are their own byte are answered at once; the rest are searched for in the
    // 32-entry table, and the match's index plus 0x80 is the byte.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (std::size_t i = 0; i < kHighControlRange.size(); ++i) {
        if (kHighControlRange[i] == cp) return static_cast<int>(0x80 + i);
    }
    return -1;
}

std::string Win1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Each byte becomes exactly one character, so this conversion cannot fail or drop a byte.
    for (char c : bytes) AppendUtf8(out, Win1252ToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToWin1252(std::string_view utf8, bool* lossless) {
    std::string out;
    out.reserve(utf8.size());
    bool exact = true;
    ForEachCodePoint(utf8, [&](char32_t cp) {
        const int byte = CodePointToWin1252(cp);
        // A '?' already in the text is copied as it is and does not clear the lossless flag; only
        // a substitution does.
        if (byte < 0) {
            exact = false;
            out.push_back('?');
        } else {
            out.push_back(static_cast<char>(byte));
        }
    });
    if (lossless) *lossless = exact;
    return out;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        const std::size_t len = ValidSequenceLength(text, i, cp);
        // This is the strict check, so it refuses bytes that DecodeUtf8 would accept as
        // Windows-1252.
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // A text never has more code points than bytes, so this reserve is enough.
    out.reserve(text.size());
    ForEachCodePoint(text, [&](char32_t cp) { out.push_back(cp); });
    return out;
}

// The value is encoded without any check; surrogates get the three-byte form like any other value
// below 0x10000.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) AppendUtf8(out, cp);
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    ForEachCodePoint(text, [&](char32_t cp) {
        // Code points above the basic plane become a surrogate pair: U+1F600 minus 0x10000 is
        // 0xF600, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    });
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A high surrogate combines only when a low one follows: D83D DE00 gives 0x10000 + (0x3D
        // << 10) + 0x200 = 0x1F600, and i then skips the low half.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::size_t Utf8Length(std::string_view text) {
    std::size_t count = 0;
    ForEachCodePoint(text, [&](char32_t) { ++count; });
    return count;
}

std::string Utf8Left(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < text.size(); ++n) {
        char32_t cp;
        const std::size_t len = ValidSequenceLength(text, i, cp);
        // An invalid byte counts as one character, the same step NextCodePoint takes, so
        // Utf8Left(text, Utf8Length(text)) returns the whole text; the bytes come back
        // unconverted.
        i += len == 0 ? 1 : len;
    }
    return std::string(text.substr(0, i));
}

char32_t AnsiUpperChar(char32_t cp) {
    if (cp >= 'a' && cp <= 'z') return cp - 0x20;
    // Covers the range up to 0xFE except 0xF7, the division sign, which has no capital; ÿ's
    // capital lies outside that block and is handled by the switch.
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 0x20;
    switch (cp) {
        case 0x0161: return 0x0160;  // š
        case 0x0153: return 0x0152;  // œ
        case 0x017E: return 0x017D;  // ž
        case 0x00FF: return 0x0178;  // ÿ
        default: return cp;
    }
}

char32_t AnsiLowerChar(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 0x20;
    // Mirror of AnsiUpperChar; 0xD7, the multiplication sign, is skipped.
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 0x20;
    switch (cp) {
        case 0x0160: return 0x0161;
        case 0x0152: return 0x0153;
        case 0x017D: return 0x017E;
        case 0x0178: return 0x00FF;
        default: return cp;
    }
}

std::string AnsiUpperCase(std::string_view text) { return MapCodePoints(text, AnsiUpperChar); }

std::string AnsiLowerCase(std::string_view text) { return MapCodePoints(text, AnsiLowerChar); }

int AnsiCompareText(std::string_view a, std::string_view b) {
    const std::u32string ua = DecodeUtf8(AnsiUpperCase(a));
    const std::u32string ub = DecodeUtf8(AnsiUpperCase(b));
    // Comparing code points rather than bytes orders characters by their number; the result is
    // folded to -1, 0 or 1.
    const int c = ua.compare(ub);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool AnsiSameText(std::string_view a, std::string_view b) {
    // Identical bytes are equal without upper-casing either side.
    if (a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin())) return true;
    return AnsiUpperCase(a) == AnsiUpperCase(b);
}

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
    }
    return out;
}

std::string LowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
    }
    return out;
}

bool SameText(std::string_view a, std::string_view b) {
    // Compared in place: property and class look-ups call this in loops.
    if (a.size() != b.size()) return false;
    // Bytes outside a..z are compared unchanged, so non-ASCII letters that differ only in case are
    // not equal here.
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

std::string TrimLeft(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    return std::string(text.substr(i));
}

std::string TrimRight(std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && IsBlank(text[n - 1])) --n;
    return std::string(text.substr(0, n));
}

std::string Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

bool TryStrToInt(std::string_view text, std::int64_t& value) {
    // Only spaces are skipped before the number; a tab, or a blank after it, makes the text
    // invalid, since from_chars must reach the end.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    // A 0x prefix is taken only if one more character could follow it; "0x" alone sets base 16 and
    // then fails the empty check below, while "0" stays decimal.
    if (i < text.size() && text[i] == '$') {
        base = 16, ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16, i += 2;
    }
    if (i >= text.size()) return false;
    std::uint64_t magnitude = 0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    // from_chars into an unsigned value accepts no sign, so "--5" and "-+5" fail; hexadecimal
    // digits of either case are read.
    auto [end, ec] = std::from_chars(first, last, magnitude, base);
    if (ec != std::errc() || end != last) return false;
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negative) {
        // A negative magnitude may reach 2^63, one past the positive limit: "-$8000000000000000"
        // gives the minimum int64, which negating a positive int64 cannot produce.
        if (magnitude > kMax + 1) return false;
        value = magnitude == kMax + 1 ? std::numeric_limits<std::int64_t>::min()
                                      : -static_cast<std::int64_t>(magnitude);
    } else {
        if (magnitude > kMax) return false;
        value = static_cast<std::int64_t>(magnitude);
    }
    return true;
}

std::int64_t StrToInt(std::string_view text) {
    std::int64_t value;
    // Any text that TryStrToInt refuses, out-of-range values included, raises the conversion
    // error.
    if (!TryStrToInt(text, value))
        throw EConvertError(fmt::format("'{}' is not a valid integer value", text));
    return value;
}

std::int64_t StrToIntDef(std::string_view text, std::int64_t fallback) {
    std::int64_t value;
    // Refused text yields the fallback; value is read only after a successful parse.
    return TryStrToInt(text, value) ? value : fallback;
}

}  // namespace rtl
