#pragma once
// Text as the platform handles it. Strings are UTF-8 inside; the platform's
// "ANSI" behaviour (upper-casing, case-insensitive comparison, the bytes of old
// files) is that of the Windows-1252 code page.

#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {

// --- Windows-1252 ---------------------------------------------------------
// The five bytes the code page leaves undefined map to the C1 control of the
// same number, as Windows does, so every byte has a code point and back.
char32_t Win1252ToCodePoint(unsigned char byte);
// The byte for a code point, or -1 when the code page has no such character.
int CodePointToWin1252(char32_t cp);
std::string Win1252ToUtf8(std::string_view bytes);
// Characters the code page lacks become '?'; *lossless (when given) tells whether any did.
std::string Utf8ToWin1252(std::string_view utf8, bool* lossless = nullptr);

// --- UTF-8 / UTF-16 --------------------------------------------------------
// The code point at text[i], advancing i; a byte that starts no valid UTF-8
// sequence is read as Windows-1252.
inline char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    std::size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    }
    bool valid = len != 0 && i + len <= text.size();
    for (std::size_t k = 1; valid && k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        valid = (b & 0xC0) == 0x80;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (!valid || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return Win1252ToCodePoint(b0);
    }
    i += len;
    return cp;
}

bool IsValidUtf8(std::string_view text);
// Lenient decoding: a byte that does not start a valid sequence is read as Windows-1252.
std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t cp);
std::string EncodeUtf8(std::u32string_view text);
std::u16string Utf8ToUtf16(std::string_view text);
// A lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
// Number of characters (code points), and the first count characters.
std::size_t Utf8Length(std::string_view text);
std::string Utf8Left(std::string_view text, std::size_t count);

// --- Case -------------------------------------------------------------------
// Upper/lower case as the Windows-1252 code page does it: ç→Ç, ã→Ã, œ→Œ, ÿ→Ÿ;
// ß, µ and characters outside the code page are left as they are.
char32_t AnsiUpperChar(char32_t cp);
char32_t AnsiLowerChar(char32_t cp);
std::string AnsiUpperCase(std::string_view text);
std::string AnsiLowerCase(std::string_view text);
// <0, 0, >0 comparing the upper-cased texts.
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);
// ASCII-only variants.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);

// --- Trimming and numbers ------------------------------------------------
// Removes characters up to and including the blank (control characters too).
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

std::string IntToStr(std::int64_t value);
// Decimal with optional sign and leading blanks, or hexadecimal as $1F / 0x1F.
bool TryStrToInt(std::string_view text, std::int64_t& value);
// Raises EConvertError "'text' is not a valid integer value".
std::int64_t StrToInt(std::string_view text);
std::int64_t StrToIntDef(std::string_view text, std::int64_t fallback);

}  // namespace rtl
