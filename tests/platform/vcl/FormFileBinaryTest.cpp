// The binary form: exact bytes, every value type through binary -> text ->
// binary, the resource header, and located errors on damaged data.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/vcl/FormFile.h"

namespace vcl {
namespace {

using namespace std::string_literals;

// Sets an explicit type with raw text, for the String and LString values. Str chooses its own
// type, such as Utf8String or WString below.
DfmValue Typed(DfmType type, std::string text) {
    DfmValue v;
    v.type = type;
    v.text = std::move(text);
    return v;
}

// Copies exactly ten bytes into the start of a long double, setting its value bit for bit.
DfmValue Extended10(const std::string& ten_bytes) {
    long double x = 0;
    std::memcpy(&x, ten_bytes.data(), 10);
    return DfmValue::Float(x);
}

// A form with a value of every type that the text form carries.
DfmObject EveryType() {
    DfmObject root;
    root.name = "Form1";
    root.class_name = "TForm1";
    // Properties are appended in order, and that order is part of the written bytes that later
    // tests compare.
    auto add = [&](std::string name, DfmValue v) {
        root.properties.push_back({std::move(name), std::move(v)});
    };
    // The integers grow in magnitude so that different widths are needed. The I16 value is checked
    // below to read back as Int16.
    add("I8", DfmValue::Integer(-5));
    add("I16", DfmValue::Integer(300));
    add("I32", DfmValue::Integer(-70000));
    add("I64", DfmValue::Integer(INT64_MIN));
    add("Pi", Extended10("\x35\xC2\x68\x21\xA2\xDA\x0F\xC9\x00\x40"s));  // all 64 bits used
    add("Third", DfmValue::Float(1.0L / 3));
    // 1e-4000 is far below the smallest double, so it only survives a path that keeps long double
    // precision.
    add("Tiny", DfmValue::Float(1e-4000L));
    add("Huge", DfmValue::Float(-1.2345e300L));
    add("Half", DfmValue::Float(0.5L));
    // Single, Currency and Date are fixed by the second argument. Currency reads back as an
    // integer scaled by 10000: -12.3456 gives -123456.
    add("S", DfmValue::Float(0.1L, DfmType::Single));
    add("C", DfmValue::Float(-12.3456L, DfmType::Currency));
    add("D", DfmValue::Float(36526.123456789L, DfmType::Date));
    add("Str", DfmValue::Str("Ref's\r\n"));
    // 300 characters are more than a one-byte length can count.
    add("Long", DfmValue::Str(std::string(300, 'z')));
    add("Utf8", DfmValue::Str("Opções"));
    add("Wide", DfmValue::Str("Кирилица"));
    add("Emoji", DfmValue::Str("a\xF0\x9F\x98\x80"));
    add("Old", Typed(DfmType::String, "café"));  // Windows-1252 bytes of an old file
    add("OldLong", Typed(DfmType::LString, std::string(256, 'x') + "é"));
    add("Id", DfmValue::Identifier("Form2.Table1"));
    add("F", DfmValue::Boolean(false));
    add("T", DfmValue::Boolean(true));
    add("N", DfmValue::Identifier("nil"));
    add("Nul", DfmValue::Identifier("Null"));
    add("Set", DfmValue::SetOf({"fsBold", "fsItalic"}));
    // An empty set is still written, and the text form shows it as [].
    add("NoSet", DfmValue::SetOf({}));
    add("Bin", DfmValue::BinaryData(std::string(70, '\xAB')));
    DfmValue list;
    list.type = DfmType::List;
    list.list = {DfmValue::Str("one"), DfmValue::Integer(2), DfmValue::Str(std::string(100, 'q'))};
    add("Items.Strings", list);
    DfmValue collection;
    collection.type = DfmType::Collection;
    // The first item has no order. The second has order 7 and nests a copy of the collection as it
    // was then, with one item.
    collection.items.push_back({std::nullopt, {{"Width", DfmValue::Integer(200)}}});
    collection.items.push_back({7, {{"Sub", collection}}});
    add("Columns", collection);
    DfmObject child;
    child.kind = DfmObjectKind::Inherited;
    child.name = "Panel1";
    child.class_name = "TPanel";
    child.child_pos = 1000;
    DfmObject frame;
    frame.kind = DfmObjectKind::Inline;
    frame.name = "Frame1";
    frame.class_name = "TFrame1";
    // An inline frame inside an inherited panel covers both object kinds and children nested two
    // levels deep.
    child.children.push_back(frame);
    root.children.push_back(child);
    return root;
}

TEST(FormBinaryTest, EveryTypeSurvivesBinaryTextBinary) {
    // The round trip runs once with the resource header and once without.
    for (const bool header : {true, false}) {
        const std::string binary = WriteBinaryForm(EveryType(), header);
        const FormFile read = ReadBinaryForm(binary, "b.dfm");
        EXPECT_EQ(read.resource_header, header);
        // Writing back what was read gives the same bytes.
        EXPECT_EQ(WriteBinaryForm(read.root, header), binary);
        const std::string text = WriteTextForm(read.root);
        const FormFile from_text = ReadTextForm(text, "t.dfm");
        // Text loses nothing. It writes the same binary, ConvertTextToBinary agrees with the path
        // through the tree, and writing the text again leaves it unchanged.
        EXPECT_EQ(WriteBinaryForm(from_text.root, header), binary) << text;
        EXPECT_EQ(ConvertTextToBinary(text, "t.dfm", header), binary);
        EXPECT_EQ(WriteTextForm(from_text.root), text);
    }
}

TEST(FormBinaryTest, ReadsBackWhatWasWritten) {
    // ReadFormFile detects the binary format from the bytes themselves.
    const FormFile read = ReadFormFile(WriteBinaryForm(EveryType(), true), "b.dfm");
    EXPECT_EQ(read.format, FormFileFormat::Binary);
    const DfmObject& root = read.root;
    EXPECT_EQ(root.FindProperty("I64")->value.integer, INT64_MIN);
    EXPECT_EQ(root.FindProperty("I16")->value.type, DfmType::Int16);
    EXPECT_EQ(root.FindProperty("Utf8")->value.type, DfmType::Utf8String);
    EXPECT_EQ(root.FindProperty("Wide")->value.type, DfmType::WString);
    EXPECT_EQ(root.FindProperty("Wide")->value.text, "Кирилица");
    EXPECT_EQ(root.FindProperty("Emoji")->value.text, "a\xF0\x9F\x98\x80");
    EXPECT_EQ(root.FindProperty("Old")->value.text, "café");
    EXPECT_EQ(root.FindProperty("Old")->value.type, DfmType::String);
    EXPECT_EQ(root.FindProperty("C")->value.integer, -123456);
    EXPECT_EQ(root.FindProperty("Nul")->value.type, DfmType::Null);
    EXPECT_EQ(root.FindProperty("Columns")->value.items[1].order, 7);
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0].kind, DfmObjectKind::Inherited);
    EXPECT_EQ(root.children[0].child_pos, 1000);
    EXPECT_EQ(root.children[0].children[0].kind, DfmObjectKind::Inline);
}

