/*
 * Provides TextLexer, a protected scanner base that a derived parser drives through one shared
 * cursor, pos_, over a borrowed view of the source bytes. Each method starts at pos_, consumes
 * what it recognises and leaves pos_ just past it. Most methods do not skip leading blanks, so the
 * caller puts SkipBlanks between tokens. Character tables, and sixteen-byte loops where SSE2 is
 * available, speed the hot scans, and a scalar loop gives the same answer for the tail. Every
 * error goes through Fail, which turns a byte offset into a line and column and throws
 * EFormFileError.
 */
#pragma once
// The lexical part of the text form, shared by the reader that builds the
// tree and the converter that streams the text form into the binary form:
// blanks, names, numbers, strings, sets and binary data, with errors located
// by line and column.

#include <algorithm>
#include <charconv>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/rtl/Text.h"
#include "platform/vcl/FormEncoding.h"
#include "platform/vcl/FormFile.h"

namespace vcl::form_text {

// Character classes by table: the scanner's inner loops test every byte.
enum : unsigned char { kIdentStart = 1, kIdentChar = 2, kPlainInQuotes = 4 };

// Built at compile time, with one flag byte per byte value. Letters, '_' and every byte from 0x80
// may start a name, and these plus digits and '.' may continue it. kPlainInQuotes covers every
// byte below 0x80 except the apostrophe, LF and CR, so tabs and other control bytes stand for
// themselves inside quotes. For example 'a' gets 1|2|4 = 7 and '7' gets 2|4 = 6.
struct CharClasses {
    unsigned char of[256];
    constexpr CharClasses() : of() {
        for (int c = 0; c < 256; ++c) {
            const bool start =
                (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
            of[c] = static_cast<unsigned char>(
                (start ? kIdentStart : 0) |
                (start || (c >= '0' && c <= '9') || c == '.' ? kIdentChar : 0) |
                (c != '\'' && c != '\n' && c != '\r' && c < 0x80 ? kPlainInQuotes : 0));
        }
    }
};
inline constexpr CharClasses kCharClasses;

inline bool IsIdentStart(unsigned char c) {
    return kCharClasses.of[c] & kIdentStart;
}
inline bool IsIdentChar(unsigned char c) {
    return kCharClasses.of[c] & kIdentChar;
}

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Returns the value of one hexadecimal digit in either case, or -1 for any other byte, which
// callers test with >= 0.
inline int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// ASCII case-insensitive comparison with a lower-case keyword.
inline bool IsKeyword(std::string_view word, std::string_view lower_keyword) {
    // Only 'A'..'Z' are folded, so "OBJECT" and "Object" both match "object", while bytes from
    // 0x80 must match exactly. A keyword holding an upper-case letter never matches anything.
    if (word.size() != lower_keyword.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != lower_keyword[i])
            return false;
    }
    return true;
}

// Writes kind only when the word is one of the three keywords; on false, kind is left as it was.
inline bool IsObjectKeyword(std::string_view word, DfmObjectKind& kind) {
    if (IsKeyword(word, "object")) {
        kind = DfmObjectKind::Object;
    } else if (IsKeyword(word, "inherited")) {
        kind = DfmObjectKind::Inherited;
    } else if (IsKeyword(word, "inline")) {
        kind = DfmObjectKind::Inline;
    } else {
        return false;
    }
    return true;
}

// Keeps v's buffers, unlike assigning DfmValue::Integer(value).
inline void SetInteger(DfmValue& v, std::int64_t value) {
    v.type = form_encoding::SmallestIntegerType(value);
    v.integer = value;
}

// Cursor-based scanner for derived readers. It owns no text, so the source string must outlive it
// and every view it returns.
class TextLexer {
  protected:
    // Protected, so it is built only through a derived reader; the cursor starts at byte 0.
    TextLexer(std::string_view src, std::string_view file_name) : src_(src), file_(file_name) {}

