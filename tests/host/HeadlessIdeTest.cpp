/*
 * Tests the headless IDE as the global BorlandIDEServices object: the services it exposes, opening
 * of projects and files with their file notifications, compile notifications to new and old
 * notifier kinds and their release, the main menu with its actions and images, the IDE's own
 * windows, key bindings, and the collection of errors from menu commands and timers. Each fixture
 * test creates a fresh IDE in SetUp and shuts it down in TearDown. Services() reaches the notifier
 * registry through the global pointer rather than through ide_.
 */
#include <gtest/gtest.h>

#include "host/HeadlessIde.h"
#include "ide/U_Funcoes_IOTA.h"
#include "platform/rtl/Errors.h"
#include "tests/host/HostFixture.h"

namespace {

using namespace hosttest;

class HeadlessIdeTest : public ::testing::Test {
  protected:
    void SetUp() override { ide_ = host::THeadlessIde::Create(); }
    void TearDown() override { ide_->Shutdown(); }
    Ref<IOTAServices> Services() { return InterfaceCast<IOTAServices>(BorlandIDEServices); }

    TempDir dir_;
    std::shared_ptr<host::THeadlessIde> ide_;
};

TEST_F(HeadlessIdeTest, IsTheServicesObjectUntilShutdown) {
    // The created IDE object itself is the global services pointer, and Shutdown clears it.
    EXPECT_EQ(BorlandIDEServices, std::static_pointer_cast<IBorlandIDEServices>(ide_));
    EXPECT_NE(Supports<IOTAModuleServices>(BorlandIDEServices), nullptr);
    EXPECT_NE(Supports<INTAServices>(BorlandIDEServices), nullptr);
    EXPECT_NE(Supports<IOTAKeyBindingServices>(BorlandIDEServices), nullptr);
    ide_->Shutdown();
    EXPECT_EQ(BorlandIDEServices, nullptr);
}

TEST_F(HeadlessIdeTest, OpeningAProjectOpensItsUnitsAndAnnouncesTheDesktop) {
    auto recorder = std::make_shared<Recorder>();
    const int index = Services()->AddNotifier(recorder);
    const fs::path demo = dir_.Copy("projects/Demo");
    auto project = ide_->OpenProject(demo / "Demo.dpr");
    ASSERT_TRUE(project);
    // Each event is the notification code and the file name: each unit gets 0 then 1, in uses
    // order, between the project's 0 and 1, and the desktop file comes last with 5.
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"0 Demo.dpr", "0 Main.pas", "1 Main.pas", "0 Tools.pas",
                                        "1 Tools.pas", "0 Data.pas", "1 Data.pas", "1 Demo.dpr",
                                        "5 Demo.dsk"}));
    ASSERT_EQ(project->GetModuleCount(), 3);  // Forms comes from the library path
    auto info = project->GetModule(2);
    EXPECT_EQ(info->GetName(), "Data");
    EXPECT_EQ(info->GetFormName(), "DM_Data");
    // Data lives in a sub directory; its file name is the normalized path below the project
    // folder.
    EXPECT_EQ(fs::path(info->GetFileName()), (demo / "sub/Data.pas").lexically_normal());
    // Module 1 is Tools, which has no form, so its form name is empty.
    EXPECT_EQ(project->GetModule(1)->GetFormName(), "");
    auto services = InterfaceCast<IOTAModuleServices>(BorlandIDEServices);
    // Four modules are open: the project and its three units.
    EXPECT_EQ(services->GetModuleCount(), 4);
    // The unit without form has no form editor; the data module has one.
    EXPECT_EQ(U_Funcoes_IOTA::GetFormEditorFromModule(info->OpenModule())
                  ->FindComponent("Table1")
                  ->GetComponentType(),
              "TTable");
    EXPECT_EQ(U_Funcoes_IOTA::GetFormEditorFromModule(
                  services->FindModule((demo / "Tools.pas").string())),
              nullptr);
    // A unit's first owner is the project that opened it.
    EXPECT_EQ(services->FindModule((demo / "Tools.pas").string())->GetOwner(0), project);
    Services()->RemoveNotifier(index);
}

