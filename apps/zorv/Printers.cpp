/*
 * Turns IDE and dataset objects into the text and JSON the commands print: menu trees, property
 * tables, client-dataset dumps and control trees. Menus and controls are walked depth-first; text
 * output indents two spaces per level, and JSON nests each item's children under "items". A
 * dataset dump opens the file read-only, lists the field definitions, walks the rows from First to
 * Eof and closes the dataset.
 */
#include "apps/zorv/Printers.h"

#include <fmt/format.h>

#include <filesystem>

#include "apps/zorv/Commands.h"
#include "apps/zorv/TextOutput.h"
#include "package/U_ZORV_Reg.h"
#include "platform/rtl/TypInfo.h"

namespace zorv_cli {

namespace {

// An item runs something when clicked: its own handler or its action.
bool HasHandler(const vcl::TMenuItem& item) {
    // An item counts as having a handler when either its OnClick is set or it has an Action.
    return static_cast<bool>(item.OnClick) || item.Action != nullptr;
}

void TextTree(const vcl::TMenuItem& parent, int depth, std::string& out) {
    for (int i = 0; i < parent.Count(); ++i) {
        const vcl::TMenuItem& item = *parent.Items(i);
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
        out += TsvText(item.Caption);
        // A separator with no name prints only its caption. A named separator, like any other
        // item, gets all its attributes.
        if (!item.IsLine() || !item.Name().empty()) {
            out += fmt::format("  name={}  shortcut={}  image={}", TsvText(item.Name()),
                               vcl::ShortCutToText(item.ShortCut), item.ImageIndex);
            // The glyph is printed only when FN_Indice_Glifo returns 0 or more.
            const int glyph = U_ZORV_Reg::FN_Indice_Glifo(item.Bitmap);
            if (glyph >= 0)
                out += fmt::format("  glyph={}", glyph);
            out += HasHandler(item) ? "  handler=yes" : "  handler=no";
        }
        out += '\n';
        // Children go one level deeper, and the recursion ends at items whose Count is 0.
        TextTree(item, depth + 1, out);
    }
}

void JsonItems(const vcl::TMenuItem& parent, std::string& out) {
    out += '[';
    for (int i = 0; i < parent.Count(); ++i) {
        const vcl::TMenuItem& item = *parent.Items(i);
        if (i)
            out += ',';
        // The doubled braces give fmt a literal "{". Each object stays open until its children are
        // written.
        out += fmt::format(R"({{"caption":{},"name":{},"shortcut":{},"image":{},)",
                           JsonString(item.Caption), JsonString(item.Name()),
                           JsonString(vcl::ShortCutToText(item.ShortCut)), item.ImageIndex);
        const int glyph = U_ZORV_Reg::FN_Indice_Glifo(item.Bitmap);
        if (glyph >= 0)
            out += fmt::format(R"("glyph":{},)", glyph);
        // "items" comes last, so the recursive call fills its value and the closing brace follows.
        out += HasHandler(item) ? R"("handler":true,"items":)" : R"("handler":false,"items":)";
        JsonItems(item, out);
        out += '}';
    }
    out += ']';
}

// The dataset takes a path beginning with '/' as a host path.
std::string HostFileName(const std::string& path) {
    // A relative path such as data/x.xml becomes an absolute, normalized one that starts with '/',
    // which the dataset then takes as a host path.
    return std::filesystem::absolute(std::filesystem::path(path)).lexically_normal().string();
}

std::string TypeName(const db::FieldDef& def) {
    // A field with a subtype prints as type:subtype, and one without prints only xml_type.
    return def.subtype.empty() ? def.xml_type : def.xml_type + ":" + def.subtype;
}

// Tab-separated text: \N is NULL.
std::string TsvValue(const db::TField& field) {
    // \N keeps NULL apart from an empty value, which prints as nothing between tabs.
    return field.IsNull() ? "\\N" : TsvText(field.AsString());
}

void ControlLines(const vcl::TControl& control, int depth, std::string& out) {
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
    out += fmt::format("{}  class={}  left={}  top={}  width={}  height={}  visible={}  enabled={}",
                       control.Name().empty() ? "(no name)" : control.Name(), control.ClassName(),
                       control.Left(), control.Top(), control.Width(), control.Height(),
                       control.Visible() ? "yes" : "no", control.Enabled() ? "yes" : "no");
    if (rtl::IsPublishedProp(&control, "Caption"))
        out += "  caption=" + TsvText(control.Caption());
    if (rtl::IsPublishedProp(&control, "ImageIndex"))
        out += fmt::format("  image={}", control.IntProp("ImageIndex"));
    out += '\n';
    // Only TWinControl containers have child controls, so only they recurse.
    if (const auto* container = dynamic_cast<const vcl::TWinControl*>(&control)) {
        for (int i = 0; i < container->ControlCount(); ++i)
            ControlLines(*container->Controls(i), depth + 1, out);
    }
}

}  // namespace

std::string MenuTreeText(const vcl::TMenuItem& root) {
    std::string out;
    TextTree(root, 0, out);
    return out;
}

std::string MenuJson(const vcl::TMenuItem& root) {
    std::string out;
    JsonItems(root, out);
    return out;
}

std::string PropsText(const std::string& source, const std::vector<std::string>& names,
                      const std::vector<toolsapi::Ref<toolsapi::IOTAComponent>>& components,
                      const std::vector<std::string>& props) {
    std::string out;
    for (std::size_t i = 0; i < components.size(); ++i) {
        out += names[i];
        for (const std::string& prop : props) {
            std::string value;
            // The first missing property throws, and the partly built text is dropped.
            if (!components[i]->GetPropValueByName(prop, value))
                throw UsageError(fmt::format("{}: {} has no property {}", source, names[i], prop));
            out += '\t';
            out += TsvText(value);
        }
        out += '\n';
    }
    return out;
}

void OpenDataFileReadOnly(db::TClientDataSet& cds, const std::string& path) {
    // A missing file becomes bad input that names the path before the dataset is touched.
    if (!std::filesystem::is_regular_file(path))
        throw UsageError(path + ": no such file");
    // ReadOnly and FileName are set before Open, which reads the file.
    cds.ReadOnly = true;
    cds.FileName = HostFileName(path);
    cds.Open();
}

std::string CdsDumpText(const std::string& path, bool json) {
    db::TClientDataSet cds;
    OpenDataFileReadOnly(cds, path);
    std::string out;
    // The field count is read once and used for the definitions, the header and every row.
    const int count = cds.FieldCount();
    if (json) {
        out += "{\"fields\":[";
        for (int i = 0; i < count; ++i) {
            const db::FieldDef& def = cds.Fields(i).Def();
            out += fmt::format("{}{{\"name\":{},\"type\":{},\"width\":{}}}", i ? "," : "",
                               JsonString(def.name), JsonString(TypeName(def)), def.width);
        }
        out += "],\"rows\":[";
        // The flag puts a comma before every row but the first, and an empty dataset gives
        // "rows":[].
        bool first_row = true;
        for (cds.First(); !cds.Eof(); cds.Next()) {
            out += first_row ? "[" : ",[";
            first_row = false;
            for (int i = 0; i < count; ++i) {
                const db::TField& field = cds.Fields(i);
                if (i)
                    out += ',';
                out += field.IsNull() ? "null" : JsonString(field.AsString());
            }
            out += ']';
        }
        out += "]}\n";
    } else {
        for (int i = 0; i < count; ++i) {
            const db::FieldDef& def = cds.Fields(i).Def();
            out += fmt::format("{}\t{}\t{}\n", def.name, TypeName(def), def.width);
        }
        out += '\n';
        for (int i = 0; i < count; ++i) {
            if (i)
                out += '\t';
            out += cds.Fields(i).FieldName();
        }
        out += '\n';
        for (cds.First(); !cds.Eof(); cds.Next()) {
            for (int i = 0; i < count; ++i) {
                if (i)
                    out += '\t';
                out += TsvValue(cds.Fields(i));
            }
            out += '\n';
        }
    }
    // The dataset is closed before the text is returned.
    cds.Close();
    return out;
}

std::string ControlsTree(const vcl::TControl& root) {
    std::string out;
    ControlLines(root, 0, out);
    return out;
}

}  // namespace zorv_cli
