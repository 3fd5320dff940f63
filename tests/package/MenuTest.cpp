// The "&ZORV" menu in the headless IDE: built on the first tick of the start-up
// timer from the text table, the configuration and the menu's images, its
// commands, and its removal at unload.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "package/U_ZORV_Reg.h"
#include "platform/vcl/DialogScript.h"
#include "services/U_ZORV_Func.h"
#include "tests/support/PackageHost.h"
#include "tools/layout/U_ZORV_Align.h"
#include "ui/U_ZORV_About.h"
#include "ui/U_ZORV_Resource.h"

namespace {

namespace fs = std::filesystem;
using U_ZORV_Reg::v_Inst_VURIDAZa;

// The package installed and loaded, not yet ticked.
using MenuTest = zorvtest::PackageHost;

// The start-up timer fires at 1000 ms: at 999 ms the menu bar still has 11 top menus. At 1000 ms
// the package menu goes in at index 8, before the last three, with ToolsMenu moving to index 9.
TEST_F(MenuTest, FirstTickBuildsTheMenuBeforeTheLastThreeIdeMenus) {
    // Sets hk_lp to Ctrl+Shift+L, which the "&Layout Perfeito" row below expects in ShortCutToText
    // form.
    Config("hk_lp", std::to_string(vcl::ShortCut('L', vcl::ssCtrl | vcl::ssShift)));
    ASSERT_EQ(Top()->Count(), 11);
    ide_->Loop().Advance(999);
    EXPECT_EQ(Top()->Count(), 11);
    EXPECT_FALSE(v_Inst_VURIDAZa->FMenuCreated);
    ide_->Loop().Advance(1);

    ASSERT_EQ(Top()->Count(), 12);
    vcl::TMenuItem* zorv = Top()->Items(8);
    EXPECT_EQ(zorv, v_Inst_VURIDAZa->FMenuZORV);
    EXPECT_EQ(zorv->Caption, "&ZORV");
    EXPECT_EQ(zorv->Name(), "FMenuZORV");
    EXPECT_EQ(Top()->Items(9)->Name(), "ToolsMenu");
    EXPECT_TRUE(v_Inst_VURIDAZa->FMenuCreated);
    // The timer is freed after its single tick and the pointer is cleared.
    EXPECT_EQ(v_Inst_VURIDAZa->FTimer, nullptr);
    EXPECT_EQ(ide_->Loop().TimerCount(), 0);
    // The resource holder exists only while the menu is built.
    EXPECT_EQ(U_ZORV_Resource::F_ZORV_Resource, nullptr);  // the holder is gone again
    EXPECT_TRUE(v_Inst_VURIDAZa->FCloseBeforeCompile);     // shipped "chk_before_compile"
    EXPECT_TRUE(messages_.empty());
    EXPECT_TRUE(ide_->Errors().empty());

    struct Row {
        const char* name;  // "" for a separator
        const char* caption;
        int glyph;
        const char* shortcut;
    };
    // The expected items in menu order. Each separator has an empty name, caption "-", glyph -1
    // and no shortcut.
    const Row rows[] = {
        {"FMenuZORVCloseDataSets", "&Fechar DataSets", 1, "Ctrl+Alt+X"},
        {"FMenuZORVRenameComps", "Padronizar &Nomenclatura", 0, "Ctrl+Alt+N"},
        {"FMenuZORVTabOrder", "Validação de &TabOrder", 5, "Ctrl+Alt+O"},
        {"FMenuZORVAlign", "Paleta de &Alinhamento", 7, "Ctrl+Alt+A"},
        {"", "-", -1, ""},
        {"FMenuZORVPerfectLayout", "&Layout Perfeito", 6, "Shift+Ctrl+L"},
        {"FMenuZORVCodeSnippets", "&Code Snippets", 4, "Ctrl+Alt+J"},
        {"", "-", -1, ""},
        {"FMenuIDE", "&IDE", 9, ""},
        {"", "-", -1, ""},
        {"FMenuZORVConfig", "C&onfiguração", 2, ""},
        {"FMenuZORVResourceString", "Editor de &Resources", 3, ""},
        {"", "-", -1, ""},
        {"FMenuZORVAbout", "&Sobre...", 11, ""},
    };
    ASSERT_EQ(zorv->Count(), static_cast<int>(std::size(rows)));
    for (int i = 0; i < zorv->Count(); ++i) {
        SCOPED_TRACE(i);
        const vcl::TMenuItem& item = *zorv->Items(i);
        EXPECT_EQ(item.Name(), rows[i].name);
        EXPECT_EQ(item.Caption, rows[i].caption);
        EXPECT_EQ(U_ZORV_Reg::FN_Indice_Glifo(item.Bitmap), rows[i].glyph);
        EXPECT_EQ(vcl::ShortCutToText(item.ShortCut), rows[i].shortcut);
        EXPECT_EQ(item.ImageIndex, -1);
        // Only named items without sub-items get an OnClick handler, so separators and the "&IDE"
        // submenu have none.
        EXPECT_EQ(static_cast<bool>(item.OnClick), rows[i].name[0] && !item.Count());
    }
    EXPECT_EQ(Item("FMenuZORVCloseDataSets")->Hint, "Fecha os datasets dos formulários abertos");
    vcl::TMenuItem* ide = v_Inst_VURIDAZa->FMenuIDE;
    ASSERT_EQ(ide->Count(), 2);
    EXPECT_EQ(ide->Items(0), v_Inst_VURIDAZa->FMenuZORVCust_Menu);
    EXPECT_EQ(ide->Items(0)->Caption, "&Customização de Menus");
    EXPECT_EQ(U_ZORV_Reg::FN_Indice_Glifo(ide->Items(0)->Bitmap), 10);
    EXPECT_EQ(ide->Items(1)->Name(), "FMenuListaCompsForm");
    EXPECT_EQ(U_ZORV_Reg::FN_Indice_Glifo(ide->Items(1)->Bitmap), 12);
    // Tag 0 marks the palette as closed; opening it sets Tag 1 and glyph 8.
    EXPECT_EQ(Item("FMenuZORVAlign")->Tag(), 0);
}

TEST_F(MenuTest, MissingTextsAndShortcutsLeaveEmptyCaptionsAndNoShortcut) {
    // A text table without the About texts, and no "hk_TabOrder" key.
    const fs::path msg = package_dir() / U_ZORV_Resource::kResourceFileName;
    std::ifstream in(msg, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    for (const char* key : {"FMenuZORVAbout.Caption", "FMenuZORVAbout.Hint"}) {
        const auto at = text.find(std::string("NM_COMPONENTE=\"") + key + "\"");
        ASSERT_NE(at, std::string::npos);
        // Each row is erased from its "<ROW " start through its closing "/>", both included.
        const auto start = text.rfind("<ROW ", at);
        text.erase(start, text.find("/>", at) + 2 - start);
    }
    std::ofstream(msg, std::ios::binary) << text;
    Config("hk_TabOrder", "0");
    Tick();
    vcl::TMenuItem* about = Item("FMenuZORVAbout");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->Caption, "");
    EXPECT_EQ(about->Hint, "");
    // A key value of "0" leaves the item without a shortcut.
    EXPECT_EQ(Item("FMenuZORVTabOrder")->ShortCut, 0);
    // The automatic runner closes each modal form and records its name.
    auto runner = std::make_shared<vcl::TAutoModalRunner>();
    vcl::TModalRunnerScope scope(runner);
    about->Click();  // still works
    EXPECT_EQ(runner->Shown(), std::vector<std::string>{"F_ZORV_About"});
}

TEST_F(MenuTest, AlignItemTogglesThePaletteStateAndItsImage) {
    Tick();
    vcl::TMenuItem* align = Item("FMenuZORVAlign");
    ASSERT_NE(align, nullptr);
    // PressKey returns true because the package bound Ctrl+Alt+A. It toggles the palette like a
    // click on the align item.
    EXPECT_TRUE(ide_->PressKey(vcl::ShortCut('A', vcl::ssCtrl | vcl::ssAlt)));
    EXPECT_EQ(align->Tag(), 1);
    EXPECT_EQ(U_ZORV_Reg::FN_Indice_Glifo(align->Bitmap), 8);
    ASSERT_NE(U_ZORV_Align::F_ZORV_Align, nullptr);
    U_ZORV_Align::TF_ZORV_Align* palette = U_ZORV_Align::F_ZORV_Align;
    align->Click();
    EXPECT_EQ(align->Tag(), 0);
    EXPECT_EQ(U_ZORV_Reg::FN_Indice_Glifo(align->Bitmap), 7);
    // The second click hides the palette but keeps the same instance; only unloading the package
    // frees it.
    EXPECT_EQ(U_ZORV_Align::F_ZORV_Align, palette);  // hidden, not destroyed
    EXPECT_EQ(U_ZORV_Resource::F_ZORV_Resource, nullptr);
    EXPECT_TRUE(messages_.empty());
    ide_->Packages().UnloadAll();
    EXPECT_EQ(U_ZORV_Align::F_ZORV_Align, nullptr);
}

TEST_F(MenuTest, AutoLoadOpensThePaletteRightAfterTheMenuAppears) {
    // With chk_auto_load set to "0", the palette opens right after the menu is built.
    Config("chk_auto_load", "0", true);
    Config("chk_auto_layout", "0", true);  // silent: no window, no message
    Tick();
    EXPECT_EQ(Item("FMenuZORVAlign")->Tag(), 1);
    EXPECT_EQ(U_ZORV_Reg::FN_Indice_Glifo(Item("FMenuZORVAlign")->Bitmap), 8);
    EXPECT_NE(U_ZORV_Align::F_ZORV_Align, nullptr);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(MenuTest, CommandsWhoseToolIsAbsentSaySoAndOpenNothing) {
    Tick();
    // Each of these commands shows exactly one message that contains the not-available text, and
    // opens nothing.
    for (const char* name :
         {"FMenuZORVCloseDataSets", "FMenuZORVRenameComps", "FMenuZORVTabOrder",
          "FMenuZORVPerfectLayout", "FMenuZORVCodeSnippets", "FMenuZORVCust_Menu",
          "FMenuListaCompsForm", "FMenuZORVConfig", "FMenuZORVResourceString"}) {
        SCOPED_TRACE(name);
        messages_.clear();
        Item(name)->Click();
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_NE(messages_[0].find("ainda não está disponível"), std::string::npos);
    }
    // Before a compile (no Sender) closing datasets is silent.
    messages_.clear();
    // A null Sender is the before-compile path, which shows no message.
    v_Inst_VURIDAZa->PR_OnClick_Close_DataSets(nullptr);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(MenuTest, AboutShowsTheAboutBoxModallyAndFreesIt) {
    Tick();
    auto runner = std::make_shared<vcl::TScriptedModalRunner>();
    vcl::TModalRunnerScope scope(runner);
    bool shown = false;
    // The scripted runner expects F_ZORV_About to be shown modally, runs the check, then presses
    // the default button. CheckDone fails if any expectation was not met.
    runner->Expect("F_ZORV_About")
        .Do([&shown](vcl::TCustomForm& form) {
            shown = true;
            EXPECT_EQ(&form, U_ZORV_About::F_ZORV_About);  // held in its global while shown
        })
        .PressDefault();
    Item("FMenuZORVAbout")->Click();
    EXPECT_TRUE(shown);
    // After the modal call returns, the form is freed and its global is reset.
    EXPECT_EQ(U_ZORV_About::F_ZORV_About, nullptr);
    EXPECT_TRUE(messages_.empty());
    runner->CheckDone();
}

TEST_F(MenuTest, CloseDataSetsDoesNothingWhileItIsSwitchedOff) {
    // With "1", FCloseBeforeCompile is false. The shortcut stays bound, so PressKey returns true,
    // but neither it nor the click shows anything.
    Config("chk_before_compile", "1", true);
    Tick();
    EXPECT_FALSE(v_Inst_VURIDAZa->FCloseBeforeCompile);
    EXPECT_TRUE(ide_->PressKey(vcl::ShortCut('X', vcl::ssCtrl | vcl::ssAlt)));
    Item("FMenuZORVCloseDataSets")->Click();
    EXPECT_TRUE(messages_.empty());
}

TEST_F(MenuTest, LayoutClickCancelsAPendingTimer) {
    Tick();
    // The test hands the package a pending timer through FTimer. A menu click frees it, clears
    // FTimer and shows a message.
    auto* pending = new vcl::TTimer(nullptr);
    pending->SetInterval(600);
    pending->SetOnTimer([](rtl::TComponent* sender) { v_Inst_VURIDAZa->PR_OnClick_PL(sender); });
    v_Inst_VURIDAZa->FTimer = pending;
    Item("FMenuZORVPerfectLayout")->Click();
    EXPECT_EQ(v_Inst_VURIDAZa->FTimer, nullptr);
    EXPECT_EQ(messages_.size(), 1u);  // the menu command is not silent
    EXPECT_EQ(ide_->Loop().TimerCount(), 0);

    // The timer's own tick is silent and frees it.
    messages_.clear();
    pending = new vcl::TTimer(nullptr);
    pending->SetInterval(600);
    pending->SetOnTimer([](rtl::TComponent* sender) { v_Inst_VURIDAZa->PR_OnClick_PL(sender); });
    v_Inst_VURIDAZa->FTimer = pending;
    // Advancing 600 ms fires the timer itself, with the timer as Sender. That path frees it and
    // stays silent.
    ide_->Loop().Advance(600);
    EXPECT_EQ(v_Inst_VURIDAZa->FTimer, nullptr);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(MenuTest, UnloadAfterTheTickRemovesTheMenu) {
    // After unloading, the menu bar is back to 11 top menus, the items are gone and Ctrl+Alt+A is
    // no longer bound.
    Tick();
    ASSERT_EQ(Top()->Count(), 12);
    ide_->Packages().UnloadAll();
    EXPECT_EQ(Top()->Count(), 11);
    EXPECT_EQ(Item("FMenuZORV"), nullptr);
    EXPECT_EQ(Item("FMenuZORVAbout"), nullptr);
    EXPECT_EQ(ide_->Loop().TimerCount(), 0);
    // The IDE's own shortcuts still work; the package's are gone with it.
    EXPECT_FALSE(ide_->PressKey(vcl::ShortCut('A', vcl::ssCtrl | vcl::ssAlt)));
}

TEST_F(MenuTest, UnloadBeforeTheTickFreesTheTimerAndRemovesNothing) {
    // Before the tick only the start-up timer is pending. Unloading frees it, so advancing past
    // 1000 ms builds nothing.
    EXPECT_EQ(ide_->Loop().TimerCount(), 1);
    ide_->Packages().UnloadAll();
    EXPECT_EQ(ide_->Loop().TimerCount(), 0);
    EXPECT_EQ(Top()->Count(), 11);
    ide_->Loop().Advance(2000);
    EXPECT_EQ(Top()->Count(), 11);
}

TEST_F(MenuTest, AnErrorWhileCreatingTheItemsIsShownAndTheMenuStillGoesIn) {
    // A holder already there whose image list lost its images: the first
    // item's image copy fails.
    U_ZORV_Resource::F_ZORV_Resource = new U_ZORV_Resource::TF_ZORV_Resource(nullptr);
    U_ZORV_Resource::F_ZORV_Resource->il_Menu->Clear();
    Tick();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("il_Menu"), std::string::npos);
    // 16 characters: CR LF (2) plus "Inicialization" (14).
    EXPECT_EQ(messages_[0].substr(messages_[0].size() - 16), "\r\nInicialization");
    ASSERT_EQ(Top()->Count(), 12);
    EXPECT_EQ(Top()->Items(8)->Caption, "&ZORV");
    EXPECT_TRUE(v_Inst_VURIDAZa->FMenuCreated);
    EXPECT_EQ(U_ZORV_Resource::F_ZORV_Resource, nullptr);
    ide_->Packages().UnloadAll();
    EXPECT_EQ(Top()->Count(), 11);
}

TEST_F(MenuTest, UnusableConfigurationLeavesTheMenuOut) {
    // Without the configuration file, the tick's error reaches the IDE's error report. No menu is
    // added, the holder is freed and the timer is not armed again, so unloading has nothing to
    // remove.
    fs::remove(package_dir() / U_ZORV_Func::kConfigFileName);
    Tick();
    EXPECT_FALSE(ide_->Errors().empty());  // the IDE's error report
    EXPECT_EQ(Top()->Count(), 11);
    EXPECT_FALSE(v_Inst_VURIDAZa->FMenuCreated);
    EXPECT_EQ(v_Inst_VURIDAZa->FMenuZORV, nullptr);
    EXPECT_EQ(U_ZORV_Resource::F_ZORV_Resource, nullptr);
    EXPECT_EQ(ide_->Loop().TimerCount(), 0);  // the start-up timer does not fire again
    ide_->Packages().UnloadAll();
    EXPECT_EQ(Top()->Count(), 11);
}

TEST_F(MenuTest, CreateMIAppendsToToolsAndBindsItsShortcut) {
    // Before the tick, so the item's name is the only one of its kind in the IDE.
    int clicks = 0;
    vcl::TMenuItem* item = nullptr;
    const vcl::TShortCut key = vcl::ShortCut('Q', vcl::ssCtrl | vcl::ssAlt);
    // Appends the item to ToolsMenu, which is the third menu from the end, with glyph 2. It also
    // binds the key to the item through the key binding services with flags 7.
    U_ZORV_Reg::PR_Create_MI(
        std::dynamic_pointer_cast<toolsapi::IOTAKeyBindingServices>(ide_), item, "FMenuZORVConfig",
        key, [&clicks](rtl::TComponent*) { ++clicks; }, ide_->GetMainMenu(), 2);
    ASSERT_NE(item, nullptr);
    vcl::TMenuItem* tools = Top()->Items(Top()->Count() - 3);
    EXPECT_EQ(tools->Name(), "ToolsMenu");
    EXPECT_EQ(tools->Items(tools->Count() - 1), item);
    EXPECT_EQ(item->Caption, "C&onfiguração");
    EXPECT_EQ(U_ZORV_Reg::FN_Indice_Glifo(item->Bitmap), 2);
    ASSERT_NE(ide_->KeyBindings().Find(key), nullptr);
    EXPECT_EQ(ide_->KeyBindings().Find(key)->menu_item_name, "FMenuZORVConfig");
    EXPECT_EQ(ide_->KeyBindings().Find(key)->flags, 7);
    EXPECT_TRUE(ide_->PressKey(key));
    EXPECT_EQ(clicks, 1);

    vcl::TMenuItem* plain = nullptr;
    // A null key binding service and an image index of -1 give an item with no shortcut and an
    // empty bitmap.
    U_ZORV_Reg::PR_Create_MI_Short_Cut(plain, "FMenuZORVAbout", nullptr, ide_->GetMainMenu(), -1);
    EXPECT_EQ(tools->Items(tools->Count() - 1), plain);
    EXPECT_EQ(plain->ShortCut, 0);
    EXPECT_TRUE(plain->Bitmap.Empty());
    delete item;
    delete plain;
}

}  // namespace
