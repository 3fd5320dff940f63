// Controls as observable objects: a dialog layout read from a form file into
// the C++ classes, each kind's state and events, edit masks and hot keys.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FormFile.h"
#include "platform/vcl/FormStreaming.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/ValEdit.h"

using ::testing::ElementsAre;

namespace {

// Dialog layout in form-file text: two top-aligned panels, the first with a label, edit, check
// box, radio group, mask edit, combo box and hot key, the second with two bit buttons and a grid
// holding two stored columns. The tests depend on these values, for example pnl_Back's Height of
// 121, rg_Modo's ItemIndex of 1, and a second grid column that has no Title.Caption.
constexpr const char* kDialog = R"(object F_Test: TF_Test
  Left = 10
  Top = 10
  BorderStyle = bsDialog
  Caption = 'Teste'
  ClientHeight = 200
  ClientWidth = 350
  Position = poScreenCenter
  object pnl_Back: TPanel
    Left = 0
    Top = 0
    Width = 350
    Height = 121
    Align = alTop
    Caption = '  '
    TabOrder = 0
    object lbl_Nome: TLabel
      Left = 8
      Top = 8
      Width = 30
      Height = 13
      Caption = '&Nome'
      FocusControl = edt_Nome
    end
    object edt_Nome: TEdit
      Left = 48
      Top = 4
      Width = 121
      Height = 21
      TabOrder = 0
      Text = 'abc'
    end
    object chk_Ativo: TCheckBox
      Left = 8
      Top = 30
      Width = 97
      Height = 17
      Caption = 'Ativo'
      Checked = True
      State = cbChecked
      TabOrder = 1
    end
    object rg_Modo: TRadioGroup
      Left = 8
      Top = 50
      Width = 185
      Height = 60
      Caption = 'Modo'
      ItemIndex = 1
      Items.Strings = (
        'Um'
        'Dois')
      TabOrder = 2
    end
    object msk_Data: TMaskEdit
      Left = 200
      Top = 4
      Width = 80
      Height = 21
      EditMask = '!99/99/0000;1;_'
      MaxLength = 10
      TabOrder = 3
      Text = '  /  /    '
    end
    object cbx_Tipo: TComboBox
      Left = 200
      Top = 30
      Width = 100
      Height = 21
      ItemHeight = 13
      ItemIndex = 0
      TabOrder = 4
      Text = 'A'
      Items.Strings = (
        'A'
        'E')
    end
    object hk_Atalho: THotKey
      Left = 200
      Top = 56
      Width = 121
      Height = 19
      HotKey = 16467
      InvalidKeys = [hcNone, hcShift]
      Modifiers = [hkCtrl]
      TabOrder = 5
    end
  end
  object pnl_down: TPanel
    Left = 0
    Top = 121
    Width = 350
    Height = 40
    Align = alTop
    TabOrder = 1
    object bbtn_Ok: TBitBtn
      Left = 192
      Top = 6
      Width = 75
      Height = 25
      Caption = 'OK'
      Default = True
      ModalResult = 1
      TabOrder = 0
    end
    object bbtn_Cancel: TBitBtn
      Left = 267
      Top = 6
      Width = 75
      Height = 25
      TabOrder = 1
      Kind = bkCancel
    end
    object DBG_Lista: TDBGrid
      Left = 0
      Top = 0
      Width = 100
      Height = 30
      TabOrder = 2
      Columns = <
        item
          Expanded = False
          FieldName = 'NM_FORM'
          Title.Caption = 'Form'
          Visible = True
        end
        item
          Expanded = False
          FieldName = 'NM_COMPONENTE'
          Visible = True
        end>
    end
  end
end
)";

// A form class that registers itself and then fills itself from kDialog, so each test that builds
// one gets every named control of the dialog.
class TF_Test : public vcl::TForm {
  public:
    explicit TF_Test(rtl::TComponent* owner) : vcl::TForm(owner, "TF_Test") {
        // The class is a form of its own, as a dialog unit declares it.
        rtl::TClassRegistry::Instance().RegisterClass("TF_Test", "TForm", "U_Test");
        // Parses the text into a tree whose root is the F_Test object declared with class TF_Test.
        // The registration on the line above happens before this read.
        const vcl::FormFile file = vcl::ReadFormFile(kDialog, "U_Test.dfm");
        // Reads the children into this form that already exists, instead of making a new root, so
        // FindComponent on this form reaches every control named in kDialog.
        vcl::ReadComponentTreeInto(*this, file.root, {false, {}});
    }
    template <class T>
    T& Get(const char* name) {
        // Looks the component up by name and then downcasts it. The EXPECT reports the name when
        // either the lookup or the cast gives no object.
        T* c = dynamic_cast<T*>(FindComponent(name));
        EXPECT_NE(c, nullptr) << name;
        return *c;
    }
};

