#pragma once
// The package's registration unit: the single menu object, the notifier's
// index, Register (called by the IDE after load) and the unit's lifetime.

#include <string>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"

namespace U_ZORV_Reg {

// Builds the "&ZORV" menu into the IDE's main menu one second after Register,
// and tears it down at unload. Every menu item it creates is owned by the item
// it is inserted under; FMenuZORV by the IDE's main menu.
class TVURIDAZa_New_Menu_Item {
  public:
    TVURIDAZa_New_Menu_Item() = default;
    ~TVURIDAZa_New_Menu_Item();
    TVURIDAZa_New_Menu_Item(const TVURIDAZa_New_Menu_Item&) = delete;
    TVURIDAZa_New_Menu_Item& operator=(const TVURIDAZa_New_Menu_Item&) = delete;

    bool FMenuCreated = false;
    vcl::TMenuItem* FMenuZORV = nullptr;
    vcl::TMenuItem* FMenuZORVCloseDataSets = nullptr;
    vcl::TMenuItem* FMenuZORVRenameComps = nullptr;
    vcl::TMenuItem* FMenuZORVConfig = nullptr;
    vcl::TMenuItem* FMenuZORVResourceString = nullptr;
    vcl::TMenuItem* FMenuZORVCodeSnippets = nullptr;
    vcl::TMenuItem* FMenuZORVTabOrder = nullptr;
    vcl::TMenuItem* FMenuZORVPerfectLayout = nullptr;
    vcl::TMenuItem* FMenuZORVCust_Menu = nullptr;
    vcl::TMenuItem* FMenuIDE = nullptr;
    vcl::TMenuItem* FMenuListaCompsForm = nullptr;
    vcl::TMenuItem* FMenuZORVAbout = nullptr;
    bool FCloseBeforeCompile = false;
    vcl::TMenuItem* FMenuZORVAlign = nullptr;
    vcl::TTimer* FTimer = nullptr;  // the one pending one-shot timer, no owner
    vcl::TMainMenu* FMainMenu = nullptr;

    // A one-shot timer of 1000 ms whose tick runs AddMenuItems.
    void StartTimer();
    // The start-up tick: stops the timer (it fires once) and takes the IDE's
    // main menu. The menu items themselves are built by the menu's own unit.
    void AddMenuItems(rtl::TComponent* Sender);
    // Frees a pending timer, removes the menu when it was built, and
    // unregisters the notifier; never raises.
    void RemoveMenuItems();
};

extern TVURIDAZa_New_Menu_Item* v_Inst_VURIDAZa;
// Index of the IDE notifier given back by AddNotifier; -1 while none is registered.
extern int v_ID_Notifier;

// Called once by the IDE after the units are initialized.
void Register();

void Initialization();
void Finalization();  // discards every error

}  // namespace U_ZORV_Reg
