#pragma once
// The about box: who took part in the package, on four read-only pages.

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/ValEdit.h"
#include "ui/U_ZORV_Tpl_Modal.h"

namespace U_ZORV_About {

class TF_ZORV_About : public U_ZORV_Tpl_Modal::TF_ZORV_Tpl_Modal {
  public:
    explicit TF_ZORV_About(rtl::TComponent* AOwner);

    vcl::TLabel* lbl_msg = nullptr;
    vcl::TPageControl* pgc_Master = nullptr;
    vcl::TTabSheet* tbsh_Developers = nullptr;
    vcl::TTabSheet* tbsh_Translat = nullptr;
    vcl::TTabSheet* tbsh_BetaTeam = nullptr;
    vcl::TTabSheet* tbsh_information = nullptr;
    vcl::TValueListEditor* vled_developers = nullptr;
    vcl::TValueListEditor* vled_translators = nullptr;
    vcl::TValueListEditor* vled_beta = nullptr;
    vcl::TValueListEditor* vled_information = nullptr;

    // Opens on the developers' page, then the template's show.
    void FormShow(rtl::TComponent* Sender) override;
};

extern TF_ZORV_About* F_ZORV_About;

}  // namespace U_ZORV_About