TEST(Dialog, LayoutReadFromFormFileMakesTheControlClasses) {
    TF_Test f(nullptr);
    EXPECT_EQ(f.Get<vcl::TPanel>("pnl_Back").Height(), 121);
    auto& label = f.Get<vcl::TLabel>("lbl_Nome");
    // FocusControl names edt_Nome in the file and must resolve to that same object, not to a copy.
    EXPECT_EQ(label.FocusControl(), &f.Get<vcl::TEdit>("edt_Nome"));
    EXPECT_EQ(f.Get<vcl::TEdit>("edt_Nome").Text(), "abc");
    EXPECT_TRUE(f.Get<vcl::TCheckBox>("chk_Ativo").Checked());
    auto& group = f.Get<vcl::TRadioGroup>("rg_Modo");
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_THAT(group.Items()->ToVector(), ElementsAre("Um", "Dois"));
    // The stored Text holds spaces, and EditText shows each blank as '_', the third field of the
    // mask '!99/99/0000;1;_'.
    EXPECT_EQ(f.Get<vcl::TMaskEdit>("msk_Data").EditText(), "__/__/____");
    EXPECT_EQ(f.Get<vcl::TComboBox>("cbx_Tipo").Text(), "A");
    EXPECT_EQ(f.Get<vcl::THotKey>("hk_Atalho").HotKey(), vcl::scCtrl | 'S');
    auto& ok = f.Get<vcl::TBitBtn>("bbtn_Ok");
    EXPECT_EQ(ok.ModalResult(), vcl::mrOk);
    EXPECT_TRUE(ok.Default());
    // bbtn_Cancel stores neither ModalResult nor Cancel. Both come from Kind = bkCancel, and
    // Default stays false.
    auto& cancel = f.Get<vcl::TBitBtn>("bbtn_Cancel");
    EXPECT_EQ(cancel.ModalResult(), vcl::mrCancel);
    EXPECT_TRUE(cancel.Cancel());
    EXPECT_FALSE(cancel.Default());
    auto& grid = f.Get<vcl::TDBGrid>("DBG_Lista");
    EXPECT_EQ(grid.ColumnTitle(0), "Form");
    // The second column has no Title.Caption, so its title falls back to the FieldName.
    EXPECT_EQ(grid.ColumnTitle(1), "NM_COMPONENTE");
    EXPECT_EQ(f.BorderStyle(), "bsDialog");
    EXPECT_EQ(f.ClientWidth(), 350);
    // Reading a layout leaves the form hidden.
    EXPECT_FALSE(f.Visible());
}

// A control made in code under a name the layout also uses is kept. The reader gives it the stored
// parent and properties, and the OnClick set in code survives.
TEST(Dialog, ControlsMadeInCodeAreReusedByTheLayout) {
    vcl::TForm f(nullptr, "TF_Test");
    auto* ok = new vcl::TBitBtn(&f);
    ok->SetName("bbtn_Ok");
    int clicks = 0;
    ok->OnClick = [&](rtl::TComponent*) { ++clicks; };
    vcl::ReadComponentTreeInto(f, vcl::ReadFormFile(kDialog, "U_Test.dfm").root, {false, {}});
    EXPECT_EQ(f.FindComponent("bbtn_Ok"), ok);
    EXPECT_EQ(ok->Parent(), f.FindComponent("pnl_down"));
    EXPECT_EQ(ok->ModalResult(), vcl::mrOk);
    ok->Click();
    EXPECT_EQ(clicks, 1);
    // Clicking a button whose ModalResult is mrOk passes that result on to its form.
    EXPECT_EQ(f.ModalResult(), vcl::mrOk);
}