TEST_F(HeadlessIdeTest, ACancelledOpeningOpensNothing) {
    auto recorder = std::make_shared<Recorder>();
    // The recorder cancels on the opening notification, so OpenFile returns nullptr and leaves no
    // module and no current module.
    recorder->cancel_opening = true;
    Services()->AddNotifier(recorder);
    EXPECT_EQ(ide_->OpenFile(dir_.Copy("forms/Rename.dfm")), nullptr);
    EXPECT_EQ(ide_->GetModuleCount(), 0);
    EXPECT_EQ(ide_->CurrentModule(), nullptr);
}

TEST_F(HeadlessIdeTest, ABrokenProjectFileNamesTheFileAndLine) {
    const fs::path dpr = dir_.path() / "Bad.dpr";
    WriteAll(
        dpr,
        "program Bad;\r\n\r\nuses\r\n  Forms,\r\n  Main in 'Main.pas'\r\n\r\nbegin\r\nend.\r\n");
    try {
        ide_->OpenProject(dpr);
        FAIL();
    } catch (const rtl::EFileError& e) {
        EXPECT_NE(e.Message().find("Bad.dpr(7)"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(ide_->GetModuleCount(), 0);
}

TEST_F(HeadlessIdeTest, CompileNotifiesEveryNotifierAndRemovalReleases) {
    auto recorder = std::make_shared<Recorder>();
    auto old = std::make_shared<OldRecorder>();
    const int a = Services()->AddNotifier(recorder);
    const int b = Services()->AddNotifier(old);
    // Each AddNotifier returns its own index, which is what RemoveNotifier takes.
    EXPECT_NE(a, b);
    ide_->OpenProject(dir_.Copy("projects/Demo") / "Demo.dpr");
    // Drops the file notifications from opening the project so only compile events remain.
    recorder->events.clear();
    ide_->Compile(false);
    ide_->Compile(true);
    // Recorder implements both compile signatures, but only the ones with the code insight flag
    // are called on it.
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"before normal Demo.dpr", "after ok normal",
                                        "before insight Demo.dpr", "after ok insight"}));
    // The old notifier hears only the normal compile; the code insight compile is not reported to
    // it.
    EXPECT_EQ(old->events, (std::vector<std::string>{"before", "after"}));
    // Project | Compile and its shortcut (Ctrl+F9) do the same.
    ide_->FindMenuItem("ProjectCompileItem")->Click();
    EXPECT_TRUE(ide_->PressKey(static_cast<vcl::TShortCut>((vcl::VK_F1 + 8) | vcl::scCtrl)));
    // The menu click and the shortcut each add a normal compile of two events: 2 + 4 = 6.
    EXPECT_EQ(old->events.size(), 6u);

    EXPECT_EQ(recorder.use_count(), 2);  // the host holds one reference
    Services()->RemoveNotifier(a);
    Services()->RemoveNotifier(a);  // a second removal does nothing
    // Removal drops the host's reference, leaving only the test's own.
    EXPECT_EQ(recorder.use_count(), 1);
    const auto count = recorder->events.size();
    ide_->Compile(false);
    EXPECT_EQ(recorder->events.size(), count);
    // Still registered at shutdown: told, then released.
    ide_->Shutdown();
    // The old notifier, still registered, receives Destroyed at shutdown and the host releases it.
    EXPECT_EQ(old->events.back(), "destroyed");
    EXPECT_EQ(old.use_count(), 1);
}

