/*
 * Finds a unit's built-in form file and reads it onto a dialog object that already exists. Lookups
 * walk every known table, the package's own first and registered ones after it in order. For a
 * file whose root is inherited, LoadLayout first completes the tree with the properties the
 * ancestor's layout left on the form, then reads it into the form.
 */
#include "ui/EmbeddedLayouts.h"

#include <fmt/format.h>

#include <vector>

#include "platform/rtl/Errors.h"
#include "platform/rtl/Text.h"
#include "platform/vcl/DesignData.h"
#include "platform/vcl/FormStreaming.h"

namespace zorv_layout {

extern const TEmbeddedLayoutTable kPackageLayouts;

namespace {

// Seeded with the package's table on the first call, so that table is always searched before any
// table RegisterLayouts appends.
std::vector<TEmbeddedLayoutTable>& Tables() {
    static std::vector<TEmbeddedLayoutTable> tables{kPackageLayouts};
    return tables;
}

rtl::TComponent* OwnedNamed(rtl::TComponent& root, std::string_view name) {
    for (int i = 0; i < root.ComponentCount(); ++i) {
        rtl::TComponent* c = root.Components(i);
        if (rtl::SameText(c->Name(), name))
            return c;
    }
    return nullptr;
}

void Complete(rtl::TComponent& root, vcl::DfmObject& object, bool is_root,
              std::string_view file_name) {
    if (object.kind == vcl::DfmObjectKind::Inherited) {
        // The root of an inherited file stands for the form itself. Any other object is looked up
        // among all the components the form owns, by name, ignoring case.
        rtl::TComponent* existing = is_root ? &root : OwnedNamed(root, object.name);
        if (!existing || (!is_root && !rtl::SameText(existing->ClassName(), object.class_name)))
            throw rtl::Exception(fmt::format("{}: inherited {}: {} is not in the ancestor's layout",
                                             file_name, object.name, object.class_name));
        std::vector<vcl::DfmProperty> merged;
        // A component without design data starts from no properties, so only the descendant's
        // properties are read for it.
        if (vcl::TDesignData* data = vcl::FindDesignData(*existing)) {
            data->Flush(existing->ClassInfo());
            merged = data->Properties();
        }
        // Each property the descendant names overwrites the same-named one (ignoring case) or is
        // appended. For example, an ancestor with Left 8 and Width 100 and a descendant with Width
        // 120 give Left 8 and Width 120.
        for (vcl::DfmProperty& changed : object.properties) {
            bool replaced = false;
            for (vcl::DfmProperty& p : merged) {
                if (rtl::SameText(p.name, changed.name)) {
                    p.value = std::move(changed.value);
                    replaced = true;
                    break;
                }
            }
            if (!replaced)
                merged.push_back(std::move(changed));
        }
        object.properties = std::move(merged);
    }
    // Children are walked for every object, so an inherited object nested under a newly added one
    // is still checked.
    for (vcl::DfmObject& child : object.children)
        Complete(root, child, false, file_name);
}

}  // namespace

void RegisterLayouts(const TEmbeddedLayoutTable& table) {
    Tables().push_back(table);
}

std::string_view FindLayout(std::string_view unit) {
    for (const TEmbeddedLayoutTable& table : Tables()) {
        for (std::size_t i = 0; i < table.count; ++i) {
            const TEmbeddedLayout& layout = table.items[i];
            if (layout.unit && rtl::SameText(layout.unit, unit))
                return {reinterpret_cast<const char*>(layout.bytes), layout.size};
        }
    }
    // Form names are tried only after no table matched by unit name, so a unit match in a later
    // table wins over a form match in an earlier one. Entries with an empty form name are never
    // matched here.
    for (const TEmbeddedLayoutTable& table : Tables()) {
        for (std::size_t i = 0; i < table.count; ++i) {
            const TEmbeddedLayout& layout = table.items[i];
            if (layout.form && *layout.form && rtl::SameText(layout.form, unit))
                return {reinterpret_cast<const char*>(layout.bytes), layout.size};
        }
    }
    return {};
}

vcl::DfmObject LayoutTree(std::string_view unit) {
    const std::string_view bytes = FindLayout(unit);
    if (bytes.empty())
        throw rtl::Exception(fmt::format("No layout is built in for unit {}", unit));
    return vcl::ReadFormFile(bytes, fmt::format("{}.dfm", unit)).root;
}

vcl::DfmObject OverInherited(rtl::TComponent& root, const vcl::DfmObject& descendant,
                             std::string_view file_name) {
    vcl::DfmObject object = descendant;
    Complete(root, object, true, file_name);
    return object;
}

void LoadLayout(rtl::TComponent& form, std::string_view unit) {
    vcl::DfmObject object = LayoutTree(unit);
    if (object.kind == vcl::DfmObjectKind::Inherited)
        object = OverInherited(form, object, fmt::format("{}.dfm", unit));
    vcl::TReadOptions options;
    options.designing = false;
    vcl::ReadComponentTreeInto(form, object, options);
}

}  // namespace zorv_layout
