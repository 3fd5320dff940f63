// The alignment palette in the headless IDE: toggled by its "&ZORV" menu entry,
// closed with its close box, kept until unload, translated at every showing,
// and acting on the form open in the designer when a button is clicked.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/FormEditor.h"
#include "package/U_ZORV_Reg.h"
#include "tests/support/PackageHost.h"
#include "tools/layout/U_ZORV_Align.h"
#include "ui/U_ZORV_Resource.h"

namespace {

namespace fs = std::filesystem;
using U_ZORV_Align::F_ZORV_Align;
using U_ZORV_Reg::FN_Indice_Glifo;
using zorvtest::ReadAll;

// The package installed and loaded into the headless IDE; Tick() builds the menu.
class AlignPaletteTest : public zorvtest::PackageHost {
  protected:
    vcl::TMenuItem* Entry() const { return ide_->FindMenuItem("FMenuZORVAlign"); }
    void StayOnTop(bool on) { Config("chk_Stay_On_Top", on ? "0" : "1", true); }
    // Replaces a text of the palette in the shipped text table.
    void SetText(const std::string& key, const std::string& text) {
        const fs::path msg = package_dir() / U_ZORV_Resource::kResourceFileName;
        std::string xml = ReadAll(msg);
        const std::string row = "NM_FORM=\"F_ZORV_Align\" NM_COMPONENTE=\"" + key + "\"";
        const auto at = xml.find(row);
        ASSERT_NE(at, std::string::npos) << key;
        const auto value = xml.find("TX_REFERENTE=\"", at) + 14;
        xml.replace(value, xml.find('"', value) - value, text);
        zorvtest::WriteAll(msg, xml);
    }
    // Opens a copy of the alignment test form in the designer.
    std::shared_ptr<host::TFormEditor> OpenForm() {
        form_ = dir_.Copy("forms/Align.dfm");
        ide_->OpenUnitModule(form_);
        return ide_->ActiveFormEditor();
    }

