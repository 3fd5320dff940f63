/*
 * Tests the registry layer that keeps keys and values in a .reg text file: TRegistry opens keys by
 * path and reads and writes typed values, and RegistryDocument parses and serializes the text
 * itself. The fixture points the library at a file in a per-test temporary directory in SetUp and
 * clears that setting in TearDown, so every TRegistry made inside a test uses that one file. Tests
 * compare exact bytes and the file's inode to show that untouched lines, the encoding and the
 * header survive, that writes which change nothing leave the file alone, and that malformed text
 * raises an error naming file and line without being rewritten.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/rtl/Errors.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/RegistryDocument.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

constexpr const char* kKnown = R"(\Software\Borland\Delphi\6.0\Known Packages)";

// A version 5 export with every construct the reader handles.
const std::string kSample =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "; exported by hand\r\n"
    "[HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\6.0\\Known Packages]\r\n"
    "\"C:\\\\ZORV\\\\VURIDAZa_1.bpl\"=\"DUZEZURororud 1.4\"\r\n"
    "\"$(DELPHI)\\\\Bin\\\\dclusr60.bpl\"=\"Borland User Components\"\r\n"
    "@=\"default \\\"quoted\\\"\"\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Zorv]\r\n"
    "\"Count\"=dword:0000002a\r\n"
    "\"Price\"=hex(b):a0,86,01,00,00,00,00,00\r\n"
    "\"Multi\"=hex(7):41,00,00,00,42,00,00,00,\\\r\n"
    "  00,00\r\n"
    "\"Future\"=qword-text:whatever\r\n"
    "\"Gone\"=-\r\n"
    "\r\n";

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = dir_ / "registry.reg";
        rtl::SetRegistryFile(file_);
    }
    // Resetting to an empty path keeps the setting from outliving this test's temporary directory.
    void TearDown() override { rtl::SetRegistryFile({}); }
    // Binary mode writes the CRLF and BOM bytes exactly, with no newline translation.
    void Write(const std::string& bytes) { std::ofstream(file_, std::ios::binary) << bytes; }
    std::string Read() { return rtl::ReadFileBytes(file_); }
    // The stat result is not checked: a missing file leaves the zeroed struct, giving inode 0. A
    // changed inode means the file was replaced by a new one.
    ino_t Inode() {
        struct stat st {};
        ::stat(file_.c_str(), &st);
        return st.st_ino;
    }

    zorvtest::TempDir dir_;
    fs::path file_;
};

// Value names come back in file order, the "@" default value as the empty name; lookups ignore
// case, and typed reads throw on a value of another type or one that is absent.
TEST_F(RegistryTest, ReadsValuesInFileOrderWithTheirTypes) {
    Write(kSample);
    rtl::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKnown, false));
    // The doubled backslashes of the file are read back as single ones.
    EXPECT_THAT(reg.GetValueNames(),
                ElementsAre(R"(C:\ZORV\VURIDAZa_1.bpl)", R"($(DELPHI)\Bin\dclusr60.bpl)", ""));
    EXPECT_EQ(reg.ReadString(""), "default \"quoted\"");
    EXPECT_EQ(reg.ReadString(R"(c:\zorv\vuridaza_1.BPL)"),
              "DUZEZURororud 1.4");  // names ignore case

    ASSERT_TRUE(reg.OpenKey(R"(\SOFTWARE\zorv)", false));
    // "Gone"=- marks a deleted value and is not listed, while "Future" with a type the reader does
    // not know still is, giving four names.
    EXPECT_THAT(reg.GetValueNames(), ElementsAre("Count", "Price", "Multi", "Future"));
    // dword:0000002a is hexadecimal for 42.
    EXPECT_EQ(reg.ReadInteger("Count"), 42);
    // A nonzero dword reads as true.
    EXPECT_TRUE(reg.ReadBool("Count"));
    EXPECT_DOUBLE_EQ(reg.ReadCurrency("Price"), 10.0);
    EXPECT_FALSE(reg.ValueExists("Gone"));
    EXPECT_THROW(reg.ReadInteger("Price"), rtl::Exception);  // another type
    EXPECT_THROW(reg.ReadString("Count"), rtl::Exception);
    EXPECT_THROW(reg.ReadString("Missing"), rtl::Exception);  // absent
    // "Multi" is a hex(7) value, not one a date can be read from.
    EXPECT_THROW(reg.ReadDate("Multi"), rtl::Exception);
}

TEST_F(RegistryTest, RewritesOnlyWhatChangedAndKeepsTheRest) {
    Write(kSample);
    const ino_t before = Inode();
    {
        rtl::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(R"(\Software\Zorv)", true));  // exists: nothing to write
        reg.WriteInteger("Count", 42);                        // same data: nothing to write
    }
    // Neither opening an existing key with create nor rewriting the same data touched the file.
    EXPECT_EQ(Inode(), before);
    EXPECT_EQ(Read(), kSample);

    {
        rtl::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(R"(\Software\Zorv)", false));
        // Stored as a 32-bit dword, -1 is written as ffffffff.
        reg.WriteInteger("Count", -1);
        reg.WriteString("Path", R"(C:\a "b")");
    }
    std::string expected = kSample;
    // 14 is the length of "dword:0000002a".
    expected.replace(expected.find("dword:0000002a"), 14, "dword:ffffffff");
    // The new value goes after the last line of the Zorv section: the first CRLF of the blank line
    // after "Gone" ends that section, and the insert lands just past it. Backslashes are doubled
    // and quotes escaped.
    expected.insert(expected.find("\r\n\r\n", expected.find("\"Gone\"")) + 2,
                    "\"Path\"=\"C:\\\\a \\\"b\\\"\"\r\n");
    EXPECT_EQ(Read(), expected);

    rtl::TRegistry reg;
    // Without a leading backslash the path still resolves from the root on a fresh TRegistry with
    // no key open.
    ASSERT_TRUE(reg.OpenKey(R"(Software\Zorv)", false));
    EXPECT_EQ(reg.ReadInteger("Count"), -1);
    EXPECT_EQ(reg.ReadString("Path"), R"(C:\a "b")");
    // DeleteValue returns true only when a value was there to remove, so the second call returns
    // false.
    EXPECT_TRUE(reg.DeleteValue("Path"));
    EXPECT_FALSE(reg.DeleteValue("Path"));
    // The deletion reached the file.
    EXPECT_EQ(Read().find("\"Path\""), std::string::npos);
}

TEST_F(RegistryTest, CreatesKeysOnOpenInANewFile) {
    {
        rtl::TRegistry reg;
        // Without create, a key in a file that does not exist is not found, and no file is made.
        EXPECT_FALSE(reg.OpenKey(kKnown, false));
        EXPECT_FALSE(fs::exists(file_));
        ASSERT_TRUE(reg.OpenKey(kKnown, true));
        EXPECT_TRUE(reg.GetValueNames().empty());
        reg.WriteString(R"(C:\ZORV\VURIDAZa_1.bpl)", "DUZEZURororud 1.4");
    }
    EXPECT_EQ(Read(),
              "Windows Registry Editor Version 5.00\r\n"
              "\r\n"
              "[HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\6.0\\Known Packages]\r\n"
              "\"C:\\\\ZORV\\\\VURIDAZa_1.bpl\"=\"DUZEZURororud 1.4\"\r\n");
    rtl::TRegistry reg;
    EXPECT_TRUE(reg.KeyExists(R"(\Software\Borland)"));  // ancestors of a key exist
    EXPECT_FALSE(reg.KeyExists(R"(\Software\Other)"));
    ASSERT_TRUE(reg.OpenKey(R"(\Software\Borland)", false));
    ASSERT_TRUE(reg.OpenKey(R"(Delphi\6.0)", false));  // relative to the open key
    // CurrentPath carries the root name and no leading backslash.
    EXPECT_EQ(reg.CurrentPath(), R"(HKEY_CURRENT_USER\Software\Borland\Delphi\6.0)");
}

TEST_F(RegistryTest, KeepsTheEncodingAndHeaderItRead) {
    // UTF-16LE with BOM, as the registry editor exports.
    const std::u16string text =
        u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Zorv]\r\n"
        u"\"Nome\"=\"Configuração\"\r\n";
    // UTF-16LE bytes: the FF FE byte order mark, then each code unit low byte first; every
    // character here fits in one unit.
    std::string utf16 = "\xFF\xFE";
    for (char16_t unit : text) {
        utf16 += static_cast<char>(unit & 0xFF);
        utf16 += static_cast<char>(unit >> 8);
    }
    Write(utf16);
    {
        rtl::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(R"(\Software\Zorv)", false));
        // ReadString returns UTF-8 whatever the file's encoding.
        EXPECT_EQ(reg.ReadString("Nome"), "Configuração");
        reg.WriteString("Mais", "ação");
    }
    std::string bytes = Read();
    ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    // The original bytes are kept as a prefix, so the added value was appended in the same
    // UTF-16LE form.
    EXPECT_EQ(bytes.substr(0, utf16.size()), utf16);

    // REGEDIT4 in the Windows-1252 code page.
    Write("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Zorv]\n\"Nome\"=\"a\xE7\xE3o\"\n");
    {
        rtl::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(R"(\Software\Zorv)", false));
        EXPECT_EQ(reg.ReadString("Nome"), "ação");
        reg.WriteString("Outro", "é");
    }
    // The file keeps its REGEDIT4 header and LF line ends, and the new value is written as a
    // single Windows-1252 byte.
    EXPECT_EQ(Read(),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Zorv]\n\"Nome\"=\"a\xE7\xE3o\"\n"
              "\"Outro\"=\"\xE9\"\n");
}

TEST_F(RegistryTest, RoundTripsTypedValues) {
    rtl::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(R"(\Software\Zorv)", true));
    reg.WriteCurrency("Money", 1234.5678);
    reg.WriteDate("When", 45000.25);
    reg.WriteString("Lines",
                    "one\r\ntwo");  // cannot stand in quotes: stored as a string-typed hex value
    // A second TRegistry reads the values back while the first one is still alive.
    rtl::TRegistry again;
    ASSERT_TRUE(again.OpenKey(R"(\Software\Zorv)", false));
    EXPECT_DOUBLE_EQ(again.ReadCurrency("Money"), 1234.5678);
    EXPECT_DOUBLE_EQ(again.ReadDate("When"), 45000.25);
    EXPECT_EQ(again.ReadString("Lines"), "one\r\ntwo");
    // A string holding line breaks is written as hex(1) rather than in quotes.
    EXPECT_THAT(Read(), HasSubstr("\"Lines\"=hex(1):"));
}

TEST_F(RegistryTest, MalformedFileNamesTheLineAndIsNeverRewritten) {
    const struct {
        const char* text;
        int line;
    } cases[] = {
        {"REGEDIT5\r\n", 1},
        {"", 1},
        {"REGEDIT4\r\n\"a\"=\"b\"\r\n", 2},                             // value before a key
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\X]\r\n\"a\"=\"open\r\n", 3},  // unterminated
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\X]\r\n\"a\"=dword:xyz\r\n", 3},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\X]\r\n\"a\"=dword:123456789\r\n", 3},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\X]\r\n\r\n\"a\"=hex:01,zz\r\n", 4},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\X]\r\n\"a\"=hex:01,\\\r\n", 3},  // continued at the end
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\X\r\n", 2},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\X]\r\ngarbage\r\n", 3},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\X]\r\n\"a\" \"b\"\r\n", 3},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\X]\r\n\"a\"=\"b\" trailing\r\n", 3},
    };
    // Every case reuses the one fixture file.
    for (const auto& c : cases) {
        Write(c.text);
        const ino_t before = Inode();
        rtl::TRegistry reg;
        try {
            // With create set, OpenKey would write the key if parsing succeeded, so the error must
            // come before any write.
            reg.OpenKey(R"(\X)", true);
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const rtl::EFileError& e) {
            // The message contains "path:line:" for the offending line.
            EXPECT_THAT(e.Message(), HasSubstr(file_.string() + ":" + std::to_string(c.line) + ":"))
                << c.text;
        }
        // Neither bytes nor inode changed, so the malformed file was not rewritten.
        EXPECT_EQ(Read(), c.text);
        EXPECT_EQ(Inode(), before);
    }
}

TEST(RegistryDocument, ReadsUnusualButValidText) {
    // LF line ends, no final line break, blanks around '=', a single-digit byte,
    // a comment between values, a key without values, the same key twice.
    const std::string text =
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\" = dword:1\n; note\n\"b\"=hex:1,ff\n"
        "[HKEY_CURRENT_USER\\Empty]\n[HKEY_CURRENT_USER\\a]\n\"X\"=\"again\"\n\"y\"=\"\"";
    // The second argument is the name errors report for this text.
    auto doc = rtl::RegistryDocument::Parse(text, "t.reg");
    // Serializing an unchanged document gives back the input byte for byte, LF ends and the
    // missing final break included.
    EXPECT_EQ(doc.Serialize(), text);
    // Key names ignore case, so the [a] section adds to A; "X" updates "x" in its first place and
    // "y" is appended after "b".
    EXPECT_THAT(doc.ValueNames(R"(HKEY_CURRENT_USER\A)"), ElementsAre("x", "b", "y"));
    EXPECT_EQ(doc.Value(R"(HKEY_CURRENT_USER\A)", "x")->text, "again");  // the last one wins
    // The single digit in hex:1 is the byte 01.
    EXPECT_EQ(doc.Value(R"(HKEY_CURRENT_USER\A)", "b")->bytes, std::string("\x01\xff", 2));
    // A key written without values still exists, matched ignoring case.
    EXPECT_TRUE(doc.KeyExists(R"(HKEY_CURRENT_USER\EMPTY)"));
    EXPECT_TRUE(doc.ValueNames(R"(HKEY_CURRENT_USER\Empty)").empty());
}

TEST(RegistryDocument, AddsLinesAfterAnUnterminatedLastLine) {
    // The last line is left unterminated, either with nothing or with a lone CR.
    for (const std::string end : {"", "\r"}) {
        const std::string text = "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex(0):01" + end;
        auto doc = rtl::RegistryDocument::Parse(text, "t.reg");
        EXPECT_EQ(doc.Serialize(), text);
        rtl::RegistryData data;
        data.text = "z";
        // A value added after such a line must start on a line of its own; reparsing shows "x"
        // keeps its single byte rather than absorbing the new text.
        ASSERT_TRUE(doc.SetValue(R"(HKEY_CURRENT_USER\A)", "y", data));
        auto back = rtl::RegistryDocument::Parse(doc.Serialize(), "t.reg");
        EXPECT_EQ(back.Value(R"(HKEY_CURRENT_USER\A)", "x")->bytes, "\x01");
        EXPECT_EQ(back.Value(R"(HKEY_CURRENT_USER\A)", "y")->text, "z");
    }
}

TEST(RegistryDocument, WrapsLongHexValuesLikeTheRegistryEditor) {
    rtl::RegistryDocument doc;
    rtl::RegistryData data;
    data.type = rtl::RegistryData::Type::Binary;
    data.hex_kind = 3;
    // 100 bytes written as "5a," take about 300 characters, so they must wrap onto continuation
    // lines.
    data.bytes = std::string(100, '\x5a');
    ASSERT_TRUE(doc.SetValue(R"(HKEY_CURRENT_USER\K)", "Blob", data));
    const std::string text = doc.Serialize();
    std::size_t longest = 0;
    // Measures each CRLF-terminated line of the serialized text.
    for (std::size_t start = 0, end; start < text.size(); start = end + 2) {
        end = text.find("\r\n", start);
        longest = std::max(longest, end - start);
    }
    EXPECT_LE(longest, 80u);
    auto back = rtl::RegistryDocument::Parse(text, "t.reg");
    EXPECT_EQ(back.Value(R"(HKEY_CURRENT_USER\K)", "Blob")->bytes, data.bytes);
    // The hex kind as well as the bytes survives the wrapping and reparse.
    EXPECT_EQ(back.Value(R"(HKEY_CURRENT_USER\K)", "Blob")->hex_kind, 3);
}

}  // namespace