TEST(Dialog, RunTimeTypeOperationsReachTheControlsState) {
    TF_Test f(nullptr);
    // What a translation walk does: captions and hints by name, radio-group
    // items and grid titles through their objects.
    for (int i = 0; i < f.ComponentCount(); ++i) {
        // Only components whose class publishes Hint or Caption are changed. For other classes
        // GetPropInfo gives null, as the TEdit check below shows.
        rtl::TComponent* c = f.Components(i);
        if (rtl::GetPropInfo(c, "Hint"))
            rtl::SetStrProp(c, "Hint", c->Name() + ".h");
        if (rtl::GetPropInfo(c, "Caption"))
            rtl::SetStrProp(c, "Caption", c->Name() + ".c");
    }
    EXPECT_EQ(f.Get<vcl::TLabel>("lbl_Nome").Caption(), "lbl_Nome.c");
    EXPECT_EQ(f.Get<vcl::TBitBtn>("bbtn_Ok").Hint(), "bbtn_Ok.h");
    EXPECT_EQ(rtl::GetPropInfo(&f.Get<vcl::TEdit>("edt_Nome"), "Caption"), nullptr);

    // Items is reached as an object property and changed in place, so the radio group sees the new
    // list with no setter call.
    auto* items = dynamic_cast<rtl::TStrings*>(
        rtl::GetObjectProp(&f.Get<vcl::TRadioGroup>("rg_Modo"), "Items"));
    ASSERT_NE(items, nullptr);
    items->Clear();
    items->Add("Only");
    EXPECT_THAT(f.Get<vcl::TRadioGroup>("rg_Modo").Items()->ToVector(), ElementsAre("Only"));
    // Clearing the items drops the selection that was 1 in the file down to -1.
    EXPECT_EQ(f.Get<vcl::TRadioGroup>("rg_Modo").ItemIndex(), -1);

    auto* columns = dynamic_cast<rtl::TCollection*>(
        rtl::GetObjectProp(&f.Get<vcl::TDBGrid>("DBG_Lista"), "Columns"));
    ASSERT_NE(columns, nullptr);
    // Item 1 is the NM_COMPONENTE column. Once it has a caption, its title no longer falls back to
    // the field name.
    dynamic_cast<vcl::TColumn*>(columns->Items(1))->SetTitleCaption("Chave");
    EXPECT_EQ(f.Get<vcl::TDBGrid>("DBG_Lista").ColumnTitle(1), "Chave");

    // The ordinal written through run-time type information is read back by the control's own
    // HotKey getter.
    rtl::SetOrdProp(&f.Get<vcl::THotKey>("hk_Atalho"), "HotKey", vcl::scAlt | 'K');
    EXPECT_EQ(f.Get<vcl::THotKey>("hk_Atalho").HotKey(), vcl::scAlt | 'K');
}

// Observers receive the component and the property name, one call per change, in the order the
// changes were made.
TEST(Dialog, ChangesReachObservers) {
    TF_Test f(nullptr);
    std::vector<std::string> heard;
    auto& check = f.Get<vcl::TCheckBox>("chk_Ativo");
    check.AddChangeObserver(
        [&](rtl::TComponent& c, const std::string& p) { heard.push_back(c.Name() + "." + p); });
    check.SetChecked(false);
    check.SetCaption("x");
    EXPECT_THAT(heard, ElementsAre("chk_Ativo.Checked", "chk_Ativo.Caption"));
}

// --- events per kind -------------------------------------------------------------------

struct Recorder {
    std::vector<std::string> events;
    // The handler captures this, so the Recorder has to outlive every call of the handler it
    // returns.
    vcl::TNotifyEvent Note(std::string what) {
        return [this, what](rtl::TComponent*) { events.push_back(what); };
    }
};

// SetChecked(true) changes the state and clicks once, the second SetChecked(true) changes nothing,
// and Toggle clicks again, for 2 events. With AllowGrayed the cycle is unchecked, checked, grayed,
// unchecked, which the three Toggles then walk.
TEST(Controls, CheckBoxClicksOnlyWhenItsStateChanges) {
    vcl::TForm form(nullptr);
    vcl::TCheckBox box(&form);
    box.SetParent(&form);
    Recorder r;
    box.OnClick = r.Note("click");
    box.SetChecked(true);
    box.SetChecked(true);
    box.Toggle();
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(r.events.size(), 2u);
    rtl::TrySetPropValue(&box, "AllowGrayed", rtl::Variant(true));
    box.Toggle();
    box.Toggle();
    EXPECT_EQ(box.State(), vcl::TCheckBoxState::cbGrayed);
    box.Toggle();
    EXPECT_EQ(box.State(), vcl::TCheckBoxState::cbUnchecked);
}

