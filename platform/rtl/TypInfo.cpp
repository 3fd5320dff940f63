/*
 * Keeps the runtime description of classes and their published properties, and reads or writes
 * those properties on objects by name. One registry holds the classes, indexed by upper-cased name
 * for binary search. A class must be registered after its parent, and declarations queued through
 * DeclareOnFirstUse run at the next Instance() call. Each class merges its parent's property list
 * with its own and caches the result, rebuilding it when the registry's generation differs from
 * the one it was built at; Publish, SetParent and RegisterClass all call Touch. Reads try the
 * property's accessor, then the object's published storage, then the class's initial value.
 */
#include "platform/rtl/TypInfo.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "platform/rtl/Text.h"

namespace rtl {

namespace {

// Every failed by-name lookup raises through here, so all of them give the same EPropertyError
// text.
[[noreturn]] void NoSuchProperty(std::string_view name) {
    throw EPropertyError(fmt::format("Property {} does not exist", name));
}

// A null instance is reported as a missing property, because GetPropInfo returns null for it.
const TPropInfo& RequireProp(const TPersistent* instance, std::string_view name) {
    const TPropInfo* prop = GetPropInfo(instance, name);
    if (!prop)
        NoSuchProperty(name);
    return *prop;
}

// Identifiers match ignoring ASCII case; -1 when the property lists no such identifier.
int EnumIndex(const TPropInfo& prop, std::string_view ident) {
    for (std::size_t i = 0; i < prop.EnumNames.size(); ++i) {
        if (SameText(prop.EnumNames[i], ident))
            return static_cast<int>(i);
    }
    return -1;
}

// The component a reference names: one of the owner's components, or the owner
// itself (a form referring to itself); nullptr when none.
TComponent* ResolveReference(const TPersistent* instance, const std::string& name) {
    // Only components can hold references; any other object, or an empty name, resolves to
    // nothing.
    const auto* component = dynamic_cast<const TComponent*>(instance);
    if (!component || name.empty())
        return nullptr;
    // Names are looked up among the owner's components, so a component refers to its siblings; an
    // unowned component searches its own components and then itself.
    const TComponent* root = component->Owner() ? component->Owner() : component;
    if (TComponent* found = root->FindComponent(name))
        return found;
    if (SameText(root->Name(), name))
        return const_cast<TComponent*>(root);
    return nullptr;
}

}  // namespace

// --- TPropInfo -------------------------------------------------------------------

bool TPropInfo::IsString() const {
    // Character kinds count as strings here and also as ordinals in IsOrdinal.
    return Kind == TTypeKind::tkString || Kind == TTypeKind::tkLString ||
           Kind == TTypeKind::tkWString || Kind == TTypeKind::tkChar || Kind == TTypeKind::tkWChar;
}

bool TPropInfo::IsOrdinal() const {
    return Kind == TTypeKind::tkInteger || Kind == TTypeKind::tkInt64 ||
           Kind == TTypeKind::tkChar || Kind == TTypeKind::tkEnumeration ||
           Kind == TTypeKind::tkWChar;
}

bool TPropInfo::IsComponentReference() const {
    if (Kind != TTypeKind::tkClass)
        return false;
    // A class type that was never registered is not a reference, so its value goes through the
    // object path of GetObjectProp and SetObjectProp.
    const TClassInfo* type = FindClassInfo(TypeName);
    return type && type->InheritsFrom("TComponent");
}

// --- TClassInfo ------------------------------------------------------------------

bool TClassInfo::InheritsFrom(std::string_view class_name) const {
    // The walk starts at this class, so a class inherits from itself; names compare ignoring ASCII
    // case.
    for (const TClassInfo* c = this; c; c = c->parent_) {
        if (SameText(c->name_, class_name))
            return true;
    }
    return false;
}

bool TClassInfo::InheritsFrom(const TClassInfo* other) const {
    for (const TClassInfo* c = this; c; c = c->parent_) {
        if (c == other)
            return true;
    }
    return false;
}

const std::vector<const TPropInfo*>& TClassInfo::Properties() const {
    // The generation counter covers the whole registry, so any Touch invalidates every class's
    // cached list, including the lists of classes that did not change.
    const std::uint64_t generation = TClassRegistry::Instance().Generation();
    if (flat_generation_ == generation)
        return flat_;
    std::vector<const TPropInfo*> list;
    // The parent's list is built first, recursively, so inherited properties keep their places at
    // the front.
    if (parent_)
        list = parent_->Properties();
    for (const TPropInfo& prop : own_) {
        // A property redeclared here replaces the inherited entry in place: with parent [Left,
        // Top] and own [Top, Caption] the result is [Left, own Top, Caption].
        const auto it = std::find_if(list.begin(), list.end(), [&](const TPropInfo* p) {
            return SameText(p->Name, prop.Name);
        });
        if (it != list.end())
            *it = &prop;
        else
            list.push_back(&prop);
    }
    flat_ = std::move(list);
    flat_generation_ = generation;
    return flat_;
}

const TPropInfo* TClassInfo::FindProperty(std::string_view name) const {
    for (const TPropInfo* prop : Properties()) {
        if (SameText(prop->Name, name))
            return prop;
    }
    return nullptr;
}

// Index in the flattened list, so inherited properties are counted first and the index can change
// when an ancestor publishes more.
int TClassInfo::PropertyIndex(std::string_view name) const {
    const auto& list = Properties();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (SameText(list[i]->Name, name))
            return static_cast<int>(i);
    }
    return -1;
}