TEST_F(HeadlessIdeTest, MainMenuHasTheElevenMenusWithItemsActionsAndImages) {
    vcl::TMainMenu* menu = InterfaceCast<INTAServices>(BorlandIDEServices)->GetMainMenu();
    ASSERT_NE(menu, nullptr);
    const char* captions[] = {"File",      "Edit",     "Search", "View",   "Project", "Run",
                              "Component", "Database", "Tools",  "Window", "Help"};
    // Eleven top-level menus in caption order; each has at least two entries and every entry that
    // is not a separator carries an action.
    ASSERT_EQ(menu->Items()->Count(), 11);
    for (int i = 0; i < 11; ++i) {
        vcl::TMenuItem* top = menu->Items()->Items(i);
        EXPECT_EQ(vcl::StripHotkey(top->Caption), captions[i]);
        EXPECT_GE(top->Count(), 2) << captions[i];
        for (int k = 0; k < top->Count(); ++k) {
            vcl::TMenuItem* item = top->Items(k);
            if (!item->IsLine()) {
                EXPECT_NE(item->Action, nullptr) << item->Name();
            }
        }
    }
    EXPECT_EQ(vcl::ShortCutToText(ide_->FindMenuItem("FileSaveItem")->ShortCut), "Ctrl+S");
    EXPECT_GT(menu->Images->Count(), 10);
    EXPECT_EQ(menu->Images->Width(), 16);
    // The menu item's shortcut matches that of its action.
    EXPECT_EQ(ide_->GetActionList()->FindAction("FileSaveCommand")->ShortCut,
              ide_->FindMenuItem("FileSaveItem")->ShortCut);
}

TEST_F(HeadlessIdeTest, TheIdesOwnWindowsAreFormsWithPositions) {
    // The IDE has four windows of its own; the Object Inspector is found by name and its Left can
    // be set through the generic property path.
    ASSERT_EQ(ide_->IdeWindows().size(), 4u);
    vcl::TForm* inspector = ide_->FindIdeWindow("PropertyInspector");
    ASSERT_NE(inspector, nullptr);
    EXPECT_EQ(inspector->ClassName(), "TPropertyInspector");
    EXPECT_EQ(inspector->Caption(), "Object Inspector");
    EXPECT_EQ(inspector->Top(), 105);
    EXPECT_TRUE(rtl::TrySetPropValue(inspector, "Left", rtl::Variant(40)));
    EXPECT_EQ(inspector->Left(), 40);
}

TEST_F(HeadlessIdeTest, KeyBindingRunsTheNamedMenuItem) {
    vcl::TMainMenu* menu = ide_->GetMainMenu();
    // The item belongs to the main menu and goes under index 8, the Tools menu; the binding below
    // refers to it only by component name.
    auto* item = new vcl::TMenuItem(menu);
    item->SetName("FMenuZORVTabOrder");
    int clicks = 0;
    item->OnClick = [&](rtl::TComponent*) { ++clicks; };
    menu->Items()->Items(8)->Add(item);
    const auto key = static_cast<vcl::TShortCut>('T' | vcl::scCtrl | vcl::scAlt);
    auto bindings = InterfaceCast<IOTAKeyBindingServices>(BorlandIDEServices);
    EXPECT_TRUE(bindings->AddKeyBinding({key}, nullptr, nullptr, 7, "", "FMenuZORVTabOrder"));
    // An empty key list is refused.
    EXPECT_FALSE(bindings->AddKeyBinding({}, nullptr, nullptr, 7, "", "FMenuZORVTabOrder"));
    EXPECT_TRUE(ide_->PressKey(key));
    EXPECT_EQ(clicks, 1);
    // The stored binding keeps the flags passed to AddKeyBinding.
    EXPECT_EQ(ide_->KeyBindings().Find(key)->flags, 7);
    // An error in the command goes to the IDE's error report.
    item->OnClick = [](rtl::TComponent*) { throw rtl::Exception("no form"); };
    // The key press still counts as handled when the command throws, and the message lands in
    // Errors().
    EXPECT_TRUE(ide_->PressKey(key));
    EXPECT_EQ(ide_->Errors(), (std::vector<std::string>{"no form"}));
}

TEST_F(HeadlessIdeTest, TimerErrorsReachTheErrorReport) {
    // The timer is not tied to ide_ yet runs on the IDE's loop; advancing one interval fires it
    // once.
    vcl::TTimer timer;
    timer.SetInterval(100);
    timer.SetOnTimer([](rtl::TComponent*) { throw rtl::Exception("tick failed"); });
    ide_->Loop().Advance(100);
    timer.SetEnabled(false);
    EXPECT_EQ(ide_->Errors(), (std::vector<std::string>{"tick failed"}));
}

}  // namespace