    // The first line break in the file decides. A CR before any LF gives "\r\n" when the LF comes
    // right after it and "\r" otherwise. An LF alone gives "\n", and a source with no line break
    // at all defaults to "\r\n". For "a\r\nb", cr = 1 and lf = 2, so the result is "\r\n".
    std::string DetectLineEnding() const {
        const std::size_t lf = src_.find('\n');
        const std::size_t cr = src_.find('\r');
        if (cr != std::string_view::npos && (lf == std::string_view::npos || cr < lf)) {
            return cr + 1 == lf ? "\r\n" : "\r";
        }
        return lf != std::string_view::npos ? "\n" : "\r\n";
    }

    [[noreturn]] void Fail(std::size_t at, std::string what) const {
        if (at > src_.size())
            at = src_.size();
        int line = 1;
        std::size_t line_start = 0;
        for (std::size_t i = 0; i < at; ++i) {
            const char c = src_[i];
            if (c == '\n' || (c == '\r' && (i + 1 >= src_.size() || src_[i + 1] != '\n'))) {
                ++line;
                line_start = i + 1;
            }
        }
        throw EFormFileError(std::string(file_), line, static_cast<int>(at - line_start) + 1,
                             std::move(what));
    }

    bool AtEnd() const { return pos_ >= src_.size(); }
    // Returns '\0' at the end, so comparisons with a given character simply fail there. A NUL byte
    // in the source reads the same, so code that must tell the two apart checks AtEnd.
    char Peek() const { return pos_ < src_.size() ? src_[pos_] : '\0'; }

    // Skips every byte from 0x01 to 0x20, so tabs, line ends and other control bytes all count as
    // blanks. It stops at NUL, at any byte above a space (including 0x80 and up) or at the end.
    void SkipBlanks() {
        const char* const data = src_.data();
        const std::size_t size = src_.size();
        std::size_t at = pos_;
#if defined(__SSE2__)
        // Sixteen bytes at a time while they are there: line ends and
        // indentation come between every two tokens.
        while (size - at >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
            // Unsigned max(v, 0x21) equals v only for bytes of 0x21 and above, which are not
            // blanks. Together with the zero test this marks exactly the bytes where the scalar
            // loop below stops.
            const __m128i stop =
                _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(0x21)), v),
                             _mm_cmpeq_epi8(v, _mm_setzero_si128()));
            const auto mask = static_cast<unsigned>(_mm_movemask_epi8(stop));
            if (mask != 0) {
                // Bit i of the mask belongs to byte i, so the lowest set bit is the first stopping
                // byte.
                pos_ = at + static_cast<std::size_t>(__builtin_ctz(mask));
                return;
            }
            at += 16;
        }
#endif
        // Handles the tail shorter than sixteen bytes, or the whole scan without SSE2.
        while (at < size) {
            const auto c = static_cast<unsigned char>(data[at]);
            if (c > ' ' || c == 0)
                break;
            ++at;
        }
        pos_ = at;
    }

    // Returns a view into the source of a whole name, which may contain '.', so "Font.Name" is one
    // name. If the byte at pos_ cannot start a name, it fails there with the given message.
    std::string_view Ident(const char* expected) {
        const char* const data = src_.data();
        const std::size_t size = src_.size();
        const std::size_t start = pos_;
        if (start >= size || !IsIdentStart(static_cast<unsigned char>(data[start])))
            Fail(start, expected);
        std::size_t at = start + 1;
#if defined(__SSE2__)
        while (size - at >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
            // Inverting the sixteen mask bits leaves set bits on the bytes that end the name.
            const auto mask = static_cast<unsigned>(_mm_movemask_epi8(IdentChars(v))) ^ 0xFFFFu;
            if (mask != 0) {
                at += static_cast<std::size_t>(__builtin_ctz(mask));
                pos_ = at;
                return {data + start, at - start};
            }
            at += 16;
        }
#endif
        while (at < size && IsIdentChar(static_cast<unsigned char>(data[at])))
            ++at;
        pos_ = at;
        return {data + start, at - start};
    }

