// The text form: canonical files read and write back unchanged, values get the
// types the binary form needs, and bad input is reported with its position.

#include <gtest/gtest.h>

#include <string>

#include "platform/vcl/FormFile.h"

namespace vcl {
namespace {

// Also checks that the streamed conversion to the binary form agrees with the tree.
std::string RoundTrip(const std::string& text) {
    // The file name given to the reader is only used in error reports: the error tests expect
    // `e.File()` to equal it.
    const FormFile file = ReadTextForm(text, "test.dfm");
    // The streaming text-to-binary converter and the tree's binary writer must give identical
    // bytes for the same text and flag. A mismatch is a non-fatal failure, so the text round trip
    // still runs.
    EXPECT_EQ(ConvertTextToBinary(text, "test.dfm", true), WriteBinaryForm(file.root, true));
    // The tree written back as text is returned so callers can compare it with the input byte for
    // byte.
    return WriteFormFile(file);
}

// Wraps one value as the only property P of a minimal object, so the parsed value is exactly that
// text. `value_text` must be a complete value, because "end" follows on the next line.
DfmValue ValueOf(const std::string& value_text) {
    const FormFile file = ReadTextForm("object A: TA\n  P = " + value_text + "\nend\n", "t.dfm");
    // `at(0)` throws `std::out_of_range` if no property was read, rather than reading past the
    // vector.
    return file.root.properties.at(0).value;
}

// One canonical form with every value kind: integers of several sizes, floats plain and with the
// s, c and d suffixes, strings with # escapes, identifiers, booleans, nil and Null, sets, nested
// lists, binary blocks, collections with and without an order index, and children of the object,
// inherited and inline kinds, with and without a position or a name. Being canonical, it must
// write back unchanged.
const char* const kEveryKind =
    "object Form1: TForm1\n"
    "  Left = 192\n"
    "  Big = 100000\n"
    "  Huge = 5000000000\n"
    "  Font.Height = -11\n"
    "  Ratio = 0.100000000000000000\n"
    "  MaxValue = 9999.000000000000000000\n"
    "  Angle = 2.5s\n"
    "  Price = 15000c\n"
    "  When = 36526.5d\n"
    "  Caption = 'Ref'#39's'#13#10'next'\n"
    "  Accents = 'Op'#231#245'es'\n"
    "  Empty = ''\n"
    "  OnClick = Button1Click\n"
    "  Link = Form2.Table1\n"
    "  Flag = False\n"
    "  Visible = True\n"
    "  Ref = nil\n"
    "  Nothing = Null\n"
    "  Font.Style = [fsBold, fsItalic]\n"
    "  Anchors = []\n"
    "  Items.Strings = (\n"
    "    'one'\n"
    "    2\n"
    "    (\n"
    "      nested))\n"
    "  Lines.Strings = ()\n"
    "  Data = {0102FF}\n"
    "  NoData = {}\n"
    "  Columns = <\n"
    "    item\n"
    "      Caption = 'Name'\n"
    "      Width = 200\n"
    "    end\n"
    "    item [2]\n"
    "      Sub = <\n"
    "        item\n"
    "        end>\n"
    "    end>\n"
    "  Params = <>\n"
    "  object Panel1: TPanel [0]\n"
    "    inherited Button1: TButton\n"
    "    end\n"
    "  end\n"
    "  inline Frame1: TFrame1 [3]\n"
    "  end\n"
    "  object TImage\n"
    "  end\n"
    "end\n";

TEST(FormTextTest, CanonicalFilesWriteBackByteForByte) {
    // Binary data is written 32 bytes (64 hex digits) per line. 34 bytes put two more on a second
    // line; exactly 32 close the brace on the same line instead of on an empty one.
    const std::string long_binary =
        "object A: TA\n"
        "  Picture.Data = {\n"
        "    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\n"
        "    2021}\n"
        "  Exact = {\n"
        "    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F}\n"
        "end\n";
    // A string longer than 64 characters is split after the 64th into quoted pieces joined by "
    // +", starting on the line after the name. One of exactly 64 stays beside its name. In a list,
    // a split item begins with a line holding only the item's indent, and its pieces are indented
    // two spaces deeper.
    const std::string long_strings =
        "object X: TX\n"
        "  URL = \n"
        "    'http://localhost:1024/SoapDataServer.SoapDataServer/soap/ISoapTe' +\n"
        "    'stDm'\n"
        "  Exactly64 = '0123456789012345678901234567890123456789012345678901234567890123'\n"
        "  Mixed = \n"
        "    'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa'#13#10'bb' +\n"
        "    'bbbbbbbb'\n"
        "  Params.Strings = (\n"
        "    'DriverName=Interbase'\n"
        "    \n"
        "      'Database=C:\\Program Files\\Common Files\\Borland Shared\\Data\\emplo' +\n"
        "      'yee.gdb'\n"
        "    'RoleName=RoleName')\n"
        "end\n";
    // Each #nnn counts as one character of the 64.
    std::string escapes = "object X: TX\n  Escapes = \n    ";
    // Seventy escapes: at i == 64, after 64 characters, the " +" break comes, and the six that
    // remain go on a four-space continuation line.
    for (int i = 0; i < 70; ++i)
        escapes += i == 64 ? " +\n    #1080" : "#1080";
    escapes += "\nend\n";
    // Each text is canonical, so `RoundTrip` must return it unchanged while also checking that
    // both binary paths agree.
    for (const std::string& text : {std::string(kEveryKind), long_binary, long_strings, escapes}) {
        EXPECT_EQ(RoundTrip(text), text);
    }
}

TEST(FormTextTest, KeepsTheFilesLineEnds) {
    // With CR LF endings the reader records "\r\n" and the writer uses it on every line, including
    // inside the list.
    const std::string crlf = "object A: TA\r\n  Lines = (\r\n    'x')\r\nend\r\n";
    const FormFile file = ReadTextForm(crlf, "a.dfm");
    EXPECT_EQ(file.line_ending, "\r\n");
    EXPECT_EQ(WriteFormFile(file), crlf);
    // When the last "end" has no line end, none is added on writing.
    const std::string no_final = "object A: TA\n  X = 1\nend";
    EXPECT_EQ(RoundTrip(no_final), no_final);
}

// The scanners take sixteen bytes at a time where they can, and the writer
// copies indentation in fixed blocks: names, strings, sets and blanks of every
// length across those blocks, up to the very end of the text, and properties
// indented deeper than a block, must come out as byte by byte.
TEST(FormTextTest, TokensOfEveryLengthReadAndWriteAlike) {
    // Names and strings of 1 to 40 characters land at every offset of a 16-byte block. Nesting n
    // deep pushes indentation to 80 spaces, beyond a single copy block.
    for (std::size_t n = 1; n <= 40; ++n) {
        const std::string name = "N" + std::string(n - 1, 'a');
        const std::string chars(n, 'x');
        std::string text = "object " + name + ": T" + name + "\n  " + name + " = '" + chars +
                           "'\n  Set = [" + name + ", b" + name + "]\n  Ident = " + name + "\n";
        std::string closing = "end";
        // Each level adds an object O two spaces deeper with a negative integer property.
        // `closing` collects the matching "end" lines innermost first, so they close in reverse
        // order.
        for (std::size_t level = 1; level <= n; ++level) {
            const std::string indent(level * 2, ' ');
            text +=
                indent + "object O: T\n" + indent + "  " + name + " = -" + std::to_string(n) + "\n";
            closing = indent + "end\n" + closing;
        }
        text += closing;  // no line end after the last "end"
        EXPECT_EQ(RoundTrip(text), text) << n;

        // Not canonical: read, but written differently.
        const std::string joined = "object A: TA\n  Q = '" + chars + "''" + "'\n  J = '" + chars +
                                   "'" + std::string(n, ' ') + "+\n    'y'" + std::string(n, ' ') +
                                   "\nend";
        const FormFile file = ReadTextForm(joined, "t.dfm");
        // The doubled quote reads as a single quote character after the n x's.
        EXPECT_EQ(file.root.properties.at(0).value.text, chars + "'");
        EXPECT_EQ(file.root.properties.at(1).value.text, chars + "y");
        // Uses the flag false here, while `RoundTrip` uses true, so both settings of the flag are
        // checked for agreement.
        EXPECT_EQ(ConvertTextToBinary(joined, "t.dfm", false), WriteBinaryForm(file.root, false));
    }
}

TEST(FormTextTest, ReadsTheTreeOfAForm) {
    const FormFile file = ReadTextForm(kEveryKind, "a.dfm");
    const DfmObject& root = file.root;
    EXPECT_EQ(root.name, "Form1");
    EXPECT_EQ(root.class_name, "TForm1");
    // Children keep file order: Panel1 at position 0 holding the inherited Button1, then the
    // inline Frame1, then the nameless TImage.
    ASSERT_EQ(root.children.size(), 3u);
    EXPECT_EQ(root.children[0].child_pos, 0);
    EXPECT_EQ(root.children[0].children[0].kind, DfmObjectKind::Inherited);
    EXPECT_EQ(root.children[1].kind, DfmObjectKind::Inline);
    EXPECT_EQ(root.children[2].name, "");
    EXPECT_EQ(root.children[2].class_name, "TImage");
    // Property lookup ignores case: "font.height" finds Font.Height.
    ASSERT_NE(root.FindProperty("font.height"), nullptr);
    EXPECT_EQ(root.FindProperty("Font.Height")->value.integer, -11);
    // #39 becomes a quote and #13#10 CR LF, joined with the quoted pieces into one text.
    EXPECT_EQ(root.FindProperty("Caption")->value.text, "Ref's\r\nnext");
    // The character codes 231 and 245 are held in the tree as UTF-8.
    EXPECT_EQ(root.FindProperty("Accents")->value.text, "Opções");
    EXPECT_EQ(root.FindProperty("Font.Style")->value.set,
              (std::vector<std::string>{"fsBold", "fsItalic"}));
    EXPECT_EQ(root.FindProperty("Data")->value.bytes, std::string("\x01\x02\xFF", 3));
    const DfmValue& columns = root.FindProperty("Columns")->value;
    ASSERT_EQ(columns.items.size(), 2u);
    // An item without "[n]" has no order; "item [2]" has order 2.
    EXPECT_FALSE(columns.items[0].order.has_value());
    EXPECT_EQ(columns.items[1].order, 2);
    EXPECT_EQ(columns.items[0].properties[1].value.integer, 200);
    // "15000c" is held as the integer 15000. The float-writing test shows the scale: Float(1.5) as
    // currency writes 15000c, four implied decimals.
    EXPECT_EQ(root.FindProperty("Price")->value.integer, 15000);
    EXPECT_EQ(root.FindProperty("Angle")->value.real, 2.5L);
    // The third element of Items.Strings is itself a list; its one element, the identifier
    // `nested`, is read as text.
    EXPECT_EQ(root.FindProperty("Items.Strings")->value.list[2].list[0].text, "nested");
}

TEST(FormTextTest, ValuesGetTheTypesOfTheBinaryForm) {
    struct Case {
        std::string text;
        DfmType type;
    };
    // Each value must get the smallest binary type that holds it. Integers: 127 and -128 fit Int8,
    // 128 needs Int16, -32769 Int32, 2147483648 Int64, and $1F (31) fits Int8. A string of 256
    // characters needs LString. Wide text is Utf8String when UTF-8 is shorter than UTF-16, else
    // WString. 'ab'#8364 takes 5 UTF-8 bytes against 6, so it is Utf8String; 'a'#8364 takes 4
    // against 4, so it is WString. Keywords match in any case.
    const Case cases[] = {
        {"127", DfmType::Int8},
        {"-128", DfmType::Int8},
        {"128", DfmType::Int16},
        {"-32769", DfmType::Int32},
        {"2147483648", DfmType::Int64},
        {"$1F", DfmType::Int8},
        {"1.5", DfmType::Extended},
        {"1E10", DfmType::Extended},
        {"1.5s", DfmType::Single},
        {"15000c", DfmType::Currency},
        {"36526d", DfmType::Date},
        {"'abc'", DfmType::String},
        {"'" + std::string(256, 'x') + "'", DfmType::LString},
        {"'Op'#231#245'es'", DfmType::Utf8String},
        {"#1055#1088#1080", DfmType::WString},  // UTF-8 no shorter than UTF-16
        {"'ab'#8364", DfmType::Utf8String},
        {"'a'#8364", DfmType::WString},
        {"'caf\xE9'", DfmType::String},  // a raw Windows-1252 byte of an old file
        {"#13#10", DfmType::String},
        {"fsBold", DfmType::Ident},
        {"false", DfmType::False},
        {"TRUE", DfmType::True},
        {"NIL", DfmType::Nil},
        {"null", DfmType::Null},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValueOf(c.text).type, c.type) << c.text;
    }
}

TEST(FormTextTest, DecodesEscapesAndOldBytes) {
    // Raw bytes E9 and 80 in a quoted string are decoded as Windows-1252, where 80 is the euro
    // sign.
    EXPECT_EQ(ValueOf("'caf\xE9 \x80'").text, "café €");  // Windows-1252
    EXPECT_EQ(ValueOf("#8364'5'").text, "€5");
    // "#$" takes a hexadecimal code: $41 is 65, "A"; #66 is "B".
    EXPECT_EQ(ValueOf("#$41#66").text, "AB");
    // Two UTF-16 surrogate codes combine into one four-byte UTF-8 character.
    EXPECT_EQ(ValueOf("#55357#56832").text, "\xF0\x9F\x98\x80");  // a surrogate pair
    EXPECT_EQ(ValueOf("'it''s'").text, "it's");
    // Pieces joined by "+" may have any spaces and line breaks around the plus.
    EXPECT_EQ(ValueOf("'ab' +\n   'cd'  +  #33").text, "abcd!");
    // A minus applies to a hexadecimal number too: -$10 is -16.
    EXPECT_EQ(ValueOf("-$10").integer, -16);
    // The largest int64 is accepted; the error cases show that 20 digits are out of range.
    EXPECT_EQ(ValueOf("9223372036854775807").integer, INT64_MAX);
}

TEST(FormTextTest, WritesNonCanonicalInputCanonically) {
    // Upper-case keywords, a space before the colon, one-space indent, $ hex, a doubled quote,
    // joined pieces and spaced hex digits all come out canonical: 16, #39, one piece, {0102},
    // two-space indent. The missing final line end stays missing.
    EXPECT_EQ(
        RoundTrip("OBJECT a : TA\n X = $10\n S = 'it''s'\n T = 'ab' +\n 'cd'\n B = {01 02}\nEND"),
        "object a: TA\n  X = 16\n  S = 'it'#39's'\n  T = 'abcd'\n  B = {0102}\nend");
}

TEST(FormTextTest, OldBytesStayRawSoBothRoundTripsHold) {
    const std::string text =
        "object A: TA\n  Caption = 'Op\xE7\xF5"
        "es'\nend\n";
    // The raw Windows-1252 bytes are decoded to UTF-8 for the value's text, yet the text written
    // back repeats the original bytes.
    const FormFile file = ReadTextForm(text, "old.dfm");
    EXPECT_EQ(file.root.properties[0].value.text, "Opções");
    EXPECT_EQ(WriteFormFile(file), text);
    const std::string binary = WriteBinaryForm(file.root, false);
    // In binary, the six raw bytes follow a length of 6. The UTF-8 text would take 8 bytes.
    EXPECT_NE(binary.find("\x06\x06Op\xE7\xF5"
                          "es"),
              std::string::npos);
    // Reading that binary and writing text again gives the original bytes, so the
    // text-to-binary-to-text round trip holds as well.
    EXPECT_EQ(WriteTextForm(ReadBinaryForm(binary, "b").root, "\n"), text);
}

// Extended values print 18 decimal places. Single, currency and date values print short digits
// with their suffix. Single 0.1 shows its float rounding as 0.100000001490116, and single 1e20
// uses E notation.
TEST(FormTextTest, FloatsAreWrittenAsTheIdeDoes) {
    struct Case {
        DfmValue value;
        std::string text;
    };
    const Case cases[] = {
        {DfmValue::Float(9999), "9999.000000000000000000"},
        {DfmValue::Float(0.1L), "0.100000000000000000"},
        {DfmValue::Float(-2.5L), "-2.500000000000000000"},
        {DfmValue::Float(0), "0.000000000000000000"},
        {DfmValue::Float(2.5L, DfmType::Single), "2.5s"},
        {DfmValue::Float(0.1L, DfmType::Single), "0.100000001490116s"},
        {DfmValue::Float(1.5L, DfmType::Currency), "15000c"},
        {DfmValue::Float(36526.25L, DfmType::Date), "36526.25d"},
        {DfmValue::Float(1e20L, DfmType::Single), "1.00000002004088E20s"},
    };
    for (const Case& c : cases) {
        // A root without a name writes as "object TA", with no colon.
        DfmObject root;
        root.class_name = "TA";
        root.properties.push_back({"P", c.value});
        EXPECT_EQ(WriteTextForm(root, "\n"), "object TA\n  P = " + c.text + "\nend\n");
    }
}

// Both the streaming converter and the tree reader must throw `EFormFileError` at the same 1-based
// line and column. For "  Caption = 'abc" the column is 13, the opening quote. In the CR LF case
// the quote is at column 7, so the CR adds nothing to the column. Text that ends too early reports
// the position just past the end, such as 3:1. Empty input reports 1:1.
TEST(FormTextTest, ReportsErrorsWithLineAndColumn) {
    struct Case {
        std::string text;
        int line;
        int column;
        std::string reason;
    };
    const Case cases[] = {
        {"object F: TF\n  Caption = 'abc\nend\n", 2, 13, "unterminated string"},
        {"object F: TF\r\n  X = 'a\r\nend\r\n", 2, 7, "unterminated string"},
        {"object F: TF\n  Left 10\nend\n", 2, 8, "expected \"=\""},
        {"thing F: TF\nend\n", 1, 1, "expected \"object\""},
        {"", 1, 1, "expected \"object\""},
        {"object F: TF\nend\nextra\n", 3, 1, "unexpected text"},
        {"object F: TF\n  Data = {0A1}\nend\n", 2, 14, "odd number"},
        {"object F: TF\n  Data = {0G}\nend\n", 2, 12, "hexadecimal"},
        {"object F: TF\n  X = 99999999999999999999\nend\n", 2, 7, "out of range"},
        {"object F: TF\n  Left = 1\n", 3, 1, "expected a property"},
        {"object F: TF\n  X = [a b]\nend\n", 2, 10, "expected \",\" or \"]\""},
        {"object F: TF\n  X = 'a' +\nend\n", 3, 1, "expected a string"},
        {"object F: TF\n  X = (1\n", 3, 1, "expected \")\""},
        {"object F: TF\n  X = <\n    thing\n  end>\nend\n", 3, 5, "expected \"item\""},
        {"object F: TF\n  X = #99999\nend\n", 2, 7, "character code"},
        {"object F: TF\n  X = ?\nend\n", 2, 7, "expected a value"},
        {"object F: TF [x]\nend\n", 1, 15, "expected a number"},
        {"object F: TF\n  object G: TG\n  end\n  Left = 1\nend\n", 4, 3, "property after a child"},
    };
    for (const Case& c : cases) {
        try {
            // From the converter only the position is checked; the file, reason and message are
            // checked on the reader.
            ConvertTextToBinary(c.text, "dir/bad.dfm", true);
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const EFormFileError& e) {
            EXPECT_EQ(e.Line(), c.line) << c.text;
            EXPECT_EQ(e.Column(), c.column) << c.text;
        }
        try {
            ReadTextForm(c.text, "dir/bad.dfm");
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const EFormFileError& e) {
            EXPECT_EQ(e.File(), "dir/bad.dfm");
            EXPECT_EQ(e.Line(), c.line) << c.text;
            EXPECT_EQ(e.Column(), c.column) << c.text;
            EXPECT_NE(e.Reason().find(c.reason), std::string::npos) << e.Reason();
            // The message has the form "file:line:column: reason".
            EXPECT_EQ(e.Message(), "dir/bad.dfm:" + std::to_string(c.line) + ":" +
                                       std::to_string(c.column) + ": " + e.Reason());
        }
    }
}

// Each text opens 100000 levels (objects, parentheses or collection items) and never closes them.
// Both paths must end with a "nested too deeply" error instead of running out of stack.
TEST(FormTextTest, DeepNestingIsAnErrorNotACrash) {
    std::string objects;
    for (int i = 0; i < 100000; ++i)
        objects += "object A: TA\n";
    std::string lists = "object A: TA\n  X = " + std::string(100000, '(');
    std::string collections = "object A: TA\n  X = ";
    for (int i = 0; i < 100000; ++i)
        collections += "<item X = ";
    for (const std::string& text : {objects, lists, collections}) {
        EXPECT_THROW(ConvertTextToBinary(text, "deep.dfm", false), EFormFileError);
        try {
            ReadTextForm(text, "deep.dfm");
            ADD_FAILURE() << "no error";
        } catch (const EFormFileError& e) {
            EXPECT_NE(e.Reason().find("nested too deeply"), std::string::npos) << e.Reason();
        }
    }
    // Fifty nested objects are within the limit and write back unchanged.
    std::string fine;
    for (int i = 0; i < 50; ++i)
        fine += std::string(static_cast<std::size_t>(i) * 2, ' ') + "object A: TA\n";
    for (int i = 49; i >= 0; --i)
        fine += std::string(static_cast<std::size_t>(i) * 2, ' ') + "end\n";
    EXPECT_EQ(RoundTrip(fine), fine);
}

}  // namespace
}  // namespace vcl
