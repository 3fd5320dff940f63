// The data packets shipped in data/ are the package's defaults: a fresh
// installation copies them beside the package file. These tests read them the
// way the package does (through the client dataset) and check that every key
// the package reads by name is there, that the files keep the field layout the
// package relies on, and that the dataset writes them back byte for byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/ClientDataSet.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Text.h"

namespace fs = std::filesystem;

namespace {

// One expected column of a shipped data packet, compared with the name, xml type and width that
// the client dataset reports in its field definition. A width of 0 sends the value check down the
// integer path, which calls AsInteger instead of bounding the text length.
struct FieldSpec {
    const char* name;
    const char* type;
    int width;  // 0 for integer fields
};

// The columns are listed in the order the dataset exposes them. The layout test compares them by
// index, so this order must match the file's metadata exactly.
struct ShippedFile {
    const char* name;
    std::vector<FieldSpec> fields;
};

// The table is built once, on first use, and shared by every test. Each file listed here is also
// copied by the suite setup, so a name with no file in the data directory makes setup fail at
// copy_file.
const std::vector<ShippedFile>& ShippedFiles() {
    static const std::vector<ShippedFile> files = {
        {"VURIDAZa_Config_New.xml",
         {{"TX_CONFIG", "string", 60}, {"VL_CONFIG", "string", 10}, {"ID_TIPO_DADO", "i4", 0}}},
        {"VURIDAZa_msg.xml",
         {{"NM_FORM", "string", 60},
          {"NM_COMPONENTE", "string", 60},
          {"TX_REFERENTE", "string", 400}}},
        {"VURIDAZa_Nom.xml", {{"NM_CLASSE", "string", 60}, {"TX_NOMECLATURA", "string", 10}}},
        {"VURIDAZa_CLDTS.xml", {{"NM_CLASSE", "string", 60}, {"NM_PROPRIEDADE", "string", 60}}},
        {"VURIDAZa_LP.xml",
         {{"NM_FORMULARIO", "string", 60},
          {"NR_TOP", "i4", 0},
          {"NR_LEFT", "i4", 0},
          {"NR_HEIGHT", "i4", 0},
          {"NR_WIDTH", "i4", 0}}},
        {"VURIDAZa_TCs.xml", {{"id_tipo_cs", "i4", 0}, {"ds_tipo_cs", "string", 40}}},
        {"VURIDAZa_CodeSnippets.xml",
         {{"id_tipo_cs", "i4", 0},
          {"ds_code_Snipplet", "string", 200},
          {"tx_code_snipplet", "string", 5000}}},
    };
    return files;
}

// Points into the source data directory fixed at build time. The byte tests read the originals
// here, while the datasets only ever open the copies on drive Z.
fs::path ShippedPath(const std::string& name) {
    return fs::path(ZORV_DATA_DIR) / name;
}

using Row = std::map<std::string, std::string>;  // field name -> text ("" for NULL)

// Opens copies of the shipped files on a mapped drive, as the package opens
// its data files, so that nothing here can ever write into data/.
class ShippedData : public ::testing::Test {
  protected:
    // Runs once before the first test of the fixture and of TextTable, which calls it. The order
    // matters: clear the directory, recreate it, copy every file, and only then map Z onto it so
    // that Open's "Z:\\name" resolves to a copy.
    static void SetUpTestSuite() {
        // One directory per process: CTest may run the cases side by side.
        dir_ = fs::path(ZORV_BINARY_DIR) /
               ("test_shipped_data_" + std::to_string(std::random_device{}()));
        // Removing first clears anything left under the same random name. Otherwise copy_file,
        // which by default refuses an existing target, would throw.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const auto& file : ShippedFiles())
            fs::copy_file(ShippedPath(file.name), dir_ / file.name);
        rtl::Paths().MapDrive('Z', dir_);
    }
    // Deletes the copies along with anything a test wrote to them. TextTable inherits this
    // teardown.
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    // Returns an opened dataset owned by the caller. Tests that compare the file afterwards close
    // it explicitly before reading the bytes.
    static std::unique_ptr<db::TClientDataSet> Open(const std::string& name) {
        auto ds = std::make_unique<db::TClientDataSet>();
        ds->FileName = "Z:\\" + name;
        ds->Open();
        return ds;
    }