TEST(Controls, RadioButtonsOfOneParentExcludeEachOther) {
    vcl::TForm form(nullptr);
    // Owned by the form; a parent frees its children, so they are made with new.
    auto* a = new vcl::TRadioButton(&form);
    auto* b = new vcl::TRadioButton(&form);
    auto* panel = new vcl::TPanel(&form);
    auto* other = new vcl::TRadioButton(&form);
    a->SetParent(&form);
    b->SetParent(&form);
    panel->SetParent(&form);
    other->SetParent(panel);
    other->SetChecked(true);
    a->SetChecked(true);
    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    EXPECT_TRUE(other->Checked());
}

// The edit's calls add two entries, and the combo adds click, change, change. SetItemIndex(7) is
// out of range, so it clears both the index and the text.
TEST(Controls, EditsAndComboBoxesRunTheirChangeEvents) {
    vcl::TForm form(nullptr);
    vcl::TEdit edit(&form);
    Recorder r;
    edit.OnChange = r.Note("edit");
    edit.SetText("a");
    edit.SetText("a");
    rtl::TrySetPropValue(&edit, "CharCase", rtl::Variant("ecUpperCase"));
    rtl::TrySetPropValue(&edit, "MaxLength", rtl::Variant(3));
    edit.TypeText("ação!");
    EXPECT_EQ(edit.Text(), "AÇ");  // three bytes of UTF-8, cut and upper-cased
    vcl::TComboBox combo(&form);
    combo.Items()->SetText("x\r\ny\r\nz");
    combo.OnClick = r.Note("click");
    combo.OnChange = r.Note("change");
    combo.SelectItem(2);
    EXPECT_EQ(combo.Text(), "z");
    combo.SetItemIndex(7);  // out of range: nothing selected
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.Text(), "");
    EXPECT_THAT(r.events, ElementsAre("edit", "edit", "click", "change", "change"));
}

// In csDropDownList, text is matched to items without regard to case: "dois" selects item 1 and
// the text becomes the item's "Dois". Text that matches no item selects nothing.
TEST(Controls, DropDownListTextSelectsTheMatchingItem) {
    vcl::TForm form(nullptr);
    vcl::TComboBox combo(&form);
    combo.Items()->SetText("Um\r\nDois");
    rtl::SetEnumProp(&combo, "Style", "csDropDownList");
    combo.SetText("dois");
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_EQ(combo.Text(), "Dois");
    combo.SetText("tres");
    EXPECT_EQ(combo.ItemIndex(), -1);
    // In csDropDown the text is kept as typed, and it selects an item only on a match.
    rtl::SetEnumProp(&combo, "Style", "csDropDown");
    combo.SetText("Um");
    EXPECT_EQ(combo.ItemIndex(), 0);
    combo.SetText("Umm");  // typed text that is no item selects nothing
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.Text(), "Umm");
}

TEST(Controls, RadioGroupIndexIsClampedToItsItems) {
    vcl::TForm form(nullptr);
    vcl::TRadioGroup group(&form);
    group.Items()->SetText("a\r\nb\r\nc");
    // Each pair is (value set, value read) for three items. 5 is clamped to the last index, 2, and
    // any negative value becomes -1.
    const std::vector<std::pair<int, int>> cases = {{1, 1}, {5, 2}, {-7, -1}, {-1, -1}, {0, 0}};
    for (const auto& [set, expected] : cases) {
        group.SetItemIndex(set);
        EXPECT_EQ(group.ItemIndex(), expected) << set;
    }
    Recorder r;
    group.OnClick = r.Note("click");
    // ClickItem(9) is past the items, so it neither changes the index nor runs OnClick, which
    // leaves one click.
    group.ClickItem(2);
    group.ClickItem(9);
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_EQ(r.events.size(), 1u);
}

