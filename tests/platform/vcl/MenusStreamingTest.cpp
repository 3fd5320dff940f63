// Menus, image lists and tool bars read from a form file become the run-time
// objects, with the references between them resolved, and write back as read.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/FormFile.h"
#include "platform/vcl/FormStreaming.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"

namespace {

// Both the tool bar and the popup menu name il_main in their Images before il_main is declared, so
// these references point forward in the file. The menu holds two items, the second with one item
// of its own.
const char* const kForm = R"(object F_Menus: TF_Menus
  Caption = 'Menus'
  ClientHeight = 100
  ClientWidth = 200
  PopupMenu = pm_main
  OnClose = FormClose
  PixelsPerInch = 96
  TextHeight = 13
  object tlb_main: TToolBar
    Left = 0
    Top = 0
    Width = 200
    Height = 29
    Images = il_main
    TabOrder = 0
    object tbtn_one: TToolButton
      Left = 0
      Top = 2
      ImageIndex = 1
      OnClick = tbtn_oneClick
    end
  end
  object pm_main: TPopupMenu
    Images = il_main
    Left = 8
    Top = 40
    object mi_top: TMenuItem
      AutoCheck = True
      Caption = 'Sempre vis'#237'vel'
      Checked = True
      ImageIndex = 2
      ShortCut = 16468
      OnClick = mi_topClick
    end
    object mi_more: TMenuItem
      Caption = 'Mais'
      Enabled = False
      object mi_inner: TMenuItem
        Caption = 'Dentro'
        Hint = 'Um item de um submenu'
        Visible = False
      end
    end
  end
  object il_main: TImageList
    Height = 24
    Width = 32
    Left = 40
    Top = 40
  end
end
)";

// Keeps the parsed file next to the tree built from it, so a test can write the tree back and
// compare. `root` owns the whole component tree.
struct Loaded {
    vcl::FormFile file;
    std::unique_ptr<rtl::TComponent> root;
    template <class T>
    T* Find(const char* name) const {
        return dynamic_cast<T*>(root->FindComponent(name));
    }
};

Loaded Load(bool designing) {
    Loaded l;
    l.file = vcl::ReadFormFile(kForm, "Menus.dfm");
    // `designing` is the first reading option. Only the write-back test loads with it true.
    l.root = vcl::ReadComponentTree(l.file.root, {designing, {}});
    return l;
}

TEST(MenusStreaming, PopupMenuItemsAreRealItemsInsideTheirMenu) {
    Loaded l = Load(false);
    auto* menu = l.Find<vcl::TPopupMenu>("pm_main");
    auto* top = l.Find<vcl::TMenuItem>("mi_top");
    auto* more = l.Find<vcl::TMenuItem>("mi_more");
    auto* inner = l.Find<vcl::TMenuItem>("mi_inner");
    ASSERT_TRUE(menu && top && more && inner);
    // `Items()` is the menu's root item. The two top items sit under it in file order, and
    // mi_inner is under mi_more.
    ASSERT_EQ(menu->Items()->Count(), 2);
    EXPECT_EQ(menu->Items()->Items(0), top);
    EXPECT_EQ(menu->Items()->Items(1), more);
    ASSERT_EQ(more->Count(), 1);
    EXPECT_EQ(more->Items(0), inner);
    // Every item reports the popup menu as its parent menu. Its parent component is the menu for a
    // top item and the enclosing item for a nested one.
    EXPECT_EQ(top->GetParentMenu(), menu);
    EXPECT_EQ(top->GetParentComponent(), menu);
    EXPECT_EQ(inner->GetParentComponent(), more);

    // The escape #237 reaches the field as the UTF-8 bytes C3 AD.
    EXPECT_EQ(top->Caption, "Sempre vis\xC3\xADvel");
    EXPECT_TRUE(top->AutoCheck);
    EXPECT_TRUE(top->Checked);
    EXPECT_EQ(top->ImageIndex, 2);
    EXPECT_EQ(vcl::ShortCutToText(top->ShortCut), "Ctrl+T");
    EXPECT_FALSE(more->Enabled);
    EXPECT_FALSE(inner->Visible);
    EXPECT_EQ(inner->Hint, "Um item de um submenu");
    // Handler names come back as read; an item without OnClick gives an empty name.
    EXPECT_EQ(vcl::EventHandlerName(*top, "OnClick"), "mi_topClick");
    EXPECT_EQ(vcl::EventHandlerName(*inner, "OnClick"), "");
    EXPECT_EQ(vcl::EventHandlerName(*l.root, "OnClose"), "FormClose");

    // A published write (what a translation does) reaches the item's field.
    rtl::SetStrProp(top, "Caption", "Always on top");
    EXPECT_EQ(top->Caption, "Always on top");
    // With AutoCheck true, `Click` toggles Checked, here from true to false.
    top->Click();  // AutoCheck
    EXPECT_FALSE(top->Checked);
}

TEST(MenusStreaming, ReferencesToMenuAndImageListResolveAndSizeTheList) {
    Loaded l = Load(false);
    auto* form = dynamic_cast<vcl::TCustomForm*>(l.root.get());
    auto* images = l.Find<vcl::TImageList>("il_main");
    auto* bar = l.Find<vcl::TToolBar>("tlb_main");
    ASSERT_TRUE(form && images && bar);
    // The resolved references are the very objects found by name, not copies.
    EXPECT_EQ(form->PopupMenu(), l.Find<vcl::TPopupMenu>("pm_main"));
    EXPECT_EQ(bar->Images, images);
    EXPECT_EQ(l.Find<vcl::TPopupMenu>("pm_main")->Images, images);
    EXPECT_EQ(images->Width(), 32);
    EXPECT_EQ(images->Height(), 24);
    // The list going away leaves no dangling reference behind.
    delete images;
    EXPECT_EQ(bar->Images, nullptr);
    EXPECT_EQ(l.Find<vcl::TPopupMenu>("pm_main")->Images, nullptr);
}

TEST(MenusStreaming, DesignedMenusWriteBackAsReadAndFreeCleanly) {
    Loaded l = Load(true);
    // The file is copied so that everything but the root is kept, and the root is replaced by the
    // tree written from the live components. Equal text means the write keeps all that was read.
    vcl::FormFile back = l.file;
    back.root = vcl::WriteComponentTree(*l.root);
    EXPECT_EQ(vcl::WriteFormFile(back), vcl::WriteFormFile(l.file));
    // Freeing a submenu takes its items out of the form too.
    delete l.Find<vcl::TMenuItem>("mi_more");
    EXPECT_EQ(l.root->FindComponent("mi_inner"), nullptr);
    EXPECT_EQ(l.Find<vcl::TPopupMenu>("pm_main")->Items()->Count(), 1);
    back.root = vcl::WriteComponentTree(*l.root);
    EXPECT_EQ(vcl::WriteFormFile(back).find("mi_inner"), std::string::npos);
    // Freeing the form afterwards must not crash, whatever order it frees the menu, items and the
    // rest.
    l.root.reset();  // the form frees the menu and the rest in any order
}

}  // namespace
