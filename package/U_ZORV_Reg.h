#pragma once
// The package's registration unit: the single menu object, the notifier's
// index, Register (called by the IDE after load) and the unit's lifetime.

#include <cstdint>
#include <string>

#include "platform/toolsapi/ToolsAPI.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "ui/PackageIcons.h"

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
    // The start-up tick: builds the items, sets their shortcuts from the
    // configuration and inserts "&ZORV" before the IDE's last three menus.
    void AddMenuItems(rtl::TComponent* Sender);
    // Creates one item under Parent at Position (then advanced), with caption
    // and hint from the UI texts and image ImageIndex of il_Menu (-1: none).
    void PR_Inicializa_Menu(vcl::TMenuItem*& Item, const std::string& Name, int& Position,
                            int ImageIndex, vcl::TNotifyEvent OnClick, vcl::TMenuItem* Parent);
    // Frees a pending timer, removes the menu when it was built, and
    // unregisters the notifier; never raises.
    void RemoveMenuItems();

    void PR_OnClick_About(rtl::TComponent* Sender);
    // Toggles the alignment palette; the Align item's Tag is 1 while it is shown.
    void PR_OnClick_Align(rtl::TComponent* Sender);
    // Acts only while closing datasets is enabled; no Sender: the silent run
    // before a compile.
    void PR_OnClick_Close_DataSets(rtl::TComponent* Sender);
    void PR_OnClick_CodeSnippets(rtl::TComponent* Sender);
    void PR_OnClick_Config(rtl::TComponent* Sender);
    void PR_OnClick_Cust_Menu(rtl::TComponent* Sender);
    void PR_OnClick_Lista_Comps_Forms(rtl::TComponent* Sender);
    // The layout profile: silent when Sender is the pending timer (or none
    // while no timer is pending); cancels a pending timer either way.
    void PR_OnClick_PL(rtl::TComponent* Sender);
    void PR_OnClick_Rename_Comps(rtl::TComponent* Sender);
    void PR_OnClick_ResourceString(rtl::TComponent* Sender);
    void PR_OnClick_TabOrder(rtl::TComponent* Sender);

  private:
    void FreeTimer();
    void ClearItems();
};

extern TVURIDAZa_New_Menu_Item* v_Inst_VURIDAZa;
// Index of the IDE notifier given back by AddNotifier; -1 while none is registered.
extern int v_ID_Notifier;

// The artwork of the menu's image list, slot by slot (13 slots), and the slot
// a bitmap was copied from (-1 when it is none of them).
inline constexpr int kMenuGlyphCount = zorv_icons::kMenuIconCount;
vcl::TImage FN_Glifo_Menu(int Index);
int FN_Indice_Glifo(const vcl::TImage& Bitmap);

// Menu items appended to the IDE menu that stands before the last three (the
// Tools menu): caption and hint from the UI texts, image of il_Menu. The first
// also takes a shortcut and binds it to the item through the key bindings.
void PR_Create_MI(const toolsapi::Ref<toolsapi::IOTAKeyBindingServices>& KeyBindings,
                  vcl::TMenuItem*& Item, const std::string& Name, vcl::TShortCut ShortCut,
                  vcl::TNotifyEvent OnClick, vcl::TMainMenu* MainMenu, int ImageIndex);
void PR_Create_MI_Short_Cut(vcl::TMenuItem*& Item, const std::string& Name,
                            vcl::TNotifyEvent OnClick, vcl::TMainMenu* MainMenu, int ImageIndex);

// Called once by the IDE after the units are initialized.
void Register();

void Initialization();
void Finalization();  // discards every error

}  // namespace U_ZORV_Reg