TEST(Controls, ButtonGivesItsFormTheModalResultBeforeItsHandler) {
    vcl::TForm form(nullptr);
    vcl::TButton button(&form);
    button.SetParent(&form);
    button.SetModalResult(vcl::mrYes);
    int seen = -1;
    button.OnClick = [&](rtl::TComponent*) { seen = form.ModalResult(); };
    // The form's ModalResult is set before OnClick runs, so the handler already reads mrYes.
    button.Click();
    EXPECT_EQ(seen, vcl::mrYes);
    vcl::TBitBtn bit(&form);
    bit.SetParent(&form);
    // Kind decides the result when none is stored; bkHelp and bkCustom give mrNone.
    const std::vector<std::pair<vcl::TBitBtnKind, int>> kinds = {
        {vcl::TBitBtnKind::bkOK, vcl::mrOk},
        {vcl::TBitBtnKind::bkNo, vcl::mrNo},
        {vcl::TBitBtnKind::bkAll, vcl::mrAll},
        {vcl::TBitBtnKind::bkHelp, vcl::mrNone},
        {vcl::TBitBtnKind::bkCustom, vcl::mrNone}};
    for (const auto& [kind, result] : kinds) {
        bit.SetKind(kind);
        EXPECT_EQ(bit.ModalResult(), result);
    }
    bit.SetKind(vcl::TBitBtnKind::bkCancel);
    bit.SetModalResult(vcl::mrAbort);  // a stored value wins over the kind
    EXPECT_EQ(bit.ModalResult(), vcl::mrAbort);
}

TEST(Controls, PageControlAsksBeforeChangingPage) {
    vcl::TForm form(nullptr);
    vcl::TPageControl pages(&form);
    pages.SetParent(&form);
    vcl::TTabSheet one(&form), two(&form);
    one.SetName("one");
    two.SetName("two");
    // The first sheet given to the page control becomes its active page.
    one.SetPageControl(&pages);
    two.SetPageControl(&pages);
    EXPECT_EQ(pages.ActivePage(), &one);
    bool allow = false;
    // The handler's bool decides whether the change happens. While allow is false, SelectPage(1)
    // leaves page 0 active.
    pages.OnChanging = [&](rtl::TComponent*, bool& a) { a = allow; };
    pages.SelectPage(1);
    EXPECT_EQ(pages.ActivePageIndex(), 0);
    allow = true;
    pages.SelectPage(1);
    EXPECT_EQ(pages.ActivePage(), &two);
    EXPECT_EQ(two.PageIndex(), 1);
    vcl::TTabSheet stray(&form);
    // A sheet that was never given to this page control cannot be made active.
    EXPECT_THROW(pages.SetActivePage(&stray), rtl::EComponentError);
}

