#pragma once
// The text-table holder: never shown, it loads the UI text table into memory
// when created and carries the menu's image list. PR_International translates
// a dialog from that table and loads its configuration-bound controls.

#include "platform/db/ClientDataSet.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"

namespace U_ZORV_Resource {

class TF_ZORV_Resource : public vcl::TForm {
  public:
    // Builds the components, applies the built-in layout and runs FormCreate.
    explicit TF_ZORV_Resource(rtl::TComponent* AOwner);

    db::TClientDataSet* cds_Resources = nullptr;
    // The dataset's fields; nullptr while the text file is not open.
    db::TField* cds_ResourcesNM_FORM = nullptr;
    db::TField* cds_ResourcesNM_COMPONENTE = nullptr;
    db::TField* cds_ResourcesTX_REFERENTE = nullptr;
    db::TField* cds_ResourcesDS_COMP = nullptr;  // calculated, never stored
    vcl::TImageList* il_Menu = nullptr;          // the menu's glyphs, 16 x 16

    // Refreshes the close-datasets flag and (re)loads v_Resource_Strings.
    void FormCreate(rtl::TComponent* Sender);
    // DS_COMP := NM_FORM + "." + NM_COMPONENTE.
    void cds_ResourcesCalcFields(db::TClientDataSet& DataSet);
};

inline constexpr const char* kResourceFileName = "VURIDAZa_msg.xml";

// The holder while one of its users needs it; nullptr otherwise.
extern TF_ZORV_Resource* F_ZORV_Resource;

// Replaces the texts of Form's components from the text table (hints, captions,
// radio-group items, grid column titles, the form's caption) and loads every
// THotKey and TCheckBox named like a configuration key from the store.
void PR_International(vcl::TCustomForm& Form);

}  // namespace U_ZORV_Resource
