#include "package/U_ZORV_Reg.h"

#include <fmt/format.h>

#include <exception>
#include <utility>
#include <vector>

#include "package/VURIDAZa_1.h"
#include "platform/rtl/Errors.h"
#include "platform/vcl/Forms.h"
#include "services/U_ZORV_Func.h"
#include "tools/layout/U_ZORV_Align.h"
#include "ui/PackageIcons.h"
#include "ui/U_ZORV_About.h"
#include "ui/U_ZORV_Resource.h"

namespace U_ZORV_Reg {

using namespace toolsapi;
using U_ZORV_Func::FN_Destroi_Objeto;
using U_ZORV_Func::FN_Get_Component_StringResource;
using U_ZORV_Func::FN_Valor_Config;
using U_ZORV_Func::PR_Mensagem;
using U_ZORV_Resource::F_ZORV_Resource;

TVURIDAZa_New_Menu_Item* v_Inst_VURIDAZa = nullptr;
int v_ID_Notifier = -1;

namespace {

// The services, asserted present first: the line numbers name the two places
// that ask, as the error report shows them.
Ref<IOTAServices> Services(int line) {
    rtl::Assert(BorlandIDEServices != nullptr, "IOTAServices not available", "U_ZORV_Reg", line);
    return InterfaceCast<IOTAServices>(BorlandIDEServices);
}

// The text-table holder for the length of one operation: created when absent
// (with the menu's artwork in its image list) and destroyed at the end, also
// when the operation fails.
class HolderInUse {
  public:
    HolderInUse() {
        if (F_ZORV_Resource)
            return;
        F_ZORV_Resource = new U_ZORV_Resource::TF_ZORV_Resource(nullptr);
    }
    ~HolderInUse() { FN_Destroi_Objeto(F_ZORV_Resource); }
    HolderInUse(const HolderInUse&) = delete;
    HolderInUse& operator=(const HolderInUse&) = delete;
    vcl::TImageList& Images() const { return *F_ZORV_Resource->il_Menu; }
};

// Copies image `index` of il_Menu into the item's own bitmap; an image the
// list does not have is an error, so a damaged list is reported.
void CopyImage(const vcl::TImageList& images, int index, vcl::TMenuItem& item) {
    if (!images.GetBitmap(index, item.Bitmap))
        throw rtl::Exception(
            fmt::format("il_Menu has no image {} ({} images)", index, images.Count()));
}

vcl::TShortCut ConfigShortCut(const char* key) {
    return static_cast<vcl::TShortCut>(FN_Valor_Config(key).AsInteger());
}

// A tool whose window this build does not carry: the command says so and opens nothing.
void ToolNotAvailable(const char* tool) {
    PR_Mensagem("", fmt::format("A ferramenta \"{}\" ainda não está disponível nesta versão do "
                                "ZORV; nenhuma janela foi aberta.",
                                tool));
}

// A modal tool: created through the application into its global, shown, and
// destroyed again also when showing it fails.
template <class T>
void ShowModalTool(T*& form) {
    vcl::Application()->CreateForm(form);
    try {
        form->ShowModal();
    } catch (...) {
        FN_Destroi_Objeto(form);
        throw;
    }
    FN_Destroi_Objeto(form);
}

}  // namespace

vcl::TImage FN_Glifo_Menu(int Index) { return zorv_icons::MenuIcon(Index); }

int FN_Indice_Glifo(const vcl::TImage& Bitmap) {
    if (Bitmap.Empty())
        return -1;
    for (int i = 0; i < kMenuGlyphCount; ++i)
        if (Bitmap == FN_Glifo_Menu(i))
            return i;
    return -1;
}

// ------------------------------------------------------------------- menu object

TVURIDAZa_New_Menu_Item::~TVURIDAZa_New_Menu_Item() {
    delete FTimer;
}

void TVURIDAZa_New_Menu_Item::FreeTimer() {
    // Clearing the field first: the timer may be the one whose tick is running,
    // and it is not touched after its handler returns.
    vcl::TTimer* timer = FTimer;
    FTimer = nullptr;
    delete timer;
}

void TVURIDAZa_New_Menu_Item::ClearItems() {
    FMenuZORV = FMenuZORVCloseDataSets = FMenuZORVRenameComps = FMenuZORVConfig = nullptr;
    FMenuZORVResourceString = FMenuZORVCodeSnippets = FMenuZORVTabOrder = nullptr;
    FMenuZORVPerfectLayout = FMenuZORVCust_Menu = FMenuIDE = FMenuListaCompsForm = nullptr;
    FMenuZORVAbout = FMenuZORVAlign = nullptr;
}

void TVURIDAZa_New_Menu_Item::StartTimer() {
    FreeTimer();
    FTimer = new vcl::TTimer(nullptr);
    FTimer->SetInterval(1000);
    FTimer->SetOnTimer([this](rtl::TComponent* Sender) { AddMenuItems(Sender); });
    FTimer->SetEnabled(true);
    FMenuCreated = false;
}

void TVURIDAZa_New_Menu_Item::PR_Inicializa_Menu(vcl::TMenuItem*& Item, const std::string& Name,
                                                 int& Position, int ImageIndex,
                                                 vcl::TNotifyEvent OnClick,
                                                 vcl::TMenuItem* Parent) {
    Item = new vcl::TMenuItem(Parent);
    Item->Caption = FN_Get_Component_StringResource("", Name + ".Caption");
    Item->Hint = FN_Get_Component_StringResource("", Name + ".Hint");
    Item->OnClick = std::move(OnClick);
    Item->SetName(Name);
    if (ImageIndex != -1) {
        if (!F_ZORV_Resource)
            throw rtl::Exception("F_ZORV_Resource does not exist: no image for " + Name);
        CopyImage(*F_ZORV_Resource->il_Menu, ImageIndex, *Item);
    }
    Parent->Insert(Position, Item);
    ++Position;
}

void TVURIDAZa_New_Menu_Item::AddMenuItems(rtl::TComponent* /*Sender*/) {
    // The start-up timer fires once only.
    FreeTimer();
    // The main menu is taken before the holder: creating the holder reads the
    // configuration, and the menu object should know the IDE's menu even when
    // that fails.
    auto nta = Supports<INTAServices>(BorlandIDEServices);
    FMainMenu = nta ? nta->GetMainMenu() : nullptr;
    HolderInUse holder;
    if (!FMainMenu)
        throw rtl::Exception("INTAServices not available: the IDE has no main menu");

    FMenuZORV = new vcl::TMenuItem(FMainMenu);
    try {
        FMenuZORV->Caption = "&ZORV";
        FMenuZORV->SetName("FMenuZORV");

        try {
            int a = 0;
            int b = 0;
            auto on = [this](void (TVURIDAZa_New_Menu_Item::*handler)(rtl::TComponent*)) {
                return vcl::TNotifyEvent(
                    [this, handler](rtl::TComponent* Sender) { (this->*handler)(Sender); });
            };
            using T = TVURIDAZa_New_Menu_Item;
            PR_Inicializa_Menu(FMenuZORVCloseDataSets, "FMenuZORVCloseDataSets", a, 1,
                               on(&T::PR_OnClick_Close_DataSets), FMenuZORV);
            PR_Inicializa_Menu(FMenuZORVRenameComps, "FMenuZORVRenameComps", a, 0,
                               on(&T::PR_OnClick_Rename_Comps), FMenuZORV);
            PR_Inicializa_Menu(FMenuZORVTabOrder, "FMenuZORVTabOrder", a, 5,
                               on(&T::PR_OnClick_TabOrder), FMenuZORV);
            PR_Inicializa_Menu(FMenuZORVAlign, "FMenuZORVAlign", a, 7, on(&T::PR_OnClick_Align),
                               FMenuZORV);
            PR_Inicializa_Menu(FMenuZORVPerfectLayout, "FMenuZORVPerfectLayout", a, 6,
                               on(&T::PR_OnClick_PL), FMenuZORV);
            PR_Inicializa_Menu(FMenuZORVCodeSnippets, "FMenuZORVCodeSnippets", a, 4,
                               on(&T::PR_OnClick_CodeSnippets), FMenuZORV);
            PR_Inicializa_Menu(FMenuIDE, "FMenuIDE", a, 9, nullptr, FMenuZORV);
            PR_Inicializa_Menu(FMenuZORVCust_Menu, "FMenuZORVCust_Menu", b, 10,
                               on(&T::PR_OnClick_Cust_Menu), FMenuIDE);
            PR_Inicializa_Menu(FMenuListaCompsForm, "FMenuListaCompsForm", b, 12,
                               on(&T::PR_OnClick_Lista_Comps_Forms), FMenuIDE);
            PR_Inicializa_Menu(FMenuZORVConfig, "FMenuZORVConfig", a, 2, on(&T::PR_OnClick_Config),
                               FMenuZORV);
            PR_Inicializa_Menu(FMenuZORVResourceString, "FMenuZORVResourceString", a, 3,
                               on(&T::PR_OnClick_ResourceString), FMenuZORV);
            PR_Inicializa_Menu(FMenuZORVAbout, "FMenuZORVAbout", a, 11, on(&T::PR_OnClick_About),
                               FMenuZORV);
            for (vcl::TMenuItem* before :
                 {FMenuIDE, FMenuZORVConfig, FMenuZORVPerfectLayout, FMenuZORVAbout}) {
                auto* line = new vcl::TMenuItem(FMenuZORV);
                line->Caption = "-";
                FMenuZORV->Insert(FMenuZORV->IndexOf(before), line);
            }
        } catch (const rtl::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            // What was created stays; the menu is still inserted.
            PR_Mensagem("", std::string(e.what()) + "\r\nInicialization");
        }

        // The configuration is read for every key even when an item is missing,
        // so an unusable store fails here as it would with the whole menu.
        const std::pair<vcl::TMenuItem*, const char*> shortcuts[] = {
            {FMenuZORVCloseDataSets, "hk_close_datasets"},
            {FMenuZORVRenameComps, "hk_Padronizar_Nom"},
            {FMenuZORVCodeSnippets, "hk_code_snippet"},
            {FMenuZORVTabOrder, "hk_TabOrder"},
            {FMenuZORVAlign, "hk_zorv_align"},
            {FMenuZORVPerfectLayout, "hk_lp"},
        };
        for (const auto& [item, key] : shortcuts) {
            const vcl::TShortCut shortcut = ConfigShortCut(key);
            if (item)
                item->ShortCut = shortcut;
        }

        vcl::TMenuItem* top = FMainMenu->Items();
        const int index = top->Count() - 3;
        try {
            top->Insert(index, FMenuZORV);
        } catch (const std::exception&) {
            if (FMenuZORV->Parent() == top)
                top->Remove(FMenuZORV);
            top->Insert(index, FMenuZORV);
        }
    } catch (...) {
        // Never inserted: the half-built menu goes, so nothing is left that
        // points back into this object.
        vcl::TMenuItem* menu = FMenuZORV;
        ClearItems();
        delete menu;
        throw;
    }
    // From here the menu is in the IDE, so unloading must remove it even if
    // one of the start-up tools below fails.
    FMenuCreated = true;

    if (FN_Valor_Config("chk_auto_load").AsBoolean() && FMenuZORVAlign)
        PR_OnClick_Align(FMenuZORVAlign);
    if (FN_Valor_Config("chk_auto_layout").AsBoolean())
        PR_OnClick_PL(nullptr);
    // The holder is destroyed on leaving (HolderInUse).
}

void TVURIDAZa_New_Menu_Item::RemoveMenuItems() {
    try {
        FreeTimer();
        if (FMenuCreated) {
            // Items captioned "&ZORV" directly under the menu are taken out
            // first; only a child of FMenuZORV can be removed from it, so a
            // stray match elsewhere cannot stop the removal below.
            try {
                std::vector<vcl::TMenuItem*> found;
                for (vcl::TMenuItem* list : {FMenuIDE, FMenuZORV}) {
                    for (int i = 0; list && i < list->Count(); ++i)
                        if (vcl::SameCaption(list->Items(i)->Caption, "&ZORV"))
                            found.push_back(list->Items(i));
                }
                for (vcl::TMenuItem* item : found)
                    if (FMenuZORV && FMenuZORV->IndexOf(item) >= 0)
                        FMenuZORV->Remove(item);
            } catch (...) {
            }
            if (FMenuZORV && FMenuZORV->Parent())
                FMenuZORV->Parent()->Remove(FMenuZORV);
            vcl::TMenuItem* ide = FMenuIDE;
            vcl::TMenuItem* menu = FMenuZORV;
            ClearItems();
            delete ide;  // also leaves FMenuZORV
            delete menu;
            FMenuCreated = false;
        }
    } catch (...) {
        // Unloading never reports an error.
    }
    try {
        if (v_ID_Notifier != -1) {
            const int index = v_ID_Notifier;
            v_ID_Notifier = -1;
            Services(332)->RemoveNotifier(index);
        }
    } catch (...) {
    }
}

// ------------------------------------------------------------------ click handlers

void TVURIDAZa_New_Menu_Item::PR_OnClick_About(rtl::TComponent* /*Sender*/) {
    ShowModalTool(U_ZORV_About::F_ZORV_About);
}

void TVURIDAZa_New_Menu_Item::PR_OnClick_Align(rtl::TComponent* Sender) {
    auto* item = dynamic_cast<vcl::TMenuItem*>(Sender);
    if (!item)
        item = FMenuZORVAlign;
    if (!item)
        return;
    using U_ZORV_Align::F_ZORV_Align;
    if (item->Tag() == 0) {
        // The palette lives until unload; only its visibility follows the item.
        // Its style is taken from the configuration once, at creation.
        if (!F_ZORV_Align) {
            const bool on_top = FN_Valor_Config("chk_Stay_On_Top").AsBoolean();
            F_ZORV_Align = new U_ZORV_Align::TF_ZORV_Align(nullptr);
            if (on_top)
                F_ZORV_Align->SetFormStyle("fsStayOnTop");
        }
        F_ZORV_Align->Show();
        item->SetTag(1);
    } else {
        item->SetTag(0);
        if (F_ZORV_Align)
            F_ZORV_Align->Hide();
    }
    HolderInUse holder;
    if (!holder.Images().GetBitmap(7 + static_cast<int>(item->Tag()), item->Bitmap))
        item->Bitmap = vcl::TImage{};
}

void TVURIDAZa_New_Menu_Item::PR_OnClick_Close_DataSets(rtl::TComponent* Sender) {
    if (!FCloseBeforeCompile)
        return;
    // Before a compile (no Sender) the run is silent.
    if (Sender)
        ToolNotAvailable("Fechar DataSets");
}

void TVURIDAZa_New_Menu_Item::PR_OnClick_CodeSnippets(rtl::TComponent* /*Sender*/) {
    ToolNotAvailable("Code Snippets");
}

void TVURIDAZa_New_Menu_Item::PR_OnClick_Config(rtl::TComponent* /*Sender*/) {
    ToolNotAvailable("Configuração");
}

void TVURIDAZa_New_Menu_Item::PR_OnClick_Cust_Menu(rtl::TComponent* /*Sender*/) {
    ToolNotAvailable("Customização de Menus");
}

void TVURIDAZa_New_Menu_Item::PR_OnClick_Lista_Comps_Forms(rtl::TComponent* /*Sender*/) {
    ToolNotAvailable("Lista de componentes");
}

void TVURIDAZa_New_Menu_Item::PR_OnClick_PL(rtl::TComponent* Sender) {
    const bool silent = Sender == static_cast<rtl::TComponent*>(FTimer);
    if (!silent)
        ToolNotAvailable("Layout Perfeito");
    // A pending automatic-layout timer is cancelled by a menu click too.
    FreeTimer();
}

void TVURIDAZa_New_Menu_Item::PR_OnClick_Rename_Comps(rtl::TComponent* /*Sender*/) {
    ToolNotAvailable("Padronizar Nomenclatura");
}

void TVURIDAZa_New_Menu_Item::PR_OnClick_ResourceString(rtl::TComponent* /*Sender*/) {
    ToolNotAvailable("Editor de Resources");
}

void TVURIDAZa_New_Menu_Item::PR_OnClick_TabOrder(rtl::TComponent* /*Sender*/) {
    ToolNotAvailable("Validação de TabOrder");
}

// ------------------------------------------------------- Tools-menu item helpers

namespace {

vcl::TMenuItem* NewToolsItem(vcl::TMenuItem*& Item, const std::string& Name,
                             vcl::TNotifyEvent OnClick, vcl::TMainMenu* MainMenu, int ImageIndex) {
    if (!MainMenu)
        throw rtl::Exception("No main menu for " + Name);
    vcl::TMenuItem* top = MainMenu->Items();
    vcl::TMenuItem* tools = top->Items(top->Count() - 3);
    HolderInUse holder;
    Item = new vcl::TMenuItem(MainMenu);
    Item->SetName(Name);
    Item->Caption = FN_Get_Component_StringResource("", Name + ".Caption");
    Item->Hint = FN_Get_Component_StringResource("", Name + ".Hint");
    Item->OnClick = std::move(OnClick);
    tools->Add(Item);
    if (ImageIndex != -1)
        holder.Images().GetBitmap(ImageIndex, Item->Bitmap);
    return Item;
}

}  // namespace

void PR_Create_MI(const Ref<IOTAKeyBindingServices>& KeyBindings, vcl::TMenuItem*& Item,
                  const std::string& Name, vcl::TShortCut ShortCut, vcl::TNotifyEvent OnClick,
                  vcl::TMainMenu* MainMenu, int ImageIndex) {
    NewToolsItem(Item, Name, std::move(OnClick), MainMenu, ImageIndex);
    Item->ShortCut = ShortCut;
    if (KeyBindings && ShortCut != 0)
        KeyBindings->AddKeyBinding({ShortCut}, nullptr, nullptr, 7, "", Name);
}

void PR_Create_MI_Short_Cut(vcl::TMenuItem*& Item, const std::string& Name,
                            vcl::TNotifyEvent OnClick, vcl::TMainMenu* MainMenu, int ImageIndex) {
    NewToolsItem(Item, Name, std::move(OnClick), MainMenu, ImageIndex);
}

// ------------------------------------------------------------------ unit lifetime

void Register() {
    // Step 1: the services, or the assertion / interface-cast error, and
    // nothing further. Registering the IDE notifier comes with the notifier
    // unit; until it exists v_ID_Notifier stays -1.
    Services(78);
    // The start-up timer whose first tick builds the menu.
    if (v_Inst_VURIDAZa)
        v_Inst_VURIDAZa->StartTimer();
}

void Initialization() {
    v_Inst_VURIDAZa = new TVURIDAZa_New_Menu_Item();
    v_ID_Notifier = -1;
    U_ZORV_Func::v_Diretorio_Package =
        U_ZORV_Func::FN_Diretorio_Package(VURIDAZa_1::kPackageFileName);
    std::string& dir = U_ZORV_Func::v_Diretorio_Package;
    if (!dir.empty()) {
        const auto slash = dir.rfind('\\');
        dir = slash == std::string::npos ? std::string() : dir.substr(0, slash);
    }
}

void Finalization() {
    try {
        U_ZORV_Func::FN_Destroi_Objeto(U_ZORV_Align::F_ZORV_Align);
    } catch (...) {
    }
    try {
        if (v_Inst_VURIDAZa)
            v_Inst_VURIDAZa->RemoveMenuItems();
    } catch (...) {
    }
    try {
        TVURIDAZa_New_Menu_Item* inst = v_Inst_VURIDAZa;
        v_Inst_VURIDAZa = nullptr;
        delete inst;
    } catch (...) {
    }
}

}  // namespace U_ZORV_Reg
