#pragma once
// What more than one command prints: the main menu tree, component
// properties, a data packet and a form's controls. `zorv session` prints the
// same text as the single commands, so both go through these.

#include <string>
#include <vector>

#include "platform/db/ClientDataSet.h"
#include "platform/toolsapi/ToolsAPI.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Menus.h"

namespace zorv_cli {

// The items under root as an indented tree, one line per item:
// CAPTION  name=NAME  shortcut=TEXT  image=N  [glyph=K]  handler=yes|no
std::string MenuTreeText(const vcl::TMenuItem& root);
// The items under root as one JSON array (no line end).
std::string MenuJson(const vcl::TMenuItem& root);

// One line per component: its name, then each property's value as the object
// inspector shows it, tab-separated. A missing property is a UsageError
// naming source, the component and the property.
std::string PropsText(const std::string& source, const std::vector<std::string>& names,
                      const std::vector<toolsapi::Ref<toolsapi::IOTAComponent>>& components,
                      const std::vector<std::string>& props);

// Opens a data packet (a host path) read-only; a missing file is a UsageError naming it.
void OpenDataFileReadOnly(db::TClientDataSet& cds, const std::string& path);
// Fields, a blank line, a header and the rows, tab-separated (or one JSON object).
std::string CdsDumpText(const std::string& path, bool json);

// The control and the controls inside it as an indented tree, one line each:
// NAME  class=C  left=L  top=T  width=W  height=H  visible=yes|no  enabled=yes|no
// followed by caption=TEXT and image=N when the class publishes them.
std::string ControlsTree(const vcl::TControl& root);

}  // namespace zorv_cli