TEST(Controls, ToolButtonsAndLinkLabels) {
    vcl::TForm form(nullptr);
    auto* bar = new vcl::TToolBar(&form);
    bar->SetParent(&form);
    auto* plain = new vcl::TToolButton(&form);
    auto* check = new vcl::TToolButton(&form);
    plain->SetParent(bar);
    check->SetParent(bar);
    rtl::SetEnumProp(check, "Style", "tbsCheck");
    vcl::TMenuItem item;
    int menu_clicks = 0;
    item.OnClick = [&](rtl::TComponent*) { ++menu_clicks; };
    // Clicking a plain button with a MenuItem runs that item's OnClick. A tbsCheck button toggles
    // Down instead, and the plain one stays up.
    plain->MenuItem = &item;
    plain->SetImageIndex(3);
    plain->Click();
    check->Click();
    EXPECT_EQ(menu_clicks, 1);
    EXPECT_TRUE(check->Down());
    EXPECT_FALSE(plain->Down());
    EXPECT_EQ(bar->ButtonCount(), 2);
    EXPECT_EQ(bar->Buttons(0)->ImageIndex(), 3);

    auto* menu = new vcl::TPopupMenu(&form);
    menu->SetName("pm_opcoes");
    // Setting a named menu succeeds. The unnamed menu further down is refused and leaves the
    // form's reference as it was.
    EXPECT_TRUE(form.SetPopupMenu(menu));
    EXPECT_EQ(form.PopupMenu(), menu);
    delete menu;  // the reference goes with it
    EXPECT_EQ(form.PopupMenu(), nullptr);
    vcl::TPopupMenu unnamed(&form);
    EXPECT_FALSE(form.SetPopupMenu(&unnamed));
    // A form the application owns names its own components.
    vcl::TForm dialog(vcl::Application());
    auto* own = new vcl::TPopupMenu(&dialog);
    own->SetName("pm_own");
    EXPECT_TRUE(dialog.SetPopupMenu(own));
    EXPECT_EQ(dialog.PopupMenu(), own);
    // A right click on a control without a menu of its own opens the nearest
    // parent's; one with its own menu opens that.
    auto* panel = new vcl::TPanel(&dialog);
    panel->SetParent(&dialog);
    auto* inner = new vcl::TButton(&dialog);
    inner->SetParent(panel);
    EXPECT_EQ(inner->PopupMenu(), nullptr);
    // A button with no menu of its own uses the nearest parent's menu, here passing through panel
    // up to dialog. Giving the button its own menu changes its result but not panel's.
    EXPECT_EQ(inner->ContextMenu(), own);
    auto* button_menu = new vcl::TPopupMenu(&dialog);
    button_menu->SetName("pm_button");
    EXPECT_TRUE(inner->SetPopupMenu(button_menu));
    EXPECT_EQ(inner->ContextMenu(), button_menu);
    EXPECT_EQ(panel->ContextMenu(), own);

    auto* link = new vcl::TLabel(&form);
    link->SetParent(&form);
    std::vector<int> colours;
    // Only Font.Color changes are recorded. The second MouseMove sets the same colour, and the
    // test expects no entry for it, so two colours are recorded.
    link->AddChangeObserver([&](rtl::TComponent&, const std::string& p) {
        if (p == "Font.Color")
            colours.push_back(link->FontColor());
    });
    link->OnMouseMove = [&](rtl::TComponent*, std::uint8_t, int, int) {
        link->SetFontColor(0xFF0000);
    };
    link->OnMouseLeave = [&](rtl::TComponent*) { link->SetFontColor(0); };
    link->MouseMove(0, 3, 4);
    link->MouseMove(0, 5, 4);
    link->MouseLeave();
    EXPECT_THAT(colours, ElementsAre(0xFF0000, 0));
}

TEST(Controls, TreeNodesKeepTheirOrder) {
    vcl::TForm form(nullptr);
    vcl::TTreeView tree(&form);
    vcl::TTreeNodes& n = *tree.Items();
    // Trace: b is a root, AddFirst puts a before b, and Add puts d last. Item(2) is then d, so c
    // goes before it. b1 and b2 become b's children, so c ends at absolute index 4 and Item(2)
    // becomes b1 with image 4.
    vcl::TTreeNode* b = n.Add(nullptr, "b");
    n.AddFirst(b, "a");
    n.Add(b, "d");
    vcl::TTreeNode* c = n.Insert(n.Item(2), "c");  // before d
    n.AddChild(b, "b2");
    n.AddChildFirst(b, "b1")->SetImageIndex(4);
    std::vector<std::string> order;
    // GetNext walks depth first across every level, and Level supplies one dot per depth.
    for (vcl::TTreeNode* node = n.GetFirstNode(); node; node = node->GetNext())
        order.push_back(std::string(node->Level(), '.') + node->Text());
    EXPECT_THAT(order, ElementsAre("a", "b", ".b1", ".b2", "c", "d"));
    EXPECT_EQ(c->AbsoluteIndex(), 4);
    EXPECT_EQ(n.Item(2)->ImageIndex(), 4);

    std::vector<vcl::TTreeNode*> changes;
    tree.OnChange = [&](rtl::TComponent*, vcl::TTreeNode* node) { changes.push_back(node); };
    // Selecting b1 is one change. Deleting b removes b, b1 and b2 and clears the selection, which
    // is the second change and leaves 6 - 3 = 3 nodes.
    b->GetFirstChild()->SetSelected(true);
    b->Delete();  // the selection goes with its subtree
    EXPECT_EQ(tree.Selected(), nullptr);
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(n.Count(), 3);

    int notices = 0;
    tree.AddChangeObserver(
        [&](rtl::TComponent&, const std::string& p) { notices += p == "Items"; });
    // The test expects exactly two Items notices across the two adds made in the update batch and
    // the FullExpand.
    n.BeginUpdate();
    n.AddChild(c, "c1");
    n.AddChild(c, "c2");
    n.EndUpdate();
    tree.FullExpand();
    EXPECT_TRUE(c->Expanded());
    EXPECT_EQ(notices, 2);
}