Variant TClassInfo::InitialValue(const TPropInfo& prop) const {
    // An initial value set on the nearest class wins over those of its ancestors, and any of them
    // wins over the property's declared default.
    for (const TClassInfo* c = this; c; c = c->parent_) {
        for (const auto& [name, value] : c->initial_) {
            if (SameText(name, prop.Name))
                return value;
        }
    }
    if (prop.HasDefault)
        return prop.Default;
    if (prop.IsBoolean())
        return Variant(false);
    switch (prop.Kind) {
        case TTypeKind::tkInteger:
        case TTypeKind::tkInt64:
            return Variant(std::int64_t{0});
        case TTypeKind::tkEnumeration:
            // An enumeration starts at its first identifier, held as a string; one without
            // identifiers starts at integer 0.
            return prop.EnumNames.empty() ? Variant(std::int64_t{0}) : Variant(prop.EnumNames[0]);
        case TTypeKind::tkSet:
            // Sets are held as their text, so the empty set is "[]".
            return Variant("[]");
        case TTypeKind::tkString:
        case TTypeKind::tkLString:
        case TTypeKind::tkWString:
        case TTypeKind::tkChar:
        case TTypeKind::tkWChar:
        case TTypeKind::tkMethod:
        case TTypeKind::tkClass:
            return Variant(std::string());
        default:
            return Variant();
    }
}

TClassInfo& TClassInfo::Publish(TPropInfo prop) {
    // Stamped with its declaring class before it is stored.
    prop.DeclaringClass = this;
    const auto it = std::find_if(own_.begin(), own_.end(),
                                 [&](const TPropInfo& p) { return SameText(p.Name, prop.Name); });
    // Publishing a name again replaces the earlier property at the same position instead of adding
    // a second one.
    if (it != own_.end())
        *it = std::move(prop);
    else
        own_.push_back(std::move(prop));
    // Touch makes every cached flat list rebuild, so each picks up the new or replaced entry.
    TClassRegistry::Instance().Touch();
    return *this;
}

TClassInfo& TClassInfo::Publish(std::string name, TTypeKind kind, std::string type_name) {
    TPropInfo prop;
    prop.Name = std::move(name);
    prop.Kind = kind;
    prop.TypeName = std::move(type_name);
    return Publish(std::move(prop));
}

TClassInfo& TClassInfo::SetInitial(std::string_view prop, Variant value) {
    // Matched ignoring ASCII case; no Touch is needed, because InitialValue reads initial_
    // directly rather than through a cache.
    for (auto& [name, stored] : initial_) {
        if (SameText(name, prop)) {
            stored = std::move(value);
            return *this;
        }
    }
    initial_.emplace_back(std::string(prop), std::move(value));
    return *this;
}