TEST(FormBinaryTest, WritesTheBytesOfTheIde) {
    DfmObject root;
    root.name = "Form4";
    root.class_name = "TForm4";
    root.properties = {{"Left", DfmValue::Integer(342)},
                       {"Caption", DfmValue::Str("Form4")},
                       {"Font.Style", DfmValue::SetOf({})},
                       {"OldCreateOrder", DfmValue::Boolean(false)}};
    const std::string body =
        "TPF0\x06TForm4\x05"
        "Form4\x04Left\x03\x56\x01\x07"
        "Caption\x06\x05"
        "Form4"
        "\x0A"
        "Font.Style\x0B\x00\x0EOldCreateOrder\x08\x00\x00"s;
    EXPECT_EQ(WriteBinaryForm(root, false), body);
    // The header form adds a resource header carrying the class name in upper case in front of the
    // unchanged body.
    const std::string wrapped = "\xFF\x0A\x00TFORM4\x00\x30\x10\x47\x00\x00\x00"s + body;
    EXPECT_EQ(WriteBinaryForm(root, true), wrapped);
    // The wrapped bytes read back and, written with CR LF, give the expected text: two-space
    // indents, quoted strings, and [] for the empty set.
    EXPECT_EQ(WriteTextForm(ReadFormFile(wrapped, "f.dfm").root, "\r\n"),
              "object Form4: TForm4\r\n  Left = 342\r\n  Caption = 'Form4'\r\n"
              "  Font.Style = []\r\n  OldCreateOrder = False\r\nend\r\n");
}

