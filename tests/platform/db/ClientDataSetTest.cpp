/*
 * Exercises TClientDataSet, an in-memory table loaded from an XML data packet file or string:
 * opening, navigation, the Browse/Edit/Insert states, field types, calculated fields, events,
 * bookmarks, filters and writing back. The fixture gives each test a temporary directory, writes
 * inputs through Put backdated by an hour so any rewrite shows in the modification time, and
 * compares results as raw bytes. Across the tests a file is written on Close only after its data
 * changed, no temporary is left behind, and a file that failed to load is never overwritten. Every
 * operation on a closed dataset raises EDatabaseError with one fixed message.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/ClientDataSet.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Text.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextTable.h"

namespace {

namespace fs = std::filesystem;
using db::DataSetState;
using db::EDatabaseError;
using db::TClientDataSet;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string kCorpus = std::string(ZORV_CORPUS_DIR) + "/datapackets/";
const std::string kFixtures = std::string(ZORV_SOURCE_DIR) + "/tests/fixtures/datapackets/";
// Compared with EXPECT_EQ, so every operation on a closed dataset must raise exactly this text.
constexpr const char* kClosed = "Cannot perform this operation on a closed dataset";

// Builds a packet of ROW elements with three attributes each; an empty list gives a packet with no
// rows, which the empty-table cases use. Values are pasted in without escaping, so they must not
// contain quotes or '&'.
std::string TextTable(const std::vector<std::array<std::string, 3>>& rows) {
    std::string xml;
    for (const auto& row : rows) {
        xml += "<ROW NM_FORM=\"" + row[0] + "\" NM_COMPONENTE=\"" + row[1] + "\" TX_REFERENTE=\"" +
               row[2] + "\"/>";
    }
    return zorvtest::TextTablePacket(xml);
}

// Tests rely on the row order hk_lp, chk_auto_load, chk_auto_layout, on VL_CONFIG having WIDTH 10,
// and on ID_TIPO_DADO being 1, 0, 0 for filter counts. The string is also the exact expected
// output after a save, so its spacing is what the writer produces.
const std::string kConfig =
    "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
    "<FIELD attrname=\"TX_CONFIG\" fieldtype=\"string\" WIDTH=\"60\"/>"
    "<FIELD attrname=\"VL_CONFIG\" fieldtype=\"string\" WIDTH=\"10\"/>"
    "<FIELD attrname=\"ID_TIPO_DADO\" fieldtype=\"i4\"/></FIELDS><PARAMS/></METADATA><ROWDATA>"
    "<ROW TX_CONFIG=\"hk_lp\" VL_CONFIG=\"32833\" ID_TIPO_DADO=\"1\"/>"
    "<ROW TX_CONFIG=\"chk_auto_load\" VL_CONFIG=\"0\" ID_TIPO_DADO=\"0\"/>"
    "<ROW TX_CONFIG=\"chk_auto_layout\" VL_CONFIG=\"1\" ID_TIPO_DADO=\"0\"/>"
    "</ROWDATA></DATAPACKET>";

class ClientDataSetTest : public ::testing::Test {
protected:
    // Writes the file atomically, then sets its modification time one hour back, so a rewrite
    // during the test changes the time.
    std::string Put(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        rtl::WriteFileAtomic(path, bytes);
        // Backdated, so that a rewrite shows in the modification time.
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
        return path.string();
    }
    static std::string Bytes(const std::string& path) { return rtl::ReadFileBytes(path); }
    // Sorted, so results can be compared against a fixed list; used to show that no temporary
    // stays and that nothing is created.
    std::vector<std::string> DirEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Values of one field over the visible rows, First to Eof.
    static std::vector<std::string> Column(TClientDataSet& cds, const std::string& field) {
        std::vector<std::string> values;
        // Starts from First and ends at Eof, so calling it moves the cursor of the dataset passed
        // in.
        for (cds.First(); !cds.Eof(); cds.Next())
            values.push_back(cds.FieldByName(field).AsString());
        return values;
    }

    zorvtest::TempDir dir_;
};

// Opening, filtering and an edit that writes back the same value leave Modified false. Neither
// Close nor the destructor then rewrites the file, which the backdated time and the bytes confirm.
TEST_F(ClientDataSetTest, ReadingNeverRewritesTheFile) {
    const std::string file = Put("cds.xml", Bytes(kCorpus + "cdsdatapacket.xml"));
    const auto before = fs::last_write_time(file);
    {
        TClientDataSet cds;
        cds.FileName = file;
        cds.Open();
        EXPECT_EQ(cds.FieldCount(), 13);
        // Column visits each visible record once, so with no filter its size equals RecordCount.
        EXPECT_EQ(Column(cds, "COMPANY").size(), static_cast<std::size_t>(cds.RecordCount()));
        cds.SetFilter("CITY = 'Christiansted'");
        cds.SetFiltered(true);
        EXPECT_EQ(cds.RecordCount(), 2);
        cds.First();
        cds.Edit();  // an edit that changes nothing is no change
        cds.FieldByName("CITY").SetAsString("Christiansted");
        cds.Post();
        EXPECT_FALSE(cds.Modified());
        cds.Close();
        cds.Open();  // and the destructor closes once more
    }
    EXPECT_EQ(fs::last_write_time(file), before);
    EXPECT_EQ(Bytes(file), Bytes(kCorpus + "cdsdatapacket.xml"));
}

// Changes the second row, chk_auto_load, from "0" to "1". The expected bytes are kConfig with only
// that attribute replaced; 13 is the length of VL_CONFIG="0".
TEST_F(ClientDataSetTest, ClosingAfterAChangeWritesAtomically) {
    const std::string file = Put("cfg.xml", kConfig);
    TClientDataSet cds;
    cds.FileName = file;
    cds.Open();
    cds.Next();
    cds.Edit();
    cds.FieldByName("VL_CONFIG").SetAsString("1");
    cds.Post();
    EXPECT_TRUE(cds.Modified());
    cds.Close();
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"cfg.xml"});  // no temporary left
    std::string expected = kConfig;
    expected.replace(expected.find("VL_CONFIG=\"0\""), 13, "VL_CONFIG=\"1\"");
    EXPECT_EQ(Bytes(file), expected);
    cds.Close();  // closing a closed dataset does nothing
    EXPECT_EQ(Bytes(file), expected);
}

// A packet cut at 5000 bytes makes Open throw with the path and a position in the message. The
// dataset stays Inactive, so the following Close writes nothing.
TEST_F(ClientDataSetTest, AFileThatFailedToLoadIsNeverOverwritten) {
    const std::string good = Bytes(kCorpus + "cdsdatapacket.xml");
    const std::string damaged = good.substr(0, 5000);
    const std::string file = Put("damaged.xml", damaged);
    TClientDataSet cds;
    cds.FileName = file;
    try {
        cds.Open();
        FAIL() << "opened a damaged file";
    } catch (const EDatabaseError& e) {
        EXPECT_THAT(e.Message(), HasSubstr(file));
        EXPECT_THAT(e.Message(), HasSubstr("line 1, offset"));
    }
    EXPECT_FALSE(cds.Active());
    EXPECT_EQ(cds.State(), DataSetState::Inactive);
    cds.Close();
    EXPECT_EQ(Bytes(file), damaged);

    // An open dataset asked to load a damaged packet keeps what it had.
    cds.LoadFromString(kConfig, "config");
    EXPECT_THROW(cds.LoadFromString(damaged, "damaged"), EDatabaseError);
    EXPECT_TRUE(cds.Active());
    EXPECT_EQ(cds.RecordCount(), 3);
}

// A missing file raises rtl::EFileError, not EDatabaseError, and creates no file.
TEST_F(ClientDataSetTest, MissingFileIsAFileError) {
    TClientDataSet cds;
    cds.FileName = (dir_ / "none.xml").string();
    try {
        cds.Open();
        FAIL();
    } catch (const rtl::EFileError& e) {
        EXPECT_THAT(e.Message(), HasSubstr("none.xml"));
    }
    EXPECT_FALSE(cds.Active());
    EXPECT_TRUE(DirEntries().empty());
}

// MapDrive makes C: resolve under the temporary directory, so the Windows path reaches
// ZORV/VURIDAZa_Config_New.xml. UnmapAll runs after Close because the write on Close also goes
// through the mapping. Looking up "tx_config" shows that field names match regardless of case.
TEST_F(ClientDataSetTest, WindowsFileNamesGoThroughThePathMapping) {
    fs::create_directories(dir_ / "ZORV");
    rtl::WriteFileAtomic(dir_ / "ZORV" / "VURIDAZa_Config_New.xml", kConfig);
    rtl::Paths().MapDrive('C', dir_);
    TClientDataSet cds;
    cds.FileName = "C:\\ZORV\\VURIDAZa_Config_New.xml";
    cds.Open();
    EXPECT_EQ(cds.FieldByName("tx_config").AsString(), "hk_lp");
    cds.Delete();
    cds.Close();
    rtl::Paths().UnmapAll();
    EXPECT_THAT(Bytes((dir_ / "ZORV" / "VURIDAZa_Config_New.xml").string()),
                ::testing::Not(HasSubstr("hk_lp")));
}

TEST_F(ClientDataSetTest, OperationsOnAClosedDatasetRaise) {
    TClientDataSet cds;
    cds.LoadFromString(kConfig, "config");
    // The reference is taken while the dataset is open. After Close the field object still exists,
    // so FieldName works, but reading or writing its value raises, and FindField returns null.
    db::TField& held = cds.FieldByName("TX_CONFIG");
    cds.Close();
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"First", [&] { cds.First(); }},
        {"Next", [&] { cds.Next(); }},
        {"Prior", [&] { cds.Prior(); }},
        {"Last", [&] { cds.Last(); }},
        {"RecordCount", [&] { (void)cds.RecordCount(); }},
        {"RecNo", [&] { (void)cds.RecNo(); }},
        {"FieldByName", [&] { cds.FieldByName("TX_CONFIG"); }},
        {"Fields", [&] { cds.Fields(0); }},
        {"Append", [&] { cds.Append(); }},
        {"Insert", [&] { cds.Insert(); }},
        {"Edit", [&] { cds.Edit(); }},
        {"Post", [&] { cds.Post(); }},
        {"Cancel", [&] { cds.Cancel(); }},
        {"Delete", [&] { cds.Delete(); }},
        {"GetBookmark", [&] { (void)cds.GetBookmark(); }},
        {"GotoBookmark", [&] { cds.GotoBookmark(1); }},
        {"SaveToString", [&] { (void)cds.SaveToString(); }},
        {"held field read", [&] { (void)held.AsString(); }},
        {"held field write", [&] { held.SetAsString("x"); }},
    };
    // A call that returns normally adds a failure and the loop goes on, so one run reports every
    // operation that does not raise.
    for (const auto& [name, operation] : operations) {
        try {
            operation();
            ADD_FAILURE() << name << " did not raise";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), kClosed) << name;
        }
    }
    EXPECT_EQ(held.FieldName(), "TX_CONFIG");
    EXPECT_EQ(cds.FindField("TX_CONFIG"), nullptr);
    // Reopened, a field held from before is the same object again.
    cds.LoadFromString(kConfig, "config");
    EXPECT_EQ(&held, &cds.FieldByName("TX_CONFIG"));
    EXPECT_EQ(held.AsString(), "hk_lp");
}

// RecNo counts from 1. Prior on the first record keeps Bof and RecNo 1, and Next past the last
// record sets Eof but stays on record 3.
TEST_F(ClientDataSetTest, NavigationEofBofRecNo) {
    TClientDataSet cds;
    cds.LoadFromString(kConfig, "config");
    EXPECT_TRUE(cds.Bof());
    EXPECT_FALSE(cds.Eof());
    EXPECT_EQ(cds.RecNo(), 1);
    cds.Prior();
    EXPECT_TRUE(cds.Bof());
    EXPECT_EQ(cds.RecNo(), 1);
    cds.Next();
    EXPECT_FALSE(cds.Bof());
    EXPECT_EQ(cds.RecNo(), 2);
    cds.Next();
    EXPECT_EQ(cds.RecNo(), 3);
    EXPECT_FALSE(cds.Eof());
    cds.Next();  // past the last: Eof, still on the last record
    EXPECT_TRUE(cds.Eof());
    EXPECT_EQ(cds.RecNo(), 3);
    EXPECT_EQ(cds.FieldByName("TX_CONFIG").AsString(), "chk_auto_layout");
    cds.Prior();
    EXPECT_FALSE(cds.Eof());
    EXPECT_EQ(cds.RecNo(), 2);
    // Last sets Eof as well as moving, while stepping onto record 3 with Next did not.
    cds.Last();
    EXPECT_TRUE(cds.Eof());
    EXPECT_EQ(cds.RecNo(), 3);
    cds.First();
    EXPECT_TRUE(cds.Bof());
    EXPECT_EQ(Column(cds, "TX_CONFIG"),
              (std::vector<std::string>{"hk_lp", "chk_auto_load", "chk_auto_layout"}));

    // An empty table is at Bof and Eof at once with RecNo 0. Its fields read as null, and AsString
    // gives "".
    cds.LoadFromString(TextTable({}), "empty");
    EXPECT_TRUE(cds.Eof());
    EXPECT_TRUE(cds.Bof());
    EXPECT_TRUE(cds.IsEmpty());
    EXPECT_EQ(cds.RecordCount(), 0);
    EXPECT_EQ(cds.RecNo(), 0);
    EXPECT_TRUE(cds.FieldByName("NM_FORM").IsNull());
    EXPECT_EQ(cds.FieldByName("NM_FORM").AsString(), "");
}

// Insert places the new record before the current one. Inserting while on record 2 and posting
// leaves the new record at RecNo 2 and moves chk_auto_load to 3.
TEST_F(ClientDataSetTest, AppendInsertEditPostCancelDelete) {
    TClientDataSet cds;
    cds.LoadFromString(kConfig, "config");
    cds.Next();  // on chk_auto_load
    cds.Insert();
    EXPECT_EQ(cds.State(), DataSetState::Insert);
    EXPECT_TRUE(cds.FieldByName("TX_CONFIG").IsNull());
    cds.FieldByName("TX_CONFIG").SetAsString("inserted");
    cds.FieldByName("ID_TIPO_DADO").SetAsInteger(2);
    cds.Post();
    EXPECT_EQ(cds.State(), DataSetState::Browse);
    EXPECT_EQ(cds.RecNo(), 2);
    EXPECT_EQ(cds.FieldByName("TX_CONFIG").AsString(), "inserted");

    cds.Append();
    cds.FieldByName("TX_CONFIG").SetAsString("appended");
    // The count stays at 4, the three loaded rows plus "inserted", and the cursor returns to the
    // record it was on.
    cds.Cancel();  // drops the new record
    EXPECT_EQ(cds.RecordCount(), 4);
    EXPECT_EQ(cds.FieldByName("TX_CONFIG").AsString(), "inserted");

    cds.Append();
    cds.FieldByName("TX_CONFIG").SetAsString("appended");
    cds.Next();  // moving posts
    EXPECT_EQ(cds.State(), DataSetState::Browse);
    EXPECT_EQ(Column(cds, "TX_CONFIG"),
              (std::vector<std::string>{"hk_lp", "inserted", "chk_auto_load", "chk_auto_layout",
                                        "appended"}));

    // Cancel of an Edit restores the value the record had before Edit, here 32833.
    cds.First();
    cds.Edit();
    cds.FieldByName("VL_CONFIG").SetAsString("16460");
    EXPECT_EQ(cds.FieldByName("VL_CONFIG").AsString(), "16460");
    cds.Cancel();
    EXPECT_EQ(cds.FieldByName("VL_CONFIG").AsString(), "32833");

    // Trace: Next goes to "inserted", and Delete leaves chk_auto_load as record 2. Last goes to
    // "appended", and Delete leaves chk_auto_layout current, with 3 records.
    cds.Next();
    cds.Delete();  // moves to the next record
    EXPECT_EQ(cds.FieldByName("TX_CONFIG").AsString(), "chk_auto_load");
    EXPECT_EQ(cds.RecNo(), 2);
    cds.Last();
    cds.Delete();  // the last: moves to the previous
    EXPECT_EQ(cds.FieldByName("TX_CONFIG").AsString(), "chk_auto_layout");
    EXPECT_FALSE(cds.Eof());
    EXPECT_EQ(cds.RecordCount(), 3);

    // Insert into an empty table, and Edit of an empty table inserts.
    cds.LoadFromString(TextTable({}), "empty");
    // Edit on an empty table enters Insert instead of Edit. After Post the state is Browse, so a
    // second Post and a field write both throw.
    cds.Edit();
    EXPECT_EQ(cds.State(), DataSetState::Insert);
    cds.FieldByName("NM_FORM").SetAsString("F");
    cds.Post();
    EXPECT_EQ(cds.RecordCount(), 1);
    EXPECT_THROW(cds.Post(), EDatabaseError);  // not editing
    EXPECT_THROW(cds.FieldByName("NM_FORM").SetAsString("x"), EDatabaseError);
}

// WIDTH 10 counts characters, not bytes. The value is three multi-byte sequences plus
// "4567890ABC"; Post keeps ten characters, dropping "ABC". The saved packet writes each non-ASCII
// character as a numeric character reference.
TEST_F(ClientDataSetTest, StringWidthIsEnforcedInCharacters) {
    TClientDataSet cds;
    cds.LoadFromString(kConfig, "config");
    cds.Edit();
    cds.FieldByName("VL_CONFIG")
        .SetAsString(
            "\xC3\xA7\xC3\xA7\xC3\xA7"
            "4567890ABC");
    cds.Post();
    EXPECT_EQ(cds.FieldByName("VL_CONFIG").AsString(),
              "\xC3\xA7\xC3\xA7\xC3\xA7"
              "4567890");
    EXPECT_THAT(cds.SaveToString(), HasSubstr("VL_CONFIG=\"&#231;&#231;&#231;4567890\""));
    // Values longer than the width that come from a file are kept as they are.
    cds.LoadFromString(TextTable({{"F", "K", std::string(500, 'x')}}), "long");
    EXPECT_EQ(cds.FieldByName("TX_REFERENTE").AsString().size(), 500u);
}

// BIG reads back as the largest 64-bit value without loss. Value returns a Variant typed by the
// field, STAMP keeps its stored text, AsInteger on non-numeric text throws EConvertError, and an
// unknown name throws with the name in the message.
TEST_F(ClientDataSetTest, IntegerAndOtherFieldTypes) {
    TClientDataSet cds;
    cds.LoadFromString(rtl::ReadFileBytes(kFixtures + "all_types.xml"), "all_types");
    EXPECT_EQ(cds.FieldByName("ID").AsInteger(), 1);
    EXPECT_EQ(cds.FieldByName("BIG").AsInteger(), 9223372036854775807LL);
    EXPECT_EQ(cds.FieldByName("ID").Value(), rtl::Variant(1));
    EXPECT_EQ(cds.FieldByName("ACTIVE").Value(), rtl::Variant(true));
    EXPECT_TRUE(cds.FieldByName("ACTIVE").AsBoolean());
    EXPECT_EQ(cds.FieldByName("RATIO").AsString(), "0.125");
    EXPECT_EQ(cds.FieldByName("STAMP").Value(), rtl::Variant("19880503T12:00:00000"));
    EXPECT_THROW(cds.FieldByName("NAME").AsInteger(), rtl::EConvertError);
    EXPECT_THAT([&] { cds.FieldByName("NOPE"); },
                ::testing::ThrowsMessage<EDatabaseError>(HasSubstr("Field 'NOPE' not found")));
    cds.Edit();
    cds.FieldByName("NAME").SetAsString("Changed");
    cds.FieldByName("SMALL").SetValue(rtl::Variant(7));
    cds.FieldByName("ACTIVE").SetAsBoolean(false);
    cds.FieldByName("RATIO").Clear();
    cds.Post();
    // Clear makes the field null, and a null value is left out of the saved row, so the RATIO
    // attribute disappears together with its leading space.
    EXPECT_TRUE(cds.FieldByName("RATIO").Value().IsNull());
    // Everything not touched is written back as read.
    std::string expected = rtl::ReadFileBytes(kFixtures + "all_types.xml");
    // Replaces only the first occurrence of each string in the fixture bytes.
    auto replace = [&](const std::string& from, const std::string& to) {
        expected.replace(expected.find(from), from.size(), to);
    };
    replace("NAME=\"First\"", "NAME=\"Changed\"");
    replace("SMALL=\"-32768\"", "SMALL=\"7\"");
    replace(" RATIO=\"0.125\"", "");
    replace("ACTIVE=\"TRUE\"", "ACTIVE=\"FALSE\"");
    EXPECT_EQ(cds.SaveToString(), expected);
    // A required field must have a value.
    cds.Append();
    EXPECT_THAT([&] { cds.Post(); }, ::testing::ThrowsMessage<EDatabaseError>(
                                         HasSubstr("Field 'NAME' must have a value")));
    cds.Cancel();
}

// ReadOnly is set before loading. Edit, Append, Insert and Delete each throw and leave the dataset
// in Browse with its three records.
TEST_F(ClientDataSetTest, ReadOnlyRefusesChanges) {
    TClientDataSet cds;
    cds.ReadOnly = true;
    cds.LoadFromString(kConfig, "config");
    for (const auto& operation :
         std::vector<std::function<void()>>{[&] { cds.Edit(); }, [&] { cds.Append(); },
                                            [&] { cds.Insert(); }, [&] { cds.Delete(); }}) {
        EXPECT_THROW(operation(), EDatabaseError);
    }
    EXPECT_EQ(cds.State(), DataSetState::Browse);
    EXPECT_EQ(cds.RecordCount(), 3);
}

// The text table's holder: DS_COMP = NM_FORM + "." + NM_COMPONENTE.
class CalculatedFieldTest : public ClientDataSetTest {
protected:
    // The calculated FieldDef is added before any Open, so it follows the three stored fields at
    // index 3. The handler counts its calls and rebuilds DS_COMP from the current record.
    void SetUp() override {
        ClientDataSetTest::SetUp();
        db::FieldDef comp;
        comp.name = "DS_COMP";
        comp.width = 300;
        comp.kind = db::FieldKind::Calculated;
        cds_.FieldDefs().push_back(comp);
        // Writing DS_COMP succeeds inside this handler, but writing it from the test throws, as
        // checked below.
        cds_.OnCalcFields = [this](TClientDataSet& d) {
            ++calc_calls_;
            d.FieldByName("DS_COMP").SetAsString(d.FieldByName("NM_FORM").AsString() + "." +
                                                 d.FieldByName("NM_COMPONENTE").AsString());
        };
    }
    TClientDataSet cds_;
    int calc_calls_ = 0;
};

// DS_COMP is recomputed during an edit as soon as NM_COMPONENTE changes, before Post. A filter can
// test it, it is never written to a string or file, and its definition stays so the next Open
// computes it again.
TEST_F(CalculatedFieldTest, ComputedOnEveryRecordAndNeverStored) {
    const std::string packet = TextTable({{"F_A", "Caption", "a"}, {"F_B", "btn.Hint", "b"}});
    const std::string file = Put("msg.xml", packet);
    cds_.FileName = file;
    cds_.Open();
    EXPECT_EQ(cds_.FieldCount(), 4);
    EXPECT_EQ(cds_.Fields(3).FieldName(), "DS_COMP");
    EXPECT_EQ(Column(cds_, "DS_COMP"), (std::vector<std::string>{"F_A.Caption", "F_B.btn.Hint"}));
    cds_.First();
    cds_.Edit();
    cds_.FieldByName("NM_COMPONENTE").SetAsString("Hint");
    EXPECT_EQ(cds_.FieldByName("DS_COMP").AsString(), "F_A.Hint");
    EXPECT_THROW(cds_.FieldByName("DS_COMP").SetAsString("x"), EDatabaseError);
    cds_.Post();
    EXPECT_EQ(cds_.State(), DataSetState::Browse);
    cds_.SetFilter("DS_COMP = 'F_B.btn.Hint'");
    cds_.SetFiltered(true);
    EXPECT_EQ(cds_.RecordCount(), 1);
    EXPECT_EQ(cds_.FieldByName("TX_REFERENTE").AsString(), "b");
    cds_.SetFiltered(false);
    EXPECT_EQ(cds_.SaveToString().find("DS_COMP"), std::string::npos);
    cds_.Close();
    EXPECT_EQ(Bytes(file).find("DS_COMP"), std::string::npos);
    EXPECT_EQ(cds_.FieldDefs().back().name, "DS_COMP");  // the definition stays for next time
    cds_.Open();
    EXPECT_EQ(cds_.FieldByName("DS_COMP").AsString(), "F_A.Hint");
    EXPECT_GT(calc_calls_, 0);
}

// The package's record search: case-insensitive, with controls disabled and a
// bookmark of the first record to return to.
bool Locate(TClientDataSet& cds, const std::string& field, const std::string& value) {
    bool found = false;
    cds.DisableControls();
    cds.First();
    const db::TBookmark first = cds.GetBookmark();
    while (!found && !cds.Eof()) {
        found = rtl::AnsiSameText(cds.FieldByName(field).Text(), value);
        if (!found)
            cds.Next();
    }
    cds.EnableControls();
    if (!found && first != 0)
        cds.GotoBookmark(first);
    return found;
}

// The expected log fixes the order of events. Loading fires the Browse state change and scroll 1,
// each Next that moves fires a scroll, and Next on the last record fires nothing.
TEST_F(ClientDataSetTest, EventsAndObservers) {
    TClientDataSet cds;
    std::vector<std::string> log;
    auto state_name = [](DataSetState s) {
        // Indexed by the enum's integer value, so this array must follow the declaration order of
        // DataSetState.
        const char* names[] = {"Inactive", "Browse", "Edit", "Insert", "CalcFields"};
        return std::string(names[static_cast<int>(s)]);
    };
    cds.OnStateChange = [&](TClientDataSet& d) { log.push_back("state:" + state_name(d.State())); };
    cds.AfterScroll = [&](TClientDataSet& d) {
        log.push_back("scroll:" + std::to_string(d.RecNo()));
    };
    cds.AfterInsert = [&](TClientDataSet&) { log.push_back("insert"); };
    int notified = 0;
    const int observer = cds.AddDataObserver([&] { ++notified; });

    cds.LoadFromString(kConfig, "config");
    cds.Next();
    cds.Next();
    cds.Next();  // already on the last: no scroll
    cds.Append();
    cds.Post();
    cds.Edit();
    cds.Cancel();
    cds.Close();
    EXPECT_THAT(log, ElementsAre("state:Browse", "scroll:1", "scroll:2", "scroll:3", "state:Insert",
                                 "insert", "scroll:3", "state:Browse", "state:Edit", "state:Browse",
                                 "state:Inactive"));
    EXPECT_GT(notified, 0);

    // Observers hear nothing while controls are disabled (nested), then one change.
    cds.LoadFromString(kConfig, "config");
    notified = 0;
    log.clear();
    // Disabling nests: two calls here plus the pair inside Locate. Observers stay silent until the
    // count returns to zero, then hear one change for all the moves.
    cds.DisableControls();
    cds.DisableControls();
    EXPECT_TRUE(Locate(cds, "TX_CONFIG", "CHK_AUTO_LAYOUT"));
    EXPECT_TRUE(cds.ControlsDisabled());
    EXPECT_EQ(notified, 0);
    cds.EnableControls();
    EXPECT_EQ(notified, 0);
    cds.EnableControls();
    EXPECT_FALSE(cds.ControlsDisabled());
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(cds.RecNo(), 3);
    EXPECT_FALSE(log.empty());  // scroll events still fire with controls disabled
    // On a miss Locate returns through its bookmark to record 1.
    EXPECT_FALSE(Locate(cds, "TX_CONFIG", "nothing"));
    EXPECT_EQ(cds.RecNo(), 1);
    cds.RemoveDataObserver(observer);
    notified = 0;
    cds.Next();
    EXPECT_EQ(notified, 0);
}

// A bookmark identifies a record, not a position. After an insert before the first row, `last`
// still reaches chk_auto_layout, now at RecNo 4. Deleting the bookmarked record makes its bookmark
// invalid.
TEST_F(ClientDataSetTest, BookmarksSurviveOtherRowsChanging) {
    TClientDataSet cds;
    cds.LoadFromString(kConfig, "config");
    cds.Last();
    const db::TBookmark last = cds.GetBookmark();
    cds.First();
    const db::TBookmark first = cds.GetBookmark();
    cds.Insert();
    cds.FieldByName("TX_CONFIG").SetAsString("new");
    cds.Post();
    cds.GotoBookmark(last);
    EXPECT_EQ(cds.FieldByName("TX_CONFIG").AsString(), "chk_auto_layout");
    EXPECT_EQ(cds.RecNo(), 4);
    EXPECT_TRUE(cds.BookmarkValid(first));
    cds.GotoBookmark(first);
    cds.Delete();
    EXPECT_FALSE(cds.BookmarkValid(first));
    EXPECT_THROW(cds.GotoBookmark(first), EDatabaseError);
    EXPECT_THROW(cds.GotoBookmark(0), EDatabaseError);
    cds.GotoBookmark(last);
    EXPECT_EQ(cds.RecNo(), 3);
}

// A filter set while Filtered is off has no effect until SetFiltered(true). Changing the filter
// while it is on applies at once.
TEST_F(ClientDataSetTest, Filters) {
    TClientDataSet cds;
    cds.LoadFromString(kConfig, "config");
    cds.SetFilter("TX_CONFIG LIKE 'chk%' AND ID_TIPO_DADO = 0");
    EXPECT_EQ(cds.RecordCount(), 3);  // not filtered yet
    cds.SetFiltered(true);
    EXPECT_EQ(cds.RecordCount(), 2);
    EXPECT_EQ(Column(cds, "TX_CONFIG"),
              (std::vector<std::string>{"chk_auto_load", "chk_auto_layout"}));
    cds.SetFilter("0 = 1");
    EXPECT_EQ(cds.RecordCount(), 0);
    EXPECT_TRUE(cds.Eof());
    // A record posted outside the filter leaves the view.
    cds.SetFilter("VL_CONFIG = '0'");
    // Only chk_auto_load has VL_CONFIG '0', so it is the record edited here, and after Post it no
    // longer matches.
    cds.Edit();
    cds.FieldByName("VL_CONFIG").SetAsString("1");
    cds.Post();
    EXPECT_EQ(cds.RecordCount(), 0);
    // A bad expression names itself and changes nothing.
    EXPECT_THAT([&] { cds.SetFilter("TX_CONFIG = "); },
                ::testing::ThrowsMessage<EDatabaseError>(HasSubstr("\"TX_CONFIG = \"")));
    EXPECT_EQ(cds.Filter(), "VL_CONFIG = '0'");
    cds.SetFiltered(false);
    EXPECT_EQ(cds.RecordCount(), 3);
    // SetFilter checks syntax at once but checks field names only when the filter is switched on,
    // and a failure there leaves Filtered false.
    cds.SetFilter("NOPE = 1");  // not checked while the filter is off
    EXPECT_THAT([&] { cds.SetFiltered(true); },
                ::testing::ThrowsMessage<EDatabaseError>(HasSubstr("Field 'NOPE' not found")));
    EXPECT_FALSE(cds.Filtered());
    // A filter set while closed applies on opening.
    cds.Close();
    cds.SetFilter("ID_TIPO_DADO = 1");
    cds.SetFiltered(true);
    cds.LoadFromString(kConfig, "config");
    EXPECT_EQ(cds.RecordCount(), 1);
    // An empty filter lets every record through even while Filtered is on.
    cds.SetFilter("");
    EXPECT_EQ(cds.RecordCount(), 3);
}

// The dataset is built from FieldDefs alone. A def with no xml_type is written as fieldtype
// "string" with its WIDTH, an i4 gets no WIDTH, and '&' is escaped as &amp;. Close writes the new
// file, and Open reads it back.
TEST_F(ClientDataSetTest, CreateDataSetAndCloseWritesANewFile) {
    const std::string file = (dir_ / "new.xml").string();
    TClientDataSet cds;
    db::FieldDef key;
    key.name = "TX_CONFIG";
    key.width = 60;
    db::FieldDef type;
    type.name = "ID_TIPO_DADO";
    type.xml_type = "i4";
    cds.FieldDefs() = {key, type};
    cds.FileName = file;
    cds.CreateDataSet();
    cds.Append();
    cds.FieldByName("TX_CONFIG").SetAsString("a&b");
    cds.FieldByName("ID_TIPO_DADO").SetAsInteger(2);
    cds.Post();
    cds.Close();
    EXPECT_EQ(Bytes(file),
              "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>"
              "<FIELDS><FIELD attrname=\"TX_CONFIG\" fieldtype=\"string\" WIDTH=\"60\"/>"
              "<FIELD attrname=\"ID_TIPO_DADO\" fieldtype=\"i4\"/></FIELDS><PARAMS/></METADATA>"
              "<ROWDATA><ROW TX_CONFIG=\"a&amp;b\" ID_TIPO_DADO=\"2\"/></ROWDATA></DATAPACKET>");
    cds.Open();
    EXPECT_EQ(cds.FieldByName("ID_TIPO_DADO").AsInteger(), 2);
}

// Open applies the file's change log to the rows. Close with no change keeps the file byte for
// byte, log included. After a Delete, Close writes the merged rows without CHANGE_LOG, and PARAMS
// keeps its LCID attribute.
TEST_F(ClientDataSetTest, ChangeLogIsAppliedOnOpen) {
    const std::string file = Put("log.xml", Bytes(kFixtures + "change_log.xml"));
    TClientDataSet cds;
    cds.FileName = file;
    cds.Open();
    EXPECT_EQ(Column(cds, "TX_CONFIG"),
              (std::vector<std::string>{"hk_lp", "chk_auto_load", "chk_new", "chk_twice"}));
    cds.Close();  // nothing changed: the file keeps its change log
    EXPECT_EQ(Bytes(file), Bytes(kFixtures + "change_log.xml"));
    cds.Open();
    cds.Delete();
    cds.Close();
    EXPECT_THAT(Bytes(file), ::testing::Not(HasSubstr("CHANGE_LOG")));
    EXPECT_THAT(Bytes(file), HasSubstr("<PARAMS LCID=\"1046\"/>"));
}

}  // namespace

namespace {

// The nested ITEMS value cannot be replaced by text. A field name containing a space cannot be an
// attribute, so Close throws and keeps the data; once the row is deleted, only the FIELD
// definition needs writing and the file appears.
TEST_F(ClientDataSetTest, ValuesThatCannotBeStoredAreRefusedNotCorrupted) {
    // A nested table is kept as read and cannot be overwritten through its field.
    TClientDataSet nested;
    nested.LoadFromString(rtl::ReadFileBytes(kFixtures + "all_types.xml"), "all_types");
    nested.Edit();
    EXPECT_THROW(nested.FieldByName("ITEMS").SetAsString("<broken"), EDatabaseError);
    nested.Cancel();

    // A field whose name cannot be an XML attribute cannot hold values in a
    // packet: closing reports it, keeps the data and writes nothing.
    const std::string file = (dir_ / "names.xml").string();
    TClientDataSet cds;
    db::FieldDef field;
    field.name = "Order No";
    field.width = 10;
    cds.FieldDefs() = {field};
    cds.FileName = file;
    cds.CreateDataSet();
    cds.Append();
    cds.FieldByName("Order No").SetAsString("1");
    cds.Post();
    EXPECT_THAT([&] { cds.Close(); },
                ::testing::ThrowsMessage<EDatabaseError>(HasSubstr("Field 'Order No'")));
    EXPECT_TRUE(cds.Active());
    EXPECT_EQ(cds.RecordCount(), 1);
    EXPECT_FALSE(fs::exists(file));
    cds.Delete();
    cds.Close();  // without values the packet can be written
    EXPECT_THAT(Bytes(file), HasSubstr("<FIELD attrname=\"Order No\" fieldtype=\"string\""));
}

}  // namespace
