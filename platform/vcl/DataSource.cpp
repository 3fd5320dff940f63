/*
 * Connects data-aware controls to a client dataset in two layers. TDataSource attaches one
 * observer to its dataset and passes each change on to its numbered links and OnDataChange.
 * TDataLink binds a control to a source through such a link. Both resolve their target lazily,
 * from the object set in code or else the named property, and rebind on each query. Free
 * notifications clear the pointers when a target is destroyed. ForEachRecord walks the records
 * while holding scroll events and restoring the cursor.
 */
#include "platform/vcl/DataSource.h"

#include <algorithm>

#include "platform/rtl/Text.h"
#include "platform/vcl/DesignData.h"

namespace vcl {

// --- TDataSource ------------------------------------------------------------------

TDataSource::TDataSource(rtl::TComponent* owner, std::string class_name)
    : TDesignComponent(owner, std::move(class_name)) {}

TDataSource::~TDataSource() {
    // Setting csDestroying first makes DataChanged do nothing during teardown. Detach then
    // unregisters the observer and the free notification, so the dataset does not call back into
    // this object.
    SetState(rtl::csDestroying, true);
    links_.clear();
    Detach();
}

bool TDataSource::HasStoredFalse(const char* name) const {
    const TDesignData* data = FindDesignData(*this);
    const DfmValue* value = data ? data->Find(name) : nullptr;
    // Only an explicitly stored False counts; an absent property reads as the default true.
    return value && value->type == DfmType::False;
}

db::TClientDataSet* TDataSource::DataSet() const {
    db::TClientDataSet* dataset = explicit_;
    if (!dataset)
        dataset = dynamic_cast<db::TClientDataSet*>(rtl::GetObjectProp(this, "DataSet"));
    // This is re-resolved on every call. When the property now names a different dataset, the
    // observer moves to it; the mutable members let this const getter do that.
    if (dataset != dataset_)
        Attach(dataset);
    return dataset;
}

void TDataSource::SetDataSet(db::TClientDataSet* dataset) {
    explicit_ = dataset;
    // An unnamed dataset cannot be written to the property, so only explicit_ holds it.
    if (dataset && !dataset->Name().empty())
        rtl::TrySetPropValue(this, "DataSet", rtl::Variant(dataset->Name()));
    Attach(dataset);
    DataChanged();
}

void TDataSource::Attach(db::TClientDataSet* dataset) const {
    // Detaching first keeps at most one observer registered.
    Detach();
    dataset_ = dataset;
    if (!dataset_)
        return;
    auto* self = const_cast<TDataSource*>(this);
    observer_ = dataset_->AddDataObserver([self] { self->DataChanged(); });
    dataset_->FreeNotification(self);
}

void TDataSource::Detach() const {
    if (!dataset_)
        return;
    dataset_->RemoveDataObserver(observer_);
    dataset_->RemoveFreeNotification(const_cast<TDataSource*>(this));
    dataset_ = nullptr;
    observer_ = 0;
}

void TDataSource::Notification(rtl::TComponent* component, rtl::TOperation operation) {
    TDesignComponent::Notification(component, operation);
    if (operation != rtl::TOperation::opRemove)
        return;
    if (component == explicit_)
        explicit_ = nullptr;
    if (component == dataset_) {
        // Going away: its observer list goes with it.
        dataset_ = nullptr;
        observer_ = 0;
        // Links still learn that the dataset is gone.
        DataChanged();
    }
}

int TDataSource::AddLink(std::function<void()> changed) {
    // Ids start at 1 and are never reused, so TDataLink can use 0 to mean no link.
    const int id = next_link_++;
    links_.emplace_back(id, std::move(changed));
    return id;
}

void TDataSource::RemoveLink(int id) {
    links_.erase(std::remove_if(links_.begin(), links_.end(),
                                [id](const auto& link) { return link.first == id; }),
                 links_.end());
}

void TDataSource::DataChanged() {
    if (HasState(rtl::csDestroying))
        return;
    // Callbacks may add or remove links, so the loop runs over a copy.
    const auto copy = links_;
    for (const auto& [id, changed] : copy) {
        if (changed)
            changed();
    }
    // OnDataChange is withheld at design time, but links are still told.
    if (OnDataChange && !HasState(rtl::csDesigning))
        OnDataChange(this);
}

// --- TDataLink ---------------------------------------------------------------------------

TDataLink::TDataLink(rtl::TComponent& control, std::function<void()> changed, const char* property)
    : control_(control), changed_(std::move(changed)), property_(property) {}

TDataLink::~TDataLink() {
    Bind(nullptr);
}

TDataSource* TDataLink::DataSource() const {
    // A source set in code wins. Otherwise the property is read on every call, and the link
    // rebinds when it names another source.
    if (explicit_)
        return source_;
    auto* source = dynamic_cast<TDataSource*>(rtl::GetObjectProp(&control_, property_));
    if (source != source_)
        Bind(source);
    return source;
}

void TDataLink::SetDataSource(TDataSource* source) {
    // Passing nullptr returns the link to following the property.
    explicit_ = source != nullptr;
    if (source && !source->Name().empty())
        rtl::TrySetPropValue(&control_, property_, rtl::Variant(source->Name()));
    Bind(source);
    if (changed_)
        changed_();
}

void TDataLink::Bind(TDataSource* source) const {
    if (source_) {
        source_->RemoveLink(link_);
        source_->RemoveFreeNotification(&control_);
    }
    source_ = source;
    link_ = 0;
    if (!source_)
        return;
    // The callback captures this, so the destructor must unbind the link before the object goes.
    link_ = source_->AddLink([this] {
        if (changed_)
            changed_();
    });
    // The control is registered, not the link, so the control has to forward its Notification to
    // Removed.
    source_->FreeNotification(&control_);
}

db::TClientDataSet* TDataLink::DataSet() const {
    TDataSource* source = DataSource();
    return source ? source->DataSet() : nullptr;
}

bool TDataLink::Active() const {
    const db::TClientDataSet* dataset = DataSet();
    return dataset && dataset->Active();
}

void TDataLink::Removed(rtl::TComponent* component) {
    // The source is being freed, so its link list is left untouched and only forgotten.
    if (component && component == source_) {
        source_ = nullptr;
        link_ = 0;
        explicit_ = false;
    }
}

// --- helpers -------------------------------------------------------------------------------

void ForEachRecord(db::TClientDataSet& dataset, const std::function<bool()>& visit) {
    if (!dataset.Active() || dataset.IsEmpty())
        return;
    struct Hold {
        db::TClientDataSet& ds;
        std::function<void(db::TClientDataSet&)> after_scroll;
        db::TBookmark mark;
        explicit Hold(db::TClientDataSet& d)
            : ds(d), after_scroll(std::move(d.AfterScroll)), mark(d.GetBookmark()) {
            ds.AfterScroll = nullptr;
            ds.DisableControls();
        }
        ~Hold() {
            if (ds.BookmarkValid(mark))
                ds.GotoBookmark(mark);
            ds.AfterScroll = std::move(after_scroll);
            ds.EnableControls();
        }
    } hold(dataset);
    for (dataset.First(); !dataset.Eof(); dataset.Next()) {
        if (!visit())
            break;
    }
}

bool IsNumericField(const db::TField& field) {
    // The match is case-insensitive against a fixed list of type names.
    const std::string type = rtl::LowerCase(field.Def().xml_type);
    return type == "i1" || type == "i2" || type == "i4" || type == "i8" || type == "ui1" ||
           type == "ui2" || type == "ui4" || type == "ui8" || type == "r8" || type == "fixed" ||
           type == "fixedfmt";
}

}  // namespace vcl