    fs::path form_;
};

TEST_F(AlignPaletteTest, EntryShowsThenHidesOneInstanceOfTheWidthOfTheTemplateRule) {
    StayOnTop(false);
    Tick();
    ASSERT_NE(Entry(), nullptr);
    EXPECT_EQ(F_ZORV_Align, nullptr);  // not created before the first opening
    Entry()->Click();
    ASSERT_NE(F_ZORV_Align, nullptr);
    U_ZORV_Align::TF_ZORV_Align* palette = F_ZORV_Align;
    EXPECT_TRUE(palette->Visible());
    EXPECT_FALSE(palette->Modal());
    EXPECT_EQ(palette->Width(), 167);
    EXPECT_EQ(palette->ClientHeight(), palette->pnl_Back->Height() + palette->pnl_down->Height());
    EXPECT_NE(palette->FormStyle(), "fsStayOnTop");
    EXPECT_EQ(Entry()->Tag(), 1);
    EXPECT_EQ(FN_Indice_Glifo(Entry()->Bitmap), 8);

    Entry()->Click();
    EXPECT_EQ(F_ZORV_Align, palette);
    EXPECT_FALSE(palette->Visible());
    EXPECT_EQ(Entry()->Tag(), 0);
    EXPECT_EQ(FN_Indice_Glifo(Entry()->Bitmap), 7);

    palette->SetWidth(300);  // whatever happened meanwhile, the next showing restores it
    Entry()->Click();
    EXPECT_EQ(F_ZORV_Align, palette);
    EXPECT_EQ(palette->Width(), 167);
    EXPECT_TRUE(messages_.empty());
    EXPECT_TRUE(ide_->Errors().empty());
}

TEST_F(AlignPaletteTest, CloseBoxHidesThroughTheEntryAndReopeningGivesTheSameInstance) {
    Tick();
    Entry()->Click();
    U_ZORV_Align::TF_ZORV_Align* palette = F_ZORV_Align;
    ASSERT_NE(palette, nullptr);

    palette->Close();
    EXPECT_EQ(F_ZORV_Align, palette);
    EXPECT_FALSE(palette->Visible());
    EXPECT_EQ(Entry()->Tag(), 0);
    EXPECT_EQ(FN_Indice_Glifo(Entry()->Bitmap), 7);

    Entry()->Click();
    EXPECT_EQ(F_ZORV_Align, palette);
    EXPECT_TRUE(palette->Visible());
    EXPECT_EQ(Entry()->Tag(), 1);
    EXPECT_EQ(FN_Indice_Glifo(Entry()->Bitmap), 8);
    EXPECT_TRUE(messages_.empty());  // the abort is silent
    EXPECT_TRUE(ide_->Errors().empty());

    ide_->Packages().UnloadAll();
    EXPECT_EQ(F_ZORV_Align, nullptr);
}

TEST_F(AlignPaletteTest, StayOnTopFromConfigurationAtCreationOnlyWithTheItemUnchecked) {
    StayOnTop(true);
    Tick();
    Entry()->Click();
    ASSERT_NE(F_ZORV_Align, nullptr);
    EXPECT_EQ(F_ZORV_Align->FormStyle(), "fsStayOnTop");
    EXPECT_FALSE(F_ZORV_Align->mi_StayOnTop->Checked);

    F_ZORV_Align->mi_StayOnTop->Click();
    EXPECT_TRUE(F_ZORV_Align->mi_StayOnTop->Checked);
    EXPECT_EQ(F_ZORV_Align->FormStyle(), "fsStayOnTop");
    F_ZORV_Align->mi_StayOnTop->Click();
    EXPECT_FALSE(F_ZORV_Align->mi_StayOnTop->Checked);
    EXPECT_EQ(F_ZORV_Align->FormStyle(), "fsNormal");

    // The key is read only when the palette is made: hiding and showing again
    // keeps the style and the item's state.
    StayOnTop(true);
    F_ZORV_Align->mi_StayOnTop->Click();
    Entry()->Click();
    Entry()->Click();
    EXPECT_EQ(F_ZORV_Align->FormStyle(), "fsStayOnTop");
    EXPECT_TRUE(F_ZORV_Align->mi_StayOnTop->Checked);
    StayOnTop(false);
    Entry()->Click();
    Entry()->Click();
    EXPECT_EQ(F_ZORV_Align->FormStyle(), "fsStayOnTop");
}

TEST_F(AlignPaletteTest, CaptionAndHintsComeFromTheTextTableAtEveryShowing) {
    SetText("Caption", "Paleta ZORV");
    SetText("tbtn_align_left.Hint", "Esquerda");
    SetText("mi_StayOnTop.Caption", "Sempre no topo");
    Tick();
    Entry()->Click();
    ASSERT_NE(F_ZORV_Align, nullptr);
    EXPECT_EQ(F_ZORV_Align->Caption(), "Paleta ZORV");
    EXPECT_EQ(F_ZORV_Align->tbtn_align_left->Hint(), "Esquerda");
    EXPECT_EQ(F_ZORV_Align->tbtn_align_bottom->Hint(), "Alinhar por baixo");
    EXPECT_EQ(F_ZORV_Align->mi_StayOnTop->Caption, "Sempre no topo");
    F_ZORV_Align->tbtn_align_left->SetHint("changed");
    Entry()->Click();
    Entry()->Click();
    EXPECT_EQ(F_ZORV_Align->tbtn_align_left->Hint(), "Esquerda");
}

TEST_F(AlignPaletteTest, AlignLeftActsOnTheSelectionOfTheFormOpenAtTheClick) {
    Tick();
    Entry()->Click();  // the palette is open before the form is
    ASSERT_NE(F_ZORV_Align, nullptr);
    const auto editor = OpenForm();
    ASSERT_NE(editor, nullptr);
    const std::string before = ReadAll(form_);

    // Nothing selected: the button changes nothing.
    F_ZORV_Align->tbtn_align_left->Click();
    F_ZORV_Align->tbtn_align_h_window->Click();
    editor->SaveTo();
    EXPECT_EQ(ReadAll(form_), before);

    for (const char* name : {"C", "A", "B"})
        editor->Select(editor->Root().FindComponent(name), true);
    F_ZORV_Align->tbtn_align_left->Click();
    editor->SaveTo();
    // C comes first in the selection: A and B take its Left.
    std::string expected = before;
    for (const char* name : {"A", "B"}) {
        const auto at = expected.find(std::string("object ") + name + ": TButton");
        ASSERT_NE(at, std::string::npos);
        const auto left = expected.find("Left = ", at) + 7;
        expected.replace(left, expected.find_first_of("\r\n", left) - left, "5");
    }
    EXPECT_EQ(ReadAll(form_), expected);
    EXPECT_TRUE(ide_->Errors().empty());
}

}  // namespace