void TClassInfo::SetParent(const TClassInfo* parent) {
    // A parent that already descends from this class, or this class itself, is refused without an
    // error, and the old parent stays.
    if (parent && parent->InheritsFrom(this))
        return;  // no cycles
    parent_ = parent;
    TClassRegistry::Instance().Touch();
}

// --- TClassRegistry --------------------------------------------------------------

TClassRegistry::TClassRegistry() = default;

namespace {

// Declarations waiting for the registry's first use; a function-local static so
// libraries may add to it from their own static initialisers in any order.
std::vector<void (*)()>& PendingDeclarations() {
    static std::vector<void (*)()> pending;
    return pending;
}

}  // namespace

TClassRegistry& TClassRegistry::Instance() {
    // Created on the first call; each call first runs the declarations queued since the last one,
    // so classes declared through DeclareOnFirstUse exist before any lookup.
    static TClassRegistry registry;
    if (!PendingDeclarations().empty())
        registry.DeclarePending();
    return registry;
}

void TClassRegistry::DeclareOnFirstUse(void (*declare)()) {
    PendingDeclarations().push_back(declare);
}

void TClassRegistry::DeclarePending() {
    // Taken out first: a declaration uses the registry itself.
    std::vector<void (*)()> pending;
    // Swapping empties the shared queue before any declaration runs, so a declaration that calls
    // Instance() finds nothing pending and does not run the list again; declarations it queues run
    // at a later Instance() call.
    pending.swap(PendingDeclarations());
    for (void (*declare)() : pending)
        declare();
}

TClassInfo& TClassRegistry::RegisterClass(std::string name, std::string_view parent,
                                          std::string unit) {
    // Registering a name again returns the existing class unchanged and ignores the parent and
    // unit given.
    if (TClassInfo* existing = FindMutable(name))
        return *existing;
    const TClassInfo* parent_info = nullptr;
    // Parents must be registered first; an unknown parent raises an error instead of leaving the
    // class unlinked.
    if (!parent.empty()) {
        parent_info = Find(parent);
        if (!parent_info)
            throw Exception(fmt::format("Class {} registered before its parent {}", name, parent));
    }
    TClassInfo& info = classes_.emplace_back();
    info.name_ = std::move(name);
    info.parent_ = parent_info;
    info.unit_ = std::move(unit);
    // The index stays sorted by ASCII upper-cased name, the same key FindMutable builds, so lookup
    // ignores case: "tform" finds TForm.
    const std::string key = UpperCase(info.name_);
    const auto pos =
        std::lower_bound(index_.begin(), index_.end(), key,
                         [](const auto& entry, const std::string& k) { return entry.first < k; });
    index_.insert(pos, {key, &info});
    Touch();
    return info;
}

TClassInfo* TClassRegistry::FindMutable(std::string_view name) {
    const std::string key = UpperCase(name);
    const auto pos =
        std::lower_bound(index_.begin(), index_.end(), key,
                         [](const auto& entry, const std::string& k) { return entry.first < k; });
    // lower_bound gives the first key not below the one sought; only an exact match counts.
    if (pos == index_.end() || pos->first != key)
        return nullptr;
    return pos->second;
}

const TClassInfo* TClassRegistry::Find(std::string_view name) const {
    // Lookup changes nothing, so the const version reuses the mutable one.
    return const_cast<TClassRegistry*>(this)->FindMutable(name);
}

std::vector<const TClassInfo*> TClassRegistry::Classes() const {
    std::vector<const TClassInfo*> list;
    list.reserve(classes_.size());
    // Listed in registration order, not in the sorted order of the index.
    for (const TClassInfo& info : classes_)
        list.push_back(&info);
    return list;
}

const TClassInfo* FindClassInfo(std::string_view class_name) {
    return TClassRegistry::Instance().Find(class_name);
}

// --- operations --------------------------------------------------------------------

const TPropInfo* GetPropInfo(const TClassInfo* cls, std::string_view name) {
    return cls ? cls->FindProperty(name) : nullptr;
}

const TPropInfo* GetPropInfo(const TPersistent* instance, std::string_view name) {
    return instance ? GetPropInfo(instance->ClassInfo(), name) : nullptr;
}

bool IsPublishedProp(const TPersistent* instance, std::string_view name) {
    return GetPropInfo(instance, name) != nullptr;
}

