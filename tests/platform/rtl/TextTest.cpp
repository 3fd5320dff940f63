/*
 * Tests the text helpers: case mapping and case-insensitive comparison of UTF-8 strings by
 * Windows-1252 rules, conversions among Windows-1252, UTF-8 and UTF-16, integer parsing, and
 * trimming.
 */
#include "platform/rtl/Text.h"

#include <gtest/gtest.h>

#include "platform/rtl/Errors.h"

namespace {

// Only letters with both cases in Windows-1252 change: ß stays, µ and ÷ are not letters with a
// pair, and characters outside the code page such as 日本 pass through.
TEST(AnsiCase, UpperCasesAsWindows1252Does) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"ação", "AÇÃO"}, {"œuvre", "ŒUVRE"}, {"straße", "STRAßE"}, {"ÿšž", "ŸŠŽ"},
        {"µ÷", "µ÷"},     {"日本", "日本"},   {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(rtl::AnsiUpperCase(c.in), c.out) << c.in;
    // Lowering maps Œ and Ÿ back to œ and ÿ.
    EXPECT_EQ(rtl::AnsiLowerCase("AÇÃO ŒŸ"), "ação œÿ");
}

TEST(AnsiCase, ComparesIgnoringCase) {
    EXPECT_TRUE(rtl::AnsiSameText("Configuração", "CONFIGURAÇÃO"));
    // Accents count: ç and c are different letters.
    EXPECT_FALSE(rtl::AnsiSameText("ação", "acao"));
    // Negative when the first string sorts before the second, case ignored.
    EXPECT_LT(rtl::AnsiCompareText("abc", "ABD"), 0);
    EXPECT_EQ(rtl::AnsiCompareText("hk_lp", "HK_LP"), 0);
    EXPECT_FALSE(rtl::SameText("ç", "Ç"));  // ASCII-only variant
    EXPECT_TRUE(rtl::SameText("tButton1_z", "TBUTTON1_Z"));
    EXPECT_FALSE(rtl::SameText("Caption", "Captio"));
    // '@' and '`' lie one below 'A' and 'a' and differ by the same 0x20 as letter case, so a
    // comparison that only folded that bit would call "a@" and "A`" equal.
    EXPECT_FALSE(rtl::SameText("a@", "A`"));  // neighbours of the letters stay apart
}

TEST(Win1252, RoundTripsEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::string utf8 = rtl::Win1252ToUtf8(all);
    EXPECT_TRUE(rtl::IsValidUtf8(utf8));
    // lossless reports whether every character had a byte in the code page.
    bool lossless = false;
    EXPECT_EQ(rtl::Utf8ToWin1252(utf8, &lossless), all);
    EXPECT_TRUE(lossless);
    EXPECT_EQ(rtl::Win1252ToUtf8("\x80\x9c"), "€œ");
    // A character with no Windows-1252 byte becomes '?' and clears lossless.
    EXPECT_EQ(rtl::Utf8ToWin1252("a日", &lossless), "a?");
    EXPECT_FALSE(lossless);
}

TEST(Utf8, DecodesInvalidBytesAsWindows1252) {
    // Bytes that are not valid UTF-8 are read as Windows-1252, so \xe7\xf5 come back as ç and õ.
    EXPECT_EQ(rtl::EncodeUtf8(rtl::DecodeUtf8("Op\xe7\xf5" "es")), "Opções");
    // Length counts code points: 6 for this 8-byte string.
    EXPECT_EQ(rtl::Utf8Length("Opções"), 6u);
    // Utf8Left cuts after 4 code points, never inside a multibyte character.
    EXPECT_EQ(rtl::Utf8Left("Opções", 4), "Opçõ");
    EXPECT_EQ(rtl::Utf16ToUtf8(rtl::Utf8ToUtf16("a€😀")), "a€😀");
    // A lone high surrogate becomes U+FFFD, the bytes EF BF BD.
    EXPECT_EQ(rtl::Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
}

// Leading blanks and a sign are accepted but trailing blanks are not; "$" and "0x" both mark
// hexadecimal; 9223372036854775808 is one past the largest int64 and fails.
TEST(Numbers, ParseAsThePlatformDoes) {
    const struct {
        const char* text;
        bool ok;
        std::int64_t value;
    } cases[] = {
        {"32833", true, 32833}, {"  -7", true, -7}, {"+3", true, 3},  {"$1F", true, 31},
        {"0x10", true, 16},     {"abc", false, 0},  {"", false, 0},   {"1 ", false, 0},
        {"-", false, 0},        {"9223372036854775808", false, 0},
    };
    for (const auto& c : cases) {
        std::int64_t value = 0;
        EXPECT_EQ(rtl::TryStrToInt(c.text, value), c.ok) << c.text;
        // The output is only checked on success; what it holds after a failure is not tested.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // StrToIntDef returns the default when parsing fails.
    EXPECT_EQ(rtl::StrToIntDef("x", 5), 5);
    try {
        rtl::StrToInt("abc");
        FAIL();
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(e.Message(), "'abc' is not a valid integer value");
    }
}

TEST(Trim, RemovesBlanksAndControlCharacters) {
    // Tab, CR and LF are trimmed along with spaces, while inner blanks stay.
    EXPECT_EQ(rtl::Trim(" \t x y \r\n"), "x y");
    EXPECT_EQ(rtl::TrimLeft("  a "), "a ");
    EXPECT_EQ(rtl::TrimRight("  a "), "  a");
}

}  // namespace