    // Reads every record into a map from field name to AsString text, then closes the dataset so
    // that the rows outlive it. A file with no records yields an empty vector.
    static std::vector<Row> Rows(const std::string& name) {
        auto ds = Open(name);
        std::vector<Row> rows;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            Row row;
            for (int i = 0; i < ds->FieldCount(); ++i)
                row[ds->Fields(i).FieldName()] = ds->Fields(i).AsString();
            rows.push_back(std::move(row));
        }
        ds->Close();
        return rows;
    }

    // Shared by all tests of this fixture and of the derived TextTable, since both run against the
    // same copies.
    static fs::path dir_;
};

fs::path ShippedData::dir_;

// A plain test with no fixture: it reads the originals in data/ directly and needs neither the
// copies nor the mapped drive.
TEST(ShippedDataBytes, EveryFileIsOneAsciiLineAfterTheDeclaration) {
    // The expected prefix puts the declaration, two blanks and the opening tags on a single line.
    // A file saved with a line break after the declaration fails here.
    const std::string head =
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>";
    const std::string tail = "</ROWDATA></DATAPACKET>";
    for (const auto& file : ShippedFiles()) {
        SCOPED_TRACE(file.name);
        const std::string bytes = rtl::ReadFileBytes(ShippedPath(file.name));
        EXPECT_EQ(bytes.substr(0, head.size()), head);
        // This guard keeps size() - tail.size() from wrapping around when a file is shorter than
        // the closing tags.
        ASSERT_GE(bytes.size(), tail.size());
        EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);  // no final line break
        // Only bytes 32 to 126 may appear, which rules out CR, LF, tab and every byte above 127.
        // The accented captions checked later must therefore be held in some ASCII form in the
        // file, and the dataset turns them back into the texts those tests expect.
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            ASSERT_TRUE(b >= 32 && b < 127) << "byte " << int(b) << " at offset " << i;
        }
    }
}

// Checks each file's field definitions by position, then every record's values against the same
// specs.
TEST_F(ShippedData, EveryFileOpensWithItsFieldsAndTextsFitTheirWidths) {
    for (const auto& file : ShippedFiles()) {
        SCOPED_TRACE(file.name);
        auto ds = Open(file.name);
        ASSERT_TRUE(ds->Active());
        // This has to be an ASSERT because the loops below index file.fields with dataset
        // positions. A file with more fields than its spec would otherwise read past the vector.
        ASSERT_EQ(ds->FieldCount(), static_cast<int>(file.fields.size()));
        for (std::size_t i = 0; i < file.fields.size(); ++i) {
            const db::FieldDef& def = ds->Fields(static_cast<int>(i)).Def();
            EXPECT_EQ(def.name, file.fields[i].name);
            EXPECT_EQ(def.xml_type, file.fields[i].type) << def.name;
            EXPECT_EQ(def.width, file.fields[i].width) << def.name;
        }
        for (ds->First(); !ds->Eof(); ds->Next()) {
            for (int i = 0; i < ds->FieldCount(); ++i) {
                const auto& expected = file.fields[static_cast<std::size_t>(i)];
                db::TField& field = ds->Fields(i);
                // Integer fields only need AsInteger not to throw. Text fields are measured in
                // UTF-8 characters rather than bytes: "Configuração" counts as 12 characters, not
                // 14 bytes, against its width of 400.
                if (expected.width == 0) {
                    EXPECT_NO_THROW(field.AsInteger()) << expected.name << " of record " << ds->RecNo();
                } else {
                    EXPECT_LE(rtl::Utf8Length(field.AsString()),
                              static_cast<std::size_t>(expected.width))
                        << expected.name << ": " << field.AsString();
                }
            }
        }
        // Each dataset is closed before the next file opens.
        ds->Close();
    }
}

// Loading and saving without edits must round-trip exactly. The comparison uses the original in
// data/, so a change to the copy could not hide a difference.
TEST_F(ShippedData, SavingAnUnchangedFileGivesTheSameBytes) {
    for (const auto& file : ShippedFiles()) {
        SCOPED_TRACE(file.name);
        auto ds = Open(file.name);
        EXPECT_EQ(ds->SaveToString(), rtl::ReadFileBytes(ShippedPath(file.name)));
        ds->Close();
        // Closing an unchanged dataset leaves its file alone.
        EXPECT_EQ(rtl::ReadFileBytes(dir_ / file.name), rtl::ReadFileBytes(ShippedPath(file.name)));
    }
}

// --- UI text table -------------------------------------------------------