TTypeKind PropType(const TPersistent* instance, std::string_view name) {
    return RequireProp(instance, name).Kind;
}

bool ObjectInheritsFrom(const TPersistent* instance, std::string_view class_name) {
    return instance && instance->InheritsFrom(class_name);
}

// Fails only when the property is unknown or the instance is null; a property with a Get accessor
// returns whatever that accessor reports, with no fallback.
bool TryGetPropValue(const TPersistent* instance, std::string_view name, Variant& value) {
    const TPropInfo* prop = GetPropInfo(instance, name);
    if (!prop)
        return false;
    if (prop->Get)
        return prop->Get(*instance, value);
    Variant read;
    // When the storage holds no value for the property, the class's initial value is used, so a
    // published property always reads as something.
    if (instance->ReadPublished(*prop, read)) {
        value = std::move(read);
        return true;
    }
    value = instance->ClassInfo()->InitialValue(*prop);
    return true;
}

namespace {

// Writes through the property's accessor or the object's storage; errors of
// the setter (a refused name, a conversion) pass through.
bool WriteProp(TPersistent* instance, const TPropInfo& prop, const Variant& value) {
    // A Set accessor, when present, handles the whole write; otherwise the object stores the value
    // itself.
    const bool done = prop.Set ? prop.Set(*instance, value) : instance->WritePublished(prop, value);
    // A rename tells the observers itself (SetName).
    if (done && !SameText(prop.Name, "Name")) {
        // Observers hear of a change only after a write succeeded.
        if (auto* component = dynamic_cast<TComponent*>(instance))
            component->PropertyChanged(prop.Name);
    }
    return done;
}

}  // namespace

bool TrySetPropValue(TPersistent* instance, std::string_view name, const Variant& value) {
    const TPropInfo* prop = GetPropInfo(instance, name);
    // Unknown and read-only properties report false instead of raising.
    if (!prop || prop->ReadOnly)
        return false;
    try {
        return WriteProp(instance, *prop, value);
    } catch (const Exception&) {
        return false;
    }
}

Variant GetPropValue(const TPersistent* instance, std::string_view name) {
    Variant value;
    if (!TryGetPropValue(instance, name, value))
        NoSuchProperty(name);
    return value;
}

void SetPropValue(TPersistent* instance, std::string_view name, const Variant& value) {
    const TPropInfo& prop = RequireProp(instance, name);
    // Raises in three separate cases: an unknown property, a read-only property, and a write that
    // the setter or the storage refused.
    if (prop.ReadOnly)
        throw EPropertyError("Cannot assign to a read-only property");
    if (!WriteProp(instance, prop, value))
        throw EPropertyError(
            fmt::format("Invalid property value {} for {}", value.Describe(), prop.Name));
}

std::int64_t GetOrdProp(const TPersistent* instance, std::string_view name) {
    const TPropInfo& prop = RequireProp(instance, name);
    // Turns whatever the variant holds into a number: a Boolean gives 1 or 0, an enumeration
    // identifier gives its index (with names [alNone, alTop], "alTop" gives 1), and other text is
    // parsed as an integer; an unknown identifier or unparsable text gives 0.
    const Variant value = GetPropValue(instance, name);
    if (value.kind() == Variant::Kind::Boolean)
        return value.AsBoolean() ? 1 : 0;
    if (prop.Kind == TTypeKind::tkEnumeration && value.kind() == Variant::Kind::String) {
        const int index = EnumIndex(prop, value.AsString());
        return index < 0 ? 0 : index;
    }
    if (value.kind() == Variant::Kind::String) {
        std::int64_t number = 0;
        return TryStrToInt(value.AsString(), number) ? number : 0;
    }
    return value.AsInteger();
}

