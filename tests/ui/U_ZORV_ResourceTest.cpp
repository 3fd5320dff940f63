/*
 * Tests the resource-string holder TF_ZORV_Resource and the functions that use its table. Creating
 * a holder loads the shipped data file from the package directory into the global
 * v_Resource_Strings. FN_Get_Component_StringResource looks texts up by form name and component
 * path, and PR_International walks a form's components and applies the entries. The fixture points
 * the package directory at a temporary copy of the data files and captures every message shown.
 * Tests either create a holder to load the table or set the table directly with SetTable.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "package/U_ZORV_Reg.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ClassCatalog.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "services/U_ZORV_Func.h"
#include "tests/support/PackageDir.h"
#include "ui/U_ZORV_Resource.h"

namespace fs = std::filesystem;
using namespace U_ZORV_Func;
using namespace U_ZORV_Resource;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Copies a radio group's item strings into a vector so that gMock matchers can compare them.
std::vector<std::string> ItemsOf(const vcl::TRadioGroup& group) {
    std::vector<std::string> items;
    for (int i = 0; i < group.Items()->Count(); ++i)
        items.push_back(group.Items()->Get(i));
    return items;
}

// The table as the holder leaves it: the entries plus the empty last element.
void SetTable(std::vector<tResource_String> entries) {
    // Lookups stop short of the last element, so without this terminator the final entry given
    // would never be found.
    entries.push_back({});
    v_Resource_Strings = std::move(entries);
}

// A package directory C:\ZORV holding copies of the shipped data files.
class ResourceTest : public ::testing::Test {
  protected:
    // The holder looks for its data file under v_Diretorio_Package, so each test starts from the
    // same package directory.
    void SetUp() override { v_Diretorio_Package = R"(C:\ZORV)"; }
    void TearDown() override {
        // Frees any holder a test left in F_ZORV_Resource, then resets the function unit, so no
        // state crosses into the next test.
        FN_Destroi_Objeto(F_ZORV_Resource);
        zorvtest::FinalizeFuncUnit();
    }
    const fs::path& package_dir() const { return package_.path(); }

    // dir_ is declared before package_ because package_ is built from it, and members are
    // constructed in declaration order.
    zorvtest::TempDir dir_;
    zorvtest::PackageDir package_{dir_};
    // messages_ comes before capture_, which keeps a reference to it and appends the title and
    // text of each message shown.
    std::vector<std::string> messages_;
    zorvtest::MessageCapture capture_{messages_, zorvtest::MessageCapture::kTitleAndText};
};

// --- loading ---------------------------------------------------------------------

TEST_F(ResourceTest, CreatingTheHolderLoadsTheShippedTable) {
    // While it is built, the holder writes the stored check box setting into the menu reached
    // through v_Inst_VURIDAZa. The pointer is cleared right afterwards so it never refers to this
    // stack object once the test ends.
    U_ZORV_Reg::TVURIDAZa_New_Menu_Item menu;
    U_ZORV_Reg::v_Inst_VURIDAZa = &menu;
    F_ZORV_Resource = new TF_ZORV_Resource(nullptr);
    U_ZORV_Reg::v_Inst_VURIDAZa = nullptr;

    EXPECT_TRUE(menu.FCloseBeforeCompile);  // "chk_before_compile" is "0", true
    EXPECT_EQ(F_ZORV_Resource->Name(), "F_ZORV_Resource");
    db::TClientDataSet& cds = *F_ZORV_Resource->cds_Resources;
    ASSERT_TRUE(cds.Active());  // kept open for the text capture
    // There is one table element for each dataset record, plus the empty terminator.
    EXPECT_EQ(v_Resource_Strings.size(), static_cast<std::size_t>(cds.RecordCount()) + 1);
    EXPECT_EQ(v_Resource_Strings.back().NM_COMPONENTE, "");
    EXPECT_EQ(FN_Get_Component_StringResource("", "bbtn_Cancel.Caption"), "Cancelar");

    cds.First();
    ASSERT_NE(F_ZORV_Resource->cds_ResourcesDS_COMP, nullptr);
    // The computed DS_COMP field joins the form and component names with a dot. The first record
    // has an empty form name, which gives the leading dot.
    EXPECT_EQ(
        F_ZORV_Resource->cds_ResourcesDS_COMP->AsString(),
        cds.FieldByName("NM_FORM").AsString() + "." + cds.FieldByName("NM_COMPONENTE").AsString());
    EXPECT_EQ(F_ZORV_Resource->cds_ResourcesDS_COMP->AsString(), ".bbtn_Ok.Caption");

    EXPECT_EQ(F_ZORV_Resource->il_Menu->Count(), 13);
    EXPECT_EQ(F_ZORV_Resource->il_Menu->Width(), 16);
    EXPECT_EQ(F_ZORV_Resource->il_Menu->Height(), 16);
    EXPECT_TRUE(messages_.empty());
}

// v_Resource_Strings is global: freeing the holder keeps the table, and the next holder replaces
// it wholesale instead of merging into it.
TEST_F(ResourceTest, TheTableIsRebuiltByEachHolderAndOutlivesIt) {
    package_.WriteTextTable(R"(<ROW NM_FORM="F_A" NM_COMPONENTE="Caption" TX_REFERENTE="one"/>)");
    F_ZORV_Resource = new TF_ZORV_Resource(nullptr);
    FN_Destroi_Objeto(F_ZORV_Resource);
    EXPECT_EQ(FN_Get_Component_StringResource("F_A", "Caption"), "one");  // freed holder

    package_.WriteTextTable(R"(<ROW NM_FORM="F_B" NM_COMPONENTE="Caption" TX_REFERENTE="two"/>)");
    F_ZORV_Resource = new TF_ZORV_Resource(nullptr);
    EXPECT_EQ(FN_Get_Component_StringResource("F_A", "Caption"), "");
    EXPECT_EQ(FN_Get_Component_StringResource("F_B", "Caption"), "two");
    EXPECT_EQ(v_Resource_Strings.size(), 2u);
}

// A stale table is set first, so the test shows that a missing file replaces the old entries with
// the bare terminator instead of leaving them in place.
TEST_F(ResourceTest, AMissingFileLeavesAnEmptyTableSilently) {
    SetTable({{"F_A", "Caption", "stale"}});
    fs::remove(package_dir() / kResourceFileName);
    F_ZORV_Resource = new TF_ZORV_Resource(nullptr);
    EXPECT_FALSE(F_ZORV_Resource->cds_Resources->Active());
    EXPECT_EQ(v_Resource_Strings.size(), 1u);
    EXPECT_EQ(FN_Get_Component_StringResource("F_A", "Caption"), "");
    EXPECT_TRUE(messages_.empty());
}

TEST_F(ResourceTest, ADamagedFileIsReportedAndGivesAnEmptyTable) {
    std::ofstream(package_dir() / kResourceFileName) << "<DATAPACKET";
    F_ZORV_Resource = new TF_ZORV_Resource(nullptr);
    // Unlike a missing file, a damaged one is reported in exactly one message that names the file,
    // and the table is still reduced to its terminator.
    EXPECT_EQ(v_Resource_Strings.size(), 1u);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_THAT(messages_[0], HasSubstr(kResourceFileName));
}

// --- lookup ------------------------------------------------------------------------

TEST_F(ResourceTest, LookupIgnoresCaseAndTakesTheFirstMatch) {
    // The first two entries differ only in case, and the earlier one must win. The accented pair
    // checks that case folding also covers letters beyond ASCII.
    SetTable({{"f_zorv_find_cs", "dbg_Lista.Columns.Items.0", "Snippet"},
              {"F_ZORV_Find_CS", "DBG_Lista.Columns.Items.0", "later"},
              {"", "bbtn_Ok.Caption", "OK"},
              {"F_Ção", "lbl_Ação.Caption", "acentos"}});
    EXPECT_EQ(FN_Get_Component_StringResource("F_ZORV_Find_CS", "DBG_Lista.Columns.Items.0"),
              "Snippet");
    EXPECT_EQ(FN_Get_Component_StringResource("F_ÇÃO", "LBL_AÇÃO.CAPTION"), "acentos");
    // Out-of-form texts only for the empty form name, and never by prefix.
    EXPECT_EQ(FN_Get_Component_StringResource("", "bbtn_Ok.Caption"), "OK");
    EXPECT_EQ(FN_Get_Component_StringResource("F_ZORV_Find_CS", "bbtn_Ok.Caption"), "");
    EXPECT_EQ(FN_Get_Component_StringResource("", "bbtn_Ok"), "");
}

// The table is set without a terminator, so its real last entry is the one skipped. An empty
// vector must also give an empty text.
TEST_F(ResourceTest, TheLastElementIsNeverSearched) {
    v_Resource_Strings = {{"F_A", "Caption", "first"}, {"F_A", "lbl.Caption", "last"}};
    EXPECT_EQ(FN_Get_Component_StringResource("F_A", "Caption"), "first");
    EXPECT_EQ(FN_Get_Component_StringResource("F_A", "lbl.Caption"), "");
    v_Resource_Strings.clear();
    EXPECT_EQ(FN_Get_Component_StringResource("F_A", "Caption"), "");
}

// --- the translation walk ------------------------------------------------------------

struct WalkCase {
    const char* name;
    std::vector<tResource_String> entries;
    // Adds components to the prepared form F_T before PR_International runs; check then asserts on
    // the result.
    std::function<void(vcl::TForm&)> build;
    std::function<void(vcl::TForm&)> check;
};

// The group is always named rg_Tipo with caption "design", the name that the cases' entries and
// GroupItems rely on.
vcl::TRadioGroup* AddRadioGroup(vcl::TForm& form, std::vector<std::string> items) {
    auto* group = new vcl::TRadioGroup(&form);
    group->SetName("rg_Tipo");
    group->SetCaption("design");
    for (auto& item : items)
        group->Items()->Add(item);
    return group;
}

// Builds three columns titled a, b and c under the name DBG_Lista. The grid cases show that titles
// are replaced from Columns.0 up to the first missing index, that later columns keep their titles,
// and that a Caption entry for the grid leaves every title alone.
vcl::TDBGrid* AddGrid(vcl::TForm& form) {
    auto* grid = new vcl::TDBGrid(&form);
    grid->SetName("DBG_Lista");
    for (const char* title : {"a", "b", "c"}) {
        auto* column = dynamic_cast<vcl::TColumn*>(grid->Columns()->Add());
        column->SetTitleCaption(title);
    }
    return grid;
}

// A check box class publishing Checked like TCheckBox, under another name
// (as a data-aware or third-party check box has).
constexpr const char* kOtherCheckBoxClass = "TZorvOtherCheckBox";

// The FindClassInfo check keeps a repeated run from registering the same class name twice.
void RegisterOtherCheckBoxClass() {
    vcl::RegisterClassCatalog();
    if (!rtl::FindClassInfo(kOtherCheckBoxClass))
        rtl::TClassRegistry::Instance().RegisterClass(kOtherCheckBoxClass, "TCheckBox");
}

// Assumes the form holds DBG_Lista, as built by AddGrid.
std::vector<std::string> TitlesOf(vcl::TForm& form) {
    auto* grid = dynamic_cast<vcl::TDBGrid*>(form.FindComponent("DBG_Lista"));
    std::vector<std::string> titles;
    for (int i = 0; i < grid->Columns()->Count(); ++i)
        titles.push_back(grid->Column(i)->TitleCaption());
    return titles;
}

std::vector<std::string> GroupItems(vcl::TForm& form) {
    return ItemsOf(*dynamic_cast<vcl::TRadioGroup*>(form.FindComponent("rg_Tipo")));
}

// Each case sets a table, builds components on F_T, runs the walk and checks the outcome. The list
// is built once as a static and shared by every run of TranslationWalk.
const std::vector<WalkCase>& WalkCases() {
    static const std::vector<WalkCase> cases = {
        {"RadioGroupItemsStopAtTheFirstGap",
         {{"F_T", "rg_Tipo.Caption", "Tipo"},
          {"F_T", "rg_Tipo.Items.0", "zero"},
          {"F_T", "rg_Tipo.Items.1", "um"},
          {"F_T", "rg_Tipo.Items.3", "tres"}},
         [](vcl::TForm& f) {
             // Four design items are paired with entries for 0, 1 and 3. The walk stops at the
             // missing 2, so the list ends with two items and entry 3 is never used.
             AddRadioGroup(f, {"x", "y", "z", "w"});
         },
         [](vcl::TForm& f) {
             EXPECT_THAT(GroupItems(f), ElementsAre("zero", "um"));
             EXPECT_EQ(f.FindComponent("rg_Tipo")->Name(), "rg_Tipo");
         }},
        {"RadioGroupWithCaptionButNoItemZeroEndsEmpty",
         {{"F_T", "rg_Tipo.Caption", "Tipo"}, {"F_T", "rg_Tipo.Items.1", "um"}},
         [](vcl::TForm& f) {
             // The caption entry starts item replacement, and with Items.0 absent the group is
             // left with no items at all.
             AddRadioGroup(f, {"x", "y"});
         },
         [](vcl::TForm& f) { EXPECT_TRUE(GroupItems(f).empty()); }},
        {"RadioGroupWithoutCaptionEntryKeepsDesignItems",
         {{"F_T", "rg_Tipo.Items.0", "zero"}},
         [](vcl::TForm& f) {
             // With no caption entry for the group, neither its caption nor its design items are
             // touched, even though Items.0 exists.
             AddRadioGroup(f, {"x", "y"});
         },
         [](vcl::TForm& f) {
             EXPECT_THAT(GroupItems(f), ElementsAre("x", "y"));
             EXPECT_EQ(dynamic_cast<vcl::TRadioGroup*>(f.FindComponent("rg_Tipo"))->Caption(),
                       "design");
         }},
        {"AbsentHintEntryClearsTheHintAndKeepsTheCaption",
         {{"F_T", "btn_Other.Hint", "not mine"}},
         [](vcl::TForm& f) {
             // A hint with no entry is cleared to empty, while a caption with no entry keeps its
             // design text.
             auto* button = new vcl::TButton(&f);
             button->SetName("btn_Ok");
             button->SetCaption("design caption");
             button->SetHint("design hint");
         },
         [](vcl::TForm& f) {
             auto* button = dynamic_cast<vcl::TButton*>(f.FindComponent("btn_Ok"));
             EXPECT_EQ(button->Hint(), "");
             EXPECT_EQ(button->Caption(), "design caption");
         }},
        {"CaptionAndHintEntriesAreApplied",
         {{"F_T", "btn_Ok.Caption", "Gravar"}, {"f_t", "BTN_OK.HINT", "Grava"}},
         [](vcl::TForm& f) { (new vcl::TButton(&f))->SetName("btn_Ok"); },
         [](vcl::TForm& f) {
             // The hint entry is stored in a different case in both form and key, and it is still
             // applied.
             auto* button = dynamic_cast<vcl::TButton*>(f.FindComponent("btn_Ok"));
             EXPECT_EQ(button->Caption(), "Gravar");
             EXPECT_EQ(button->Hint(), "Grava");
         }},
        {"OutOfFormEntriesAreNotUsedByTheWalk",
         {{"", "btn_Ok.Caption", "OK"}},
         [](vcl::TForm& f) {
             // Entries with an empty form name serve explicit lookups only; the walk for F_T does
             // not apply them.
             auto* button = new vcl::TButton(&f);
             button->SetName("btn_Ok");
             button->SetCaption("design");
         },
         [](vcl::TForm& f) {
             EXPECT_EQ(dynamic_cast<vcl::TButton*>(f.FindComponent("btn_Ok"))->Caption(), "design");
         }},
        {"GridColumnTitlesStopAtTheFirstGapAndIgnoreExtraColumns",
         {{"F_T", "DBG_Lista.Columns.0", "Nome"},
          {"F_T", "DBG_Lista.Columns.1", "Tipo"},
          {"F_T", "DBG_Lista.Columns.3", "sobra"}},
         [](vcl::TForm& f) { AddGrid(f); },
         [](vcl::TForm& f) { EXPECT_THAT(TitlesOf(f), ElementsAre("Nome", "Tipo", "c")); }},
        {"GridColumnGapAtZeroChangesNothing",
         {{"F_T", "DBG_Lista.Columns.1", "Tipo"}},
         [](vcl::TForm& f) { AddGrid(f); },
         [](vcl::TForm& f) { EXPECT_THAT(TitlesOf(f), ElementsAre("a", "b", "c")); }},
        {"GridWithCaptionEntryKeepsItsColumnTitles",
         {{"F_T", "DBG_Lista.Caption", "Lista"}, {"F_T", "DBG_Lista.Columns.0", "Nome"}},
         [](vcl::TForm& f) { AddGrid(f); },
         [](vcl::TForm& f) { EXPECT_THAT(TitlesOf(f), ElementsAre("a", "b", "c")); }},
        {"OnlyHotKeysAndCheckBoxesNamedLikeKeysAreLoaded",
         {},
         [](vcl::TForm& f) {
             (new vcl::THotKey(&f))->SetName("hk_lp");
             // The table is empty here, so the states these components end with do not come from
             // resource entries. Only components whose class and name the walk recognises are
             // changed.
             auto* check = new vcl::TCheckBox(&f);
             check->SetName("chk_auto_load");  // "1": false
             check->SetChecked(true);
             // A check box of another class: its class name is not in the list.
             auto* other = new vcl::TCheckBox(&f, kOtherCheckBoxClass);
             other->SetName("chk_before_compile");  // "0": true, but not loaded
             other->SetChecked(false);
             auto* unknown = new vcl::TCheckBox(&f);
             unknown->SetName("chk_not_a_key");
             unknown->SetChecked(true);
         },
         [](vcl::TForm& f) {
             EXPECT_EQ(dynamic_cast<vcl::THotKey*>(f.FindComponent("hk_lp"))->HotKey(), 49241);
             EXPECT_FALSE(
                 dynamic_cast<vcl::TCheckBox*>(f.FindComponent("chk_auto_load"))->Checked());
             EXPECT_FALSE(
                 dynamic_cast<vcl::TCheckBox*>(f.FindComponent("chk_before_compile"))->Checked());
             EXPECT_TRUE(
                 dynamic_cast<vcl::TCheckBox*>(f.FindComponent("chk_not_a_key"))->Checked());
         }},
        {"TheFormCaptionIsReplacedEvenByAnEmptyText",
         {},
         [](vcl::TForm& f) { (new vcl::TButton(&f))->SetName("btn_Ok"); },
         [](vcl::TForm& f) { EXPECT_EQ(f.Caption(), ""); }},
        {"TheFormCaptionComesFromItsEntry",
         {{"F_T", "Caption", "Titulo"}},
         [](vcl::TForm& f) { (new vcl::TButton(&f))->SetName("btn_Ok"); },
         [](vcl::TForm& f) { EXPECT_EQ(f.Caption(), "Titulo"); }},
        {"AFormWithoutComponentsKeepsItsCaption",
         {{"F_T", "Caption", "Titulo"}},
         [](vcl::TForm&) {},
         [](vcl::TForm& f) { EXPECT_EQ(f.Caption(), "design"); }},
    };
    return cases;
}

TEST_F(ResourceTest, TranslationWalk) {
    // The other check box class must be registered before any case creates an instance of it.
    RegisterOtherCheckBoxClass();
    {
        // The other class really holds a state, so "not loaded" below means something.
        vcl::TForm form(nullptr);
        auto* other = new vcl::TCheckBox(&form, kOtherCheckBoxClass);
        other->SetChecked(true);
        ASSERT_TRUE(other->Checked());
    }
    for (const WalkCase& c : WalkCases()) {
        SCOPED_TRACE(c.name);
        // SetTable replaces the whole global table, so no case sees entries left from the one
        // before.
        SetTable(c.entries);
        vcl::TForm form(nullptr, "TF_T");
        // The form is named F_T to match the entries' form names. A fresh form in each iteration
        // keeps one case's components out of the next.
        form.SetName("F_T");
        // The "design" caption lets the caption cases see the walk's effect. With any component
        // present, the caption is set even to an empty text when F_T has no entry; a form with no
        // components keeps it.
        form.SetCaption("design");
        c.build(form);
        PR_International(form);
        c.check(form);
    }
}

}  // namespace