#if defined(__SSE2__)
    // 0xFF in each byte that IsIdentChar accepts.
    static __m128i IdentChars(__m128i v) {
        // Clamping x into [lo, hi] with unsigned min and max leaves it unchanged only when lo <= x
        // <= hi, which makes this a byte-wise unsigned range test.
        const auto in_range = [](__m128i x, char lo, char hi) {
            return _mm_cmpeq_epi8(
                _mm_max_epu8(_mm_min_epu8(x, _mm_set1_epi8(hi)), _mm_set1_epi8(lo)), x);
        };
        // Setting bit 5 changes only the case bit, so the only bytes that land in 'a'..'z' are the
        // ASCII letters of either case.
        const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));  // 'A'..'Z' -> 'a'..'z'
        const __m128i letters = in_range(folded, 'a', 'z');
        // The range '.'..'9' also takes '/', which the andnot below removes again.
        const __m128i digits_dot = in_range(v, '.', '9');  // '.', '/', '0'..'9'
        const __m128i slash = _mm_cmpeq_epi8(v, _mm_set1_epi8('/'));
        const __m128i underscore = _mm_cmpeq_epi8(v, _mm_set1_epi8('_'));
        // Signed less-than-zero picks the bytes 0x80..0xFF, matching the table's rule for high
        // bytes.
        const __m128i high = _mm_cmplt_epi8(v, _mm_setzero_si128());  // 0x80 and above
        return _mm_or_si128(_mm_or_si128(letters, _mm_andnot_si128(slash, digits_dot)),
                            _mm_or_si128(underscore, high));
    }