TEST(FormBinaryTest, ReadsFlagsOrdersAndOldStrings) {
    // Child position 2 as int8, an inherited child with flags F1, a collection
    // item with an order, and a Windows-1252 byte in a short string.
    const std::string bytes =
        "TPF0\xF2\x02\x02\x02TA\x01"
        "A\x01S\x06\x04"
        "caf\xE9\x01"
        "C\x0E\x02\x05\x01\x01X\x02\x01\x00\x00\x00"
        "\xF1\x02TB\x01"
        "B\x00\x00\x00"s;
    // The tree read from these bytes must also write back to exactly the same bytes, so the reader
    // has to keep the flags, the item order and the old string's byte.
    const FormFile file = ReadBinaryForm(bytes, "f.dfm");
    EXPECT_EQ(file.root.child_pos, 2);
    EXPECT_EQ(file.root.properties[0].value.text, "café");
    EXPECT_EQ(file.root.properties[1].value.items[0].order, 5);
    EXPECT_EQ(file.root.children[0].kind, DfmObjectKind::Inherited);
    // The old string's byte stays one raw byte in the text and is not re-encoded.
    EXPECT_EQ(WriteTextForm(file.root, "\n"),
              "object A: TA [2]\n  S = 'caf\xE9'\n  C = <\n    item [5]\n      X = 1\n    end>\n"
              "  inherited B: TB\n  end\nend\n");
    // Text written without a line-ending argument still reads back to the same binary.
    EXPECT_EQ(WriteBinaryForm(ReadTextForm(WriteTextForm(file.root), "t").root, false), bytes);
}

TEST(FormBinaryTest, DoubleReadsAndWritesAsBinary) {
    // The host bytes of the double 0.1 are appended after the type byte.
    std::string bytes =
        "TPF0\x02TA\x00\x01"
        "D\x15"s;
    const double d = 0.1;
    bytes.append(reinterpret_cast<const char*>(&d), 8);
    bytes += "\x00\x00"s;
    const FormFile file = ReadBinaryForm(bytes, "d.dfm");
    EXPECT_EQ(file.root.properties[0].value.type, DfmType::Double);
    // The value equals 0.1 widened from double, not 0.1L, because the double's rounding is kept.
    EXPECT_EQ(file.root.properties[0].value.real, static_cast<long double>(0.1));
    // Because the value keeps the Double type, it is written again in the same eight-byte form.
    EXPECT_EQ(WriteBinaryForm(file.root, false), bytes);
    // The text carries enough digits to restore exactly the same double.
    EXPECT_EQ(ReadTextForm(WriteTextForm(file.root), "t").root.properties[0].value.real,
              static_cast<long double>(0.1));
}

TEST(FormBinaryTest, EveryTruncationIsALocatedError) {
    const std::string binary = WriteBinaryForm(EveryType(), true);
    // A cut at every length short of the full size must fail with an offset inside the cut data
    // and must never succeed.
    for (std::size_t size = 1; size < binary.size(); ++size) {
        try {
            ReadFormFile(binary.substr(0, size), "cut.dfm");
            ADD_FAILURE() << "no error at size " << size;
        } catch (const EFormFileError& e) {
            EXPECT_GE(e.Offset(), 0);
            EXPECT_LE(e.Offset(), static_cast<std::int64_t>(size));
        }
    }
}

