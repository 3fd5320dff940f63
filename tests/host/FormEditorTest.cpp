/*
 * Exercises the headless IDE's form editor on copies of the Rename form and unit. Each fixture
 * test copies both files to a temporary directory, opens the module through the form file and
 * takes the active form editor, which the IOTA helper functions then read and change. The tests
 * cover which module and editor the form yields, selection order and deletion, typed property
 * reads and writes with their effect on the modified flag, tab order, renaming and what the save
 * writes to both files, and saving of text and binary forms.
 */
#include <gtest/gtest.h>

#include "host/FormEditor.h"
#include "host/HeadlessIde.h"
#include "ide/U_Funcoes_IOTA.h"
#include "platform/rtl/Errors.h"
#include "platform/vcl/FormFile.h"
#include "tests/host/HostFixture.h"

namespace {

using namespace hosttest;
using namespace U_Funcoes_IOTA;

class FormEditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pas_ = dir_.Copy("forms/Rename.pas");
        dfm_ = dir_.Copy("forms/Rename.dfm");
        ide_ = host::THeadlessIde::Create();
        // Opening the .dfm rather than the .pas still yields the unit's module, as the first test
        // checks.
        module_ = ide_->OpenUnitModule(dfm_);
        ASSERT_TRUE(module_);
        // GetActiveFormEditor takes the editor of the module just opened; a failed ASSERT in SetUp
        // skips the test body, so no test runs against a null module or editor.
        editor_ = GetActiveFormEditor();
        ASSERT_TRUE(editor_);
    }
    // TearDown runs even when a SetUp assertion fails, which is why ide_ is created before the
    // first ASSERT.
    void TearDown() override { ide_->Shutdown(); }

    TempDir dir_;
    fs::path pas_, dfm_;
    std::shared_ptr<host::THeadlessIde> ide_;
    std::shared_ptr<host::TModule> module_;
    Ref<IOTAFormEditor> editor_;
};

TEST_F(FormEditorTest, OpeningTheFormOpensTheUnitWithIt) {
    EXPECT_EQ(fs::path(module_->GetFileName()).filename(), "Rename.pas");
    // The module holds two files, unit and form, and file 0 is the source editor, not a form
    // editor.
    EXPECT_EQ(module_->GetModuleFileCount(), 2);
    EXPECT_EQ(Supports<IOTAFormEditor>(module_->GetModuleFileEditor(0)), nullptr);
    EXPECT_EQ(GetFormEditorFromModule(module_), editor_);
    EXPECT_EQ(editor_->GetModule(), module_);
    std::string name;
    EXPECT_TRUE(editor_->GetRootComponent()->GetPropValueByName("Name", name));
    EXPECT_EQ(name, "F_Rename");
}

TEST_F(FormEditorTest, SelectionKeepsSelectionOrder) {
    EXPECT_TRUE(FN_Selected_Components(editor_).empty());
    editor_->FindComponent("Edit2")->Select(false);
    editor_->FindComponent("Button1")->Select(true);
    // "label1" finds Label1 and the selection reports the stored spelling, so FindComponent
    // ignores case.
    editor_->FindComponent("label1")->Select(true);
    editor_->FindComponent("Edit2")->Select(true);  // already selected: keeps its place
    EXPECT_EQ(FN_Selected_Components(editor_),
              (std::vector<std::string>{"Edit2", "Button1", "Label1"}));
    // A name with no component gives nullptr and leaves the three selected components in place.
    EXPECT_EQ(FN_Seleciona_Componente("Ghost"), nullptr);
    EXPECT_EQ(editor_->GetSelCount(), 3);
    // FN_Seleciona_Componente takes no editor and replaces the whole selection with the one
    // component it finds.
    rtl::TComponent* check = FN_Seleciona_Componente("CheckBox1");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->Name(), "CheckBox1");
    EXPECT_EQ(FN_Selected_Components(editor_), (std::vector<std::string>{"CheckBox1"}));
    // A deleted component leaves the selection and its interface goes dead.
    auto comp = editor_->FindComponent("CheckBox1");
    EXPECT_TRUE(comp->Delete());
    EXPECT_EQ(editor_->GetSelCount(), 0);
    std::int32_t left = 0;
    // Once deleted, the held interface still exists but every property read on it fails.
    EXPECT_FALSE(comp->GetPropValueByName("Left", left));
    EXPECT_EQ(editor_->FindComponent("CheckBox1"), nullptr);
}

