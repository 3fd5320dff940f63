#pragma once
// Run-time type information: a registry of classes with their ancestry and
// published properties (kind, default, stored), and the operations that read
// and write published properties of live objects by name.
//
// Values travel as rtl::Variant: ordinal and string properties as integers,
// Booleans and strings; enumerations and sets as their identifiers ("alClient",
// "[fsBold]"); references to components as the component's name. Class-typed
// sub-objects (Items, Columns, Font) are reached with GetObjectProp.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/Variant.h"

namespace rtl {

// A property that does not exist or cannot take the value ("Property Foo does not exist").
class EPropertyError : public Exception {
  public:
    using Exception::Exception;
};

enum class TTypeKind {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkArray,
    tkRecord,
    tkInterface,
    tkInt64,
    tkDynArray,
};

struct TPropInfo {
    std::string Name;
    TTypeKind Kind = TTypeKind::tkUnknown;
    std::string TypeName;                // "Integer", "Boolean", "TCaption", "TAlign", "TStrings"
    std::vector<std::string> EnumNames;  // tkEnumeration: the identifiers by ordinal
    bool HasDefault = false;             // "default" given: a value equal to Default is not stored
    Variant Default;
    bool Stored = true;  // false: never written to a form file
    bool ReadOnly = false;
    // Accessors of their own (native storage); without them the object's
    // ReadPublished/WritePublished hooks are used.
    std::function<bool(const TPersistent&, Variant&)> Get;
    std::function<bool(TPersistent&, const Variant&)> Set;
    const TClassInfo* DeclaringClass = nullptr;  // the class that published it last

    bool IsBoolean() const { return Kind == TTypeKind::tkEnumeration && TypeName == "Boolean"; }
    bool IsString() const;   // tkString, tkLString, tkWString, tkChar, tkWChar
    bool IsOrdinal() const;  // tkInteger, tkInt64, tkChar, tkEnumeration, tkWChar
    // A reference to another component (tkClass whose type descends from TComponent).
    bool IsComponentReference() const;
};

class TClassInfo {
  public:
    const std::string& ClassName() const { return name_; }
    const TClassInfo* ClassParent() const { return parent_; }
    const std::string& UnitName() const { return unit_; }
    // Built from what a form file showed of a class the registry did not know.
    bool Inferred() const { return inferred_; }

    // Itself or an ancestor has that name (ignoring case).
    bool InheritsFrom(std::string_view class_name) const;
    bool InheritsFrom(const TClassInfo* other) const;

    // Published properties in the order a form file stores them: those of the
    // ancestors first, each class's own in declaration order; a property published
    // again by a descendant keeps its place and takes the descendant's settings.
    const std::vector<const TPropInfo*>& Properties() const;
    const TPropInfo* FindProperty(std::string_view name) const;  // ignoring case
    int PropertyIndex(std::string_view name) const;              // -1 when not published

    // The value a new object of this class has for the property: the class's
    // initial value when it (or an ancestor) sets one, else the default, else
    // 0, False, '' or the first enumeration value.
    Variant InitialValue(const TPropInfo& prop) const;

    // --- declaring ---
    TClassInfo& Publish(TPropInfo prop);
    // Shortcut: a property by name, kind and type name, without default.
    TClassInfo& Publish(std::string name, TTypeKind kind, std::string type_name);
    TClassInfo& SetInitial(std::string_view prop, Variant value);
    void SetInferred(bool inferred) { inferred_ = inferred; }
    // Inferred classes may be re-parented when a later object shows more.
    void SetParent(const TClassInfo* parent);

  private:
    friend class TClassRegistry;
    std::string name_;
    const TClassInfo* parent_ = nullptr;
    std::string unit_;
    bool inferred_ = false;
    std::deque<TPropInfo> own_;  // stable addresses
    std::vector<std::pair<std::string, Variant>> initial_;
    mutable std::vector<const TPropInfo*> flat_;
    mutable std::uint64_t flat_generation_ = 0;
};

class TClassRegistry {
  public:
    static TClassRegistry& Instance();
    // Has declare run before the registry's next use, so a library can make its
    // classes known without paying for them at load in a process that never
    // looks a class up.
    static void DeclareOnFirstUse(void (*declare)());

    // Registers a class under its parent (which must be registered already;
    // empty for a root class) or returns the one registered under that name.
    TClassInfo& RegisterClass(std::string name, std::string_view parent, std::string unit = {});
    const TClassInfo* Find(std::string_view name) const;  // ignoring case
    TClassInfo* FindMutable(std::string_view name);
    std::vector<const TClassInfo*> Classes() const;  // in registration order
    // Bumped by every change; cached property lists compare against it.
    std::uint64_t Generation() const { return generation_; }
    void Touch() { ++generation_; }

  private:
    TClassRegistry();
    void DeclarePending();
    std::deque<TClassInfo> classes_;
    std::vector<std::pair<std::string, TClassInfo*>> index_;  // upper-cased name, sorted
    std::uint64_t generation_ = 1;
};

const TClassInfo* FindClassInfo(std::string_view class_name);

// --- operations on live objects ------------------------------------------------
// A nullptr instance yields nullptr / false / an EPropertyError as a missing
// property does.

const TPropInfo* GetPropInfo(const TClassInfo* cls, std::string_view name);
const TPropInfo* GetPropInfo(const TPersistent* instance, std::string_view name);
bool IsPublishedProp(const TPersistent* instance, std::string_view name);
TTypeKind PropType(const TPersistent* instance, std::string_view name);  // raises when absent

// Whether the object's class is, or descends from, class_name: "is a TWinControl".
bool ObjectInheritsFrom(const TPersistent* instance, std::string_view class_name);

// Raise EPropertyError "Property X does not exist" (or one naming a value the
// property cannot take); Try... return false instead and leave value alone.
Variant GetPropValue(const TPersistent* instance, std::string_view name);
void SetPropValue(TPersistent* instance, std::string_view name, const Variant& value);
bool TryGetPropValue(const TPersistent* instance, std::string_view name, Variant& value);
bool TrySetPropValue(TPersistent* instance, std::string_view name, const Variant& value);

std::int64_t GetOrdProp(const TPersistent* instance, std::string_view name);
void SetOrdProp(TPersistent* instance, std::string_view name, std::int64_t value);
std::string GetStrProp(const TPersistent* instance, std::string_view name);
void SetStrProp(TPersistent* instance, std::string_view name, const std::string& value);
std::string GetEnumProp(const TPersistent* instance, std::string_view name);
void SetEnumProp(TPersistent* instance, std::string_view name, const std::string& value);

// The object held by a class-typed property: the item list of "Items", the
// columns of "Columns", the component a reference names. nullptr when the
// property holds none; raises when the class does not publish it.
TPersistent* GetObjectProp(const TPersistent* instance, std::string_view name);
void SetObjectProp(TPersistent* instance, std::string_view name, TPersistent* value);

// Whether the property's current value would be written to a form file.
bool IsStoredProp(const TPersistent* instance, std::string_view name);

}  // namespace rtl
