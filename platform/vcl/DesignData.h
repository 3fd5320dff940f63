#pragma once
// The form-file side of a component: its object header (inherited/inline, child
// position) and the values of its properties exactly as the file held them, in
// file order, including properties no class declares (third-party components,
// sub-properties such as Font.Style, values a class defines for itself such as
// the Left/Top of a non-visual component). Published properties of a component
// loaded from a form file, or written through the run-time type operations,
// live here, so an unmodified component writes back what was read.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Variant.h"
#include "platform/vcl/FormFile.h"

namespace vcl {

// Values of the form-file tree, built without the form-file unit.
DfmValue MakeIntValue(std::int64_t value);   // smallest of Int8/16/32/64
DfmValue MakeStringValue(std::string utf8);  // String, LString, Utf8String or WString as stored
DfmValue MakeIdentValue(std::string name);   // False/True/nil/Null become their own types
DfmValue MakeBoolValue(bool value);
// Equal in value: integers of any width alike, string kinds alike.
bool SameDfmValue(const DfmValue& a, const DfmValue& b);
// The value as a variant: integers, Booleans, strings and identifiers as such;
// a set as "[a, b]"; floats, lists, collections and binary data as their text.
rtl::Variant DfmToVariant(const DfmValue& value);
// The variant as a value of the property's kind; nullopt when it does not fit
// (a text for an integer property, an unknown enumeration identifier, ...).
std::optional<DfmValue> VariantToDfm(const rtl::Variant& value, const rtl::TPropInfo& prop);

// An item of a collection as the form file held it ("item [n]" and its properties).
class TStoredCollectionItem : public rtl::TCollectionItem {
  public:
    explicit TStoredCollectionItem(rtl::TCollection* collection)
        : rtl::TCollectionItem(collection) {}
    std::string ClassName() const override;  // the collection's item class

    std::optional<std::int64_t> Order;  // "item [n]"
    std::vector<DfmProperty> Properties;

    const DfmValue* Find(std::string_view path) const;  // ignoring case
    void Set(std::string_view path, DfmValue value);    // replaces, or appends
    // A string property of the item ("FieldName", "Title.Caption"); "" when absent.
    std::string Text(std::string_view path) const;
};

// A grid column: its title caption is "Title.Caption" of the item.
class TColumn : public TStoredCollectionItem {
  public:
    using TStoredCollectionItem::TStoredCollectionItem;
    std::string FieldName() const { return Text("FieldName"); }
    std::string TitleCaption() const { return Text("Title.Caption"); }
    void SetTitleCaption(std::string caption) {
        Set("Title.Caption", MakeStringValue(std::move(caption)));
    }
};

class TDesignData : public rtl::TComponentData {
  public:
    DfmObjectKind Kind = DfmObjectKind::Object;
    std::optional<std::int64_t> ChildPos;
    // The class name as the file spelled it ("Tlabel" is written back so).
    std::string ClassNameAsRead;

    // Takes the header and properties of a form-file object, dropping the
    // sub-objects made from earlier values.
    void Load(const DfmObject& object);

    const std::vector<DfmProperty>& Properties() const { return props_; }
    std::vector<DfmProperty>& MutableProperties() { return props_; }
    const DfmValue* Find(std::string_view path) const;  // ignoring case
    // Replaces the value in place (a value equal to the stored one keeps the
    // stored form), or inserts it where cls's published order puts it: before
    // the first stored property that the class publishes later. Returns whether
    // anything changed.
    bool Set(std::string_view path, const DfmValue& value, const rtl::TClassInfo* cls);
    bool Remove(std::string_view path);

    // The string list of a TStrings property, made from "<name>.Strings" on
    // first use; the collection of a collection property, made from its items.
    rtl::TStrings* Strings(std::string_view prop);
    rtl::TCollection* Collection(std::string_view prop, std::string_view item_class);
    // Puts the content of the sub-objects handed out back into the stored values
    // (kept as read when unchanged). The writer calls it before streaming.
    void Flush(const rtl::TClassInfo* cls);

    // rtl::TComponentData
    bool ReadPublished(const rtl::TComponent& self, const rtl::TPropInfo& prop,
                       rtl::Variant& value) const override;
    bool WritePublished(rtl::TComponent& self, const rtl::TPropInfo& prop,
                        const rtl::Variant& value) override;
    rtl::TPersistent* ReadPublishedObject(const rtl::TComponent& self,
                                          const rtl::TPropInfo& prop) override;
    bool WritePublishedObject(rtl::TComponent& self, const rtl::TPropInfo& prop,
                              rtl::TPersistent* value) override;
    void ComponentRenamed(rtl::TComponent& self, const rtl::TComponent& renamed,
                          std::string_view old_name) override;
    void ComponentRemoved(rtl::TComponent& self, const rtl::TComponent& removed) override;

  private:
    struct SubObject {
        std::string prop;
        std::unique_ptr<rtl::TPersistent> object;
    };
    SubObject* FindSub(std::string_view prop);
    std::vector<DfmProperty> props_;
    std::vector<SubObject> subs_;
};

// The design data of a component, attached on first use.
TDesignData& DesignDataOf(rtl::TComponent& component);
// nullptr when the component has none.
const TDesignData* FindDesignData(const rtl::TComponent& component);
TDesignData* FindDesignData(rtl::TComponent& component);

}  // namespace vcl