TEST(Controls, ListsProgressAndValueEditors) {
    vcl::TForm form(nullptr);
    vcl::TCheckListBox list(&form);
    list.Items()->SetText("a\r\nb");
    // ClickCheck toggles only the item it is given. Index 2 is past the two items and throws.
    list.ClickCheck(1);
    EXPECT_FALSE(list.Checked(0));
    EXPECT_TRUE(list.Checked(1));
    EXPECT_THROW(list.Checked(2), rtl::EListError);

    vcl::TProgressBar bar(&form);
    bar.SetRange(0, 10);
    // StepBy(25) from 0 stops at the top of the range, 10, and -3 is raised to the bottom, 0.
    bar.StepBy(25);
    EXPECT_EQ(bar.Position(), 10);
    bar.SetPosition(-3);
    EXPECT_EQ(bar.Position(), 0);

    vcl::TValueListEditor values(&form);
    // Row 0 holds the titles, so the two rows bring RowCount to 3. The row inserted with false
    // ends up at row 1, ahead of Nome. Key lookup ignores case, and row 3 is past the last row.
    values.InsertRow("Nome", "Fulano", true);
    values.InsertRow("Primeiro", "x", false);
    values.SetValues("nome", "Beltrano");
    EXPECT_EQ(values.RowCount(), 3);
    EXPECT_EQ(values.Keys(1), "Primeiro");
    EXPECT_EQ(values.Values("NOME"), "Beltrano");
    values.SetTitleCaptions("Name", "Description");
    EXPECT_EQ(values.TitleCaption(1), "Description");
    EXPECT_THROW(values.Keys(3), rtl::EListError);
}

// --- edit masks ------------------------------------------------------------------------------

struct MaskCase {
    // The mask given to SetEditMask, the value passed to SetText, and the expected Text and
    // EditText.
    const char* mask;
    const char* set;
    const char* text;
    const char* edit_text;
};

TEST(MaskEdit, TextFollowsTheMask) {
    const std::vector<MaskCase> cases = {
        {"!99/99/0000;1;_", "", "  /  /    ", "__/__/____"},
        {"!99/99/0000;1;_", "12/03/2024", "12/03/2024", "12/03/2024"},
        {"!99/99/0000;1;_", "12032024", "12/03/2024", "12/03/2024"},
        {"!99/99/0000;0;_", "", "        ", "__/__/____"},
        {"!99/99/0000;0;_", "12032024", "12032024", "12/03/2024"},
        {">LL-000;1;*", "ab123", "AB-123", "AB-123"},
        {">LL-000;1;*", "", "  -   ", "**-***"},
        {"\\(99\\) 9999-9999;1;_", "", "(  )     -    ", "(__) ____-____"},
        {"000;1;_", "1x3", "1 3", "1_3"},  // a letter is refused in a digit position
        {"", "free text", "free text", "free text"},
    };
    vcl::TForm form(nullptr);
    for (const MaskCase& c : cases) {
        vcl::TMaskEdit edit(&form);
        edit.SetEditMask(c.mask);
        edit.SetText(c.set);
        EXPECT_EQ(edit.Text(), c.text) << c.mask << " <- " << c.set;
        EXPECT_EQ(edit.EditText(), c.edit_text) << c.mask << " <- " << c.set;
    }
}

TEST(MaskEdit, EmptyTemplateAndRequiredPositions) {
    EXPECT_EQ(vcl::FormatMaskText("!99/99/0000;1;_", ""), "  /  /    ");
    // The digits fill positions left to right past the literals, so "010203" leaves the last two
    // year positions blank.
    EXPECT_EQ(vcl::FormatMaskText("!99/99/0000;1;_", "010203"), "01/02/03  ");
    vcl::TForm form(nullptr);
    vcl::TMaskEdit edit(&form);
    edit.SetName("msk");
    edit.SetEditMask("!99/99/0000;1;_");
    EXPECT_EQ(edit.Text(), vcl::FormatMaskText(edit.EditMask(), ""));
    edit.SetText("01/02/20");
    // The year's '0' positions are required, and "01/02/20" leaves two of them unfilled.
    EXPECT_THROW(edit.ValidateEdit(), vcl::EEditMaskError);
    edit.SetText("01/02/2020");
    EXPECT_NO_THROW(edit.ValidateEdit());
}

