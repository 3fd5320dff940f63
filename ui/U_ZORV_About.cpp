/*
 * Builds the about box: creates its named components owned by the form, then applies the built-in
 * layout over them. On show it opens the developers' page before handing over to the template.
 */
#include "ui/U_ZORV_About.h"

#include "ui/EmbeddedLayouts.h"

namespace U_ZORV_About {

TF_ZORV_About* F_ZORV_About = nullptr;

namespace {

template <class T>
T* Make(rtl::TComponent* owner, const char* name) {
    // The name set here is what the layout matches this component by.
    auto* component = new T(owner);
    component->SetName(name);
    return component;
}

}  // namespace

TF_ZORV_About::TF_ZORV_About(rtl::TComponent* AOwner)
    : U_ZORV_Tpl_Modal::TF_ZORV_Tpl_Modal(AOwner, "TF_ZORV_About") {
    lbl_msg = Make<vcl::TLabel>(this, "lbl_msg");
    pgc_Master = Make<vcl::TPageControl>(this, "pgc_Master");
    tbsh_Developers = Make<vcl::TTabSheet>(this, "tbsh_Developers");
    vled_developers = Make<vcl::TValueListEditor>(this, "vled_developers");
    tbsh_Translat = Make<vcl::TTabSheet>(this, "tbsh_Translat");
    vled_translators = Make<vcl::TValueListEditor>(this, "vled_translators");
    tbsh_BetaTeam = Make<vcl::TTabSheet>(this, "tbsh_BetaTeam");
    vled_beta = Make<vcl::TValueListEditor>(this, "vled_beta");
    tbsh_information = Make<vcl::TTabSheet>(this, "tbsh_information");
    vled_information = Make<vcl::TValueListEditor>(this, "vled_information");
    // Runs after every component exists, so the layout reuses them by name and class instead of
    // making new ones.
    zorv_layout::LoadLayout(*this, "U_ZORV_About");
}

void TF_ZORV_About::FormShow(rtl::TComponent* Sender) {
    pgc_Master->SetActivePage(tbsh_Developers);
    SetActiveControl(vled_developers);
    TF_ZORV_Tpl_Modal::FormShow(Sender);
}

}  // namespace U_ZORV_About