class TextTable : public ShippedData {
  protected:
    // Runs the base setup (copies and drive mapping) and then loads the message table once. rows_
    // is shared read-only by every TextTable test, and the pointers returned by Find point into
    // it.
    static void SetUpTestSuite() {
        ShippedData::SetUpTestSuite();
        rows_ = Rows("VURIDAZa_msg.xml");
    }
    // First match in file order, form and key compared ignoring case, as the package looks up.
    static const std::string* Find(const std::string& form, const std::string& key) {
        // A linear scan in file order that returns the first row whose form and key both match
        // ignoring case. An empty form argument finds only the out-of-form rows, whose NM_FORM is
        // empty. A later row that differs only in case is never reached, which is why duplicates
        // are rejected below.
        for (const auto& row : rows_)
            if (rtl::AnsiSameText(row.at("NM_FORM"), form) &&
                rtl::AnsiSameText(row.at("NM_COMPONENTE"), key))
                return &row.at("TX_REFERENTE");
        return nullptr;
    }
    static std::vector<Row> rows_;
};

std::vector<Row> TextTable::rows_;

// These are the only form names accepted in NM_FORM, and each of them must also carry its own
// Caption entry.
const char* const kForms[] = {
    "F_ZORV_Config",       "F_ZORV_Mod_Comps",       "F_ZORV_Msg",       "F_ZORV_Ren_Comps",
    "F_ZORV_Resource",     "F_ZORV_Resource_Editor", "F_ZORV_Sel_Foco",  "F_ZORV_Tpl_Modal",
    "F_ZORV_CodeSnippets", "F_ZORV_Find_CS",         "F_ZORV_TabOrder",  "F_ZORV_Perf_Layout",
    "F_ZORV_Align",        "F_ZORV_Cust_Menu",       "F_ZORV_List_Comp", "F_ZORV_About",
};

// Pairs with an empty form are looked up among the out-of-form texts.
TEST_F(TextTable, HoldsATextForEveryKeyThePackageReadsByName) {
    const std::pair<const char*, const char*> fixed[] = {
        {"", "bbtn_Ok.Caption"},
        {"", "bbtn_Cancel.Caption"},
        {"", "bbtn_Ok.Caption.Msg"},
        {"", "msg_NoActiveForm_Ok"},
        {"F_ZORV_Ren_Comps", "Msg_Perfect.Caption"},
        {"F_ZORV_Ren_Comps", "DBG_Lista.Columns.Items.0"},
        {"F_ZORV_Ren_Comps", "DBG_Lista.Columns.Items.1"},
        {"F_ZORV_Sel_Foco", "DBG_Lista.Columns.Items.0"},
        {"F_ZORV_Sel_Foco", "DBG_Lista.Columns.Items.1"},
        {"F_ZORV_Resource_Editor", "DBG_Lista.Columns.Items.0"},
        {"F_ZORV_Resource_Editor", "DBG_Lista.Columns.Items.1"},
        {"F_ZORV_Resource_Editor", "DBG_Lista.Columns.Items.2"},
        {"F_ZORV_Find_CS", "DBG_Lista.Columns.Items.0"},
    };
    for (const auto& [form, key] : fixed) {
        const std::string* text = Find(form, key);
        ASSERT_NE(text, nullptr) << "'" << form << "' / " << key;
        // The text is trimmed first, so an entry made only of blanks counts as missing.
        EXPECT_FALSE(rtl::Trim(*text).empty()) << "'" << form << "' / " << key;
    }
    const char* const menu_items[] = {
        "FMenuZORVCloseDataSets",
        "FMenuZORVRenameComps",
        "FMenuZORVTabOrder",
        "FMenuZORVAlign",
        "FMenuZORVPerfectLayout",
        "FMenuZORVCodeSnippets",
        "FMenuIDE",
        "FMenuZORVCust_Menu",
        "FMenuListaCompsForm",
        "FMenuZORVConfig",
        "FMenuZORVResourceString",
        "FMenuZORVAbout",
    };
    // Each of the 12 menu items needs both a Caption and a Hint among the out-of-form texts,
    // giving 24 lookups.
    for (const char* item : menu_items) {
        for (const char* suffix : {".Caption", ".Hint"}) {
            const std::string key = std::string(item) + suffix;
            const std::string* text = Find("", key);
            ASSERT_NE(text, nullptr) << key;
            EXPECT_FALSE(rtl::Trim(*text).empty()) << key;
        }
    }
}

