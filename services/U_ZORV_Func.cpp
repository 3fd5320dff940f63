/*
 * Holds the package-wide state (the package directory, the configuration dataset and the text
 * table) and the helpers built on it. Data files are opened from the package directory by
 * PR_Abre_DataSet, and FN_Locate positions a dataset on a record. The configuration calls chain
 * these: each call re-opens the file, locates the key and closes again, so FN_Existe_Valor_Config
 * must run before any read or write of a record. Messages, confirmations and the designed-form
 * question go through replaceable hooks with console or "no" defaults. The filter-control helpers
 * pair controls with check boxes by Tag, and Finalization releases the shared state.
 */
#include "services/U_ZORV_Func.h"

#include <fmt/format.h>

#include <cstdio>
#include <utility>

#include "platform/rtl/Errors.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Text.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Mask.h"

namespace U_ZORV_Func {

std::string v_Diretorio_Package;
db::TClientDataSet* vg_cds_config = nullptr;

namespace {

// The value names under this key, read from HKEY_CURRENT_USER, are the package paths that
// FN_Diretorio_Package searches.
constexpr const char* kKnownPackagesKey = "\\Software\\Borland\\Delphi\\6.0\\Known Packages";

void DefaultMensagem(const std::string& Title, const std::string& Text) {
    // With an empty title only the text is printed, without a "Title: " prefix.
    if (Title.empty())
        fmt::print(stderr, "{}\n", Text);
    else
        fmt::print(stderr, "{}: {}\n", Title, Text);
}

bool DefaultConfirma(const std::string& Title, const std::string& Text) {
    // Printing the question and answering no means a run without a real box never confirms
    // anything.
    DefaultMensagem(Title, Text);
    return false;
}

TConfirmaHook& ConfirmaHook() {
    // Function-local statics are built on first call, so the hooks exist whenever the first
    // message is sent, whatever the order in which globals are initialised.
    static TConfirmaHook hook = DefaultConfirma;
    return hook;
}

TFormDesignedQuery& FormDesignedQuery() {
    static TFormDesignedQuery query = [](const vcl::TCustomForm&) { return false; };
    return query;
}

TMensagemHook& MensagemHook() {
    static TMensagemHook hook = DefaultMensagem;
    return hook;
}

// A currency or date as text: shortest decimal form, "." as separator.
std::string DecimalText(double value) {
    // fmt's "{}" gives the shortest text that reads back to the same double and always uses '.',
    // whatever the locale: 1234.5678 gives "1234.5678".
    return fmt::format("{}", value);
}

// Resumes the dataset's controls however the search ends.
class ControlsDisabled {
public:
    explicit ControlsDisabled(db::TClientDataSet& dataset) : dataset_(dataset) {
        dataset_.DisableControls();
    }
    // Running EnableControls in the destructor pairs it with the constructor's DisableControls
    // even when the search throws.
    ~ControlsDisabled() { dataset_.EnableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    db::TClientDataSet& dataset_;
};

}  // namespace

// --- package directory and data files ----------------------------------------

std::vector<std::string> FN_Chaves_Registry(rtl::HKEY RootKey, const std::string& Key) {
    rtl::TRegistry registry;
    registry.RootKey = RootKey;
    // Passing true creates the key when it is missing, so a fresh profile yields an empty list
    // instead of failing.
    registry.OpenKey(Key, true);
    return registry.GetValueNames();
}

std::string FN_Diretorio_Package(const std::string& PackageName) {
    const std::vector<std::string> list =
        FN_Chaves_Registry(rtl::HKEY_CURRENT_USER, kKnownPackagesKey);
    // The length is counted in code points, so the suffix below is compared character by
    // character, not byte by byte.
    const std::size_t length = rtl::Utf8Length(PackageName);
    const std::string wanted = rtl::AnsiUpperCase(PackageName);
    std::string result;
    for (const std::string& name : list) {
        const std::u32string chars = rtl::DecodeUtf8(name);
        // For a package "Pkg.bpl" (7 characters) and the name "C:\x\MYPKG.BPL", the last 7
        // characters "PKG.BPL" match. A name shorter than PackageName is compared whole.
        const std::size_t from = chars.size() > length ? chars.size() - length : 0;
        // The last match wins: the loop runs on.
        if (rtl::AnsiUpperCase(rtl::EncodeUtf8(chars.substr(from))) == wanted)
            result = name;
    }
    return result;
}

rtl::Variant FN_Ler_Registry(rtl::HKEY RootKey, const std::string& Key,
                             const std::string& ValueName, std::int16_t VarType) {
    rtl::TRegistry registry;
    registry.RootKey = RootKey;
    registry.OpenKey(Key, true);
    switch (VarType) {
        case rtl::varInteger:
            return rtl::Variant(registry.ReadInteger(ValueName));
        case rtl::varCurrency:
            return rtl::Variant(DecimalText(registry.ReadCurrency(ValueName)));
        case rtl::varDate:
            return rtl::Variant(DecimalText(registry.ReadDate(ValueName)));
        case rtl::varBoolean:
            // Any text other than "TRUE" in some casing, an empty one included, reads as false.
            return rtl::Variant(rtl::AnsiUpperCase(registry.ReadString(ValueName)) == "TRUE");
        case rtl::varString:
            return rtl::Variant(registry.ReadString(ValueName));
        default:
            return rtl::Variant();
    }
}

void PR_Abre_DataSet(db::TClientDataSet& DataSet, const std::string& FileName) {
    const std::string path = v_Diretorio_Package + "\\" + FileName;
    // A missing file leaves the dataset as it was, whether open or closed.
    if (!rtl::FileExists(path))
        return;
    try {
        // Closing writes the old file back only when it changed, and the
        // dataset never overwrites a file that failed to load.
        DataSet.Close();
        DataSet.FileName = path;
        DataSet.Open();
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // what() of a platform error is its Message().
        PR_Mensagem("", std::string(e.what()) + "\r\nDirectory: " + v_Diretorio_Package +
                            "\r\nFile: " + FileName);
    }
}

bool FN_Locate(db::TClientDataSet& DataSet, const std::string& FieldName, const std::string& Value,
               bool Exact) {
    bool result = false;
    const std::string wanted = rtl::AnsiUpperCase(Value);
    ControlsDisabled suspended(DataSet);
    DataSet.First();
    const bool empty = DataSet.Eof();
    // A bookmark is taken only when there is a first record to return to.
    const db::TBookmark first = empty ? db::TBookmark{} : DataSet.GetBookmark();
    while (!DataSet.Eof() && !result) {
        const std::string text = rtl::AnsiUpperCase(DataSet.FieldByName(FieldName).Text());
        // Without Exact an empty Value is found in every text, so the first record matches.
        result = Exact ? text == wanted : text.find(wanted) != std::string::npos;
        if (!result)
            DataSet.Next();
    }
    // An empty dataset has nothing to restore, and a match stays where it was found.
    if (!result && !empty)
        DataSet.GotoBookmark(first);
    return result;
}

// --- configuration store -------------------------------------------------------

bool FN_Existe_Valor_Config(const std::string& Key) {
    // The store is created on first use without an owner, so only Finalization frees it.
    if (vg_cds_config == nullptr)
        vg_cds_config = new db::TClientDataSet(nullptr);
    // A store left open on a file that has since gone would answer from the
    // old content: close it, so the call fails as for a missing file.
    if (vg_cds_config->Active() && !rtl::FileExists(v_Diretorio_Package + "\\" + kConfigFileName))
        vg_cds_config->Close();
    PR_Abre_DataSet(*vg_cds_config, kConfigFileName);
    return FN_Locate(*vg_cds_config, "TX_CONFIG", Key, true);
}

rtl::Variant FN_Valor_Config(const std::string& Key) {
    if (!FN_Existe_Valor_Config(Key))
        return rtl::Variant();
    rtl::Variant result;
    // An unknown type code leaves the result unassigned, but the store is still closed below.
    switch (vg_cds_config->FieldByName("ID_TIPO_DADO").AsInteger()) {
        case tpBoolean:
            result = rtl::Variant(vg_cds_config->FieldByName("VL_CONFIG").AsInteger() == 0);
            break;
        case tpInteger:
            result = rtl::Variant(vg_cds_config->FieldByName("VL_CONFIG").AsInteger());
            break;
        case tpString:
            result = rtl::Variant(vg_cds_config->FieldByName("VL_CONFIG").AsString());
            break;
        default:
            break;
    }
    // Closing here makes the next call read the file again, so changes made on disk are seen.
    vg_cds_config->Close();
    return result;
}

void FN_Seta_Valor_Config(const std::string& Key, const std::string& Value, tTipo_DadoConfig Tipo) {
    // On a match FN_Existe_Valor_Config leaves the store on that record, so Edit replaces it.
    // Otherwise a new record is appended.
    if (FN_Existe_Valor_Config(Key))
        vg_cds_config->Edit();
    else
        vg_cds_config->Append();
    vg_cds_config->FieldByName("TX_CONFIG").SetAsString(Key);
    vg_cds_config->FieldByName("VL_CONFIG").SetAsString(Value);
    vg_cds_config->FieldByName("ID_TIPO_DADO").SetAsInteger(static_cast<int>(Tipo));
    vg_cds_config->Post();
    // Posting before closing makes the record a change, which Close then writes back to the file.
    vg_cds_config->Close();
}

// --- messages --------------------------------------------------------------------

void PR_Mensagem(const std::string& Title, const std::string& Text) {
    MensagemHook()(Title, Text);
}

bool FN_Confirma(const std::string& Title, const std::string& Text) {
    return ConfirmaHook()(Title, Text);
}

TConfirmaHook SetConfirmaHook(TConfirmaHook hook) {
    // An empty hook falls back to the default. The previous hook is returned so that a caller such
    // as a test can put it back.
    if (!hook)
        hook = DefaultConfirma;
    return std::exchange(ConfirmaHook(), std::move(hook));
}

TFormDesignedQuery SetFormDesignedQuery(TFormDesignedQuery query) {
    if (!query)
        query = [](const vcl::TCustomForm&) { return false; };
    return std::exchange(FormDesignedQuery(), std::move(query));
}

bool FN_Formulario_Movel(const vcl::TCustomForm* Own, const vcl::TCustomForm* Form,
                         bool AllowParented, bool Force) {
    if (Form == nullptr)
        return false;
    if (Force)
        return true;
    // With no Own the name compared is "", so only a form with an empty name is treated as Own.
    const std::string own_name = Own ? Own->Name() : std::string();
    // The designer question runs only after the parent and name checks pass, because && stops at
    // the first false.
    return (AllowParented || Form->Parent() == nullptr) && Form->Name() != own_name &&
           !FormDesignedQuery()(*Form) && Form->Visible();
}

void PR_Ativa_CKB_Auto(const vcl::TCustomForm* Form, vcl::TControl* Sender) {
    if (Form == nullptr || !Form->Visible() || Sender == nullptr)
        return;
    // The loop starts at position 1, so component 0 is never paired.
    for (int i = 1; i < Form->ComponentCount(); ++i) {
        auto* check_box = dynamic_cast<vcl::TCheckBox*>(Form->Components(i));
        if (check_box && check_box->Tag() == Sender->Tag())
            FN_Ativa_CKB(check_box, Sender);
    }
}

bool FN_Ativa_CKB(vcl::TCheckBox* CheckBox, vcl::TControl* Sender) {
    if (Sender == nullptr)
        return false;
    bool Filled = false;
    // Only the first kind that matches counts, and a Sender of any other kind leaves Filled false,
    // which clears the check box.
    if (auto* combo = dynamic_cast<vcl::TComboBox*>(Sender))
        Filled = combo->ItemIndex() != -1;
    else if (auto* radio = dynamic_cast<vcl::TRadioGroup*>(Sender))
        Filled = radio->ItemIndex() != -1;
    else if (auto* edit = dynamic_cast<vcl::TEdit*>(Sender))
        Filled = !rtl::Trim(edit->Text()).empty();
    else if (auto* lookup = dynamic_cast<vcl::TDBLookupComboBox*>(Sender))
        Filled = !rtl::Trim(lookup->Text()).empty();
    else if (auto* masked = dynamic_cast<vcl::TCustomMaskEdit*>(Sender))
        Filled = masked->Text() != vcl::FormatMaskText(masked->EditMask(), "");
    if (CheckBox != nullptr)
        CheckBox->SetChecked(Filled);
    return Filled;
}

void PR_Limpa_Componentes(const vcl::TCustomForm* Form, vcl::TCheckBox* Sender) {
    // Only clearing the check box resets the controls; a checked one returns at once.
    if (Form == nullptr || !Form->Visible() || Sender == nullptr || Sender->Checked())
        return;
    for (int i = 1; i < Form->ComponentCount(); ++i) {
        rtl::TComponent* C = Form->Components(i);
        // Controls with Tag 0 are never reset, even when Sender's own Tag is 0.
        if (C == Sender || C->Tag() == 0 || C->Tag() != Sender->Tag())
            continue;
        if (auto* combo = dynamic_cast<vcl::TComboBox*>(C)) {
            rtl::TStrings* items = combo->Items();
            // Items {"X", "E"} select index 1 and {"X"} selects index 0; with no items, index 0 is
            // out of range and selects nothing.
            const bool second_is_e = items && items->Count() > 1 && items->Strings(1) == "E";
            combo->SetItemIndex(second_is_e ? 1 : 0);
        }
        // These tests are not chained with else, so a component matching more than one kind is
        // reset by each of them.
        if (auto* edit = dynamic_cast<vcl::TEdit*>(C))
            edit->SetText("");
        if (auto* check_box = dynamic_cast<vcl::TCheckBox*>(C))
            check_box->SetChecked(false);
        if (auto* radio = dynamic_cast<vcl::TRadioGroup*>(C))
            radio->SetItemIndex(-1);
        if (auto* masked = dynamic_cast<vcl::TCustomMaskEdit*>(C))
            masked->SetText("");
        if (auto* lookup = dynamic_cast<vcl::TDBLookupComboBox*>(C)) {
            // The cleared key value follows the type of the key field: 0 for numbers, "" for
            // strings, unassigned otherwise.
            if (lookup->KeyFieldIsNumeric())
                lookup->SetKeyValue(rtl::Variant(0));
            else if (lookup->KeyFieldIsString())
                lookup->SetKeyValue(rtl::Variant(std::string()));
            else
                lookup->SetKeyValue(rtl::Variant());
        }
    }
}

TMensagemHook SetMensagemHook(TMensagemHook hook) {
    if (!hook)
        hook = DefaultMensagem;
    return std::exchange(MensagemHook(), std::move(hook));
}

// --- helpers ----------------------------------------------------------------------

rtl::Variant IIF(bool Condition, const rtl::Variant& TrueValue, const rtl::Variant& FalseValue) {
    return Condition ? TrueValue : FalseValue;
}

std::string FN_Prepara_String(const std::string& S, const std::string& Pad, int Len, bool AtRight) {
    // A Len of zero or less cuts everything, so the result is "".
    const std::size_t len = Len > 0 ? static_cast<std::size_t>(Len) : 0;
    std::u32string chars = rtl::DecodeUtf8(S);
    if (chars.size() > len)
        chars = AtRight ? chars.substr(chars.size() - len) : chars.substr(0, len);
    // Trimming comes after the cut: " ab " with Pad "0", Len 5 and AtRight false stays uncut,
    // trims to "ab" and comes back as "000ab".
    const std::string text = rtl::Trim(rtl::EncodeUtf8(chars));
    const std::size_t have = rtl::Utf8Length(text);
    std::string padding;
    // Pad is added once per missing character, so a longer Pad makes the result longer than Len.
    for (std::size_t i = have; i < len; ++i)
        padding += Pad;
    return AtRight ? text + padding : padding + text;
}

std::string FN_Remove_Caracteres(const std::string& Chars, const std::string& S) {
    const std::u32string remove = rtl::DecodeUtf8(Chars);
    std::u32string kept;
    // Decoding both strings lets multi-byte characters be matched whole. An empty Chars returns S
    // re-encoded.
    for (char32_t c : rtl::DecodeUtf8(S))
        if (remove.find(c) == std::u32string::npos)
            kept += c;
    return rtl::EncodeUtf8(kept);
}

// --- unit lifetime ----------------------------------------------------------------

void Initialization() {}

std::vector<tResource_String> v_Resource_Strings;

std::string FN_Get_Component_StringResource(const std::string& FormName, const std::string& Key) {
    // The last element is excluded from the search, so a table holding only that one returns "".
    const std::size_t searched = v_Resource_Strings.empty() ? 0 : v_Resource_Strings.size() - 1;
    if (searched == 0)
        return "";
    const std::string form = rtl::AnsiUpperCase(FormName);
    const std::string key = rtl::AnsiUpperCase(Key);
    for (std::size_t i = 0; i < searched; ++i) {
        const tResource_String& entry = v_Resource_Strings[i];
        if (rtl::AnsiUpperCase(entry.NM_FORM) == form &&
            rtl::AnsiUpperCase(entry.NM_COMPONENTE) == key)
            return entry.TX_REFERENTE;
    }
    return "";
}

void Finalization() {
    // The store lives for the package's lifetime; freeing it here keeps an
    // unloaded package from leaving it behind.
    FN_Destroi_Objeto(vg_cds_config);
    v_Diretorio_Package.clear();
    // Swapping with an empty vector releases its storage too, which clear would keep.
    std::vector<tResource_String>().swap(v_Resource_Strings);
}

}  // namespace U_ZORV_Func
