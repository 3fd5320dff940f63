/*
 * Loads the UI text table into a client dataset, copies its rows into v_Resource_Strings and
 * translates dialogs from that table. The constructor adds the calculated DS_COMP field before the
 * layout is applied, then loads the menu glyphs and runs FormCreate. PR_International walks a
 * form's components and sets texts by keys such as "<component>.Hint". It fills radio-group items
 * and grid column titles from numbered keys, and loads hot keys and check boxes from the
 * configuration by component name.
 */
#include "ui/U_ZORV_Resource.h"

#include <string>

#include "package/U_ZORV_Reg.h"
#include "platform/rtl/Text.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DesignData.h"
#include "platform/vcl/StdCtrls.h"
#include "services/U_ZORV_Func.h"
#include "ui/EmbeddedLayouts.h"
#include "ui/PackageIcons.h"

namespace U_ZORV_Resource {

using U_ZORV_Func::FN_Get_Component_StringResource;

TF_ZORV_Resource* F_ZORV_Resource = nullptr;

TF_ZORV_Resource::TF_ZORV_Resource(rtl::TComponent* AOwner)
    : vcl::TForm(AOwner, "TF_ZORV_Resource") {
    cds_Resources = new db::TClientDataSet(this);
    cds_Resources->SetName("cds_Resources");
    db::FieldDef calculated;
    calculated.name = "DS_COMP";
    calculated.width = 300;
    calculated.kind = db::FieldKind::Calculated;
    cds_Resources->FieldDefs().push_back(calculated);
    cds_Resources->OnCalcFields = [this](db::TClientDataSet& DataSet) {
        cds_ResourcesCalcFields(DataSet);
    };
    il_Menu = new vcl::TImageList(this);
    il_Menu->SetName("il_Menu");
    zorv_layout::LoadLayout(*this, "U_ZORV_Resource");
    zorv_icons::LoadMenuIcons(*il_Menu);
    FormCreate(this);
}

void TF_ZORV_Resource::FormCreate(rtl::TComponent* /*Sender*/) {
    using namespace U_ZORV_Func;
    // Runs only when a package instance exists; the flag follows the "chk_before_compile"
    // configuration value.
    if (U_ZORV_Reg::v_Inst_VURIDAZa)
        U_ZORV_Reg::v_Inst_VURIDAZa->FCloseBeforeCompile =
            FN_Valor_Config("chk_before_compile").AsBoolean();

    try {
        cds_Resources->DisableControls();
        PR_Abre_DataSet(*cds_Resources, kResourceFileName);
    } catch (const std::exception& e) {
        // A failure to open the file is reported, not raised. Construction goes on, and the field
        // pointers and the table then follow whether the dataset ended up active.
        PR_Mensagem("", std::string(e.what()) + "\r\nOnCreate: F_ZORV_Resource");
    }
    const bool open = cds_Resources->Active();
    cds_ResourcesNM_FORM = open ? cds_Resources->FindField("NM_FORM") : nullptr;
    cds_ResourcesNM_COMPONENTE = open ? cds_Resources->FindField("NM_COMPONENTE") : nullptr;
    cds_ResourcesTX_REFERENTE = open ? cds_Resources->FindField("TX_REFERENTE") : nullptr;
    cds_ResourcesDS_COMP = open ? cds_Resources->FindField("DS_COMP") : nullptr;

    // The vector holds one entry more than there are records. With 3 records it has 4 entries: 0
    // to 2 are filled and the last stays empty. A closed dataset gives a single empty entry.
    v_Resource_Strings.assign(static_cast<std::size_t>(open ? cds_Resources->RecordCount() : 0) + 1,
                              tResource_String{});
    // A record that cannot be read ends the copy; the ones before it stay.
    try {
        cds_Resources->First();
        std::size_t i = 0;
        while (!cds_Resources->Eof() && i + 1 < v_Resource_Strings.size()) {
            tResource_String& entry = v_Resource_Strings[i];
            entry.NM_FORM = cds_Resources->FieldByName("NM_FORM").AsString();
            entry.NM_COMPONENTE = cds_Resources->FieldByName("NM_COMPONENTE").AsString();
            entry.TX_REFERENTE = cds_Resources->FieldByName("TX_REFERENTE").AsString();
            ++i;
            cds_Resources->Next();
        }
    } catch (const std::exception&) {
    }
}

void TF_ZORV_Resource::cds_ResourcesCalcFields(db::TClientDataSet& DataSet) {
    // For example, NM_FORM "F_ZORV_About" and NM_COMPONENTE "lbl_msg" give "F_ZORV_About.lbl_msg".
    DataSet.FieldByName("DS_COMP").SetAsString(DataSet.FieldByName("NM_FORM").AsString() + "." +
                                               DataSet.FieldByName("NM_COMPONENTE").AsString());
}

namespace {

bool Publishes(const rtl::TComponent* C, const char* Property) {
    return rtl::GetPropInfo(C, Property) != nullptr;
}

void TranslateRadioGroupItems(rtl::TComponent* C, const std::string& F) {
    if (!Publishes(C, "Items"))
        return;
    auto* items = dynamic_cast<rtl::TStrings*>(rtl::GetObjectProp(C, "Items"));
    if (!items)
        return;
    // The old items are removed first. Keys Name.Items.0, Name.Items.1 and so on are then read
    // until the first empty text, so entries 0 and 1 with no entry 2 give two items.
    items->Clear();
    for (int n = 0;; ++n) {
        const std::string T =
            FN_Get_Component_StringResource(F, C->Name() + ".Items." + std::to_string(n));
        if (T.empty())
            break;
        items->Add(T);
    }
}

void TranslateGridColumns(rtl::TComponent* C, const std::string& F) {
    if (!Publishes(C, "Columns"))
        return;
    auto* columns = dynamic_cast<rtl::TCollection*>(rtl::GetObjectProp(C, "Columns"));
    if (!columns)
        return;
    for (int n = 0; n < columns->Count(); ++n) {
        const std::string T =
            FN_Get_Component_StringResource(F, C->Name() + ".Columns." + std::to_string(n));
        // Stops at the first missing title or at the last column; any columns after that keep
        // their titles.
        if (T.empty())
            break;
        if (auto* column = dynamic_cast<vcl::TColumn*>(columns->Items(n)))
            column->SetTitleCaption(T);
    }
}

void LoadFromConfiguration(rtl::TComponent* C) {
    using namespace U_ZORV_Func;
    static const std::string kLoadedClasses = rtl::AnsiUpperCase("THotKey;TCheckBox");
    // The class name is searched for in the upper-cased list; the casts below then decide which
    // setter runs.
    if (kLoadedClasses.find(rtl::AnsiUpperCase(C->ClassName())) == std::string::npos)
        return;
    if (!FN_Existe_Valor_Config(C->Name()))
        return;
    if (auto* hot_key = dynamic_cast<vcl::THotKey*>(C))
        hot_key->SetHotKey(static_cast<vcl::TShortCut>(FN_Valor_Config(C->Name()).AsInteger()));
    if (auto* check_box = dynamic_cast<vcl::TCheckBox*>(C))
        check_box->SetChecked(FN_Valor_Config(C->Name()).AsBoolean());
}

}  // namespace

void PR_International(vcl::TCustomForm& Form) {
    const std::string F = Form.Name();
    for (int i = 0; i < Form.ComponentCount(); ++i) {
        rtl::TComponent* C = Form.Components(i);
        // An absent hint entry clears the hint.
        const std::string hint = FN_Get_Component_StringResource(F, C->Name() + ".Hint");
        if (Publishes(C, "Hint"))
            rtl::SetStrProp(C, "Hint", hint);

        const std::string caption = FN_Get_Component_StringResource(F, C->Name() + ".Caption");
        // Radio-group items are rebuilt only when the group has a caption entry, and grid column
        // titles are set only when the grid has no caption entry.
        if (!caption.empty()) {
            if (Publishes(C, "Caption"))
                rtl::SetStrProp(C, "Caption", caption);
            if (rtl::AnsiSameText(C->ClassName(), "TRadioGroup"))
                TranslateRadioGroupItems(C, F);
        } else if (rtl::AnsiSameText(C->ClassName(), "TDBGrid")) {
            TranslateGridColumns(C, F);
        }

        LoadFromConfiguration(C);
        Form.SetCaption(FN_Get_Component_StringResource(F, "Caption"));
    }
}

}  // namespace U_ZORV_Resource
