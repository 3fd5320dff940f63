/*
 * Checks the data packet reader and writer against corpus files, fixtures and inline packets. Most
 * tests read a packet with ReadDataPacket, inspect the fields, params and rows of the result, then
 * write it back with WriteDataPacket and compare the bytes or substrings. FieldIndex and Value
 * look cells up by field name, so each assertion names a row and a field, and a NULL cell shows as
 * the text <NULL>. Damaged input must throw db::EDatabaseError whose message holds the name passed
 * as the second argument and a description of the fault. AppendEscapedXml is also tested on its
 * own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/db/DataPacket.h"
#include "platform/rtl/Files.h"

namespace {

using db::DataPacket;
using db::ReadDataPacket;
using db::WriteDataPacket;
using ::testing::HasSubstr;

// Both directories end in a slash, so file names are appended directly.
const std::string kCorpus = std::string(ZORV_CORPUS_DIR) + "/datapackets/";
const std::string kFixtures = std::string(ZORV_SOURCE_DIR) + "/tests/fixtures/datapackets/";

// Returns the whole file as bytes, because the round-trip tests compare bytes and not text.
std::string Read(const std::string& path) {
    return rtl::ReadFileBytes(path);
}

// Compares names exactly and case-sensitively. On a miss it records a non-fatal failure and
// returns 0, so the test goes on with the first field and fails instead of indexing out of range.
int FieldIndex(const DataPacket& packet, const std::string& name) {
    for (std::size_t i = 0; i < packet.fields.size(); ++i) {
        if (packet.fields[i].name == name)
            return static_cast<int>(i);
    }
    ADD_FAILURE() << "no field " << name;
    return 0;
}

std::string Value(const DataPacket& packet, std::size_t row, const std::string& field) {
    // at() on both the row and the cell throws std::out_of_range when the row is missing or has
    // fewer cells than there are fields, which fails the test instead of reading past the end.
    const db::Cell& cell = packet.rows.at(row).cells.at(FieldIndex(packet, field));
    // Keeps NULL apart from the empty string: only a NULL cell becomes <NULL>, and an empty value
    // stays "".
    return cell.null() ? "<NULL>" : std::string(cell.text());
}

// Packets in the canonical form come back byte for byte.
class ByteExact : public ::testing::TestWithParam<std::string> {};

// The parameter is the file path, and it also serves as the name used in error messages.
TEST_P(ByteExact, ReadThenWriteGivesTheSameBytes) {
    const std::string bytes = Read(GetParam());
    // Any difference in whitespace, attribute order or escaping between the file and the writer's
    // output fails this check.
    EXPECT_EQ(WriteDataPacket(ReadDataPacket(bytes, GetParam())), bytes);
}

// Only files already in canonical form belong here; customer_xsl.xml changes on writing and is
// tested separately.
INSTANTIATE_TEST_SUITE_P(Packets, ByteExact,
                         ::testing::Values(kCorpus + "cdsdatapacket.xml",
                                           kFixtures + "all_types.xml",
                                           kFixtures + "special_chars.xml"));

TEST(DataPacket, CorpusPacketFieldsAndValues) {
    const DataPacket packet = ReadDataPacket(Read(kCorpus + "cdsdatapacket.xml"), "cds");
    // The ASSERT stops the test before fields[12] is indexed on a shorter list.
    ASSERT_EQ(packet.fields.size(), 13u);
    EXPECT_EQ(packet.fields[0].name, "CUSTNO");
    EXPECT_EQ(packet.fields[0].xml_type, "r8");
    EXPECT_TRUE(packet.fields[0].required);
    EXPECT_EQ(packet.fields[1].width, 30);
    EXPECT_EQ(packet.fields[12].xml_type, "SQLdateTime");
    EXPECT_TRUE(packet.params.empty());
    EXPECT_EQ(Value(packet, 0, "COMPANY"), "Kauai Dive Shoppe");
    EXPECT_EQ(Value(packet, 1, "ADDR2"), "<NULL>");
    // rows.size() - 1 selects the last row; with no rows it would wrap to a huge index, and
    // rows.at would throw.
    EXPECT_EQ(Value(packet, packet.rows.size() - 1, "COMPANY"), "Neptune's Trident Supply");
}

// Written by another tool: a line break after the declaration, a raw
// apostrophe, PARAMS with attributes, a final line break. It reads, and
// writes in the canonical form, which is stable.
TEST(DataPacket, ForeignLayoutIsNormalised) {
    const std::string bytes = Read(kCorpus + "customer_xsl.xml");
    const DataPacket packet = ReadDataPacket(bytes, "customer_xsl.xml");
    ASSERT_EQ(packet.fields.size(), 13u);
    EXPECT_EQ(packet.fields[12].xml_type, "dateTime");
    ASSERT_EQ(packet.params.size(), 3u);
    // Params keep document order as name/value pairs, so LCID is the third attribute of PARAMS.
    EXPECT_EQ(packet.params[2], (std::pair<std::string, std::string>("LCID", "1033")));
    EXPECT_EQ(Value(packet, packet.rows.size() - 1, "Company"), "Neptune's Trident Supply");
    const std::string written = WriteDataPacket(packet);
    // rfind(..., 0) == 0 checks the prefix: the output begins with the declaration, two spaces and
    // the root element.
    EXPECT_EQ(written.rfind("<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET", 0), 0u);
    EXPECT_THAT(written,
                HasSubstr("<PARAMS DEFAULT_ORDER=\"1\" PRIMARY_KEY=\"1\" LCID=\"1033\"/>"));
    EXPECT_THAT(written, HasSubstr("Neptune&apos;s"));
    // The canonical form is a single line, so the input's line breaks, the final one included, are
    // gone.
    EXPECT_EQ(written.find('\n'), std::string::npos);
    // Writing the reread canonical output reproduces it exactly, so normalising a second time
    // changes nothing.
    EXPECT_EQ(WriteDataPacket(ReadDataPacket(written, "again")), written);
}

TEST(DataPacket, EveryFieldTypeIsKept) {
    const DataPacket packet = ReadDataPacket(Read(kFixtures + "all_types.xml"), "all_types");
    ASSERT_EQ(packet.fields.size(), 23u);
    const db::FieldDef& id = packet.fields[0];
    EXPECT_TRUE(id.readonly);
    EXPECT_EQ(id.subtype, "Autoinc");
    const db::FieldDef& amount = packet.fields[FieldIndex(packet, "AMOUNT")];
    EXPECT_EQ(amount.decimals, 2);
    EXPECT_EQ(amount.width, 10);
    // A nested field keeps its child FIELD definitions as raw markup in inner_xml.
    EXPECT_THAT(packet.fields.back().inner_xml, HasSubstr("<FIELD attrname=\"QTY\""));
    EXPECT_EQ(Value(packet, 0, "WNAME"), "Jo\xC3\xA3o");
    EXPECT_EQ(Value(packet, 0, "AMOUNT"), "1234.50");
    EXPECT_EQ(Value(packet, 0, "ALARM"), "10:00:00000");
    // A nested dataset's value is its serialized markup, one ROWITEMS element per inner row.
    EXPECT_EQ(
        Value(packet, 0, "ITEMS"),
        "<ITEMS><ROWITEMS ITEMNO=\"1\" QTY=\"2.5\"/><ROWITEMS ITEMNO=\"2\" QTY=\"1\"/></ITEMS>");
    EXPECT_EQ(Value(packet, 1, "ITEMS"), "<NULL>");
    EXPECT_EQ(Value(packet, 2, "NAME"), "");  // empty, not NULL
    EXPECT_EQ(Value(packet, 2, "WNAME"), "<NULL>");
}

// Parts this reader has no use for are kept and written back in place.
TEST(DataPacket, UnknownPartsAreKept) {
    // Already canonical, and it carries an extra root attribute, a LINKFIELD attribute and a
    // nested PARAM on a field, a PARAM inside PARAMS, INDEXDEFS, and an extra attribute and child
    // element on a ROW. The final comparison needs every one of them back in place.
    const std::string packet =
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\" X=\"y\">"
        "<METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\" LINKFIELD=\"true\">"
        "<PARAM Name=\"ORIGIN\" Value=\"T.A\"/></FIELD></FIELDS><PARAMS LCID=\"1046\">"
        "<PARAM Name=\"P\" Value=\"&lt;1&gt;\"/></PARAMS><INDEXDEFS><INDEX Name=\"I\"/>"
        "</INDEXDEFS></METADATA><ROWDATA><ROW A=\"1\" Extra=\"e\"><NOTE>t &amp; u</NOTE></ROW>"
        "</ROWDATA></DATAPACKET>";
    const DataPacket read = ReadDataPacket(packet, "unknown");
    // LINKFIELD is the only attribute of field A outside the known ones.
    EXPECT_EQ(read.fields[0].extra_attributes.size(), 1u);
    EXPECT_EQ(Value(read, 0, "A"), "1");
    EXPECT_EQ(WriteDataPacket(read), packet);
}

TEST(DataPacket, MarkupCharactersLineBreaksAndAccents) {
    const DataPacket packet = ReadDataPacket(Read(kFixtures + "special_chars.xml"), "special");
    // Expected values are the decoded UTF-8 text, so any escaping the fixture uses must be undone
    // by the reader.
    EXPECT_EQ(Value(packet, 0, "TX_REFERENTE"),
              "Alinhamento & espa\xC3\xA7"
              "amento");
    EXPECT_EQ(Value(packet, 1, "TX_REFERENTE"), "<a href=\"x\"> it's");
    // CR LF and a bare LF are both kept as they are inside a value.
    EXPECT_EQ(Value(packet, 2, "TX_REFERENTE"),
              "Linha 1\r\nLinha 2\nOp\xC3\xA7\xC3\xB5"
              "es \xE2\x82\xAC \xC3\x89");
    // Tabs, doubled spaces and a trailing space survive, because attribute values are not
    // whitespace-normalised.
    EXPECT_EQ(Value(packet, 3, "TX_REFERENTE"), "a\tb  c ");
}

// The three ways a file carries accented letters read the same, and are
// written as numeric references.
TEST(DataPacket, EncodingsOfAccentedLetters) {
    const std::string head = "<?xml version=\"1.0\" standalone=\"yes\"?>";
    const std::string body =
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"T\" fieldtype=\"string\" "
        "WIDTH=\"20\"/></FIELDS><PARAMS/></METADATA><ROWDATA><ROW T=\"";
    const std::string tail = "\"/></ROWDATA></DATAPACKET>";
    // The first two cases use the declaration without an encoding, followed by the two spaces of
    // the canonical layout. The other two declare UTF-8 or start with a byte-order mark, with no
    // spaces after the declaration.
    const struct {
        const char* name;
        std::string packet;
    } cases[] = {
        {"numeric references", head + "  " + body + "Op&#231;&#245;es &#128;" + tail},
        {"raw Windows-1252", head + "  " + body +
                                 "Op\xE7\xF5"
                                 "es \x80" +
                                 tail},
        {"declared UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>" + body +
                               "Op\xC3\xA7\xC3\xB5"
                               "es \xE2\x82\xAC" +
                               tail},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + head + body +
                                             "Op\xC3\xA7\xC3\xB5"
                                             "es \xE2\x82\xAC" +
                                             tail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All four inputs must give the same UTF-8 value.
        const DataPacket packet = ReadDataPacket(c.packet, c.name);
        EXPECT_EQ(Value(packet, 0, "T"),
                  "Op\xC3\xA7\xC3\xB5"
                  "es \xE2\x82\xAC");
        // The output always has the plain declaration and two spaces, whatever the input declared,
        // and non-ASCII characters become decimal references. The raw byte 0x80 and even the
        // reference &#128; are read as Windows-1252, so both come out as &#8364;, the same as the
        // three-byte UTF-8 form.
        EXPECT_EQ(WriteDataPacket(packet), head + "  " + body + "Op&#231;&#245;es &#8364;" + tail);
    }
}

TEST(DataPacket, RawLineBreaksInsideValuesSurvive) {
    const std::string packet =
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>"
        "<FIELDS><FIELD attrname=\"T\" fieldtype=\"string\" WIDTH=\"20\"/></FIELDS><PARAMS/>"
        "</METADATA><ROWDATA><ROW T=\"a\r\nb\tc\"/></ROWDATA></DATAPACKET>";
    const DataPacket read = ReadDataPacket(packet, "raw");
    EXPECT_EQ(Value(read, 0, "T"), "a\r\nb\tc");
    // Control characters are written as zero-padded three-digit decimal references, which keeps
    // the output on one line.
    EXPECT_THAT(WriteDataPacket(read), HasSubstr("T=\"a&#013;&#010;b&#009;c\""));
}

TEST(DataPacket, ChangeLogIsMergedAndDropped) {
    const DataPacket packet = ReadDataPacket(Read(kFixtures + "change_log.xml"), "change_log");
    // The change log's edits are applied to the rows they refer to, which leaves four rows.
    ASSERT_EQ(packet.rows.size(), 4u);
    EXPECT_EQ(Value(packet, 0, "TX_CONFIG"), "hk_lp");
    EXPECT_EQ(Value(packet, 0, "VL_CONFIG"), "16460");
    EXPECT_EQ(Value(packet, 1, "TX_CONFIG"), "chk_auto_load");
    EXPECT_EQ(Value(packet, 2, "TX_CONFIG"), "chk_new");
    EXPECT_EQ(Value(packet, 3, "TX_CONFIG"), "chk_twice");
    EXPECT_EQ(Value(packet, 3, "VL_CONFIG"), "1");
    const std::string written = WriteDataPacket(packet);
    // Of the PARAMS attributes only LCID remains.
    EXPECT_THAT(written, HasSubstr("<PARAMS LCID=\"1046\"/>"));
    // Neither row states nor the change log are written, so the output holds only the merged rows.
    EXPECT_EQ(written.find("RowState"), std::string::npos);
    EXPECT_EQ(written.find("CHANGE_LOG"), std::string::npos);
}

// Without a CHANGE_LOG the row states alone say what happened: a new version
// follows the row it changes.
TEST(DataPacket, RowStatesWithoutChangeLog) {
    // The expected outcome, row by row: a has no state and stays. b with state 1 is kept, and the
    // state-8 row after it replaces b's values, so V becomes NULL because that row has no V. c
    // with state 2 is dropped. d with state 4 and e with state 64 are kept. That gives four rows.
    const std::string packet =
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>"
        "<FIELDS><FIELD attrname=\"K\" fieldtype=\"string\" WIDTH=\"5\"/><FIELD attrname=\"V\" "
        "fieldtype=\"i4\"/></FIELDS><PARAMS/></METADATA><ROWDATA><ROW K=\"a\" V=\"1\"/>"
        "<ROW RowState=\"1\" K=\"b\" V=\"2\"/><ROW RowState=\"8\" K=\"b\"/>"
        "<ROW RowState=\"2\" K=\"c\" V=\"3\"/><ROW RowState=\"4\" K=\"d\" V=\"4\"/>"
        "<ROW RowState=\"64\" K=\"e\" V=\"5\"/></ROWDATA></DATAPACKET>";
    const DataPacket read = ReadDataPacket(packet, "states");
    ASSERT_EQ(read.rows.size(), 4u);
    EXPECT_EQ(Value(read, 0, "K"), "a");
    EXPECT_EQ(Value(read, 1, "K"), "b");
    EXPECT_EQ(Value(read, 1, "V"), "<NULL>");  // the new version cleared V
    EXPECT_EQ(Value(read, 2, "K"), "d");
    EXPECT_EQ(Value(read, 3, "K"), "e");
}

TEST(DataPacket, DamagedPacketsNameTheFileAndPosition) {
    const std::string good = Read(kCorpus + "cdsdatapacket.xml");
    const std::string fields_only =
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>"
        "<FIELDS>";
    const struct {
        const char* name;
        std::string packet;
        const char* message;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2), "line 1, offset"},
        {"empty", "", "not a valid data packet"},
        {"not XML", "hello", "not a valid data packet"},
        {"other root", "<?xml version=\"1.0\"?>\n<FORM/>", "line 2, offset 23: not a data packet"},
        {"no METADATA", "<DATAPACKET Version=\"2.0\"/>", "without METADATA"},
        {"no FIELDS", "<DATAPACKET><METADATA/></DATAPACKET>", "without FIELDS"},
        {"FIELD without name",
         fields_only + "<FIELD fieldtype=\"i4\"/></FIELDS></METADATA></DATAPACKET>",
         "FIELD without attrname"},
        {"FIELD without type",
         fields_only + "<FIELD attrname=\"A\"/></FIELDS></METADATA></DATAPACKET>",
         "field 'A' has no fieldtype"},
        {"duplicate field",
         fields_only +
             "<FIELD attrname=\"A\" fieldtype=\"i4\"/><FIELD attrname=\"a\" fieldtype=\"i4\"/>"
             "</FIELDS></METADATA></DATAPACKET>",
         "duplicate field 'a'"},
        {"bad RowState",
         fields_only + "<FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA>"
                       "<ROW RowState=\"x\"/></ROWDATA></DATAPACKET>",
         "invalid RowState"},
        {"repeated value",
         fields_only +
             "<FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA>"
             "<ROW A=\"1\" A=\"2\"/></ROWDATA></DATAPACKET>",
         "attribute 'A' repeated"},
        {"repeated RowState",
         fields_only +
             "<FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA>"
             "<ROW RowState=\"4\" A=\"1\" RowState=\"2\"/></ROWDATA></DATAPACKET>",
         "attribute 'RowState' repeated"},
        {"stray element in ROWDATA",
         fields_only + "<FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA><COL/>"
                       "</ROWDATA></DATAPACKET>",
         "unexpected element <COL>"},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><DATAPACKET/>",
         "unsupported encoding"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Every case passes the same file name, so each message must contain it as well as the
            // case's own text.
            ReadDataPacket(c.packet, "/data/VURIDAZa_msg.xml");
            ADD_FAILURE() << "no error";
        } catch (const db::EDatabaseError& e) {
            EXPECT_THAT(e.Message(), HasSubstr("/data/VURIDAZa_msg.xml"));
            EXPECT_THAT(e.Message(), HasSubstr(c.message));
        }
    }
}

// Positions are the file's own bytes, also when it was converted from Windows-1252.
TEST(DataPacket, ErrorOffsetCountsFileBytes) {
    // The three 0xE7 bytes are not UTF-8. If the offset counted the converted text, where each of
    // these bytes takes two bytes, the reported number would be three higher.
    const std::string packet = "<DATAPACKET T=\"\xE7\xE7\xE7\"><METADATA></DATAPACKET>";
    try {
        ReadDataPacket(packet, "f.xml");
        FAIL() << "no error";
    } catch (const db::EDatabaseError& e) {
        EXPECT_THAT(e.Message(), HasSubstr("offset 32"));
    }
}

// The five markup characters get named entities, and control characters get three-digit decimal
// references. Each UTF-8 sequence becomes one reference to its code point, even when that needs
// more than three digits. A byte that does not start valid UTF-8 is read as Windows-1252, and DEL
// (0x7F) is left unescaped.
TEST(DataPacket, EscapingOfValues) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain", "plain"},
        {"&\"'<>", "&amp;&quot;&apos;&lt;&gt;"},
        {"\r\n\t\x01", "&#013;&#010;&#009;&#001;"},
        {"\xC3\xA3\xE2\x82\xAC\xF0\x9F\x98\x80", "&#227;&#8364;&#128512;"},
        {"bad \xE3 byte", "bad &#227; byte"},  // not UTF-8: read as Windows-1252
        {"\x7F", "\x7F"},
    };
    for (const auto& c : cases) {
        std::string out;
        db::AppendEscapedXml(out, c.in);
        EXPECT_EQ(out, c.out) << c.in;
    }
}

}  // namespace
