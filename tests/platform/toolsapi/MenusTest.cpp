/*
 * Tests menu shortcuts as codes and text, the menu item tree with its insertion and removal errors
 * and ownership, click dispatch to a handler or an action, and image lists.
 */
#include <gtest/gtest.h>

#include "platform/vcl/Menus.h"

namespace {

using namespace vcl;

// A shortcut code is the key in its low byte with modifier flag bits added; text and code must
// convert both ways.
TEST(ShortCuts, TextAndCodeRoundTrip) {
    struct Case {
        TShortCut code;
        const char* text;
    };
    const Case cases[] = {
        {static_cast<TShortCut>('S' | scCtrl), "Ctrl+S"},
        {static_cast<TShortCut>('S' | scShift | scCtrl), "Shift+Ctrl+S"},
        {static_cast<TShortCut>(VK_F1 + 8), "F9"},
        {static_cast<TShortCut>((VK_F1 + 10) | scCtrl | scAlt), "Ctrl+Alt+F11"},
        {static_cast<TShortCut>(VK_DELETE), "Del"},
        {static_cast<TShortCut>('0' | scAlt), "Alt+0"},
        {0, ""},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(ShortCutToText(k.code), k.text);
        EXPECT_EQ(TextToShortCut(k.text), k.code) << k.text;
    }
    EXPECT_EQ(ShortCut('S', ssCtrl), 'S' | scCtrl);
    // Modifier names and the key letter are read ignoring case.
    EXPECT_EQ(TextToShortCut("ctrl+s"), 'S' | scCtrl);
    // Text with an unknown key name gives 0.
    EXPECT_EQ(TextToShortCut("Ctrl+Nope"), 0);
    // 16451 & 0xFF is 67, the key 'C', and adding Ctrl gives 16451 back.
    EXPECT_EQ(ShortCut(16451 & 0xFF, ssCtrl), 16451);  // Ctrl+C as a stored decimal code
}

// Items are owned by the menu, which frees them, while their place in the tree is set by Add and
// Insert.
TEST(MenuItems, InsertRemoveAndOwnership) {
    TMainMenu menu;
    for (const char* name : {"File", "Edit", "Help"}) {
        auto* item = new TMenuItem(&menu);
        item->SetName(name);
        item->Caption = std::string("&") + name;
        menu.Items()->Add(item);
    }
    auto* zorv = new TMenuItem(&menu);
    zorv->SetName("FMenuZORV");
    zorv->Caption = "&ZORV";
    auto* sub = new TMenuItem(zorv);
    zorv->Add(sub);
    // Inserting before the last item, Help, puts ZORV at index 2.
    menu.Items()->Insert(menu.Items()->Count() - 1, zorv);
    EXPECT_EQ(menu.Items()->IndexOf(zorv), 2);
    EXPECT_EQ(zorv->GetParentMenu(), &menu);
    EXPECT_THROW(menu.Items()->Insert(0, zorv), rtl::Exception);  // already inserted
    EXPECT_THROW(sub->Add(zorv), rtl::Exception);                 // into itself
    // Index 9 is past the three items.
    EXPECT_THROW(menu.Items()->Insert(9, new TMenuItem(&menu)), rtl::Exception);
    // Caption lookup ignores case and the '&' accelerator mark.
    EXPECT_EQ(menu.Items()->FindByCaption("zorv"), zorv);  // ignoring case and '&'
    EXPECT_TRUE(SameCaption("&ZORV", "Z&orv"));

    // Remove detaches the item from its parent without freeing it.
    menu.Items()->Remove(zorv);
    EXPECT_EQ(menu.Items()->Count(), 3);
    EXPECT_EQ(zorv->Parent(), nullptr);
    EXPECT_THROW(menu.Items()->Remove(zorv), rtl::Exception);
    delete zorv;  // frees the item under it, leaves the owner's list
    // Once deleted, the item is no longer found by name in its owner.
    EXPECT_EQ(menu.FindComponent("FMenuZORV"), nullptr);
}

TEST(MenuItems, ClickRunsHandlerOrActionAndFindsShortCuts) {
    TMainMenu menu;
    TActionList actions;
    auto* action = new TAction(&actions);
    action->SetActionList(&actions);
    action->ShortCut = static_cast<TShortCut>(VK_F1 + 8);
    int executed = 0, clicked = 0;
    action->OnExecute = [&](rtl::TComponent*) { ++executed; };
    auto* top = new TMenuItem(&menu);
    menu.Items()->Add(top);
    auto* by_action = new TMenuItem(&menu);
    by_action->Action = action;
    top->Add(by_action);
    auto* own = new TMenuItem(&menu);
    own->SetName("Own");
    own->ShortCut = static_cast<TShortCut>('K' | scCtrl);
    own->AutoCheck = true;
    own->OnClick = [&](rtl::TComponent* sender) {
        ++clicked;
        EXPECT_TRUE(static_cast<TMenuItem*>(sender)->Checked);  // toggled before the handler
    };
    top->Add(own);
    // The item has no shortcut of its own; it is found through its action's F9.
    menu.FindItemByShortCut(static_cast<TShortCut>(VK_F1 + 8))->Click();
    menu.FindItemByShortCut(static_cast<TShortCut>('K' | scCtrl))->Click();
    EXPECT_EQ(executed, 1);
    EXPECT_EQ(clicked, 1);
    // Find matches "own" with the item named Own, ignoring case.
    EXPECT_EQ(menu.Items()->Find("own"), own);
    own->Enabled = false;
    // Clicking a disabled item runs nothing.
    own->Click();
    EXPECT_EQ(clicked, 1);
}

TEST(ImageLists, CountSizeAndCopies) {
    TImageList images;
    images.SetSize(16, 16);
    // Each AddSolid adds one image of the list's size filled with a single pixel value.
    images.AddSolid(0xFF0000FFu);
    images.AddSolid(0xFF00FF00u);
    EXPECT_EQ(images.Count(), 2);
    TImage out;
    ASSERT_TRUE(images.GetBitmap(1, out));
    EXPECT_EQ(out.Width, 16);
    EXPECT_EQ(out.Pixels.at(0), 0xFF00FF00u);
    // An index past the last image returns false and leaves the output empty.
    EXPECT_FALSE(images.GetBitmap(2, out));
    EXPECT_TRUE(out.Empty());
    // Changing the size discards the images already held.
    images.SetSize(24, 24);
    EXPECT_EQ(images.Count(), 0);
}

}  // namespace