// A form's caption is replaced on every show, also by an empty text, so each
// form needs its own "Caption" entry; an entry under a misspelt form name
// would never be found.
TEST_F(TextTable, EveryFormHasACaptionAndEveryEntryNamesAKnownForm) {
    // A caption must be non-empty but is not trimmed here, so a caption made of blanks passes.
    for (const char* form : kForms) {
        const std::string* caption = Find(form, "Caption");
        ASSERT_NE(caption, nullptr) << form;
        EXPECT_FALSE(caption->empty()) << form;
    }
    std::set<std::string> seen;
    for (const auto& row : rows_) {
        const std::string& form = row.at("NM_FORM");
        // An empty NM_FORM marks an out-of-form entry and is always accepted. Any other value must
        // equal a kForms name exactly, case included, even though Find itself ignores case.
        bool known = form.empty();
        for (const char* name : kForms)
            known = known || form == name;
        EXPECT_TRUE(known) << "unknown form '" << form << "'";
        EXPECT_FALSE(row.at("NM_COMPONENTE").empty()) << form;
        // The duplicate key is the upper-cased "form.key". For example, "F_ZORV_Align"/"Caption"
        // and "f_zorv_align"/"CAPTION" collide, which matches Find, where the second would never
        // be found. Out-of-form entries get ids of the form ".key".
        const std::string id = rtl::AnsiUpperCase(form + "." + row.at("NM_COMPONENTE"));
        EXPECT_TRUE(seen.insert(id).second) << "duplicate entry " << id;
    }
}

// Hints are replaced on every show, also by an empty text: without an entry
// each palette button would lose its hint, the only text it has.
TEST_F(TextTable, EveryPaletteButtonKeepsAHint) {
    // Twelve palette buttons, each looked up as "<button>.Hint" under F_ZORV_Align.
    const char* const buttons[] = {
        "tbtn_align_left",    "tbtn_align_h_center", "tbtn_align_h_window", "tbtn_align_v_space",
        "tbtn_align_right",   "tbtn_align_top",      "tbtn_align_v_center", "tbtn_align_v_window",
        "tbtn_align_h_space", "tbtn_align_bottom",   "tbtn_equal_width",    "tbtn_equal_height",
    };
    for (const char* button : buttons) {
        const std::string* hint = Find("F_ZORV_Align", std::string(button) + ".Hint");
        ASSERT_NE(hint, nullptr) << button;
        EXPECT_FALSE(hint->empty()) << button;
    }
}

TEST_F(TextTable, KeepsTheCaptionsTheDialogsDependOn) {
    // The expected texts are compared whole, so leading and trailing blanks are part of each
    // expectation.
    const struct {
        const char* form;
        const char* key;
        const char* text;
    } cases[] = {
        // The template sets OK and Cancel from the out-of-form texts first;
        // dialogs that re-caption them need their own entries.
        {"F_ZORV_CodeSnippets", "bbtn_Ok.Caption", "Localizar"},
        {"F_ZORV_CodeSnippets", "bbtn_Cancel.Caption", "Fechar"},
        {"F_ZORV_Find_CS", "bbtn_Ok.Caption", "Ir para..."},
        {"F_ZORV_Find_CS", "bbtn_Cancel.Caption", "Fechar"},
        {"F_ZORV_Resource_Editor", "bbtn_Cancel.Caption", "Fechar"},
        // Characters above 127 and the blanks around group box captions survive.
        {"F_ZORV_Config", "Caption", "Configuração"},
        {"F_ZORV_Config", "gb_fundo.Caption", " Opções dos Menus "},
        {"F_ZORV_Align", "Caption", "ZORV Align"},
        {"F_ZORV_Perf_Layout", "Caption", "Layout Perfeito"},
    };
    for (const auto& c : cases) {
        const std::string* text = Find(c.form, c.key);
        ASSERT_NE(text, nullptr) << c.form << " / " << c.key;
        EXPECT_EQ(*text, c.text) << c.form << " / " << c.key;
    }
    // The radio group's items are read up to the first missing index.
    for (int n = 0; n < 3; ++n)
        EXPECT_NE(Find("F_ZORV_Sel_Foco", "rg_Tipo.Items." + std::to_string(n)), nullptr) << n;
    // An entry for the message label would replace the text of every message.
    EXPECT_EQ(Find("F_ZORV_Msg", "lbl_Mensagem.Caption"), nullptr);
}

// --- Configuration ----------------------------------------------------------