// --- hot keys ----------------------------------------------------------------------------------

struct KeyCase {
    // The shift state passed to PressKey and the shortcut expected to result.
    std::uint8_t shift;
    vcl::TShortCut expected;
};

TEST(HotKey, InvalidCombinationsTakeTheDefaultModifiers) {
    vcl::TForm form(nullptr);
    vcl::THotKey box(&form);
    // The class's defaults: no modifier and Shift alone are invalid, Alt replaces them.
    EXPECT_EQ(box.InvalidKeys(), vcl::hcNone | vcl::hcShift);
    EXPECT_EQ(box.Modifiers(), vcl::hkAlt);
    const std::vector<KeyCase> cases = {
        {0, vcl::scAlt | 'S'},
        {vcl::ssShift, vcl::scAlt | 'S'},
        {vcl::ssCtrl, vcl::scCtrl | 'S'},
        {vcl::ssCtrl | vcl::ssShift, vcl::scCtrl | vcl::scShift | 'S'},
        {vcl::ssCtrl | vcl::ssAlt | vcl::ssShift, vcl::scCtrl | vcl::scAlt | vcl::scShift | 'S'},
    };
    for (const KeyCase& c : cases) {
        box.PressKey('S', c.shift);
        EXPECT_EQ(box.HotKey(), c.expected) << int(c.shift);
    }
    // With no combination invalid, a bare F2 is accepted. Pressing the same key again leaves the
    // value unchanged and runs no second OnChange.
    box.SetInvalidKeys(0);
    int changes = 0;
    box.OnChange = [&](rtl::TComponent*) { ++changes; };
    box.PressKey(vcl::VK_F1 + 1, 0);
    EXPECT_EQ(box.HotKey(), vcl::TShortCut(vcl::VK_F1 + 1));
    EXPECT_EQ(vcl::ShortCutToText(box.HotKey()), "F2");
    box.PressKey(vcl::VK_F1 + 1, 0);
    EXPECT_EQ(changes, 1);
}

// --- screen and application --------------------------------------------------------------------

class TF_Created : public vcl::TForm {
  public:
    explicit TF_Created(rtl::TComponent* owner);
    // Pointer filled by CreateForm. The constructor's check shows it is already set when the
    // constructor body runs.
    static TF_Created* global;
    bool saw_itself = false;
    int creates = 0;
};
TF_Created* TF_Created::global = nullptr;
TF_Created::TF_Created(rtl::TComponent* owner) : vcl::TForm(owner, "TForm") {
    // Records whether global points at this object during construction.
    saw_itself = global == this;
    OnCreate = [this](rtl::TComponent*) { ++creates; };
}

TEST(Application, CreateFormStoresTheGlobalFirstAndKeepsScreenOrder) {
    // Forms left over from other tests are counted so that positions can be read relative to them.
    const int before = vcl::Screen().FormCount();
    vcl::Application()->CreateForm(TF_Created::global);
    std::unique_ptr<TF_Created> made(TF_Created::global);
    made->SetName("F_Made");
    EXPECT_TRUE(made->saw_itself);
    EXPECT_EQ(made->creates, 1);
    // A second DoCreate does not run OnCreate again, so creates stays 1.
    made->DoCreate();
    EXPECT_EQ(made->creates, 1);
    // A form made directly with no owner is still listed on Screen, after the form made by
    // CreateForm.
    auto second = std::make_unique<vcl::TForm>(nullptr);
    ASSERT_EQ(vcl::Screen().FormCount(), before + 2);
    EXPECT_EQ(vcl::Screen().Forms(before), made.get());
    EXPECT_EQ(vcl::Screen().Forms(before + 1), second.get());
    // FindForm matches the name without regard to case.
    EXPECT_EQ(vcl::Screen().FindForm("f_made"), made.get());
    // The form becomes the main form only if no form existed before it.
    if (before == 0) {
        EXPECT_EQ(vcl::Application()->MainForm(), made.get());
    }
    // Destroying the form removes it from Screen's list.
    made.reset();
    EXPECT_EQ(vcl::Screen().FormCount(), before + 1);
    EXPECT_NE(vcl::Application()->MainForm(), TF_Created::global);
}

}  // namespace
