/*
 * Converts between a form file's object tree and live components. Reading runs through Reader.
 * Each object gets a class from the catalog, or an inferred one when the catalog lacks it, and is
 * made through the options' factory or the catalog. Begin then sets it up (loading state, name,
 * stored values, Tag), and its children are read depth first. Finish runs once over every
 * component in read order. Writing walks the root's components through ChildIndex, which groups
 * them by parent component, and takes each component's properties from its design data after
 * bringing them up to date. The two lookups at the end read identifier values from that same
 * design data.
 */
#include "platform/vcl/FormStreaming.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/rtl/Text.h"
#include "platform/vcl/ClassCatalog.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/DesignData.h"
#include "platform/vcl/Forms.h"

namespace vcl {

namespace {

bool Has(const DfmObject& object, std::string_view name) {
    // True when the object stores the property, whatever its value.
    return object.FindProperty(name);
}

// The class of a form file's root that the catalog does not know (the form's
// own class, TForm1): a form, a frame or a data module by what it carries.
const rtl::TClassInfo& InferRootClass(const DfmObject& object) {
    auto& registry = rtl::TClassRegistry::Instance();
    // A name that is already registered, possibly by an earlier inference, is reused, so each
    // unknown root class is registered once.
    if (const rtl::TClassInfo* existing = registry.Find(object.class_name))
        return *existing;
    // Starts as a data module. Any of these form properties makes it a TForm; a root with Caption,
    // for example, becomes a TForm.
    const char* parent = "TDataModule";
    for (const char* sign : {"PixelsPerInch", "TextHeight", "Caption", "ClientWidth",
                             "ClientHeight", "BorderStyle", "Position", "Color"}) {
        if (Has(object, sign))
            parent = "TForm";
    }
    // parent[1] is 'D' only while the choice is still "TDataModule". A TabOrder, or a Width
    // without OldCreateOrder, then makes it a frame: Width and Height alone give TFrame, while
    // Width with OldCreateOrder stays TDataModule.
    if (parent[1] == 'D' &&
        (Has(object, "TabOrder") || (Has(object, "Width") && !Has(object, "OldCreateOrder"))))
        parent = "TFrame";
    rtl::TClassInfo& info = registry.RegisterClass(object.class_name, parent, "");
    // Marked inferred so that ClassFor does not take it for a catalog class.
    info.SetInferred(true);
    return info;
}

const rtl::TClassInfo& ClassFor(const DfmObject& object, bool root) {
    const rtl::TClassInfo* cls = rtl::FindClassInfo(object.class_name);
    // A catalog class is used as is. A class known only through inference goes through inference
    // again; for a root, InferRootClass then finds the one already registered.
    if (cls && !cls->Inferred())
        return *cls;
    return root ? InferRootClass(object) : InferClass(object);
}

class Reader {
  public:
    explicit Reader(const TReadOptions& options) : options_(options) {}

    rtl::TComponent* Make(const rtl::TClassInfo& cls, rtl::TComponent* owner) {
        // The caller's factory comes first. If it is unset or returns nullptr, the catalog makes
        // the class by name, which can still give nullptr for a class that is no component.
        if (options_.make) {
            if (rtl::TComponent* made = options_.make(cls, owner))
                return made;
        }
        return CreateComponent(cls.ClassName(), owner);
    }

    void Begin(rtl::TComponent& c, const DfmObject& object) {
        // csLoading is set before the name and values arrive, and stays set until Finish clears it
        // for the whole tree.
        c.SetState(rtl::csLoading, true);
        if (options_.designing)
            c.SetState(rtl::csDesigning, true);
        // Both flags are set or cleared, which also resets them on a reused component.
        c.SetState(rtl::csInline, object.kind == DfmObjectKind::Inline);
        c.SetState(rtl::csAncestor, object.kind == DfmObjectKind::Inherited);
        // loaded_ keeps read order for Finish. seen_ stops a later object with the same name from
        // taking this component again.
        loaded_.push_back(&c);
        seen_.insert(&c);
        c.SetName(object.name);
        TDesignData& data = DesignDataOf(c);
        data.Load(object);
        const DfmValue* tag = data.Find("Tag");
        // A missing or non-integer Tag gives 0.
        c.SetTag(tag && tag->IsInteger() ? tag->integer : 0);
    }

    void Children(rtl::TComponent& parent, rtl::TComponent& owner, const DfmObject& object) {
        for (const DfmObject& child : object.children)
            ReadChild(parent, owner, child);
    }

