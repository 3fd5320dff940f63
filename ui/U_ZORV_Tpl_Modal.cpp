/*
 * Implements the dialog frame declared in the header. The constructor creates and names the
 * panels, buttons and link labels, loads the built-in layout and wires one shared set of handlers
 * to both link labels. On each show, the button captions come from the string resources, the form
 * is translated, and its width is fixed from the Cancel button before auto-size is turned on. Link
 * clicks pass the label caption through IsOpenableLink to the replaceable opener. When the marker
 * file exists and FN_Confirma agrees, a double click on the lower panel writes the form's texts
 * into the resource table of a temporary F_ZORV_Resource holder.
 */
#include "ui/U_ZORV_Tpl_Modal.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "platform/db/ClientDataSet.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Text.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/DesignData.h"
#include "services/U_ZORV_Func.h"
#include "ui/EmbeddedLayouts.h"
#include "ui/U_ZORV_Resource.h"

namespace U_ZORV_Tpl_Modal {

namespace {

// Runs xdg-open in a grandchild so that nothing waits for the browser and no
// zombie is left behind; no shell ever sees the address.
void OpenWithDesktop(const std::string& Address) {
    // The child forks again and exits at once, so the grandchild running xdg-open is detached and
    // the wait below is short; if fork fails, nothing opens and nothing is reported.
    const pid_t child = fork();
    if (child < 0)
        return;
    if (child == 0) {
        if (fork() == 0) {
            execlp("xdg-open", "xdg-open", Address.c_str(), static_cast<char*>(nullptr));
            // Reached only if execlp fails; _exit skips the copied parent's atexit handlers and
            // stdio flushing.
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    // Reaps the intermediate child, so no zombie remains.
    waitpid(child, &status, 0);
}

TLinkOpener& Opener() {
    // The current opener starts as OpenWithDesktop, and SetLinkOpener swaps it.
    static TLinkOpener opener = OpenWithDesktop;
    return opener;
}

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    return text.size() > prefix.size() && rtl::AnsiSameText(text.substr(0, prefix.size()), prefix);
}

// Edits the text-table record of key K (or appends it), keeping a stored
// non-empty text unless Replace.
void WriteEntry(db::TClientDataSet& DataSet, const std::string& N, const std::string& K,
                const std::string& T, bool Replace) {
    // The lookup key joins the form and component names, so N "F_X" with K "Caption" looks for
    // "F_X.Caption".
    if (U_ZORV_Func::FN_Locate(DataSet, "DS_COMP", N + "." + K, true))
        DataSet.Edit();
    else
        DataSet.Append();
    DataSet.FieldByName("NM_FORM").SetAsString(N);
    DataSet.FieldByName("NM_COMPONENTE").SetAsString(K);
    // Without Replace, a stored non-empty text is kept; only a record whose text is empty receives
    // T.
    if (Replace || DataSet.FieldByName("TX_REFERENTE").AsString().empty())
        DataSet.FieldByName("TX_REFERENTE").SetAsString(T);
    DataSet.Post();
}

}  // namespace

bool IsOpenableLink(const std::string& Address) {
    // Any control byte, such as a tab or newline, or DEL rejects the address; bytes 0x80 and above
    // pass.
    for (unsigned char c : Address)
        if (c < 0x20 || c == 0x7F)
            return false;
    return StartsWithIgnoringCase(Address, "http://") ||
           StartsWithIgnoringCase(Address, "https://") ||
           StartsWithIgnoringCase(Address, "mailto:");
}

TLinkOpener SetLinkOpener(TLinkOpener opener) {
    if (!opener)
        opener = OpenWithDesktop;
    // A null opener restores the default. The opener that was installed before is returned.
    return std::exchange(Opener(), std::move(opener));
}

TF_ZORV_Tpl_Modal::TF_ZORV_Tpl_Modal(rtl::TComponent* AOwner, std::string class_name)
    : vcl::TForm(AOwner, std::move(class_name)) {
    pnl_Back = new vcl::TPanel(this);
    pnl_Back->SetName("pnl_Back");
    pnl_down = new vcl::TPanel(this);
    pnl_down->SetName("pnl_down");
    bbtn_Ok = new vcl::TBitBtn(this);
    bbtn_Ok->SetName("bbtn_Ok");
    bbtn_Cancel = new vcl::TBitBtn(this);
    bbtn_Cancel->SetName("bbtn_Cancel");
    lbl_Http = new vcl::TLabel(this);
    lbl_Http->SetName("lbl_Http");
    lbl_Email = new vcl::TLabel(this);
    lbl_Email->SetName("lbl_Email");
    zorv_layout::LoadLayout(*this, "U_ZORV_Tpl_Modal");

    OnShow = [this](rtl::TComponent* Sender) { FormShow(Sender); };
    pnl_down->OnDblClick = [this](rtl::TComponent* Sender) { pnl_downDblClick(Sender); };
    // Both labels share the same handlers, which act only on Sender.
    for (vcl::TLabel* link : {lbl_Http, lbl_Email}) {
        link->OnClick = [this](rtl::TComponent* Sender) { lbl_HttpClick(Sender); };
        link->OnMouseMove = [this](rtl::TComponent* Sender, std::uint8_t, int, int) {
            lbl_HttpMouseMove(Sender);
        };
        link->OnMouseLeave = [this](rtl::TComponent* Sender) { lbl_HttpMouseLeave(Sender); };
    }
}

void TF_ZORV_Tpl_Modal::FormShow(rtl::TComponent* /*Sender*/) {
    using U_ZORV_Func::FN_Get_Component_StringResource;
    bbtn_Ok->SetCaption(FN_Get_Component_StringResource("", "bbtn_Ok.Caption"));
    bbtn_Cancel->SetCaption(FN_Get_Component_StringResource("", "bbtn_Cancel.Caption"));
    U_ZORV_Resource::PR_International(*this);
    // The width ends 15 pixels past Cancel's right edge, so Left 300 and Width 75 give 390.
    SetWidth(bbtn_Cancel->Left() + bbtn_Cancel->Width() + 15);
    SetAutoSize(true);
}

void TF_ZORV_Tpl_Modal::lbl_HttpClick(rtl::TComponent* Sender) {
    auto* link = dynamic_cast<vcl::TControl*>(Sender);
    if (!link)
        return;
    // The visible caption is itself the address that is opened.
    const std::string address = link->Caption();
    if (!IsOpenableLink(address))
        return;
    try {
        // Any exception thrown by an installed opener is swallowed here.
        Opener()(address);
    } catch (...) {
        // Opening a link never reports a failure.
    }
}

void TF_ZORV_Tpl_Modal::lbl_HttpMouseLeave(rtl::TComponent* Sender) {
    if (auto* link = dynamic_cast<vcl::TCustomLabel*>(Sender))
        link->SetFontColor(kLinkColor);
}

void TF_ZORV_Tpl_Modal::lbl_HttpMouseMove(rtl::TComponent* Sender) {
    if (auto* link = dynamic_cast<vcl::TCustomLabel*>(Sender))
        link->SetFontColor(kLinkHotColor);
}

void TF_ZORV_Tpl_Modal::pnl_downDblClick(rtl::TComponent* /*Sender*/) {
    using namespace U_ZORV_Func;
    using U_ZORV_Resource::F_ZORV_Resource;
    using U_ZORV_Resource::TF_ZORV_Resource;
    if (!rtl::FileExists(kCaptureMarker))
        return;
    if (!FN_Confirma("Confimação", "Adicionar os componentes ao arquivo de recurços ?"))
        return;

    // The new holder reloads the table; whatever holder was there before is
    // no longer referenced once the capture ends.
    F_ZORV_Resource = new TF_ZORV_Resource(nullptr);
    TF_ZORV_Resource* holder = F_ZORV_Resource;
    try {
        const bool Replace = FN_Confirma("Confimação", "Deseja substituir os Strings atuais ?");
        db::TClientDataSet& DataSet = *holder->cds_Resources;
        const std::string N = Name();
        WriteEntry(DataSet, N, "Caption", Caption(), Replace);
        for (int i = 0; i < ComponentCount(); ++i) {
            rtl::TComponent* C = Components(i);
            // A Tag of -1 leaves a component out of the capture.
            if (C->Tag() == -1)
                continue;
            if (auto* grid = dynamic_cast<vcl::TDBGrid*>(C)) {
                rtl::TCollection* columns = grid->Columns();
                // Each column is keyed by its index, such as "DBGrid1.Columns.Items.0"; an item
                // that is not a TColumn is written with empty text.
                for (int j = 0; columns && j < columns->Count(); ++j) {
                    auto* column = dynamic_cast<vcl::TColumn*>(columns->Items(j));
                    WriteEntry(DataSet, N, C->Name() + ".Columns.Items." + std::to_string(j),
                               column ? column->TitleCaption() : std::string(), Replace);
                }
            } else if (rtl::GetPropInfo(C, "Caption") != nullptr) {
                const std::string caption = rtl::GetStrProp(C, "Caption");
                // Captions that are only whitespace are skipped, but the text is stored untrimmed.
                if (!rtl::Trim(caption).empty())
                    WriteEntry(DataSet, N, C->Name() + ".Caption", caption, Replace);
            }
        }
        // The dataset is closed before the holder is destroyed below.
        if (DataSet.Active())
            DataSet.Close();
    } catch (const std::exception& e) {
        // The global is cleared before the holder is destroyed, so it never refers to a freed
        // holder; then the error text is shown.
        F_ZORV_Resource = nullptr;
        FN_Destroi_Objeto(holder);
        PR_Mensagem("", e.what());
        return;
    }
    FN_Destroi_Objeto(holder);
    F_ZORV_Resource = nullptr;
}

}  // namespace U_ZORV_Tpl_Modal
