#pragma once
// The package's shared unit: the package directory and its data files, the
// registry reads, the configuration store, and small helpers used everywhere.

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/db/ClientDataSet.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Variant.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace U_ZORV_Func {

// --- package directory and data files ----------------------------------------

// Directory of the package file, without a trailing backslash; empty when the
// package is not registered with the IDE. Set at package load.
extern std::string v_Diretorio_Package;

// Names of all values of Key under RootKey (created when missing), in the
// order the registry enumerates them.
std::vector<std::string> FN_Chaves_Registry(rtl::HKEY RootKey, const std::string& Key);

// The full path under which the IDE knows the package (the last registered
// value name ending with PackageName, ignoring case), or "".
std::string FN_Diretorio_Package(const std::string& PackageName);

// One registry value by the variant type code asked for: varInteger,
// varCurrency, varDate, varBoolean ("TRUE" in any case) or varString; any
// other code gives an unassigned value. The variant has no floating-point
// kind, so a currency or date comes back as its decimal text ("1234.5678").
rtl::Variant FN_Ler_Registry(rtl::HKEY RootKey, const std::string& Key,
                             const std::string& ValueName, std::int16_t VarType);

// (Re)opens DataSet on FileName of the package directory. A missing file is
// skipped silently; a file that fails to load is reported with PR_Mensagem.
void PR_Abre_DataSet(db::TClientDataSet& DataSet, const std::string& FileName);

// Positions DataSet on the first record whose field matches Value ignoring
// case: the whole text when Exact, any part of it otherwise. Without a match
// the dataset is back on its first record.
bool FN_Locate(db::TClientDataSet& DataSet, const std::string& FieldName, const std::string& Value,
               bool Exact);

// --- configuration store -------------------------------------------------------

// Stored in ID_TIPO_DADO; not interchangeable with tTipo_Prop.
enum tTipo_DadoConfig : int { tpBoolean = 0, tpInteger = 1, tpString = 2 };

inline constexpr const char* kConfigFileName = "VURIDAZa_Config_New.xml";

// The store's one dataset: created on first use, without owner, kept for the
// life of the process and re-opened on the file at every call.
extern db::TClientDataSet* vg_cds_config;

// Whether the key exists; on true the store stays open on its record.
bool FN_Existe_Valor_Config(const std::string& Key);
// The key's value typed by its record (Boolean: true when the text is the
// integer 0; Integer; String), or unassigned when the key is absent.
rtl::Variant FN_Valor_Config(const std::string& Key);
// Creates or replaces the key's record and writes the file.
void FN_Seta_Valor_Config(const std::string& Key, const std::string& Value, tTipo_DadoConfig Tipo);

// --- messages --------------------------------------------------------------------

// Shows Text in the package's message box (an information box with one OK button).
void PR_Mensagem(const std::string& Title, const std::string& Text);

// What PR_Mensagem does; the message box unit installs the real box, tests
// capture. Until then (or after SetMensagemHook({})) the text goes to stderr.
using TMensagemHook = std::function<void(const std::string& Title, const std::string& Text)>;
// Returns the hook that was installed before.
TMensagemHook SetMensagemHook(TMensagemHook hook);

// Asks Text in the message box with OK and Cancel; true exactly when the box
// closed with OK (Cancel, Escape and the close box answer no).
bool FN_Confirma(const std::string& Title, const std::string& Text);

// What FN_Confirma does, installed like the message hook. Until the message
// box unit installs its own (or after SetConfirmaHook({})) the question goes
// to stderr and is answered no.
using TConfirmaHook = std::function<bool(const std::string& Title, const std::string& Text)>;
TConfirmaHook SetConfirmaHook(TConfirmaHook hook);

// --- forms and filter controls -------------------------------------------------------

// Makes a form of class T owned by the application's main form, storing it in
// Ref before its constructor runs. A failing constructor leaves Ref nullptr
// and raises. An MDI child is shown; a normal form is shown modally and Ref
// is cleared afterwards (the main form still owns it); other styles are only made.
template <class T>
void PR_Exibe_Child(T*& Ref) {
    static_assert(std::is_base_of_v<vcl::TCustomForm, T>, "PR_Exibe_Child shows forms");
    void* memory = ::operator new(sizeof(T));
    Ref = static_cast<T*>(memory);
    T* form = nullptr;
    try {
        form = new (memory) T(vcl::Application()->MainForm());
    } catch (...) {
        Ref = nullptr;
        ::operator delete(memory);
        throw;
    }
    const std::string style = form->FormStyle();
    if (style == "fsMDIChild") {
        form->Show();
    } else if (style.empty() || style == "fsNormal") {
        form->ShowModal();
        Ref = nullptr;
    }
}

// Whether a form has a form designer attached (it is being designed). The IDE
// host installs the real question; by default no form is.
using TFormDesignedQuery = std::function<bool(const vcl::TCustomForm& Form)>;
TFormDesignedQuery SetFormDesignedQuery(TFormDesignedQuery query);

// Whether the layout tools may move Form: false for none, true when Force,
// else when it is not parented (unless AllowParented), is not Own (by name),
// is not being designed and is visible.
bool FN_Formulario_Movel(const vcl::TCustomForm* Own, const vcl::TCustomForm* Form,
                         bool AllowParented, bool Force);

// For a visible Form: every check box owned by it (from position 1 on) whose
// Tag equals Sender's goes, with Sender, to FN_Ativa_CKB.
void PR_Ativa_CKB_Auto(const vcl::TCustomForm* Form, vcl::TControl* Sender);

// Whether Sender holds a filter value (a selected item, a non-blank text, a
// masked edit differing from its empty template); CheckBox, when given,
// takes that state. A missing Sender answers false and touches nothing.
bool FN_Ativa_CKB(vcl::TCheckBox* CheckBox, vcl::TControl* Sender);

// When the filter check box Sender has just been cleared on a visible Form,
// empties the controls (position 1 on, Tag not 0) that share its Tag.
void PR_Limpa_Componentes(const vcl::TCustomForm* Form, vcl::TCheckBox* Sender);

// --- helpers ----------------------------------------------------------------------

// Frees the component held in Obj, clearing Obj first so that nothing reaches
// a half-destroyed object through it (not even the object's own destruction
// code). Returns true when Obj was empty or the object was freed. Components
// report problems while closing, before destruction starts; a destructor is
// noexcept unless a class declares otherwise, and only an exception escaping
// such a destructor makes the result false (the exception is swallowed).
template <class T>
bool FN_Destroi_Objeto(T*& Obj) noexcept {
    static_assert(std::is_base_of_v<rtl::TComponent, T>, "FN_Destroi_Objeto frees components");
    if (Obj == nullptr)
        return true;
    T* object = Obj;
    Obj = nullptr;
    try {
        delete object;
    } catch (...) {
        return false;
    }
    return true;
}

// A copy of TrueValue when Condition holds, else of FalseValue.
rtl::Variant IIF(bool Condition, const rtl::Variant& TrueValue, const rtl::Variant& FalseValue);

// S without surrounding blanks, padded with Pad up to Len characters, at the
// right when AtRight, else at the left. A text longer than Len is cut first
// (to its last Len characters when AtRight, its first Len otherwise), so with
// a one-character Pad the result is always exactly Len characters.
std::string FN_Prepara_String(const std::string& S, const std::string& Pad, int Len, bool AtRight);

// S without any character that occurs in Chars (compared by code point).
std::string FN_Remove_Caracteres(const std::string& Chars, const std::string& S);

// --- UI text table ----------------------------------------------------------------

// One entry of the text table: copies of NM_FORM, NM_COMPONENTE and TX_REFERENTE.
struct tResource_String {
    std::string NM_FORM;
    std::string NM_COMPONENTE;
    std::string TX_REFERENTE;
};

// The text table in memory: one element per record of the text file plus a
// last, empty one that is never searched. Filled each time the text-table
// holder is created; released at finalization.
extern std::vector<tResource_String> v_Resource_Strings;

// The text of the first entry (in file order) whose form name and key equal
// FormName and Key ignoring case; "" when there is none. Pass "" as FormName
// for texts that belong to no form.
std::string FN_Get_Component_StringResource(const std::string& FormName, const std::string& Key);

// --- unit lifetime ----------------------------------------------------------------
void Initialization();
void Finalization();  // releases v_Diretorio_Package and v_Resource_Strings

}  // namespace U_ZORV_Func
