#pragma once
// The catalog of component classes: the classes of the component palette's
// Standard, Additional, Win32, System, Data Access, Data Controls, dbExpress,
// ADO and InterBase pages with their ancestry and published properties, in the
// run-time type registry (rtl/TypInfo.h); and the way objects of a class are
// made when a form file names it.

#include <functional>
#include <string>
#include <string_view>

#include "platform/rtl/Classes.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/FormFile.h"

namespace vcl {

// Registers the catalog (once; later calls do nothing). Creating a control or
// reading a form tree calls it; call it before using the run-time type
// operations on objects made elsewhere (a client dataset made in code).
void RegisterClassCatalog();

// Makes an object of cls (or of a descendant that the factory was registered
// for) owned by owner.
using TComponentFactory =
    std::function<rtl::TComponent*(rtl::TComponent* owner, const rtl::TClassInfo& cls)>;
// A factory for class_name; with for_descendants it also makes the classes that
// descend from class_name and have no factory of their own (it must then give
// the object the class name it is asked for). A later registration replaces an
// earlier one.
void RegisterComponentFactory(std::string class_name, TComponentFactory factory,
                              bool for_descendants = false);

// An object of the named class: made by the nearest factory; by default a
// TForm, TCustomFrame, TDataModule, TWinControl, TGraphicControl/TControl or
// TDesignComponent carrying the class name, by the class's ancestry. nullptr
// for a class the registry does not know.
rtl::TComponent* CreateComponent(std::string_view class_name, rtl::TComponent* owner);

// The class of a form-file object whose class the catalog does not know,
// registered (or widened) from what the object shows: with children, a
// TabOrder or a TabStop it is a windowed control; with a Width or Height (or
// Left/Top and no other sign of being non-visual) a control; otherwise a
// component. Every property it carries is published in the order seen.
const rtl::TClassInfo& InferClass(const DfmObject& object);

}  // namespace vcl
