/*
 * Shows the package's message box and plugs it into the message and confirmation hooks. ShowBox
 * makes a new box for each call, runs it modally and frees it. Initialization keeps the previous
 * message hook as the text fallback, used when no modal runner exists.
 */
#include "ui/U_ZORV_Msg.h"

#include <string>

#include "services/U_ZORV_Func.h"
#include "ui/EmbeddedLayouts.h"

namespace U_ZORV_Msg {

TF_ZORV_Msg* F_ZORV_Msg = nullptr;

namespace {

// Creates the box into F_ZORV_Msg, shows it modally and frees it; the modal result.
vcl::TModalResult ShowBox(const std::string& Title, const std::string& Text, int Tag) {
    F_ZORV_Msg = new TF_ZORV_Msg(nullptr);
    vcl::TModalResult result = vcl::mrNone;
    try {
        F_ZORV_Msg->SetCaption(Title);
        F_ZORV_Msg->lbl_Mensagem->SetCaption(Text);
        F_ZORV_Msg->SetTag(Tag);
        result = F_ZORV_Msg->ShowModal();
    } catch (...) {
        U_ZORV_Func::FN_Destroi_Objeto(F_ZORV_Msg);
        throw;
    }
    U_ZORV_Func::FN_Destroi_Objeto(F_ZORV_Msg);
    return result;
}

}  // namespace

TF_ZORV_Msg::TF_ZORV_Msg(rtl::TComponent* AOwner)
    : U_ZORV_Tpl_Modal::TF_ZORV_Tpl_Modal(AOwner, "TF_ZORV_Msg") {
    img_Aviso = new vcl::TImageControl(this);
    img_Aviso->SetName("img_Aviso");
    lbl_Mensagem = new vcl::TLabel(this);
    lbl_Mensagem->SetName("lbl_Mensagem");
    zorv_layout::LoadLayout(*this, "U_ZORV_Msg");
}

void TF_ZORV_Msg::FormShow(rtl::TComponent* Sender) {
    // The title is read before the template's show and written back after it.
    const std::string title = Caption();
    img_Aviso->SetIconId(kWarningIcon);
    TF_ZORV_Tpl_Modal::FormShow(Sender);
    if (Tag() == 2) {
        bbtn_Cancel->SetVisible(false);
        bbtn_Ok->SetCaption(
            U_ZORV_Func::FN_Get_Component_StringResource("", "bbtn_Ok.Caption.Msg"));
        // The OK button takes the place of the hidden Cancel button.
        bbtn_Ok->SetLeft(bbtn_Cancel->Left());
    }
    SetCaption(title);
}

void Initialization() {
    // Without a front end to show dialogs (the command line), messages keep
    // going where they went before and questions are answered no.
    auto text_only = U_ZORV_Func::SetMensagemHook({});
    U_ZORV_Func::SetMensagemHook([text_only](const std::string& Title, const std::string& Text) {
        if (vcl::ModalRunner())
            ShowBox(Title, Text, 2);
        else
            text_only(Title, Text);
    });
    U_ZORV_Func::SetConfirmaHook([text_only](const std::string& Title, const std::string& Text) {
        if (!vcl::ModalRunner()) {
            text_only(Title, Text);
            return false;
        }
        // A confirmation counts as yes only when the box closes with OK; any other result, such as
        // Cancel, is a no.
        return ShowBox(Title, Text, 0) == vcl::mrOk;
    });
}

void Finalization() {
    U_ZORV_Func::SetMensagemHook({});
    U_ZORV_Func::SetConfirmaHook({});
}

}  // namespace U_ZORV_Msg
