/*
 * Tests the services unit's helpers against a temporary installation: a registry file, the package
 * directory C:\ZORV mapped under the temporary root and holding the configuration data packet, and
 * a capture of shown messages. Before each test the fixture points the registry at its file, sets
 * the package directory variable and rewrites the configuration file from `kConfig`. After each
 * test it calls `FinalizeFuncUnit` and clears the registry file setting. The tests cover finding
 * the package directory from registered packages, typed registry reads, opening and searching data
 * sets, the typed configuration store and the string helpers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/rtl/Errors.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Registry.h"
#include "services/U_ZORV_Func.h"
#include "tests/support/PackageDir.h"

namespace fs = std::filesystem;
using namespace U_ZORV_Func;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// The registry key whose value names are the known packages; `Register` writes under it.
constexpr const char* kKnown = R"(\Software\Borland\Delphi\6.0\Known Packages)";

// The VL_CONFIG width of 10 bounds stored values. The tests show ID_TIPO_DADO 1 read as integer, 0
// as boolean and 2 as string. "broken" is a boolean that cannot convert, and "odd_type" has a type
// that reads as unassigned.
const std::string kConfig =
    R"(<?xml version="1.0" standalone="yes"?>  <DATAPACKET Version="2.0"><METADATA><FIELDS>)"
    R"(<FIELD attrname="TX_CONFIG" fieldtype="string" WIDTH="60"/>)"
    R"(<FIELD attrname="VL_CONFIG" fieldtype="string" WIDTH="10"/>)"
    R"(<FIELD attrname="ID_TIPO_DADO" fieldtype="i4"/></FIELDS><PARAMS/></METADATA><ROWDATA>)"
    R"(<ROW TX_CONFIG="hk_lp" VL_CONFIG="49241" ID_TIPO_DADO="1"/>)"
    R"(<ROW TX_CONFIG="chk_auto_load" VL_CONFIG="1" ID_TIPO_DADO="0"/>)"
    R"(<ROW TX_CONFIG="chk_before_compile" VL_CONFIG="0" ID_TIPO_DADO="0"/>)"
    R"(<ROW TX_CONFIG="nome" VL_CONFIG="Ação" ID_TIPO_DADO="2"/>)"
    R"(<ROW TX_CONFIG="broken" VL_CONFIG="abc" ID_TIPO_DADO="0"/>)"
    R"(<ROW TX_CONFIG="odd_type" VL_CONFIG="5" ID_TIPO_DADO="7"/>)"
    R"(</ROWDATA></DATAPACKET>)";

// An installation-like root: drive C mapped, a registry file, the package
// directory C:\ZORV holding the configuration file, messages captured.
class FuncTest : public ::testing::Test {
protected:
    void SetUp() override {
        rtl::SetRegistryFile(dir_ / "registry.reg");
        v_Diretorio_Package = R"(C:\ZORV)";
        WriteConfig(kConfig);
    }
    // Clearing the registry file setting keeps later tests off this temporary directory.
    void TearDown() override {
        zorvtest::FinalizeFuncUnit();
        rtl::SetRegistryFile({});
    }
    fs::path ConfigPath() const { return dir_ / "drive_c/ZORV/VURIDAZa_Config_New.xml"; }
    void WriteConfig(const std::string& packet) {
        std::ofstream(ConfigPath(), std::ios::binary) << packet;
    }
    // Each name becomes a value with the data "x" under the known-packages key, which is created
    // if missing.
    void Register(const std::vector<std::string>& names) {
        rtl::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKnown, true));
        for (const auto& n : names)
            reg.WriteString(n, "x");
    }
    // A fresh data set opens the file by its Windows path, apart from the store, to count the
    // records actually saved.
    int CountRecords() {
        db::TClientDataSet cds;
        cds.FileName = R"(C:\ZORV\VURIDAZa_Config_New.xml)";
        cds.Open();
        return cds.RecordCount();
    }

    // `dir_` is declared first because `package_` is built on it; so it is constructed before and
    // destroyed after the others.
    zorvtest::TempDir dir_;
    zorvtest::PackageDir package_{dir_, false};
    std::vector<std::string> messages_;
    zorvtest::MessageCapture capture_{messages_, zorvtest::MessageCapture::kTitleAndText};
};

db::FieldDef NameField() {
    db::FieldDef def;
    def.name = "NAME";
    def.width = 20;
    return def;
}

// --- package directory --------------------------------------------------------------

TEST_F(FuncTest, PackageDirectoryIsTheLastRegisteredPathEndingWithTheName) {
    // The result is the last registered name that ends with the given name, ignoring case, even as
    // part of a longer file name. No match gives an empty string.
    const struct {
        std::vector<std::string> registered;
        const char* found;
    } cases[] = {
        {{R"(C:\A\VURIDAZa_1.bpl)", R"(D:\B\vuridaza_1.BPL)"}, R"(D:\B\vuridaza_1.BPL)"},
        {{R"(C:\A\VURIDAZa_1.bpl)", R"(C:\other.bpl)"}, R"(C:\A\VURIDAZa_1.bpl)"},
        {{R"(C:\X\myVURIDAZa_1.bpl)"}, R"(C:\X\myVURIDAZa_1.bpl)"},  // a plain suffix match
        {{"a.bpl", R"($(DELPHI)\Bin\dclusr60.bpl)"}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        // Removing the file gives each case a registry holding only its own names.
        fs::remove(dir_ / "registry.reg");
        Register(c.registered);
        EXPECT_EQ(FN_Diretorio_Package("VURIDAZa_1.bpl"), c.found);
    }
}

TEST_F(FuncTest, ListingAKeyCreatesIt) {
    // Listing a key that does not exist returns no names and writes the key into the registry
    // file.
    EXPECT_TRUE(FN_Chaves_Registry(rtl::HKEY_CURRENT_USER, R"(\Software\Zorv\New)").empty());
    EXPECT_THAT(rtl::ReadFileBytes(dir_ / "registry.reg"),
                HasSubstr("[HKEY_CURRENT_USER\\Software\\Zorv\\New]"));
}

TEST_F(FuncTest, ReadsRegistryValuesByVariantType) {
    {
        rtl::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(R"(\Software\Zorv)", true));
        reg.WriteInteger("n", 42);
        reg.WriteString("yes", "true");
        reg.WriteString("no", "yes");
        reg.WriteCurrency("price", 12.5);
        reg.WriteDate("day", 45000.5);
    }
    const std::string key = R"(\Software\Zorv)";
    // A boolean reads true only from the text "true", so "yes" gives false. Currency and date
    // values come back as text. A type with no mapping gives an unassigned value, and reading an
    // integer as a string throws.
    EXPECT_EQ(FN_Ler_Registry(rtl::HKEY_CURRENT_USER, key, "n", rtl::varInteger), rtl::Variant(42));
    EXPECT_EQ(FN_Ler_Registry(rtl::HKEY_CURRENT_USER, key, "yes", rtl::varBoolean),
              rtl::Variant(true));
    EXPECT_EQ(FN_Ler_Registry(rtl::HKEY_CURRENT_USER, key, "no", rtl::varBoolean),
              rtl::Variant(false));
    EXPECT_EQ(FN_Ler_Registry(rtl::HKEY_CURRENT_USER, key, "no", rtl::varString),
              rtl::Variant("yes"));
    EXPECT_EQ(FN_Ler_Registry(rtl::HKEY_CURRENT_USER, key, "price", rtl::varCurrency),
              rtl::Variant("12.5"));
    EXPECT_EQ(FN_Ler_Registry(rtl::HKEY_CURRENT_USER, key, "day", rtl::varDate),
              rtl::Variant("45000.5"));
    EXPECT_TRUE(FN_Ler_Registry(rtl::HKEY_CURRENT_USER, key, "n", 5).IsUnassigned());
    EXPECT_THROW(FN_Ler_Registry(rtl::HKEY_CURRENT_USER, key, "n", rtl::varString), rtl::Exception);
}

// --- data files ------------------------------------------------------------------------

TEST_F(FuncTest, OpeningAMissingFileChangesNothingAndSaysNothing) {
    db::TClientDataSet cds;
    // A missing file leaves the data set closed and shows no message.
    PR_Abre_DataSet(cds, "VURIDAZa_LP.xml");
    EXPECT_FALSE(cds.Active());
    // With no package directory the name is looked up at the root, as "\file".
    v_Diretorio_Package.clear();  // not registered: "\file" is looked up
    PR_Abre_DataSet(cds, "VURIDAZa_Config_New.xml");
    EXPECT_FALSE(cds.Active());
    EXPECT_TRUE(messages_.empty());
}

// A damaged file leaves the data set closed and shows one message per attempt. The captured
// message starts with "|", the empty title, and lists directory and file on CR LF lines. The file
// keeps its bytes.
TEST_F(FuncTest, ADamagedFileIsReportedAndLeftAsItIs) {
    const std::string damaged = "<?xml version=\"1.0\"?><DATAPACKET><METADATA>";
    std::ofstream(dir_ / "drive_c/ZORV/VURIDAZa_LP.xml", std::ios::binary) << damaged;
    {
        db::TClientDataSet cds;
        PR_Abre_DataSet(cds, "VURIDAZa_LP.xml");
        EXPECT_FALSE(cds.Active());
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_THAT(messages_[0], StartsWith("|"));  // empty title
        EXPECT_THAT(messages_[0], HasSubstr("\r\nDirectory: C:\\ZORV\r\nFile: VURIDAZa_LP.xml"));
        PR_Abre_DataSet(cds, "VURIDAZa_LP.xml");  // again: reported again, still untouched
        cds.Close();
    }
    EXPECT_EQ(messages_.size(), 2u);
    EXPECT_EQ(rtl::ReadFileBytes(dir_ / "drive_c/ZORV/VURIDAZa_LP.xml"), damaged);
}

TEST_F(FuncTest, ReopeningWritesTheOpenDataBackFirst) {
    db::TClientDataSet cds;
    PR_Abre_DataSet(cds, "VURIDAZa_Config_New.xml");
    ASSERT_TRUE(cds.Active());
    ASSERT_TRUE(FN_Locate(cds, "TX_CONFIG", "hk_lp", true));
    cds.Edit();
    cds.FieldByName("VL_CONFIG").SetAsString("1");
    cds.Post();
    // Opening again while the data set is open saves the edited record to the file first, so the
    // reloaded data has "1".
    PR_Abre_DataSet(cds, "VURIDAZa_Config_New.xml");
    ASSERT_TRUE(FN_Locate(cds, "TX_CONFIG", "hk_lp", true));
    EXPECT_EQ(cds.FieldByName("VL_CONFIG").AsString(), "1");
    cds.Close();
}

// An exact search compares whole values ignoring case, non-ASCII letters included; a partial
// search finds any substring. Each search starts from the first record, whatever the cursor: after
// `Last` a hit moves to the first match and a miss leaves record 1. An empty partial value matches
// record 1, and an empty exact value matches none. Controls are enabled again after every search,
// even one that throws.
TEST_F(FuncTest, LocateMatchesWholeOrPartTextIgnoringCase) {
    db::TClientDataSet cds;
    cds.FieldDefs().push_back(NameField());
    cds.CreateDataSet();
    for (const char* name : {"Alpha", "beta", "ALPHABET", "ação"}) {
        cds.Append();
        cds.FieldByName("NAME").SetAsString(name);
        cds.Post();
    }
    const struct {
        const char* value;
        bool exact;
        bool found;
        int recno;
    } cases[] = {
        {"alpha", true, true, 1}, {"ALPHAB", true, false, 1}, {"alphabet", true, true, 3},
        {"ETA", false, true, 2},  {"phab", false, true, 3},   {"", false, true, 1},
        {"AÇÃO", true, true, 4},  {"gamma", false, false, 1}, {"", true, false, 1},
    };
    for (const auto& c : cases) {
        cds.Last();
        EXPECT_EQ(FN_Locate(cds, "NAME", c.value, c.exact), c.found) << c.value << " " << c.exact;
        EXPECT_EQ(cds.RecNo(), c.recno) << c.value << " " << c.exact;
        EXPECT_FALSE(cds.ControlsDisabled());
    }
    EXPECT_THROW(FN_Locate(cds, "NOPE", "x", true), db::EDatabaseError);
    EXPECT_FALSE(cds.ControlsDisabled());  // resumed even when the search fails

    // An empty data set has no match even for an empty value, and a closed one throws.
    db::TClientDataSet empty;
    empty.FieldDefs().push_back(NameField());
    empty.CreateDataSet();
    EXPECT_FALSE(FN_Locate(empty, "NAME", "", false));
    db::TClientDataSet closed;
    EXPECT_THROW(FN_Locate(closed, "NAME", "x", true), db::EDatabaseError);
}

// --- configuration store -------------------------------------------------------------

TEST_F(FuncTest, ConfigurationValuesAreTypedByTheirRecord) {
    // Type 1 values come back as int64, and keys match in any case. A boolean stored as "0" is
    // true and as "1" false. An unknown type or a missing key is unassigned, and a missing key
    // converts to 0 and false. A boolean that cannot convert throws `EConvertError`. After a
    // lookup the store's current record is the one found, with its stored spelling.
    EXPECT_EQ(FN_Valor_Config("hk_lp"), rtl::Variant(std::int64_t{49241}));
    EXPECT_EQ(FN_Valor_Config("HK_LP"), rtl::Variant(std::int64_t{49241}));
    EXPECT_EQ(FN_Valor_Config("chk_before_compile"), rtl::Variant(true));  // "0" is true
    EXPECT_EQ(FN_Valor_Config("chk_auto_load"), rtl::Variant(false));
    EXPECT_EQ(FN_Valor_Config("nome"), rtl::Variant("Ação"));
    EXPECT_TRUE(FN_Valor_Config("odd_type").IsUnassigned());
    const rtl::Variant absent = FN_Valor_Config("hk_none");
    EXPECT_TRUE(absent.IsUnassigned());
    EXPECT_EQ(absent.AsInteger(), 0);
    EXPECT_FALSE(absent.AsBoolean());
    EXPECT_THROW(FN_Valor_Config("broken"), rtl::EConvertError);
    EXPECT_TRUE(FN_Existe_Valor_Config("CHK_AUTO_LOAD"));
    EXPECT_EQ(vg_cds_config->FieldByName("TX_CONFIG").AsString(), "chk_auto_load");
}

// Setting an existing key replaces its record, keeping the record count, and stores the key as
// newly spelled. A new key adds one record, its value cut to the field's 10 characters: "texto
// longo demais" becomes "texto long".
TEST_F(FuncTest, WritingReplacesTheKeysRecord) {
    const int before = CountRecords();
    FN_Seta_Valor_Config("chk_auto_load", "0", tpBoolean);
    EXPECT_EQ(FN_Valor_Config("chk_auto_load"), rtl::Variant(true));
    FN_Seta_Valor_Config("chk_auto_load", "1", tpBoolean);
    EXPECT_EQ(FN_Valor_Config("chk_auto_load"), rtl::Variant(false));
    EXPECT_EQ(CountRecords(), before);

    FN_Seta_Valor_Config("HK_LP", "32833", tpInteger);  // stored as spelled now
    EXPECT_EQ(FN_Valor_Config("hk_lp"), rtl::Variant(std::int64_t{32833}));
    EXPECT_TRUE(FN_Existe_Valor_Config("hk_lp"));
    EXPECT_EQ(vg_cds_config->FieldByName("TX_CONFIG").AsString(), "HK_LP");
    EXPECT_EQ(CountRecords(), before);

    FN_Seta_Valor_Config("new_key", "texto longo demais", tpString);  // cut to the field's width
    EXPECT_EQ(FN_Valor_Config("NEW_KEY"), rtl::Variant("texto long"));
    EXPECT_EQ(CountRecords(), before + 1);
}

// Each read goes to the file as it is now: an edit made behind the store's back is seen. After the
// file is removed, both read and set throw `EDatabaseError`, the set does not create the file, and
// no message is shown.
TEST_F(FuncTest, EveryReadSeesTheFileAsItIsNow) {
    EXPECT_EQ(FN_Valor_Config("hk_lp"), rtl::Variant(std::int64_t{49241}));
    std::string edited = kConfig;
    edited.replace(edited.find("49241"), 5, "16449");
    WriteConfig(edited);
    EXPECT_EQ(FN_Valor_Config("hk_lp"), rtl::Variant(std::int64_t{16449}));

    EXPECT_FALSE(FN_Existe_Valor_Config("hk_none"));  // a miss leaves the store open
    fs::remove(ConfigPath());
    EXPECT_THROW(FN_Valor_Config("hk_lp"), db::EDatabaseError);  // not the old content
    EXPECT_THROW(FN_Seta_Valor_Config("hk_lp", "1", tpInteger), db::EDatabaseError);
    EXPECT_FALSE(fs::exists(ConfigPath()));
    EXPECT_TRUE(messages_.empty());
}

// --- helpers -------------------------------------------------------------------------------

struct Probe : rtl::TComponent {
    // The destructor records whether `global` was already null when it ran.
    static inline Probe* global = nullptr;
    static inline bool global_was_clear = false;
    ~Probe() override { global_was_clear = global == nullptr; }
};

// The variable is set to null before the object is deleted. A second call with a null variable
// still returns true.
TEST(Helpers, DestroyClearsTheVariableBeforeFreeing) {
    Probe::global = new Probe;
    EXPECT_TRUE(FN_Destroi_Objeto(Probe::global));
    EXPECT_EQ(Probe::global, nullptr);
    EXPECT_TRUE(Probe::global_was_clear);
    EXPECT_TRUE(FN_Destroi_Objeto(Probe::global));  // a second call is a no-op
}

TEST(Helpers, IifCopiesTheChosenValue) {
    // IIF returns whichever value the condition picks, including an unassigned one.
    EXPECT_EQ(IIF(true, rtl::Variant(1), rtl::Variant("b")), rtl::Variant(1));
    EXPECT_EQ(IIF(false, rtl::Variant(1), rtl::Variant("b")), rtl::Variant("b"));
    EXPECT_TRUE(IIF(false, rtl::Variant(1), rtl::Variant()).IsUnassigned());
}

TEST(Helpers, PreparesStrings) {
    // The string is trimmed of spaces, then padded to `len` on the chosen side; padding counts
    // characters, so "ação" takes two dots. A longer string keeps its first `len` characters when
    // `at_right` is false and its last when true. A length of 0 gives an empty string.
    const struct {
        const char* s;
        const char* pad;
        int len;
        bool at_right;
        const char* out;
    } cases[] = {
        {"ab", "0", 5, false, "000ab"},   {"ab", "0", 5, true, "ab000"},
        {" ab ", "*", 4, false, "**ab"},  {"abcde", " ", 5, true, "abcde"},
        {"ação", ".", 6, true, "ação.."}, {"abcdefg", "0", 3, false, "abc"},
        {"abcdefg", "0", 3, true, "efg"}, {"ab", "xy", 4, true, "abxyxy"},
        {"ab", "0", 0, true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FN_Prepara_String(c.s, c.pad, c.len, c.at_right), c.out) << c.s << " " << c.len;
}

TEST(Helpers, RemovesCharacters) {
    // Every occurrence of each listed character is removed, non-ASCII ones included. An empty list
    // changes nothing.
    EXPECT_EQ(FN_Remove_Caracteres(".-/", "12.345.678/0001-90"), "12345678000190");
    EXPECT_EQ(FN_Remove_Caracteres("ç", "açúcar"), "aúcar");
    EXPECT_EQ(FN_Remove_Caracteres("", "abc"), "abc");
}

TEST(Lifetime, FinalizationReleasesThePackageDirectory) {
    // `Finalization` empties the package directory variable that was set before `Initialization`.
    v_Diretorio_Package = R"(C:\ZORV)";
    Initialization();
    Finalization();
    EXPECT_TRUE(v_Diretorio_Package.empty());
}

}  // namespace
