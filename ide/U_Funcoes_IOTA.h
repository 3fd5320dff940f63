#pragma once
// The package's way into the form designer: the active form editor, its
// selection, and typed property reads and writes of its components, over the
// host's tools interfaces.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Variant.h"
#include "platform/toolsapi/ToolsAPI.h"

namespace U_Funcoes_IOTA {

using toolsapi::Ref;

// How a property value travels between a variant and the host's typed buffer.
// (Not the configuration store's enumeration: the order differs.)
enum tTipo_Prop : std::uint8_t { tpInteger = 0, tpString = 1, tpBoolean = 2 };

// The form editor of the module in the active editor window; null when no
// module is open or it has no form. Raises the interface-cast error when the
// host offers no module services.
Ref<toolsapi::IOTAFormEditor> GetActiveFormEditor();
// The first of the module's editors that is a form editor; null for a null module.
Ref<toolsapi::IOTAFormEditor> GetFormEditorFromModule(const Ref<toolsapi::IOTAModule>& Module);
Ref<toolsapi::IDesigner> GetActiveFormDesigner();
// The live object behind a designer component; nullptr for null.
rtl::TComponent* GetTComponent(const Ref<toolsapi::IOTAComponent>& Component);

// Makes the named component of the active form the only selected one and
// returns its live object; nullptr (selection untouched) when there is no
// active form or no such component.
rtl::TComponent* FN_Seleciona_Componente(const std::string& Name);
// Names of the selected components, in selection order; empty for a null editor.
std::vector<std::string> FN_Selected_Components(const Ref<toolsapi::IOTAFormEditor>& Editor);
Ref<toolsapi::IOTAComponent> FN_Pega_IOTA_Component(const Ref<toolsapi::IOTAFormEditor>& Editor,
                                                    const std::string& Name);
// The property converted by Kind; unassigned when the editor or component is
// null. A property the component does not publish reads as 0, '' or False.
rtl::Variant FN_Pega_Propriedade(const Ref<toolsapi::IOTAFormEditor>& Editor,
                                 const std::string& CompName, const std::string& PropName,
                                 tTipo_Prop Kind);
// Sets the property, Value converted by Kind; nothing for a null component.
// A write the host refuses is ignored.
void PR_Seta_Propriedade(const Ref<toolsapi::IOTAComponent>& Comp, const std::string& PropName,
                         const rtl::Variant& Value, tTipo_Prop Kind);

}  // namespace U_Funcoes_IOTA
