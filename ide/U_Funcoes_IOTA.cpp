/*
 * Reaches the form designer through the host's tools interfaces. ModuleServices resolves the
 * global services, GetActiveFormEditor narrows the current module to its form editor, and the
 * selection, lookup and property functions work on that editor and its components. A null module,
 * editor or component gives a null, empty or unassigned result, while missing module services
 * raise.
 */
#include "ide/U_Funcoes_IOTA.h"

namespace U_Funcoes_IOTA {

using namespace toolsapi;

namespace {

Ref<IOTAModuleServices> ModuleServices() {
    // Without a host there is nothing to cast: that is the same failure as a
    // host that does not offer module services.
    if (!BorlandIDEServices)
        throw EIntfCastError();
    return InterfaceCast<IOTAModuleServices>(BorlandIDEServices);
}

}  // namespace

Ref<IOTAFormEditor> GetFormEditorFromModule(const Ref<IOTAModule>& Module) {
    if (!Module)
        return nullptr;
    const int count = Module->GetModuleFileCount();
    // A module can have an editor per file; the first one that supports the form editor interface
    // is returned.
    for (int i = 0; i < count; ++i) {
        if (auto editor = Supports<IOTAFormEditor>(Module->GetModuleFileEditor(i)))
            return editor;
    }
    return nullptr;
}

Ref<IOTAFormEditor> GetActiveFormEditor() {
    return GetFormEditorFromModule(ModuleServices()->CurrentModule());
}

Ref<IDesigner> GetActiveFormDesigner() {
    auto native = Supports<INTAFormEditor>(GetActiveFormEditor());
    // The result is null when there is no form editor or it lacks the native interface.
    return native ? native->GetFormDesigner() : nullptr;
}

rtl::TComponent* GetTComponent(const Ref<IOTAComponent>& Component) {
    if (!Component)
        return nullptr;
    // InterfaceCast is used rather than Supports, so a component without the native interface is
    // an error, not a null result.
    auto native = InterfaceCast<INTAComponent>(Component);
    return native->GetComponent();
}

rtl::TComponent* FN_Seleciona_Componente(const std::string& Name) {
    auto editor = GetActiveFormEditor();
    if (!editor)
        return nullptr;
    auto comp = editor->FindComponent(Name);
    if (!comp)
        return nullptr;
    comp->Select(false);
    return GetTComponent(comp);
}

std::vector<std::string> FN_Selected_Components(const Ref<IOTAFormEditor>& Editor) {
    std::vector<std::string> names;
    if (!Editor)
        return names;
    const int count = Editor->GetSelCount();
    // A negative count reserves nothing, and the loop below does not run.
    names.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        std::string name;
        // A null entry still adds an empty name, so positions in the result match selection
        // indices.
        if (auto comp = Editor->GetSelComponent(i))
            comp->GetPropValueByName("Name", name);
        names.push_back(std::move(name));
    }
    return names;
}

Ref<IOTAComponent> FN_Pega_IOTA_Component(const Ref<IOTAFormEditor>& Editor,
                                          const std::string& Name) {
    if (!Editor)
        return nullptr;
    return Editor->FindComponent(Name);
}

rtl::Variant FN_Pega_Propriedade(const Ref<IOTAFormEditor>& Editor, const std::string& CompName,
                                 const std::string& PropName, tTipo_Prop Kind) {
    auto comp = FN_Pega_IOTA_Component(Editor, CompName);
    if (!comp)
        return rtl::Variant();
    // The buffer starts cleared, so a failed read gives 0, '' or False.
    switch (Kind) {
        case tpInteger: {
            std::int32_t value = 0;
            // The read goes through a 32-bit buffer before widening to int.
            comp->GetPropValueByName(PropName, value);
            return rtl::Variant(static_cast<int>(value));
        }
        case tpString: {
            std::string value;
            comp->GetPropValueByName(PropName, value);
            return rtl::Variant(std::move(value));
        }
        case tpBoolean: {
            bool value = false;
            comp->GetPropValueByName(PropName, value);
            return rtl::Variant(value);
        }
    }
    // Reached for a Kind outside the three enumerators, giving an unassigned variant.
    return rtl::Variant();
}

void PR_Seta_Propriedade(const Ref<IOTAComponent>& Comp, const std::string& PropName,
                         const rtl::Variant& Value, tTipo_Prop Kind) {
    if (!Comp)
        return;
    switch (Kind) {
        case tpInteger:
            // Narrowed to 32 bits to match the integer buffer; a Kind outside the three
            // enumerators writes nothing.
            Comp->SetPropByName(PropName, static_cast<std::int32_t>(Value.AsInteger()));
            break;
        case tpString:
            Comp->SetPropByName(PropName, Value.AsString());
            break;
        case tpBoolean:
            Comp->SetPropByName(PropName, Value.AsBoolean());
            break;
    }
}

}  // namespace U_Funcoes_IOTA