TEST(FormBinaryTest, ReportsDamageWithItsOffset) {
    struct Case {
        std::string bytes;
        std::int64_t offset;
        std::string reason;
    };
    const std::string ok =
        "TPF0\x02TA\x01"
        "A\x01P\x02\x01\x00\x00"s;
    // Each case gives damaged bytes, the offset the reader must report and a piece of the reason.
    const Case cases[] = {
        {"TPF1"s, 0, "TPF0"},
        {"TPF0\x02TA\x01"
         "A\x01P\x16\x00\x00"s,
         11, "unknown value type 22"},
        {ok + "x", 15, "unexpected data after the form"},
        {"\xFF\x0A\x00TA\x00\x30\x10\x10\x00\x00\x00"s + ok, 8, "resource size"},
        {"\xFF\x0A\x00TA\x00\x30\x10\x0E\x00\x00\x00"s + ok, 26, "unexpected end"},
        {"\xFF\x0A\x00TA\x00\x30\x10\x0F\x00\x00\x00"s + ok + "!!", 27, "unexpected data"},
        {"\xFF\x05\x00TA\x00\x30\x10\x0F\x00\x00\x00"s + ok, 1, "RCDATA"},
        {"TPF0\x02TA\x01"
         "A\x01P\x0C\xFF\xFF\xFF\x7F\x00\x00"s,
         12, "length beyond"},
        {"TPF0\x02TA\x01"
         "A\x01P\x12\xFF\xFF\xFF\x7F\x00\x00"s,
         12, "length beyond"},
        {"TPF0\x02TA\x01"
         "A\x01P\x0E\x06\x01X\x00\x00"s,
         12, "collection item"},
        {"TPF0\xF2\x06\x01X\x02TA\x01"
         "A\x00\x00"s,
         5, "child position"},
        {"TPF0\x00\x01"
         "A\x00\x00"s,
         4, "class name"},
    };
    for (const Case& c : cases) {
        try {
            ReadBinaryForm(c.bytes, "bad.dfm");
            ADD_FAILURE() << "no error for case " << c.reason;
        } catch (const EFormFileError& e) {
            EXPECT_EQ(e.Offset(), c.offset) << c.reason << ": " << e.Reason();
            EXPECT_NE(e.Reason().find(c.reason), std::string::npos) << e.Reason();
            // The full message has a fixed layout: file name, offset, then reason.
            EXPECT_EQ(e.Message(),
                      "bad.dfm: offset " + std::to_string(c.offset) + ": " + e.Reason());
        }
    }
}

TEST(FormBinaryTest, DeepNestingIsAnErrorNotACrash) {
    std::string lists =
        "TPF0\x02TA\x01"
        "A\x01P"s +
        std::string(100000, '\x01');
    std::string objects = "TPF0"s;
    for (int i = 0; i < 100000; ++i)
        objects +=
            "\x02TA\x01"
            "A\x00"s;
    // 100000 levels, either of lists opening lists or of objects each holding the next, must be
    // refused with an error instead of exhausting the stack.
    for (const std::string& bytes : {lists, objects}) {
        try {
            ReadBinaryForm(bytes, "deep.dfm");
            ADD_FAILURE() << "no error";
        } catch (const EFormFileError& e) {
            EXPECT_NE(e.Reason().find("nested too deeply"), std::string::npos) << e.Reason();
        }
    }
}

TEST(FormBinaryTest, OddClassNamesReadBack) {
    // A leading FF would mark a numbered resource and a zero would end the name.
    // A class name of 240 bytes or more must not read as a flags byte; one of
    // only such bytes leaves an empty resource name ("\xC3\xBF" is y-diaeresis, FF).
    for (const std::string& class_name : {"\xFF\xFFTForm"s, "T\0X"s, std::string(250, 'T'),
                                          "\xC3\xBF\xC3\xBF"s, "\0"s}) {
        DfmObject root;
        root.class_name = class_name;
        // Whatever the reader makes of such a name, the header form and the plain form must give
        // the same class name.
        const std::string binary = WriteBinaryForm(root, true);
        EXPECT_EQ(ReadBinaryForm(binary, "odd.dfm").root.class_name,
                  ReadBinaryForm(WriteBinaryForm(root, false), "odd.dfm").root.class_name);
    }
}

TEST(FormBinaryTest, NamesLongerThanAShortStringCannotBeWritten) {
    DfmObject root;
    root.class_name = std::string(256, 'T');
    // A 256-byte class name is longer than a short string allows, so writing throws EConvertError.
    EXPECT_THROW(WriteBinaryForm(root, false), rtl::EConvertError);
}

}  // namespace
}  // namespace vcl
