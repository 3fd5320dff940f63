#pragma once
// The platform's Classes unit: persistent objects, string lists, collections and
// components (named objects owned by other components). An owner frees what it
// owns, last created first, and tells the components it still owns about every
// component it gains or loses, so references between them can follow.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Errors.h"
#include "platform/rtl/Variant.h"

namespace rtl {

class TClassInfo;
struct TPropInfo;
class TComponent;

// A list index or a duplicate that a list refuses ("List index out of bounds (5)").
class EListError : public Exception {
  public:
    using Exception::Exception;
};

// A component refused a name or an operation ("A component named Edit1 already exists").
class EComponentError : public Exception {
  public:
    using Exception::Exception;
};

class TPersistent {
  public:
    virtual ~TPersistent() = default;
    virtual std::string ClassName() const { return "TPersistent"; }

    // The run-time type information of the object's class (see TypInfo.h): by
    // default the class registered under ClassName(); nullptr when there is none.
    virtual const TClassInfo* ClassInfo() const;
    // Whether the object's class is class_name or descends from it (ignoring
    // case). An unregistered class only matches its own name.
    bool InheritsFrom(std::string_view class_name) const;

    // Copies the content of source; raises EConvertError "Cannot assign a TX to a TY"
    // when the classes do not fit.
    virtual void Assign(const TPersistent& source);

    // Storage of published properties that have no accessor of their own in
    // their TPropInfo. GetPropValue/SetPropValue and GetObjectProp/SetObjectProp
    // come here; false (or nullptr) means "not handled".
    virtual bool ReadPublished(const TPropInfo& prop, Variant& value) const;
    virtual bool WritePublished(const TPropInfo& prop, const Variant& value);
    virtual TPersistent* ReadPublishedObject(const TPropInfo& prop) const;
    virtual bool WritePublishedObject(const TPropInfo& prop, TPersistent* value);
};

// --- string lists ----------------------------------------------------------

class TStrings : public TPersistent {
  public:
    std::string ClassName() const override { return "TStrings"; }

    virtual int Count() const = 0;
    // Raise EListError "List index out of bounds (n)" for a bad index.
    virtual std::string Get(int index) const = 0;
    virtual void Put(int index, std::string value) = 0;
    virtual void Insert(int index, std::string value) = 0;  // index 0 ... Count
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;

    std::string Strings(int index) const { return Get(index); }
    int Add(std::string value);  // returns its index
    void AddStrings(const TStrings& other);
    int IndexOf(std::string_view value) const;  // ignoring case; -1 when absent
    // Every line followed by CR LF; SetText splits at CR LF, LF or CR.
    std::string Text() const;
    void SetText(std::string_view text);
    std::vector<std::string> ToVector() const;
    void Assign(const TPersistent& source) override;  // from any TStrings

    // Called after every change.
    std::function<void(TStrings&)> OnChange;

  protected:
    void Changed();
};

class TStringList : public TStrings {
  public:
    TStringList() = default;
    explicit TStringList(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    std::string ClassName() const override { return "TStringList"; }

    int Count() const override { return static_cast<int>(lines_.size()); }
    std::string Get(int index) const override;
    void Put(int index, std::string value) override;
    void Insert(int index, std::string value) override;
    void Delete(int index) override;
    void Clear() override;

  private:
    void Check(int index, int limit) const;
    std::vector<std::string> lines_;
};

// --- collections -----------------------------------------------------------

class TCollection;

class TCollectionItem : public TPersistent {
  public:
    // Joins the end of the collection (when given), which then owns it.
    explicit TCollectionItem(TCollection* collection);
    ~TCollectionItem() override;  // leaves its collection
    TCollectionItem(const TCollectionItem&) = delete;
    TCollectionItem& operator=(const TCollectionItem&) = delete;
    std::string ClassName() const override { return "TCollectionItem"; }

    TCollection* Collection() const { return collection_; }
    int Index() const;  // -1 outside a collection
    void SetIndex(int index);
    int ID() const { return id_; }
    virtual std::string DisplayName() const { return ClassName(); }

  private:
    friend class TCollection;
    TCollection* collection_ = nullptr;
    int id_ = 0;
};

class TCollection : public TPersistent {
  public:
    using ItemFactory = std::function<TCollectionItem*(TCollection*)>;
    // item_class names the items' class (TColumn, ...); make_item creates one
    // joined to the collection. Without a factory, plain TCollectionItems are made.
    explicit TCollection(std::string item_class = "TCollectionItem", ItemFactory make_item = {});
    ~TCollection() override;
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;
    std::string ClassName() const override { return "TCollection"; }

    const std::string& ItemClassName() const { return item_class_; }
    int Count() const { return static_cast<int>(items_.size()); }
    TCollectionItem* Items(int index) const;  // raises EListError
    TCollectionItem* Add();
    TCollectionItem* Insert(int index);
    void Delete(int index);
    void Clear();

    std::function<void(TCollection&)> OnChange;

  protected:
    void Changed();

