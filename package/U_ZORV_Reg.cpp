#include "package/U_ZORV_Reg.h"

#include "package/VURIDAZa_1.h"
#include "platform/rtl/Errors.h"
#include "platform/toolsapi/ToolsAPI.h"
#include "services/U_ZORV_Func.h"
#include "tools/layout/U_ZORV_Align.h"

namespace U_ZORV_Reg {

using namespace toolsapi;

TVURIDAZa_New_Menu_Item* v_Inst_VURIDAZa = nullptr;
int v_ID_Notifier = -1;

namespace {

// The services, asserted present first: the line numbers name the two places
// that ask, as the error report shows them.
Ref<IOTAServices> Services(int line) {
    rtl::Assert(BorlandIDEServices != nullptr, "IOTAServices not available", "U_ZORV_Reg", line);
    return InterfaceCast<IOTAServices>(BorlandIDEServices);
}

}  // namespace

TVURIDAZa_New_Menu_Item::~TVURIDAZa_New_Menu_Item() {
    delete FTimer;
}

void TVURIDAZa_New_Menu_Item::StartTimer() {
    delete FTimer;
    FTimer = new vcl::TTimer(nullptr);
    FTimer->SetInterval(1000);
    FTimer->SetOnTimer([this](rtl::TComponent* Sender) { AddMenuItems(Sender); });
    FTimer->SetEnabled(true);
    FMenuCreated = false;
}

void TVURIDAZa_New_Menu_Item::AddMenuItems(rtl::TComponent* /*Sender*/) {
    // The start-up timer fires once only. Freeing it here is safe: the timer
    // is not touched after its handler returns.
    vcl::TTimer* timer = FTimer;
    FTimer = nullptr;
    delete timer;
    if (auto nta = Supports<INTAServices>(BorlandIDEServices))
        FMainMenu = nta->GetMainMenu();
}

void TVURIDAZa_New_Menu_Item::RemoveMenuItems() {
    try {
        if (FTimer) {
            vcl::TTimer* timer = FTimer;
            FTimer = nullptr;
            delete timer;
        }
        if (FMenuCreated) {
            if (FMenuZORV && FMenuZORV->Parent())
                FMenuZORV->Parent()->Remove(FMenuZORV);
            delete FMenuIDE;  // also leaves FMenuZORV
            FMenuIDE = nullptr;
            delete FMenuZORV;
            FMenuZORV = nullptr;
            FMenuCreated = false;
        }
        if (v_ID_Notifier != -1) {
            const int index = v_ID_Notifier;
            v_ID_Notifier = -1;
            Services(332)->RemoveNotifier(index);
        }
    } catch (...) {
        // Unloading never reports an error.
    }
}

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
