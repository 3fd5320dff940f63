#pragma once
// Streaming between a form file's object tree (FormFile.h) and a live component
// tree. Reading makes every object with its class (ClassCatalog.h), owned by the
// root, parented by the enclosing windowed control (other nested objects, such
// as the fields of a dataset, get it as their parent component), and keeps each
// object's header (inherited/inline, child position) and every property value
// as read, in file order. Writing gives back the same tree for an unmodified
// component tree, so saving an unmodified form writes the same bytes.
//
// What changed is written as the designer writes it:
// - a name change renames the object, and references to it in other
//   components' properties (DataSource = ..., ActiveControl = ...) follow;
// - a property that was not in the file goes where the class's published order
//   puts it; a property set back to its default value stays written with that
//   value (it is not dropped), which reads back the same;
// - once a container's tab list changed, each of its windowed children gets
//   TabOrder = its position in the list;
// - components made after loading are written after their siblings.
// The components of an inline frame are owned by the frame, as the platform
// has them, and written inside it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/Classes.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/FormFile.h"

namespace vcl {

struct TReadOptions {
    // Mark every component csDesigning (objects of a form being designed).
    bool designing = true;
    // Tried first for every object; nullptr falls back to the catalog's factories
    // (a run-time loader makes real client datasets here, for example).
    std::function<rtl::TComponent*(const rtl::TClassInfo& cls, rtl::TComponent* owner)> make;
};

// Makes the root from the object's class and reads the tree into it.
// Raises rtl::Exception naming the class for a root class that is no component.
std::unique_ptr<rtl::TComponent> ReadComponentTree(const DfmObject& root,
                                                   const TReadOptions& options = {});

// Reads the tree into an existing root (a dialog class that made some of its
// components in its constructor): an object whose name the root already owns
// with the same class is reused, the others are made.
void ReadComponentTreeInto(rtl::TComponent& root, const DfmObject& object,
                           const TReadOptions& options = {});

// The object tree of a live root and everything it writes.
DfmObject WriteComponentTree(rtl::TComponent& root);

// The component a reference property read from a form file names
// ("Images = il_botoes"): one c owns (a form names its own components), else
// one of c's owner; nullptr when the property names nothing there.
rtl::TComponent* ReferencedComponent(const rtl::TComponent& c, std::string_view prop);

// The method a form file assigns to an event of c ("OnClick = btnOkClick");
// "" when it assigns none.
std::string EventHandlerName(const rtl::TComponent& c, std::string_view event);

}  // namespace vcl