TEST_F(FormEditorTest, TypedReadsAndWritesReportUnpublishedProperties) {
    auto button = editor_->FindComponent("Button1");
    std::int32_t left = 0;
    std::string caption;
    bool enabled = false;
    EXPECT_TRUE(button->GetPropValueByName("Left", left));
    EXPECT_EQ(left, 8);
    EXPECT_TRUE(button->GetPropValueByName("Caption", caption));
    EXPECT_EQ(caption, "OK");
    EXPECT_TRUE(button->GetPropValueByName("Enabled", enabled));  // not stored: its default
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(button->GetPropValueByName("NoSuchProperty", left));
    // A failed read resets the out value: left held 8 from the Left read and is 0 afterwards.
    EXPECT_EQ(left, 0);
    // Reads alone never mark the module modified; only the successful writes below do.
    EXPECT_FALSE(module_->Modified());

    EXPECT_TRUE(button->SetPropByName("Left", 20));
    EXPECT_TRUE(button->SetPropByName("Caption", std::string("Fechar")));
    EXPECT_FALSE(button->SetPropByName("NoSuchProperty", 1));
    EXPECT_TRUE(module_->Modified());
    // FN_Pega_Propriedade finds the component by name and returns the property as a Variant of the
    // requested type.
    EXPECT_EQ(FN_Pega_Propriedade(editor_, "Button1", "Left", tpInteger), rtl::Variant(20));
    EXPECT_EQ(FN_Pega_Propriedade(editor_, "Button1", "Caption", tpString), rtl::Variant("Fechar"));
    EXPECT_EQ(FN_Pega_Propriedade(editor_, "CheckBox1", "Checked", tpBoolean), rtl::Variant(false));
    std::int32_t width = 0;
    EXPECT_TRUE(editor_->GetRootComponent()->GetPropValueByName("ClientWidth", width));
    EXPECT_GT(width, 0);
    EXPECT_LT(width, 320);  // the client area is inside the frame
}

TEST_F(FormEditorTest, TabOrderWriteMovesTheControlInItsParentsTabList) {
    // Moving Button1 to position 0 shifts the controls before it up by one: Edit1, at 0 in the
    // form file, becomes 1, and Edit2 follows at 2.
    EXPECT_TRUE(editor_->FindComponent("Button1")->SetPropByName("TabOrder", 0));
    std::int32_t order = -1;
    editor_->FindComponent("Edit1")->GetPropValueByName("TabOrder", order);
    EXPECT_EQ(order, 1);
    editor_->FindComponent("Edit2")->GetPropValueByName("TabOrder", order);
    EXPECT_EQ(order, 2);
}

