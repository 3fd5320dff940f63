#pragma once
// Dialog layouts built into the binary: each dialog's form file (text form,
// beside its unit) is compiled in by the build (ui/EmbedLayouts.cmake) and
// applied onto the dialog object that the unit's constructor made, so a
// dialog never depends on a file next to the program.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/rtl/Classes.h"
#include "platform/vcl/FormFile.h"

namespace zorv_layout {

struct TEmbeddedLayout {
    const char* unit;  // the unit the form file belongs to ("U_ZORV_Resource")
    const char* form;  // the form's name ("F_ZORV_Resource"); "" for a binary file
    const unsigned char* bytes;
    std::size_t size;
};

struct TEmbeddedLayoutTable {
    const TEmbeddedLayout* items;
    std::size_t count;
};

// Makes a further table known (tests bring their own layouts); a unit already
// known keeps its first layout.
void RegisterLayouts(const TEmbeddedLayoutTable& table);

// The form file of a unit, or of a form by its name, ignoring case; empty
// when none is built in.
std::string_view FindLayout(std::string_view unit);

// The form file of the unit read into its object tree. Raises rtl::Exception
// naming the unit when none is built in, vcl::EFormFileError for a bad file.
vcl::DfmObject LayoutTree(std::string_view unit);

// Applies the unit's layout onto form: components the form already owns are
// reused by name and class, the rest are made. A layout whose root is
// "inherited" only adds or changes: it is read over what the ancestor's
// layout (applied before, by the ancestor's constructor) left on the form,
// and a property it does not name keeps the ancestor's value. An inherited
// object that the form does not own with that class raises rtl::Exception
// naming the unit's file and the object.
void LoadLayout(rtl::TComponent& form, std::string_view unit);

// The inherited objects of descendant (a form file tree) completed with the
// current properties of the components of root they stand for; what
// LoadLayout reads for an inherited layout. file_name labels errors.
vcl::DfmObject OverInherited(rtl::TComponent& root, const vcl::DfmObject& descendant,
                             std::string_view file_name);

}  // namespace zorv_layout