    void ReadChild(rtl::TComponent& parent, rtl::TComponent& owner, const DfmObject& object) {
        const rtl::TClassInfo& cls = ClassFor(object, false);
        rtl::TComponent* c = nullptr;
        // An existing component is reused only if the root indexed it, the current owner owns it,
        // no earlier object took it, and its class name matches ignoring case.
        if (rtl::TComponent* existing = Existing(owner, object.name);
            existing && !seen_.count(existing) &&
            rtl::SameText(existing->ClassName(), object.class_name))
            c = existing;
        if (!c)
            c = Make(cls, &owner);
        // A class that is no component (a file naming TFont as an object) is kept as read.
        if (!c)
            c = new TDesignComponent(&owner, object.class_name);
        Begin(*c, object);
        // Controls always take the enclosing object as parent. Other components take it only when
        // nested inside something other than their owner, so a non-visual component directly under
        // the form gets no parent component.
        if (dynamic_cast<TControl*>(c)) {
            c->SetParentComponent(&parent);
        } else if (&parent != &owner) {
            c->SetParentComponent(&parent);
        }
        // The components inside an inline frame belong to the frame.
        rtl::TComponent& child_owner = object.kind == DfmObjectKind::Inline ? *c : owner;
        // The new component is the parent of its children. The owner passes on unchanged, except
        // below an inline frame.
        Children(*c, child_owner, object);
    }

    void Finish() {
        // Three separate passes. First the tab lists are fixed and their changed flag cleared, so
        // an unmodified form writes no TabOrder values. Then every component leaves loading state.
        // Only after that is Loaded called, so no Loaded sees a component of the tree still
        // loading.
        for (rtl::TComponent* c : loaded_) {
            if (auto* windowed = dynamic_cast<TWinControl*>(c)) {
                windowed->FixupTabList();
                windowed->SetTabListChanged(false);
            }
        }
        for (rtl::TComponent* c : loaded_)
            c->SetState(rtl::csLoading, false);
        for (rtl::TComponent* c : loaded_)
            c->Loaded();
    }

    // Reading into a root that already owns components: those, by name.
    void IndexExisting(rtl::TComponent& root) {
        // Only the root's own components are indexed, by upper-cased name; unnamed ones cannot be
        // matched and are skipped.
        for (int i = 0; i < root.ComponentCount(); ++i) {
            rtl::TComponent* c = root.Components(i);
            if (!c->Name().empty())
                existing_.emplace(rtl::UpperCase(c->Name()), c);
        }
    }

  private:
    rtl::TComponent* Existing(const rtl::TComponent& owner, const std::string& name) const {
        // Lookups ignore case through the same upper-casing, and a match owned by another
        // component is ignored.
        if (existing_.empty() || name.empty())
            return nullptr;
        const auto it = existing_.find(rtl::UpperCase(name));
        return it != existing_.end() && it->second->Owner() == &owner ? it->second : nullptr;
    }

    std::map<std::string, rtl::TComponent*> existing_;
    // Held by reference, so the options must outlive the Reader, as they do in both read
    // functions.
    const TReadOptions& options_;
    std::vector<rtl::TComponent*> loaded_;
    std::set<const rtl::TComponent*> seen_;
};

// The components written inside each component: those whose parent component
// it is, and at the top of a root (the form, an inline frame) the ones without
// parent; in the order of the root's component list, which is the order they
// were read or made.
class ChildIndex {
  public:
    const std::vector<rtl::TComponent*>& ChildrenOf(rtl::TComponent& c, rtl::TComponent& root) {
        // The grouping for a root is built on first use and kept, so changes made to its
        // components later are not seen by this index.
        auto& buckets = Buckets(root);
        const auto it = buckets.find(&c);
        return it == buckets.end() ? empty_ : it->second;
    }

  private:
    using Map = std::unordered_map<const rtl::TComponent*, std::vector<rtl::TComponent*>>;
    Map& Buckets(rtl::TComponent& root) {
        auto [it, added] = roots_.try_emplace(&root);
        if (added) {
            const int count = root.ComponentCount();
            for (int i = 0; i < count; ++i) {
                rtl::TComponent* candidate = root.Components(i);
                const rtl::TComponent* parent = candidate->GetParentComponent();
                // A component without a parent component goes under the root itself. Within a
                // bucket, the order is the root's component order.
                it->second[parent ? parent : &root].push_back(candidate);
            }
        }
        return it->second;
    }