TEST_F(FormEditorTest, NameWriteRefusesBadNamesAndRenamesTheFieldOnly) {
    const std::string pas_before = ReadAll(pas_);
    auto button = editor_->FindComponent("Button1");
    // Rejected: a leading digit, a space, empty, a reserved word, an existing name in either case,
    // and a non-ASCII letter; each throws and none marks the module modified.
    for (const char* bad : {"1abc", "with space", "", "begin", "Edit2", "edit2", "Opção"}) {
        EXPECT_THROW(button->SetPropByName("Name", std::string(bad)), rtl::EComponentError) << bad;
    }
    EXPECT_FALSE(module_->Modified());
    EXPECT_TRUE(button->SetPropByName("Name", std::string("btn_Ok")));
    EXPECT_TRUE(editor_->FindComponent("Edit2")->SetPropByName("Name", std::string("edt_Dois")));
    EXPECT_EQ(editor_->FindComponent("Button1"), nullptr);
    // Lookup ignores case, and the renamed component keeps the same interface object.
    EXPECT_EQ(editor_->FindComponent("BTN_OK"), button);
    // The save writes both files and clears the modified flag, as checked at the end.
    ASSERT_TRUE(module_->Save(false, false));

    // The expected unit is the original with only the two field declarations changed, including
    // inside the shared Edit1, Edit2 line.
    std::string expected = pas_before;
    auto replace = [&](const std::string& from, const std::string& to) {
        const auto at = expected.find(from);
        // ASSERT_NE inside the lambda returns only from the lambda, so a missing text fails the
        // test while the comparison below still runs.
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    replace("    Button1: TButton;\r\n", "    btn_Ok: TButton;\r\n");
    replace("    Edit1, Edit2: TEdit;", "    Edit1, edt_Dois: TEdit;");
    EXPECT_EQ(ReadAll(pas_), expected);  // handlers, comments, strings, other classes untouched
    const std::string dfm = ReadAll(dfm_);
    EXPECT_NE(dfm.find("  object btn_Ok: TButton\r\n"), std::string::npos);
    // The event handler keeps its old name; only the component is renamed.
    EXPECT_NE(dfm.find("    OnClick = Button1Click\r\n"), std::string::npos);
    EXPECT_FALSE(module_->Modified());
}

TEST_F(FormEditorTest, SaveWritesTheCanonicalTextForm) {
    // Unmodified text form: the same bytes.
    const std::string before = ReadAll(dfm_);
    ASSERT_TRUE(module_->Save(false, true));
    EXPECT_EQ(ReadAll(dfm_), before);
    // A changed property is written where the form file has it.
    editor_->FindComponent("Edit1")->SetPropByName("Width", 150);
    editor_->MarkModified();
    ASSERT_TRUE(module_->Save(false, false));
    std::string expected = before;
    const std::string from =
        "    Top = 24\r\n    Width = 121\r\n    Height = 21\r\n    TabOrder = 0";
    // The neighbouring Top, Height and TabOrder lines tie the replacement to Edit1's block, so
    // only its Width changes.
    expected.replace(expected.find(from), from.size(),
                     "    Top = 24\r\n    Width = 150\r\n    Height = 21\r\n    TabOrder = 0");
    EXPECT_EQ(ReadAll(dfm_), expected);
}

// Converts the text fixture into a binary form file, opens it with TFormEditor alone, without an
// IDE, and expects the save to reproduce the original text byte for byte.
TEST(FormEditorBinary, ABinaryFormIsSavedAsText) {
    TempDir dir;
    const fs::path dfm = dir.path() / "Rename.dfm";
    const std::string text = ReadAll(kFixtures / "forms/Rename.dfm");
    const vcl::FormFile parsed = vcl::ReadFormFile(text, "Rename.dfm");
    WriteAll(dfm, vcl::WriteBinaryForm(parsed.root, true));
    auto editor = host::TFormEditor::Open(dfm);
    editor->SaveTo();
    EXPECT_EQ(ReadAll(dfm), text);
}

TEST(FormEditorErrors, ABrokenFormFileIsReportedWithItsName) {
    TempDir dir;
    const fs::path dfm = dir.path() / "Broken.dfm";
    // Left has no value, so the form file cannot be parsed.
    WriteAll(dfm, "object Form1: TForm1\r\n  Left = \r\n");
    try {
        host::TFormEditor::Open(dfm);
        // Reached only when Open did not throw.
        FAIL();
    } catch (const rtl::Exception& e) {
        EXPECT_NE(e.Message().find("Broken.dfm"), std::string::npos) << e.Message();
    }
    // The failed open leaves the file exactly as written.
    EXPECT_EQ(ReadAll(dfm), "object Form1: TForm1\r\n  Left = \r\n");
}

}  // namespace
