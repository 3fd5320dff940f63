#pragma once
// The package's message box: Tag 2 makes it an information box with one
// button, any other Tag a confirmation with OK and Cancel. The caller sets the
// caption (title) and lbl_Mensagem before showing it modally.

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "ui/U_ZORV_Tpl_Modal.h"

namespace U_ZORV_Msg {

// The system's warning sign shown in both modes.
inline constexpr int kWarningIcon = 32515;

class TF_ZORV_Msg : public U_ZORV_Tpl_Modal::TF_ZORV_Tpl_Modal {
  public:
    explicit TF_ZORV_Msg(rtl::TComponent* AOwner);

    vcl::TImageControl* img_Aviso = nullptr;
    vcl::TLabel* lbl_Mensagem = nullptr;

    // Keeps the caller's title over the translation; one button when Tag = 2.
    void FormShow(rtl::TComponent* Sender) override;
};

extern TF_ZORV_Msg* F_ZORV_Msg;

// Makes PR_Mensagem and FN_Confirma use this box; Finalization gives them
// back their defaults.
void Initialization();
void Finalization();

}  // namespace U_ZORV_Msg