  private:
    friend class TCollectionItem;
    std::string item_class_;
    ItemFactory make_item_;
    std::vector<TCollectionItem*> items_;  // owned
    int next_id_ = 0;
};

// --- components --------------------------------------------------------------

enum class TOperation { opInsert, opRemove };

// ComponentState flags.
enum TComponentStateFlag : unsigned {
    csLoading = 1u << 0,    // being read from a form file
    csDesigning = 1u << 1,  // a design-time object of a form being designed
    csDestroying = 1u << 2,
    csInline = 1u << 3,    // the root of an inline frame
    csAncestor = 1u << 4,  // declared by an ancestor form ("inherited")
};

// Data a higher layer attaches to a component: the design-time values of its
// published properties as the form file holds them. The component owns it and
// passes property storage and notifications on to it.
class TComponentData {
  public:
    virtual ~TComponentData() = default;
    virtual bool ReadPublished(const TComponent& self, const TPropInfo& prop,
                               Variant& value) const = 0;
    virtual bool WritePublished(TComponent& self, const TPropInfo& prop, const Variant& value) = 0;
    virtual TPersistent* ReadPublishedObject(const TComponent& self, const TPropInfo& prop) = 0;
    virtual bool WritePublishedObject(TComponent& self, const TPropInfo& prop,
                                      TPersistent* value) = 0;
    // Another component of the same owner was renamed or is going away: references
    // to it by name follow it.
    virtual void ComponentRenamed(TComponent& /*self*/, const TComponent& /*renamed*/,
                                  std::string_view /*old_name*/) {}
    virtual void ComponentRemoved(TComponent& /*self*/, const TComponent& /*removed*/) {}
};

class TComponent : public TPersistent {
  public:
    explicit TComponent(TComponent* owner = nullptr);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    std::string ClassName() const override { return "TComponent"; }

    const std::string& Name() const { return name_; }
    // Raises EComponentError for a name that is no identifier ("'1x' is not a
    // valid component name") or that another component of the same owner has
    // ("A component named Edit1 already exists"), except while loading. The
    // empty name is allowed. Renaming tells the owner's components.
    virtual void SetName(std::string name);
    std::int64_t Tag() const { return tag_; }
    void SetTag(std::int64_t tag) { tag_ = tag; }

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const;  // raises for an index out of range
    int ComponentIndex() const;               // position in the owner's list, -1 without owner
    // The owned component of that name, ignoring case; nullptr when none.
    TComponent* FindComponent(std::string_view name) const;

    void InsertComponent(TComponent* component);  // takes ownership
    void RemoveComponent(TComponent* component);  // gives it up (not freed)

    unsigned ComponentState() const { return state_; }
    bool HasState(TComponentStateFlag flag) const { return (state_ & flag) != 0; }
    void SetState(TComponentStateFlag flag, bool on);

    // The component this one is nested in when streamed (a control's parent, a
    // field's dataset, a menu item's parent item); nullptr at the top level.
    // Plain components keep a link of their own; controls use their Parent.
    virtual TComponent* GetParentComponent() const { return parent_component_; }
    virtual bool HasParent() const { return parent_component_ != nullptr; }
    virtual void SetParentComponent(TComponent* parent);
    // Components whose parent component is this one (links kept both ways; a
    // component going away leaves its parent's list and frees its children's links).
    const std::vector<TComponent*>& ChildComponents() const { return child_components_; }

    // After a form file has been read into the component (csLoading is off again).
    virtual void Loaded() {}
    // Told about components inserted into or removed from the owner, and about
    // components this one asked to hear about with FreeNotification.
    virtual void Notification(TComponent* component, TOperation operation);
    // component hears (Notification with opRemove) when this one goes away, and
    // this one when component does: the link is kept both ways.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    // Attached design data (see TComponentData); nullptr when none.
    TComponentData* Data() const { return data_.get(); }
    void SetData(std::unique_ptr<TComponentData> data);
    // The attached data, made by the registered maker when there is none yet;
    // nullptr when no maker is registered.
    TComponentData* EnsureData();
    static void SetDataMaker(std::function<std::unique_ptr<TComponentData>(TComponent&)> maker);

    // Published storage goes to the attached data (Name and Tag have accessors).
    bool ReadPublished(const TPropInfo& prop, Variant& value) const override;
    bool WritePublished(const TPropInfo& prop, const Variant& value) override;
    TPersistent* ReadPublishedObject(const TPropInfo& prop) const override;
    bool WritePublishedObject(const TPropInfo& prop, TPersistent* value) override;

    // Observers told after a published property changed through the run-time
    // type operations or a typed setter (name of the property). Returns an id.
    int AddChangeObserver(std::function<void(TComponent&, const std::string&)> observer);
    void RemoveChangeObserver(int id);
    void PropertyChanged(const std::string& property);

  private:
    void ValidateRename(const std::string& name) const;
    void NotifyAll(TComponent* component, TOperation operation);

    std::string name_;
    std::int64_t tag_ = 0;
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;  // creation order
    unsigned state_ = 0;
    TComponent* parent_component_ = nullptr;
    std::vector<TComponent*> child_components_;
    std::vector<TComponent*> free_notifies_;
    std::unique_ptr<TComponentData> data_;
    std::vector<std::pair<int, std::function<void(TComponent&, const std::string&)>>> observers_;
    int next_observer_ = 0;
};

// Whether text is a Pascal identifier (a letter or "_", then letters, digits, "_").
bool IsValidIdent(std::string_view text);

}  // namespace rtl