#endif

    // After a property name: moves past "=" and the blanks around it, trying
    // the usual " = " first; false (past the blanks) when no "=" follows.
    bool Equals() {
        // The fast path takes exactly " = " followed by a byte above a space, so pos_ lands on the
        // value. Any other spacing, such as two blanks or a line break after "=", goes the general
        // way, which skips any run of blanks on both sides.
        if (src_.size() - pos_ >= 4 && src_[pos_] == ' ' && src_[pos_ + 1] == '=' &&
            src_[pos_ + 2] == ' ' && static_cast<unsigned char>(src_[pos_ + 3]) > ' ') {
            pos_ += 3;
            return true;
        }
        SkipBlanks();
        if (Peek() != '=')
            return false;
        ++pos_;
        SkipBlanks();
        return true;
    }

    // A plain decimal integer of up to 18 digits, the most common value;
    // false, with nothing consumed, for anything else (left to ParseNumber).
    bool ShortInteger(std::int64_t& result) {
        // A '+' sign is not taken here, so "+5" falls to ParseNumber. So do "$1F", "12.5", "1e3"
        // and "10s", because '.' and letters are name characters and a number followed by one is
        // rejected. For "-42," the digits give 42, ',' ends them and the result is -42.
        const char* p = src_.data() + pos_;
        const char* const end = src_.data() + src_.size();
        const bool negative = p < end && *p == '-';
        if (negative)
            ++p;
        const char* const digits = p;
        // Eighteen digits keep value * 10 + digit below 10^18, well inside int64. A 19th digit is
        // left unread, and since it is a name character the test below returns false.
        const char* const last = end - digits > 18 ? digits + 18 : end;
        std::int64_t value = 0;
        while (p < last && IsDigit(*p)) {
            value = value * 10 + (*p - '0');
            ++p;
        }
        if (p == digits || (p < end && IsIdentChar(static_cast<unsigned char>(*p))))
            return false;
        pos_ = static_cast<std::size_t>(p - src_.data());
        result = negative ? -value : value;
        return true;
    }

    // Skips no blanks; fails at pos_ with the message when the byte there is not c.
    void Expect(char c, const char* expected) {
        if (Peek() != c)
            Fail(pos_, expected);
        ++pos_;
    }

    // Depth counts objects, lists and collections from the root. Anything deeper than
    // kMaxFormNesting fails at pos_, which keeps the recursion bounded.
    void CheckDepth(int depth) const {
        if (depth > kMaxFormNesting) {
            Fail(pos_, "objects, lists or collections nested too deeply");
        }
    }

    // "[n]" after an object header or "item".
    std::int64_t Index() {
        // The caller has already seen '['. Blanks are allowed inside the brackets, and any number
        // form ParseNumber reads is accepted first; a value that is not typed as an integer fails
        // at its first byte.
        ++pos_;  // '['
        SkipBlanks();
        DfmValue v;
        const std::size_t at = pos_;
        ParseNumber(v);
        if (!v.IsInteger())
            Fail(at, "expected an integer");
        SkipBlanks();
        Expect(']', "expected \"]\"");
        return v.integer;
    }

    // Reads an optional sign, then either '$' and hexadecimal digits or decimal digits with an
    // optional fraction and exponent, then an optional type letter: s for Single, c for Currency,
    // d for Date. Integers are typed by SetInteger. Anything with a fraction, exponent or letter
    // is a real, and it is Extended when no letter is given.
    void ParseNumber(DfmValue& v) {
        const std::size_t start = pos_;
        bool negative = false;
        if (Peek() == '-' || Peek() == '+') {
            negative = Peek() == '-';
            ++pos_;
        }
        if (Peek() == '$') {
            ++pos_;
            const std::size_t digits = pos_;
            std::uint64_t value = 0;
            while (!AtEnd() && HexDigit(src_[pos_]) >= 0) {
                // Checked before each digit is added: a value with any of its top four bits set
                // would lose them when shifted by four, so at most sixteen hexadecimal digits fit.
                if (value >> 60)
                    Fail(start, "integer out of range");
                value = value * 16 + static_cast<std::uint64_t>(HexDigit(src_[pos_]));
                ++pos_;
            }
            if (pos_ == digits)
                Fail(pos_, "expected a hexadecimal digit");
            // The 64 bits are taken as signed, so values of 2^63 and above turn negative;
            // "$FFFFFFFFFFFFFFFF" gives -1.
            auto signed_value = static_cast<std::int64_t>(value);
            SetInteger(v, negative ? -signed_value : signed_value);
            return;
        }
        const std::size_t digits = pos_;
        while (IsDigit(Peek()))
            ++pos_;
        if (pos_ == digits)
            Fail(pos_, "expected a number");
        bool is_float = false;
        if (Peek() == '.') {
            is_float = true;
            ++pos_;
            while (IsDigit(Peek()))
                ++pos_;
        }
        // The exponent is taken only when a digit follows the 'e' and its optional sign. Otherwise
        // the 'e' stays unread, so "1e" is the integer 1 followed by 'e'.
        if (Peek() == 'e' || Peek() == 'E') {
            std::size_t p = pos_ + 1;
            if (p < src_.size() && (src_[p] == '+' || src_[p] == '-'))
                ++p;
            if (p < src_.size() && IsDigit(src_[p])) {
                is_float = true;
                pos_ = p;
                while (IsDigit(Peek()))
                    ++pos_;
            }
        }
        const std::size_t number_end = pos_;
        DfmType type = DfmType::Extended;
        const char suffix = Peek();
        // The letter counts only when no name character follows it, so "1.5d" is a Date while in
        // "1.5dx" the 'd' is left unread. A letter also makes an integer a real, so "5s" is the
        // Single 5.
        if ((suffix == 's' || suffix == 'S' || suffix == 'c' || suffix == 'C' || suffix == 'd' ||
             suffix == 'D') &&
            !(pos_ + 1 < src_.size() && IsIdentChar(static_cast<unsigned char>(src_[pos_ + 1])))) {
            is_float = true;
            type = suffix == 's' || suffix == 'S'   ? DfmType::Single
                   : suffix == 'c' || suffix == 'C' ? DfmType::Currency
                                                    : DfmType::Date;
            ++pos_;
        }
        // from_chars takes no leading '+'.
        const char* first = src_.data() + (negative || src_[start] != '+' ? start : start + 1);
        // The type letter is left out of the text handed to from_chars.
        const char* last = src_.data() + number_end;
        if (!is_float) {
            std::int64_t value = 0;
            const auto result = std::from_chars(first, last, value);
            // Decimal integers beyond the int64 range, such as 9223372036854775808, fail here; ptr
            // must also reach the end of the text.
            if (result.ec != std::errc() || result.ptr != last)
                Fail(start, "integer out of range");
            SetInteger(v, value);
            return;
        }
        v.type = type;
        std::from_chars_result result{};
        // Single is read as float, Date as double and Extended as long double, each into v.real.
        // Currency is read as long double and kept, rounded to the nearest integer, in v.integer,
        // so "1.5c" stores 2.
        switch (type) {
            case DfmType::Single: {
                float f = 0;
                result = std::from_chars(first, last, f);
                v.real = f;
                break;
            }
            case DfmType::Date: {
                double d = 0;
                result = std::from_chars(first, last, d);
                v.real = d;
                break;
            }
            case DfmType::Currency: {
                long double x = 0;
                result = std::from_chars(first, last, x);
                // Rejecting magnitudes of 9.2e18 and above keeps llround within the long long
                // range.
                if (result.ec == std::errc() && !(std::fabs(x) < 9.2e18L)) {
                    result.ec = std::errc::result_out_of_range;
                }
                v.integer = std::llround(x);
                break;
            }
            default: {
                long double x = 0;
                result = std::from_chars(first, last, x);
                v.real = x;
                break;
            }
        }
        // Catches reals that overflow the chosen type, such as "1e50s" as a float, and any text
        // from_chars stops short of.
        if (result.ec != std::errc() || result.ptr != last)
            Fail(start, "number out of range");
    }

    // Takes one UTF-16 unit from a # code and appends its UTF-8 form to out. A high surrogate
    // waits in pending_high_ for the next unit, and a low one right after it joins it into one
    // code point: #$D83D#$DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate
    // not followed by a low one, and a lone low one, each become U+FFFD. not_ansi is set for each
    // code point with no Windows-1252 byte.
    void AddUnit(std::string& out, std::uint32_t unit, bool& not_ansi) {
        if (pending_high_ != 0) {
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                rtl::AppendUtf8(out, 0x10000 + ((pending_high_ - 0xD800) << 10) + (unit - 0xDC00));
                pending_high_ = 0;
                not_ansi = true;
                return;
            }
            FlushHigh(out);
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            pending_high_ = unit;
            return;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            unit = 0xFFFD;
        // Latin-1 letters, the usual accented text, need no look-up.
        if (unit >= 0x80 && (unit < 0xA0 || unit > 0xFF) && rtl::CodePointToWin1252(unit) < 0)
            not_ansi = true;
        AppendBmp(out, unit);
    }

    // UTF-8 of a code point below 0x10000 (no surrogate).
    static void AppendBmp(std::string& out, std::uint32_t cp) {
        char buf[3];
        std::size_t n;
        if (cp < 0x80) {
            buf[0] = static_cast<char>(cp);
            n = 1;
        } else if (cp < 0x800) {
            buf[0] = static_cast<char>(0xC0 | (cp >> 6));
            buf[1] = static_cast<char>(0x80 | (cp & 0x3F));
            n = 2;
        } else {
            buf[0] = static_cast<char>(0xE0 | (cp >> 12));
            buf[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            buf[2] = static_cast<char>(0x80 | (cp & 0x3F));
            n = 3;
        }
        out.append(buf, n);
    }

    // Turns a high surrogate left waiting into U+FFFD. It is called before any other text is
    // appended and at the end of the string, so the replacement keeps its place.
    void FlushHigh(std::string& out) {
        if (pending_high_ != 0) {
            rtl::AppendUtf8(out, 0xFFFD);
            pending_high_ = 0;
        }
    }

    // The end of the characters from `at` on that stand for themselves
    // inside quotes.
    std::size_t PlainRunEnd(std::size_t at) const {
        // Uses the same stop set as the table: apostrophe, LF, CR and bytes from 0x80.
        const char* const data = src_.data();
        const std::size_t size = src_.size();
#if defined(__SSE2__)
        while (size - at >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
            const __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\'')),
                                                           _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                                              _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                                           _mm_cmplt_epi8(v, _mm_setzero_si128())));
            const auto mask = static_cast<unsigned>(_mm_movemask_epi8(stop));
            if (mask != 0)
                return at + static_cast<std::size_t>(__builtin_ctz(mask));
            at += 16;
        }