    std::unordered_map<const rtl::TComponent*, Map> roots_;
    // Returned for a component with no children, so the returned reference stays valid.
    const std::vector<rtl::TComponent*> empty_{};
};

// The stored values brought up to date with what lives outside them: the
// sub-objects handed out, the Tag, and the tab list once it changed.
const std::vector<DfmProperty>& CurrentProperties(rtl::TComponent& c) {
    TDesignData& data = DesignDataOf(c);
    const rtl::TClassInfo* cls = c.ClassInfo();
    data.Flush(cls);
    const DfmValue* tag = data.Find("Tag");
    // Tag is written when it is stored or nonzero. A Tag never stored and still 0 is not added,
    // while a stored one set back to 0 stays written as 0.
    if (tag || c.Tag() != 0)
        data.Set("Tag", MakeIntValue(c.Tag()), cls);
    if (auto* windowed = dynamic_cast<TWinControl*>(&c)) {
        TWinControl* parent = windowed->Parent();
        // TabOrder is written only after the parent's tab list has changed since loading, and only
        // for a component that stores it or whose class publishes it.
        if (parent && parent->TabListChanged() &&
            (data.Find("TabOrder") || (cls && cls->FindProperty("TabOrder"))))
            data.Set("TabOrder", MakeIntValue(windowed->TabOrder()), cls);
    }
    return data.Properties();
}

DfmObject WriteObject(rtl::TComponent& c, rtl::TComponent& root, ChildIndex& index) {
    DfmObject object;
    object.name = c.Name();
    object.properties = CurrentProperties(c);
    const TDesignData& data = DesignDataOf(c);
    // Keeps the file's spelling when it differs from the class name only in case, so an unmodified
    // file writes back the same bytes.
    object.class_name =
        rtl::SameText(c.ClassName(), data.ClassNameAsRead) ? data.ClassNameAsRead : c.ClassName();
    object.kind = data.Kind;
    object.child_pos = data.ChildPos;
    // The root and each inline frame own their children, so those children come from their own
    // component list; other components look in the enclosing root's list.
    const bool own_root = &c == &root || data.Kind == DfmObjectKind::Inline;
    rtl::TComponent& child_root = own_root ? c : root;
    for (rtl::TComponent* child : index.ChildrenOf(c, child_root))
        object.children.push_back(WriteObject(*child, child_root, index));
    return object;
}

}  // namespace

std::unique_ptr<rtl::TComponent> ReadComponentTree(const DfmObject& root,
                                                   const TReadOptions& options) {
    // The catalog is registered before any class lookup.
    RegisterClassCatalog();
    const rtl::TClassInfo& cls = ClassFor(root, true);
    Reader reader(options);
    // The root has no owner. It is held in a unique_ptr from the start, so an exception while
    // reading frees it.
    std::unique_ptr<rtl::TComponent> made(reader.Make(cls, nullptr));
    // Make gives nullptr for a class that is no component, and a root gets no placeholder in its
    // place.
    if (!made)
        throw rtl::Exception(fmt::format("Class {} cannot be the root of a form", root.class_name));
    reader.Begin(*made, root);
    // The root is both parent and owner of the top-level objects.
    reader.Children(*made, *made, root);
    reader.Finish();
    return made;
}

void ReadComponentTreeInto(rtl::TComponent& root, const DfmObject& object,
                           const TReadOptions& options) {
    RegisterClassCatalog();
    Reader reader(options);
    // Existing components are indexed before reading so that objects can reuse them; Begin then
    // gives the root the object's name.
    reader.IndexExisting(root);
    reader.Begin(root, object);
    reader.Children(root, root, object);
    reader.Finish();
}

DfmObject WriteComponentTree(rtl::TComponent& root) {
    ChildIndex index;
    return WriteObject(root, root, index);
}

rtl::TComponent* ReferencedComponent(const rtl::TComponent& c, std::string_view prop) {
    const TDesignData* data = FindDesignData(c);
    const DfmValue* value = data ? data->Find(prop) : nullptr;
    // Only a non-empty identifier names a component; a string, or nil (read as its own type),
    // gives nullptr.
    if (!value || value->type != DfmType::Ident || value->text.empty())
        return nullptr;
    // A root (the form) names its own components; any other component its owner's.
    if (rtl::TComponent* own = c.FindComponent(value->text))
        return own;
    return c.Owner() ? c.Owner()->FindComponent(value->text) : nullptr;
}

std::string EventHandlerName(const rtl::TComponent& c, std::string_view event) {
    const TDesignData* data = FindDesignData(c);
    const DfmValue* value = data ? data->Find(event) : nullptr;
    // Any value that is not an identifier counts as no handler.
    if (!value || value->type != DfmType::Ident)
        return {};
    return value->text;
}

}  // namespace vcl