TEST_F(ShippedData, ConfigurationHoldsEveryKeyOnceWithAnIntegerValue) {
    // Each key is paired with its expected ID_TIPO_DADO: 1 for hot-key entries and 0 for check
    // flags. With 14 keys, 14 rows and each key found exactly once, no other row can exist.
    const std::pair<const char*, int> keys[] = {
        {"hk_close_datasets", 1},  {"hk_Padronizar_Nom", 1},   {"hk_code_snippet", 1},
        {"hk_TabOrder", 1},        {"hk_zorv_align", 1},       {"hk_lp", 1},
        {"chk_before_compile", 0}, {"chk_auto_load", 0},       {"chk_auto_layout", 0},
        {"chk_Stay_On_Top", 0},    {"chk_Salvar_Units", 0},    {"chk_focus_lbl", 0},
        {"chk_Ori_Data", 0},       {"chk_n_ActiveControl", 0},
    };
    const std::vector<Row> rows = Rows("VURIDAZa_Config_New.xml");
    ASSERT_EQ(rows.size(), std::size(keys));
    std::set<std::int64_t> shortcuts;
    std::map<std::string, std::int64_t> values;
    // Rows are matched ignoring case so that a miscased row still counts toward found. The exact
    // spelling is then required separately.
    for (const auto& [key, type] : keys) {
        SCOPED_TRACE(key);
        int found = 0;
        for (const auto& row : rows) {
            if (!rtl::AnsiSameText(row.at("TX_CONFIG"), key))
                continue;
            ++found;
            EXPECT_EQ(row.at("TX_CONFIG"), key);  // as the settings dialog spells it
            EXPECT_EQ(row.at("ID_TIPO_DADO"), std::to_string(type));
            std::int64_t value = 0;
            // The value must parse as an integer. If it does not, the ASSERT ends the whole test
            // at this key.
            ASSERT_TRUE(rtl::TryStrToInt(row.at("VL_CONFIG"), value)) << row.at("VL_CONFIG");
            values[key] = value;
            if (type == 0) {
                EXPECT_TRUE(value == 0 || value == 1) << value;  // "0" true, "1" false
            } else {
                // A type 1 value splits into its low byte and the bits above it. For example,
                // 16384 + 65 = 16449 gives vk 65 ('A') and modifiers 16384, which passes all three
                // checks below.
                const std::int64_t vk = value & 0xFF;
                const std::int64_t modifiers = value & ~0xFF;
                EXPECT_TRUE((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) << value;
                // At least one of the bits 16384 and 32768 must be set, and the next check forbids
                // any bit outside 8192, 16384 and 32768.
                EXPECT_NE(modifiers & (16384 | 32768), 0) << "no Ctrl or Alt in " << value;
                EXPECT_EQ(modifiers & ~(8192 | 16384 | 32768), 0) << value;
                // The set spans all hot-key entries, so two keys given the same value fail.
                EXPECT_TRUE(shortcuts.insert(value).second)
                    << "shortcut " << value << " used twice";
            }
        }
        EXPECT_EQ(found, 1);
    }
    // operator[] would read 0 for a key that was never found, but found == 1 above already fails
    // in that case.
    EXPECT_EQ(values["chk_before_compile"], 0);  // closing datasets enabled
    EXPECT_EQ(values["chk_auto_load"], 1);       // palette not opened at start-up
    EXPECT_EQ(values["chk_auto_layout"], 1);     // IDE windows not moved by themselves
}

// --- Naming standard and class list ---------------------------------------

TEST_F(ShippedData, NamingStandardGivesOnePrefixPerClass) {
    // Classes are keyed by their upper-cased name, so two rows differing only in case count as a
    // duplicate. Each prefix must be non-blank and carry no surrounding blanks.
    const std::vector<Row> rows = Rows("VURIDAZa_Nom.xml");
    std::map<std::string, std::string> prefix;  // upper-cased class -> prefix
    for (const auto& row : rows) {
        const std::string& cls = row.at("NM_CLASSE");
        EXPECT_FALSE(rtl::Trim(row.at("TX_NOMECLATURA")).empty()) << cls;
        EXPECT_EQ(row.at("TX_NOMECLATURA"), rtl::Trim(row.at("TX_NOMECLATURA"))) << cls;
        EXPECT_TRUE(prefix.emplace(rtl::UpperCase(cls), row.at("TX_NOMECLATURA")).second)
            << "class listed twice: " << cls;
    }
    const std::pair<const char*, const char*> conventions[] = {
        {"TButton", "btn_"},      {"TBitBtn", "bbtn_"},
        {"TLabel", "lbl_"},       {"TCheckBox", "chk_"},
        {"TEdit", "edt_"},        {"TPanel", "pnl_"},
        {"TPageControl", "pgc_"}, {"TTreeView", "tv_"},
        {"TRadioGroup", "rg_"},   {"TDBGrid", "DBG_"},
        {"TGroupBox", "gb_"},     {"THotKey", "hk_"},
        {"TTabSheet", "tbsh_"},   {"TDBLookupComboBox", "dblc_"},
        {"TDBNavigator", "dbn_"},
    };
    // operator[] inserts an empty prefix for a class that is not listed, so a missing class fails
    // as a mismatch rather than throwing.
    for (const auto& [cls, expected] : conventions)
        EXPECT_EQ(prefix[rtl::UpperCase(cls)], expected) << cls;
}

// Same scheme as the naming table: one row per class, compared ignoring case, with a non-empty
// property name. A missing expected class reads as an empty property.
TEST_F(ShippedData, ClassListNamesOneBooleanPropertyPerConnectionClass) {
    const std::vector<Row> rows = Rows("VURIDAZa_CLDTS.xml");
    std::map<std::string, std::string> property;
    for (const auto& row : rows) {
        EXPECT_FALSE(row.at("NM_PROPRIEDADE").empty()) << row.at("NM_CLASSE");
        EXPECT_TRUE(
            property.emplace(rtl::UpperCase(row.at("NM_CLASSE")), row.at("NM_PROPRIEDADE")).second)
            << "class listed twice: " << row.at("NM_CLASSE");
    }
    const std::pair<const char*, const char*> expected[] = {
        {"TDatabase", "Connected"},      {"TSQLConnection", "Connected"},
        {"TADOConnection", "Connected"}, {"TIBDatabase", "Connected"},
        {"TIBTransaction", "Active"},
    };
    for (const auto& [cls, prop] : expected)
        EXPECT_EQ(property[rtl::UpperCase(cls)], prop) << cls;
}

// The dataset lives only until the end of this statement. The profile file must ship with its
// fields but with no records.
TEST_F(ShippedData, LayoutProfileShipsEmpty) {
    EXPECT_EQ(Open("VURIDAZa_LP.xml")->RecordCount(), 0);
}

// --- Snippets ----------------------------------------------------------------

TEST_F(ShippedData, EverySnippetBelongsToAGroupAndEveryGroupHasSnippets) {
    // Every group id must appear once, and its snippet count starts at 0.
    std::map<std::int64_t, int> snippets_per_group;
    for (const auto& row : Rows("VURIDAZa_TCs.xml")) {
        const std::int64_t id = rtl::StrToInt(row.at("id_tipo_cs"));
        EXPECT_FALSE(rtl::Trim(row.at("ds_tipo_cs")).empty()) << id;
        EXPECT_TRUE(snippets_per_group.emplace(id, 0).second) << "group " << id << " listed twice";
    }
    std::set<std::string> descriptions;  // group + description, as the search finds them
    for (const auto& row : Rows("VURIDAZa_CodeSnippets.xml")) {
        const std::string& description = row.at("ds_code_Snipplet");
        SCOPED_TRACE(description);
        const std::int64_t group = rtl::StrToInt(row.at("id_tipo_cs"));
        // A snippet naming an unknown group ends the test there.
        ASSERT_TRUE(snippets_per_group.count(group)) << "no group " << group;
        ++snippets_per_group[group];
        EXPECT_FALSE(rtl::Trim(description).empty());
        // "Ir para..." moves to the first snippet with that description.
        EXPECT_TRUE(
            descriptions.insert(std::to_string(group) + "|" + rtl::AnsiUpperCase(description))
                .second);
        const std::string& text = row.at("tx_code_snipplet");
        EXPECT_FALSE(rtl::Trim(text).empty());
        // Line breaks must be CR LF pairs. "a\r\nb" passes, while "a\nb" fails at index 1 and a
        // trailing lone "\r" fails at its own index.
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r') {
                EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << i;
            } else if (text[i] == '\n') {
                EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << i;
            }
        }
    }
    // Any group left at 0 means a group with no snippets, which fails.
    for (const auto& [group, count] : snippets_per_group)
        EXPECT_GT(count, 0) << "group " << group;
}

}  // namespace