#endif
        while (at < size &&
               (kCharClasses.of[static_cast<unsigned char>(data[at])] & kPlainInQuotes))
            ++at;
        return at;
    }

    // The usual string: one quoted run of plain characters, not continued
    // with "+", '' or #. Returns false with nothing consumed for any other.
    bool PlainString(std::string_view& text) {
        // Expects pos_ on the opening quote. It falls back when the run stops at a high byte, a
        // line end or the end of input, when the closing quote is followed by another quote or by
        // '#', or when '+' follows after blanks. In that last case pos_ is restored to the opening
        // quote.
        const std::size_t start = pos_ + 1;  // past the opening quote
        const std::size_t end = PlainRunEnd(start);
        if (end >= src_.size() || src_[end] != '\'')
            return false;
        if (end + 1 < src_.size() && (src_[end + 1] == '\'' || src_[end + 1] == '#'))
            return false;
        const std::size_t open = pos_;
        pos_ = end + 1;
        // Blanks are skipped only to look for '+'; pos_ is then put back right after the closing
        // quote, so the blanks stay for the caller.
        SkipBlanks();
        if (Peek() == '+') {
            pos_ = open;
            return false;
        }
        pos_ = end + 1;
        text = src_.substr(start, end - start);
        return true;
    }

    // Joins quoted runs and # codes, written next to each other or joined by '+' across blanks and
    // line ends, into UTF-8 in v.text. Inside quotes, plain bytes are copied and '' stands for one
    // apostrophe. # codes are UTF-16 units, in decimal or in hexadecimal after '$'. The flags and
    // the unit count gathered on the way pick the string type at the end.
    void ParseString(DfmValue& v) {
        std::string& out = v.text;
        bool raw_high = false;
        bool not_ansi = false;
        bool ascii = true;
        std::size_t units = 0;  // UTF-16 units, for the choice of the string type
        // pending_high_ is member state, so a value left by a parse that threw must not leak into
        // this string.
        pending_high_ = 0;
        for (;;) {
            const char c = Peek();
            if (c == '\'') {
                const std::size_t quote = pos_;
                ++pos_;
                for (;;) {
                    const std::size_t run = pos_;
                    pos_ = PlainRunEnd(pos_);
                    if (pos_ > run) {
                        FlushHigh(out);
                        out.append(src_.data() + run, pos_ - run);
                        units += pos_ - run;
                    }
                    // A string may not run over a line end or the end of input; the error points
                    // at its opening quote.
                    if (AtEnd() || src_[pos_] == '\n' || src_[pos_] == '\r') {
                        Fail(quote, "unterminated string");
                    }
                    const auto ch = static_cast<unsigned char>(src_[pos_]);
                    // A byte from 0x80 inside quotes is one Windows-1252 character, counted as one
                    // unit, and marks the string as Windows-1252 text.
                    if (ch >= 0x80) {
                        FlushHigh(out);
                        AppendBmp(out, rtl::Win1252ToCodePoint(ch));
                        raw_high = true;
                        ++units;
                        ++pos_;
                        continue;
                    }
                    // An apostrophe: doubled inside the quotes, or the closing one.
                    if (pos_ + 1 < src_.size() && src_[pos_ + 1] == '\'') {
                        FlushHigh(out);
                        out.push_back('\'');
                        ++units;
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
            } else if (c == '#') {
                // Each digit is checked as it is added, so any code above 0xFFFF fails at its '#'
                // before unit can overflow: "#65536" fails, while "#$41" gives 0x41.
                const std::size_t at = pos_;
                ++pos_;
                std::uint32_t unit = 0;
                const std::size_t digits = pos_;
                if (Peek() == '$') {
                    ++pos_;
                    while (!AtEnd() && HexDigit(src_[pos_]) >= 0) {
                        unit = unit * 16 + static_cast<std::uint32_t>(HexDigit(src_[pos_]));
                        if (unit > 0xFFFF)
                            Fail(at, "character code out of range");
                        ++pos_;
                    }
                    // digits + 1 allows for the '$', so "#$" with no digits fails.
                    if (pos_ == digits + 1)
                        Fail(pos_, "expected a character code");
                } else {
                    while (IsDigit(Peek())) {
                        unit = unit * 10 + static_cast<std::uint32_t>(src_[pos_] - '0');
                        if (unit > 0xFFFF)
                            Fail(at, "character code out of range");
                        ++pos_;
                    }
                    if (pos_ == digits)
                        Fail(pos_, "expected a character code");
                }
                if (unit >= 0x80)
                    ascii = false;
                ++units;
                AddUnit(out, unit, not_ansi);
            } else {
                break;
            }
            // Pieces written next to each other, like 'a'#13'b', join without '+'. Otherwise
            // blanks may come before a '+'. Without one, pos_ goes back before the blanks; after
            // one, the next piece must follow.
            const char next = Peek();
            if (next != '\'' && next != '#') {
                const std::size_t save = pos_;
                SkipBlanks();
                if (Peek() != '+') {
                    pos_ = save;
                    break;
                }
                ++pos_;
                SkipBlanks();
                if (Peek() != '\'' && Peek() != '#')
                    Fail(pos_, "expected a string after \"+\"");
            }
        }
        FlushHigh(out);
        // Quoted high bytes, with every # code representable in Windows-1252, keep one byte per
        // character, so the limit is on characters. Pure ASCII counts bytes. Anything else becomes
        // Utf8String when its UTF-8 is shorter than two bytes per UTF-16 unit: #233 alone is 2
        // bytes for 1 unit, so WString, while 'ab'#233 is 4 bytes for 3 units, so Utf8String.
        if (raw_high && !not_ansi) {
            // Windows-1252 bytes of an old file: one byte per character.
            v.type = rtl::Utf8Length(out) <= 255 ? DfmType::String : DfmType::LString;
        } else if (ascii && !raw_high) {
            v.type = out.size() <= 255 ? DfmType::String : DfmType::LString;
        } else {
            // As StringTypeFor(out) decides it, from the counts already known.
            v.type = out.size() < 2 * units ? DfmType::Utf8String : DfmType::WString;
        }
    }

    // Each member is converted from Windows-1252 and stored in order; duplicates are kept as
    // written.
    void ParseSet(DfmValue& v) {
        v.type = DfmType::Set;
        ++pos_;  // '['
        // The callback runs after Ident, so pos_ is just past the first member when the commas are
        // counted: for "[a, b, c]", two commas give room for 3.
        SetMembers([&](std::string_view member) {
            if (v.set.empty()) {
                // Room for as many members as commas up to "]" (within a line's length).
                std::size_t members = 1;
                const std::size_t scan_end = std::min(src_.size(), pos_ + 4096);
                for (std::size_t i = pos_; i < scan_end && src_[i] != ']'; ++i)
                    members += src_[i] == ',';
                v.set.reserve(members);
            }
            form_encoding::AssignWin1252(v.set.emplace_back(), member);
        });
    }

    // The members of a set, its '[' read: on_member(name) for each, through "]".
    template <class OnMember>
    void SetMembers(OnMember on_member) {
        // "[]" is an empty set, and blanks may surround names and commas. A trailing comma, as in
        // "[a,]", fails because a member is expected.
        SkipBlanks();
        if (Peek() == ']') {
            ++pos_;
            return;
        }
        for (;;) {
            on_member(Ident("expected a set member"));
            SkipBlanks();
            if (Peek() == ',') {
                ++pos_;
                SkipBlanks();
                continue;
            }
            Expect(']', "expected \",\" or \"]\"");
            return;
        }
    }

    // The items of a collection, its '<' read, through ">". For each item:
    // on_item(order) (none without "[n]"), on_property(name) for each property,
    // which reads the value, then on_item_end() at its "end".
    template <class OnItem, class OnProperty, class OnItemEnd>
    void CollectionItems(OnItem on_item, OnProperty on_property, OnItemEnd on_item_end) {
        // An item begins with the keyword "item" in any case and ends at an "end" with no "="
        // after it, so a property named end can still be set. Reaching the end of input falls into
        // Ident, which reports the missing item or ">".
        SkipBlanks();
        while (Peek() != '>') {
            const std::size_t at = pos_;
            if (!IsKeyword(Ident("expected \"item\" or \">\""), "item"))
                Fail(at, "expected \"item\" or \">\"");
            SkipBlanks();
            // Stays empty when no "[n]" follows the keyword.
            std::optional<std::int64_t> order;
            if (Peek() == '[')
                order = Index();
            on_item(order);
            for (;;) {
                SkipBlanks();
                const std::string_view word = Ident("expected a property or \"end\"");
                if (!Equals()) {
                    if (IsKeyword(word, "end"))
                        break;
                    Fail(pos_, "expected \"=\"");
                }
                on_property(word);
            }
            on_item_end();
            SkipBlanks();
        }
        // Consumes the closing '>'.
        ++pos_;
    }

    // Reads hexadecimal digit pairs up to '}', each pair one byte with the first digit as the high
    // half. Blank bytes may stand anywhere, even inside a pair, so "{0A 1 F}" gives 0x0A 0x1F. Any
    // other byte, NUL included, fails, as does a pair left half-read at '}'.
    void ParseBinary(DfmValue& v) {
        v.type = DfmType::Binary;
        ++pos_;  // '{'
        std::string& out = v.bytes;
        // Holds the first digit of a pair, or -1 between pairs.
        int high = -1;
        for (;;) {
            if (AtEnd())
                Fail(pos_, "expected \"}\"");
            const char c = src_[pos_];
            const int digit = HexDigit(c);
            if (digit >= 0) {
                if (high < 0) {
                    high = digit;
                } else {
                    out.push_back(static_cast<char>(high * 16 + digit));
                    high = -1;
                }
            } else if (c == '}') {
                if (high >= 0)
                    Fail(pos_, "odd number of hexadecimal digits");
                ++pos_;
                return;
            } else if (static_cast<unsigned char>(c) > ' ' || c == 0) {
                Fail(pos_, "expected a hexadecimal digit or \"}\"");
            }
            ++pos_;
        }
    }

    // Borrowed view of the whole source; file_ is used only in error messages.
    std::string_view src_;
    std::string_view file_;
    // Byte offset of the next unread byte, shared by every method.
    std::size_t pos_ = 0;
    // A UTF-16 high surrogate waiting for its low half, or 0 for none.
    std::uint32_t pending_high_ = 0;
};

}  // namespace vcl::form_text
