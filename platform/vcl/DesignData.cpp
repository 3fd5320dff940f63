/*
 * Holds a component's stored form properties as an ordered list of typed values, and converts
 * between those values and variants for published property access. Properties are written back at
 * the position their class's published order gives, and equal values keep their existing stored
 * form. String-list and collection properties are handed out as cached sub-objects built from the
 * stored values. Their edits reach the property list only when Flush runs. Renames and removals of
 * other components rewrite or drop identifier values that may refer to them.
 */
#include "platform/vcl/DesignData.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>

#include "platform/rtl/Text.h"

namespace vcl {

namespace {

std::string_view RootName(std::string_view path) {
    // "Font.Name" gives "Font"; a path without a dot is returned whole.
    return path.substr(0, path.find('.'));
}

bool IsEventName(std::string_view name) {
    // Requires an uppercase letter after "On": "OnClick" passes, but "Only" and "On" do not.
    return name.size() > 2 && name[0] == 'O' && name[1] == 'n' && name[2] >= 'A' && name[2] <= 'Z';
}

bool SameProperties(const std::vector<DfmProperty>& a, const std::vector<DfmProperty>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The comparison depends on order; names compare case-insensitively, values with
        // SameDfmValue.
        if (!rtl::SameText(a[i].name, b[i].name) || !SameDfmValue(a[i].value, b[i].value))
            return false;
    }
    return true;
}

std::string FloatText(long double value) {
    // The long double is narrowed to double before formatting.
    std::string text = fmt::format("{}", static_cast<double>(value));
    return text;
}

// Members of a set written as "[a, b]" or "a,b".
std::vector<std::string> ParseSet(std::string_view text) {
    std::string body(rtl::Trim(text));
    if (!body.empty() && body.front() == '[')
        body.erase(0, 1);
    if (!body.empty() && body.back() == ']')
        body.pop_back();
    std::vector<std::string> members;
    std::size_t start = 0;
    // With an empty body the loop runs once, finds no comma, skips the empty member and stops. So
    // "[]" gives no members, and "a,,b" gives a and b.
    while (start <= body.size()) {
        const std::size_t comma = body.find(',', start);
        const std::string member = rtl::Trim(std::string_view(body).substr(
            start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!member.empty())
            members.push_back(member);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return members;
}

DfmValue ListOf(const std::vector<std::string>& lines) {
    DfmValue value;
    value.type = DfmType::List;
    for (const std::string& line : lines)
        value.list.push_back(DfmValue::Str(line));
    return value;
}

// A reference by name: an identifier equal to the name, or "Owner.Name".
bool RefersTo(const DfmValue& value, std::string_view name) {
    // Only identifier values match, by case-insensitive comparison of the whole text. An empty
    // name never matches.
    return value.type == DfmType::Ident && !name.empty() && rtl::SameText(value.text, name);
}

// Whether a stored property may hold a component reference: a published
// reference, or a property the class does not describe (kept as read).
bool MayReference(const rtl::TClassInfo* cls, std::string_view path) {
    // Dotted paths, and properties the class does not describe, are treated as possible
    // references.
    if (path.find('.') != std::string_view::npos)
        return true;
    const rtl::TPropInfo* prop = cls ? cls->FindProperty(path) : nullptr;
    if (!prop || prop->IsComponentReference())
        return true;
    // Classes described from a file cannot tell identifiers from references.
    return prop->Kind == rtl::TTypeKind::tkEnumeration && prop->EnumNames.empty() &&
           prop->DeclaringClass && prop->DeclaringClass->Inferred();
}

}  // namespace

// --- values ---------------------------------------------------------------------

DfmValue MakeIntValue(std::int64_t value) {
    return DfmValue::Integer(value);
}
DfmValue MakeStringValue(std::string utf8) {
    return DfmValue::Str(std::move(utf8));
}
DfmValue MakeIdentValue(std::string name) {
    return DfmValue::Identifier(std::move(name));
}
DfmValue MakeBoolValue(bool value) {
    return DfmValue::Boolean(value);
}

bool SameDfmValue(const DfmValue& a, const DfmValue& b) {
    // Any two values that IsInteger accepts compare by number whatever their exact types, and the
    // same holds for strings. Every other pair must have the same type.
    if (a.IsInteger() && b.IsInteger())
        return a.integer == b.integer;
    if (a.IsString() && b.IsString())
        return a.text == b.text;
    if (a.type != b.type)
        return false;
    switch (a.type) {
        case DfmType::Ident:
            return a.text == b.text;
        case DfmType::Extended:
        case DfmType::Single:
        case DfmType::Date:
        case DfmType::Double:
            // Floats compare exactly, with no tolerance.
            return a.real == b.real;
        case DfmType::Currency:
            // Currency compares its scaled integer.
            return a.integer == b.integer;
        case DfmType::Binary:
            return a.bytes == b.bytes;
        case DfmType::Set:
            return a.set == b.set;
        case DfmType::List:
            return a.list.size() == b.list.size() &&
                   std::equal(a.list.begin(), a.list.end(), b.list.begin(), SameDfmValue);
        case DfmType::Collection:
            if (a.items.size() != b.items.size())
                return false;
            for (std::size_t i = 0; i < a.items.size(); ++i) {
                if (a.items[i].order != b.items[i].order ||
                    !SameProperties(a.items[i].properties, b.items[i].properties))
                    return false;
            }
            return true;
        default:
            // These types carry no payload, so equal types are equal values.
            return true;  // Null, Nil, False, True
    }
}

rtl::Variant DfmToVariant(const DfmValue& value) {
    if (value.IsInteger())
        return rtl::Variant(value.integer);
    if (value.IsString())
        return rtl::Variant(value.text);
    switch (value.type) {
        case DfmType::False:
            return rtl::Variant(false);
        case DfmType::True:
            return rtl::Variant(true);
        case DfmType::Ident:
            // An identifier becomes its plain text, so reading loses the difference between an
            // identifier and a string.
            return rtl::Variant(value.text);
        case DfmType::Nil:
            // Nil reads as an empty string, which VariantToDfm turns back into Nil for class and
            // method properties.
            return rtl::Variant(std::string());
        case DfmType::Null:
            return rtl::Variant::Null();
        case DfmType::Set: {
            std::string text = "[";
            for (std::size_t i = 0; i < value.set.size(); ++i) {
                if (i)
                    text += ", ";
                text += value.set[i];
            }
            // The members are joined as "[a, b]", a form ParseSet reads back.
            return rtl::Variant(text + "]");
        }
        case DfmType::Extended:
        case DfmType::Single:
        case DfmType::Date:
        case DfmType::Double:
            return rtl::Variant(FloatText(value.real));
        case DfmType::Currency:
            // The integer is scaled by 10000: a stored 12345 reads as 1.2345.
            return rtl::Variant(FloatText(static_cast<long double>(value.integer) / 10000));
        case DfmType::List: {
            std::string text;
            for (const DfmValue& item : value.list)
                text += DfmToVariant(item).AsString() + "\r\n";
            return rtl::Variant(text);
        }
        default:
            return rtl::Variant(std::string());
    }
}

std::optional<DfmValue> VariantToDfm(const rtl::Variant& value, const rtl::TPropInfo& prop) {
    using K = rtl::Variant::Kind;
    using rtl::TTypeKind;
    const K kind = value.kind();
    // Null converts to nothing, so WritePublished stores nothing for it.
    if (kind == K::Null)
        return std::nullopt;
    if (prop.IsBoolean()) {
        if (kind == K::Boolean || kind == K::Unassigned)
            return DfmValue::Boolean(value.AsBoolean());
        if (kind == K::Integer)
            return DfmValue::Boolean(value.AsInteger() != 0);
        const std::string text = value.AsString();
        if (rtl::SameText(text, "True"))
            return DfmValue::Boolean(true);
        if (rtl::SameText(text, "False"))
            return DfmValue::Boolean(false);
        // Only "True" or "False" in any case are accepted; any other text is rejected.
        return std::nullopt;
    }
    switch (prop.Kind) {
        case TTypeKind::tkInteger:
        case TTypeKind::tkInt64: {
            if (kind == K::Integer || kind == K::Unassigned)
                return DfmValue::Integer(value.AsInteger());
            if (kind != K::String)
                return std::nullopt;
            const std::string text = value.AsString();
            std::int64_t number = 0;
            if (rtl::TryStrToInt(text, number))
                return DfmValue::Integer(number);
            // Colours, cursors and the like are written by their identifiers.
            if (prop.TypeName != "Integer" && rtl::IsValidIdent(text))
                return DfmValue::Identifier(text);
            return std::nullopt;
        }
        case TTypeKind::tkEnumeration: {
            if (kind == K::Integer) {
                const std::int64_t index = value.AsInteger();
                // An integer selects an enum name by index; an index outside the list is rejected.
                if (index < 0 || index >= static_cast<std::int64_t>(prop.EnumNames.size()))
                    return std::nullopt;
                return DfmValue::Identifier(prop.EnumNames[static_cast<std::size_t>(index)]);
            }
            if (kind != K::String)
                return std::nullopt;
            const std::string text = value.AsString();
            for (const std::string& name : prop.EnumNames) {
                // Text is matched case-insensitively and stored with the catalog's own spelling.
                if (rtl::SameText(name, text))
                    return DfmValue::Identifier(name);
            }
            // An enumeration whose names are not listed accepts any valid identifier.
            if (prop.EnumNames.empty() && rtl::IsValidIdent(text))
                return DfmValue::Identifier(text);
            return std::nullopt;
        }
        case TTypeKind::tkSet:
            if (kind != K::String)
                return std::nullopt;
            return DfmValue::SetOf(ParseSet(value.AsString()));
        case TTypeKind::tkString:
        case TTypeKind::tkLString:
        case TTypeKind::tkWString:
        case TTypeKind::tkChar:
        case TTypeKind::tkWChar:
            // Any variant kind is accepted and stored as its string form.
            return DfmValue::Str(value.AsString());
        case TTypeKind::tkClass:
        case TTypeKind::tkMethod: {
            if (kind != K::String && kind != K::Unassigned)
                return std::nullopt;
            const std::string text = value.AsString();
            if (text.empty()) {
                DfmValue nil;
                nil.type = DfmType::Nil;
                return nil;
            }
            // Class properties that are not component references are rejected here; they go
            // through ReadPublishedObject and WritePublishedObject instead.
            if (prop.Kind == TTypeKind::tkClass && !prop.IsComponentReference())
                return std::nullopt;
            // "Name" or "Module.Name".
            const auto dot = text.find('.');
            const bool valid = dot == std::string::npos
                                   ? rtl::IsValidIdent(text)
                                   : rtl::IsValidIdent(text.substr(0, dot)) &&
                                         rtl::IsValidIdent(text.substr(dot + 1));
            if (!valid)
                return std::nullopt;
            return DfmValue::Identifier(text);
        }
        case TTypeKind::tkFloat: {
            long double number = 0;
            if (kind == K::Integer) {
                number = static_cast<long double>(value.AsInteger());
            } else if (kind == K::String) {
                try {
                    std::size_t used = 0;
                    const std::string text = rtl::Trim(value.AsString());
                    number = std::stold(text, &used);
                    // The whole trimmed text must be a number: "1.5x" consumes 3 of 4 characters
                    // and is rejected.
                    if (used != text.size())
                        return std::nullopt;
                } catch (const std::exception&) {
                    // std::stold throws on text with no number or on an out-of-range value; both
                    // are rejected.
                    return std::nullopt;
                }
            } else {
                return std::nullopt;
            }
            if (prop.TypeName == "Currency") {
                DfmValue v;
                v.type = DfmType::Currency;
                // The cast truncates toward zero: 1.23456 becomes 12345.
                v.integer = static_cast<std::int64_t>(number * 10000);
                return v;
            }
            if (prop.TypeName == "Single")
                return DfmValue::Float(number, DfmType::Single);
            if (prop.TypeName == "TDateTime" || prop.TypeName == "TDate" ||
                prop.TypeName == "TTime")
                return DfmValue::Float(number, DfmType::Date);
            // Any other float type is stored as Extended.
            return DfmValue::Float(number, DfmType::Extended);
        }
        default:
            // A property whose type the catalog does not describe takes the
            // variant's own kind.
            if (kind == K::Integer)
                return DfmValue::Integer(value.AsInteger());
            if (kind == K::Boolean)
                return DfmValue::Boolean(value.AsBoolean());
            if (kind == K::String)
                return DfmValue::Str(value.AsString());
            return std::nullopt;
    }
}

// --- collection items -----------------------------------------------------------------

std::string TStoredCollectionItem::ClassName() const {
    // An item outside a collection reports the base item class.
    return Collection() ? Collection()->ItemClassName() : "TCollectionItem";
}

const DfmValue* TStoredCollectionItem::Find(std::string_view path) const {
    for (const DfmProperty& p : Properties) {
        if (rtl::SameText(p.name, path))
            return &p.value;
    }
    return nullptr;
}

void TStoredCollectionItem::Set(std::string_view path, DfmValue value) {
    for (DfmProperty& p : Properties) {
        if (rtl::SameText(p.name, path)) {
            // An equal value leaves the stored one, and its exact type, in place.
            if (!SameDfmValue(p.value, value))
                p.value = std::move(value);
            return;
        }
    }
    // A new property is appended at the end; unlike TDesignData::Set, no ordering is applied.
    Properties.push_back({std::string(path), std::move(value)});
}

std::string TStoredCollectionItem::Text(std::string_view path) const {
    const DfmValue* value = Find(path);
    // A missing property gives an empty string.
    return value ? DfmToVariant(*value).AsString() : std::string();
}

// --- TDesignData ----------------------------------------------------------------------

void TDesignData::Load(const DfmObject& object) {
    Kind = object.kind;
    ChildPos = object.child_pos;
    ClassNameAsRead = object.class_name;
    props_ = object.properties;
    // Clearing the sub-objects destroys any TStrings or TCollection handed out before, so they are
    // rebuilt from the new properties on the next access.
    subs_.clear();
}

const DfmValue* TDesignData::Find(std::string_view path) const {
    for (const DfmProperty& p : props_) {
        if (rtl::SameText(p.name, path))
            return &p.value;
    }
    return nullptr;
}

bool TDesignData::Set(std::string_view path, const DfmValue& value, const rtl::TClassInfo* cls) {
    for (DfmProperty& p : props_) {
        if (rtl::SameText(p.name, path)) {
            if (SameDfmValue(p.value, value))
                return false;  // the stored form is kept
            p.value = value;
            return true;
        }
    }
    // Where the class's published order puts it: before the first stored
    // property published later; else after the last published one (values a
    // class defines for itself, such as a form's TextHeight, come after those).
    const auto rank = [&](std::string_view name) -> int {
        const int index = cls ? cls->PropertyIndex(RootName(name)) : -1;
        if (index >= 0)
            return index;
        // Events the class does not publish rank just below the end; other unpublished names rank
        // -1.
        return IsEventName(RootName(name)) ? INT_MAX - 1 : -1;
    };
    int own = rank(path);
    if (own < 0)
        own = INT_MAX;  // not published: at the end
    std::size_t pos = props_.size();
    bool found = false;
    for (std::size_t i = 0; i < props_.size(); ++i) {
        const int r = rank(props_[i].name);
        // Take the published order Left 0, Top 1, Width 2, Height 3 and props_ [Left, Width,
        // TextHeight]. Setting Top inserts it before Width, the first with a higher rank. Setting
        // Height then finds no higher rank and falls to the next loop.
        if (r > own) {
            pos = i;
            found = true;
            break;
        }
    }
    if (!found && own != INT_MAX) {
        pos = 0;
        for (std::size_t i = 0; i < props_.size(); ++i) {
            // The position lands after the last ranked property, including events. In the example,
            // Height goes after Width and before TextHeight. An unpublished non-event name skips
            // this and is appended.
            if (rank(props_[i].name) >= 0)
                pos = i + 1;
        }
    }
    props_.insert(props_.begin() + static_cast<std::ptrdiff_t>(pos),
                  DfmProperty{std::string(path), value});
    return true;
}

bool TDesignData::Remove(std::string_view path) {
    const auto it = std::find_if(props_.begin(), props_.end(),
                                 [&](const DfmProperty& p) { return rtl::SameText(p.name, path); });
    if (it == props_.end())
        return false;
    // Only the first case-insensitive match is removed; false when none exists.
    props_.erase(it);
    return true;
}

TDesignData::SubObject* TDesignData::FindSub(std::string_view prop) {
    for (SubObject& sub : subs_) {
        if (rtl::SameText(sub.prop, prop))
            return &sub;
    }
    return nullptr;
}

rtl::TStrings* TDesignData::Strings(std::string_view prop) {
    // The object is built once per property and then cached, so the same pointer comes back until
    // Load clears the cache.
    if (SubObject* sub = FindSub(prop))
        return dynamic_cast<rtl::TStrings*>(sub->object.get());
    auto list = std::make_unique<rtl::TStringList>();
    // The lines are read from the "<prop>.Strings" list value.
    if (const DfmValue* stored = Find(std::string(prop) + ".Strings")) {
        for (const DfmValue& item : stored->list)
            list->Add(DfmToVariant(item).AsString());
    }
    rtl::TStrings* result = list.get();
    subs_.push_back({std::string(prop), std::move(list)});
    return result;
}

rtl::TCollection* TDesignData::Collection(std::string_view prop, std::string_view item_class) {
    if (SubObject* sub = FindSub(prop))
        return dynamic_cast<rtl::TCollection*>(sub->object.get());
    const bool columns = item_class == "TColumn";
    auto collection = std::make_unique<rtl::TCollection>(
        std::string(item_class), [columns](rtl::TCollection* owner) -> rtl::TCollectionItem* {
            if (columns)
                return new TColumn(owner);
            return new TStoredCollectionItem(owner);
        });
    if (const DfmValue* stored = Find(prop)) {
        for (const DfmCollectionItem& source : stored->items) {
            auto* item = static_cast<TStoredCollectionItem*>(collection->Add());
            // Each item takes the stored order and property list of its source.
            item->Order = source.order;
            item->Properties = source.properties;
        }
    }
    rtl::TCollection* result = collection.get();
    subs_.push_back({std::string(prop), std::move(collection)});
    return result;
}

void TDesignData::Flush(const rtl::TClassInfo* cls) {
    for (SubObject& sub : subs_) {
        // This writes the cached sub-objects back into props_. Until it runs, Find still sees the
        // values as loaded.
        if (auto* strings = dynamic_cast<rtl::TStrings*>(sub.object.get())) {
            const std::string path = sub.prop + ".Strings";
            const DfmValue value = ListOf(strings->ToVector());
            const DfmValue* stored = Find(path);
            if (stored && SameDfmValue(*stored, value))
                continue;
            // An empty list is not written.
            if (value.list.empty())
                Remove(path);
            else
                Set(path, value, cls);
        } else if (auto* collection = dynamic_cast<rtl::TCollection*>(sub.object.get())) {
            DfmValue value;
            value.type = DfmType::Collection;
            for (int i = 0; i < collection->Count(); ++i) {
                DfmCollectionItem item;
                if (auto* stored_item =
                        dynamic_cast<TStoredCollectionItem*>(collection->Items(i))) {
                    item.order = stored_item->Order;
                    // An item that is not a stored item contributes an empty entry.
                    item.properties = stored_item->Properties;
                }
                value.items.push_back(std::move(item));
            }
            const DfmValue* stored = Find(sub.prop);
            if (stored && SameDfmValue(*stored, value))
                continue;
            // An empty collection with nothing stored is not added. One that was stored and is now
            // empty is written as an empty collection.
            if (!stored && value.items.empty())
                continue;
            Set(sub.prop, value, cls);
        }
    }
}

bool TDesignData::ReadPublished(const rtl::TComponent&, const rtl::TPropInfo& prop,
                                rtl::Variant& value) const {
    // Object-valued class properties are read through ReadPublishedObject, so this leaves them and
    // any unstored property for the caller, with value untouched.
    if (prop.Kind == rtl::TTypeKind::tkClass && !prop.IsComponentReference())
        return false;
    const DfmValue* stored = Find(prop.Name);
    if (!stored)
        return false;
    value = DfmToVariant(*stored);
    return true;
}

bool TDesignData::WritePublished(rtl::TComponent& self, const rtl::TPropInfo& prop,
                                 const rtl::Variant& value) {
    const std::optional<DfmValue> converted = VariantToDfm(value, prop);
    // A value that does not convert to the property's type stores nothing and reports false.
    if (!converted)
        return false;
    if (converted->type == DfmType::Nil) {
        // No reference or handler: nothing is written.
        Remove(prop.Name);
        return true;
    }
    // The class info sets where a new property is inserted.
    Set(prop.Name, *converted, self.ClassInfo());
    return true;
}

rtl::TPersistent* TDesignData::ReadPublishedObject(const rtl::TComponent&,
                                                   const rtl::TPropInfo& prop) {
    // String lists and grid columns are chosen by exact type name. Other collections are
    // recognised by "Collection" in the type name or by a stored collection value.
    if (prop.TypeName == "TStrings")
        return Strings(prop.Name);
    if (prop.TypeName == "TDBGridColumns")
        return Collection(prop.Name, "TColumn");
    const DfmValue* stored = Find(prop.Name);
    if (prop.TypeName.find("Collection") != std::string::npos ||
        (stored && stored->type == DfmType::Collection))
        return Collection(prop.Name, "TCollectionItem");
    return nullptr;
}

bool TDesignData::WritePublishedObject(rtl::TComponent&, const rtl::TPropInfo& prop,
                                       rtl::TPersistent* value) {
    if (prop.TypeName != "TStrings" || !value)
        return false;
    const auto* source = dynamic_cast<const rtl::TStrings*>(value);
    if (!source)
        return false;
    // The copy goes into the cached list, so it is stored only when Flush runs.
    Strings(prop.Name)->Assign(*source);
    return true;
}

void TDesignData::ComponentRenamed(rtl::TComponent& self, const rtl::TComponent& renamed,
                                   std::string_view old_name) {
    const rtl::TClassInfo* cls = self.ClassInfo();
    for (DfmProperty& p : props_) {
        // Take a DataSource property holding the identifier DataSource1. Renaming that component
        // to dsMain rewrites the text to dsMain. Only top-level properties are searched, not
        // collection items or string lists.
        if (RefersTo(p.value, old_name) && MayReference(cls, p.name))
            p.value.text = renamed.Name();
    }
}

void TDesignData::ComponentRemoved(rtl::TComponent& self, const rtl::TComponent& removed) {
    // Unnamed components could not be referred to by name, and a component's own removal is
    // ignored.
    if (removed.Name().empty() || &removed == &self)
        return;
    const rtl::TClassInfo* cls = self.ClassInfo();
    props_.erase(std::remove_if(props_.begin(), props_.end(),
                                [&](const DfmProperty& p) {
                                    // Referring properties are erased, not set to Nil, so they
                                    // read as unstored afterwards.
                                    return RefersTo(p.value, removed.Name()) &&
                                           MayReference(cls, p.name);
                                }),
                 props_.end());
}

TDesignData& DesignDataOf(rtl::TComponent& component) {
    if (auto* data = dynamic_cast<TDesignData*>(component.Data()))
        return *data;
    // Data of any other type is replaced by a new, empty TDesignData.
    component.SetData(std::make_unique<TDesignData>());
    return static_cast<TDesignData&>(*component.Data());
}

const TDesignData* FindDesignData(const rtl::TComponent& component) {
    // Returns nullptr when there is no design data, and never creates any.
    return dynamic_cast<const TDesignData*>(component.Data());
}

TDesignData* FindDesignData(rtl::TComponent& component) {
    return dynamic_cast<TDesignData*>(component.Data());
}

}  // namespace vcl