void SetOrdProp(TPersistent* instance, std::string_view name, std::int64_t value) {
    const TPropInfo& prop = RequireProp(instance, name);
    if (prop.IsBoolean()) {
        SetPropValue(instance, name, Variant(value != 0));
    } else if (prop.Kind == TTypeKind::tkEnumeration) {
        // The range is checked before indexing, so -1, or a value equal to the identifier count,
        // raises; the identifier is stored, not the number.
        if (value < 0 || value >= static_cast<std::int64_t>(prop.EnumNames.size()))
            throw EPropertyError(fmt::format("Invalid property value {} for {}", value, prop.Name));
        SetPropValue(instance, name, Variant(prop.EnumNames[static_cast<std::size_t>(value)]));
    } else {
        SetPropValue(instance, name, Variant(value));
    }
}

std::string GetStrProp(const TPersistent* instance, std::string_view name) {
    return GetPropValue(instance, name).AsString();
}

void SetStrProp(TPersistent* instance, std::string_view name, const std::string& value) {
    SetPropValue(instance, name, Variant(value));
}

std::string GetEnumProp(const TPersistent* instance, std::string_view name) {
    const Variant value = GetPropValue(instance, name);
    // Booleans read as the identifiers True and False, the same ones SetEnumProp accepts.
    if (value.kind() == Variant::Kind::Boolean)
        return value.AsBoolean() ? "True" : "False";
    return value.AsString();
}

void SetEnumProp(TPersistent* instance, std::string_view name, const std::string& value) {
    const TPropInfo& prop = RequireProp(instance, name);
    if (prop.IsBoolean()) {
        // Boolean properties accept only True or False, in any ASCII case; any other text falls
        // through to the error.
        if (SameText(value, "True"))
            return SetPropValue(instance, name, Variant(true));
        if (SameText(value, "False"))
            return SetPropValue(instance, name, Variant(false));
    } else if (EnumIndex(prop, value) >= 0 || (prop.EnumNames.empty() && IsValidIdent(value))) {
        // A class described from a form file knows no identifiers but those it saw.
        return SetPropValue(instance, name, Variant(value));
    }
    // Reached for a boolean given other text, or for an identifier the property does not list.
    throw EPropertyError(fmt::format("Invalid enumeration value '{}' for {}", value, prop.Name));
}

TPersistent* GetObjectProp(const TPersistent* instance, std::string_view name) {
    const TPropInfo& prop = RequireProp(instance, name);
    if (prop.Kind != TTypeKind::tkClass)
        throw EPropertyError(fmt::format("Property {} is not of a class type", prop.Name));
    // Component references are stored as the name of the referred component and resolved on each
    // read; a missing or non-string value gives null.
    if (prop.IsComponentReference()) {
        Variant value;
        if (!TryGetPropValue(instance, name, value) || value.kind() != Variant::Kind::String)
            return nullptr;
        return ResolveReference(instance, value.AsString());
    }
    // Other class-typed properties are read from the object's own storage.
    return instance->ReadPublishedObject(prop);
}

void SetObjectProp(TPersistent* instance, std::string_view name, TPersistent* value) {
    const TPropInfo& prop = RequireProp(instance, name);
    if (prop.Kind != TTypeKind::tkClass)
        throw EPropertyError(fmt::format("Property {} is not of a class type", prop.Name));
    if (prop.IsComponentReference()) {
        // Null clears the reference to an empty name; an object that is not a component cannot be
        // named, so it raises.
        const auto* component = dynamic_cast<const TComponent*>(value);
        if (value && !component)
            throw EPropertyError(fmt::format("Invalid property value for {}", prop.Name));
        // Goes through SetPropValue, so the read-only check and the change notice come from there
        // and from WriteProp.
        SetPropValue(instance, name, Variant(component ? component->Name() : std::string()));
        return;
    }
    if (!instance->WritePublishedObject(prop, value))
        throw EPropertyError(fmt::format("Invalid property value for {}", prop.Name));
    // This path bypasses WriteProp, so it sends the change notice itself.
    if (auto* component = dynamic_cast<TComponent*>(instance))
        component->PropertyChanged(prop.Name);
}

bool IsStoredProp(const TPersistent* instance, std::string_view name) {
    const TPropInfo& prop = RequireProp(instance, name);
    // A property not marked stored is never written out; one without a default always is;
    // otherwise it is written only when its value differs from the default.
    if (!prop.Stored)
        return false;
    if (!prop.HasDefault)
        return true;
    return !(GetPropValue(instance, name) == prop.Default);
}

}  // namespace rtl
