/*
 * Implements the runtime's object model: a persistent base whose Assign fails and whose
 * published-property hooks handle nothing by default, string lists whose edits go through Count,
 * Get, Insert and Clear and fire OnChange, collections that own their self-registering items, and
 * components. Components form an ownership tree in which an owner deletes what it owns and tells
 * itself and its owned components of each insertion and removal. They also form a separate,
 * non-owning parent tree and keep two-way free-notification links that are cut and reported when
 * either side is destroyed. Per-component data is made lazily by one maker function shared by all
 * components and receives renames, removals and published-property traffic.
 */
#include "platform/rtl/Classes.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/rtl/Errors.h"
#include "platform/rtl/Text.h"
#include "platform/rtl/TypInfo.h"

namespace rtl {

namespace {

[[noreturn]] void ListIndexError(int index) {
    throw EListError(fmt::format("List index out of bounds ({})", index));
}

// One maker, held in a function-local static, serves every component; SetDataMaker replaces it,
// and while it is empty EnsureData makes nothing.
std::function<std::unique_ptr<TComponentData>(TComponent&)>& DataMaker() {
    static std::function<std::unique_ptr<TComponentData>(TComponent&)> maker;
    return maker;
}

template <typename T>
void EraseValue(std::vector<T*>& list, const T* value) {
    // Removes every occurrence of value, not just the first; an absent pointer leaves the list
    // unchanged.
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

}  // namespace

// ASCII only: "_a1" passes, while "1a", "" and any text with a non-ASCII byte fail.
bool IsValidIdent(std::string_view text) {
    if (text.empty())
        return false;
    const auto alpha = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    if (!alpha(text[0]))
        return false;
    return std::all_of(text.begin() + 1, text.end(),
                       [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

// --- TPersistent ---------------------------------------------------------------

const TClassInfo* TPersistent::ClassInfo() const {
    return FindClassInfo(ClassName());
}

bool TPersistent::InheritsFrom(std::string_view class_name) const {
    if (const TClassInfo* info = ClassInfo())
        return info->InheritsFrom(class_name);
    // Without registered class info, only the class's own name matches (case-insensitively), so no
    // ancestor is recognised.
    return AnsiSameText(ClassName(), class_name);
}

void TPersistent::Assign(const TPersistent& source) {
    // Every assignment a class does not override fails here; TStrings::Assign also falls back here
    // for a source that is not a list.
    throw EConvertError(fmt::format("Cannot assign a {} to a {}", source.ClassName(), ClassName()));
}

// These defaults report that no published property is handled; TComponent overrides them to
// forward to its data.
bool TPersistent::ReadPublished(const TPropInfo&, Variant&) const {
    return false;
}
bool TPersistent::WritePublished(const TPropInfo&, const Variant&) {
    return false;
}
TPersistent* TPersistent::ReadPublishedObject(const TPropInfo&) const {
    return nullptr;
}
bool TPersistent::WritePublishedObject(const TPropInfo&, TPersistent*) {
    return false;
}

// --- TStrings ------------------------------------------------------------------

int TStrings::Add(std::string value) {
    // Count is read before Insert, so the returned index is where the value landed: a list of 3
    // gets it at 3 and returns 3.
    const int index = Count();
    Insert(index, std::move(value));
    return index;
}

void TStrings::AddStrings(const TStrings& other) {
    // The count is fixed before the loop, so adding a list to itself doubles it once instead of
    // never ending.
    const int n = other.Count();
    for (int i = 0; i < n; ++i)
        Add(other.Get(i));
}

int TStrings::IndexOf(std::string_view value) const {
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        // Case-insensitive, first match wins: in ["Foo","foo"], IndexOf("FOO") is 0.
        if (AnsiSameText(Get(i), value))
            return i;
    }
    return -1;
}

std::string TStrings::Text() const {
    std::string text;
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        text += Get(i);
        // Every line, the last included, ends with CRLF: ["a","b"] gives "a\r\nb\r\n", and an
        // empty list gives "".
        text += "\r\n";
    }
    return text;
}

void TStrings::SetText(std::string_view text) {
    // Clear fires Changed only if lines existed, and each Add below fires it again.
    Clear();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        Add(std::string(text.substr(start, end - start)));
        // CR, LF and CRLF each end one line: "a\r\nb\nc" gives a, b, c, and a trailing break adds
        // no empty line. "a\n\nb" keeps its empty middle line, and "\n\r" counts as two breaks.
        if (end < text.size() && text[end] == '\r')
            ++end;
        if (end < text.size() && text[end] == '\n')
            ++end;
        start = end;
    }
}

std::vector<std::string> TStrings::ToVector() const {
    std::vector<std::string> lines;
    const int n = Count();
    lines.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        lines.push_back(Get(i));
    return lines;
}

void TStrings::Assign(const TPersistent& source) {
    const auto* other = dynamic_cast<const TStrings*>(&source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // Self-assignment returns without clearing the list or firing OnChange.
    if (other == this)
        return;
    // The source is read in full before Clear, so if reading it throws, this list is left as it
    // was.
    const std::vector<std::string> lines = other->ToVector();
    Clear();
    for (const std::string& line : lines)
        Add(line);
}

void TStrings::Changed() {
    if (OnChange)
        OnChange(*this);
}

// The limit is Count() for reading, writing and deleting but Count()+1 for Insert, so inserting at
// Count appends; any other index throws EListError.
void TStringList::Check(int index, int limit) const {
    if (index < 0 || index >= limit)
        ListIndexError(index);
}

std::string TStringList::Get(int index) const {
    Check(index, Count());
    return lines_[static_cast<std::size_t>(index)];
}

void TStringList::Put(int index, std::string value) {
    Check(index, Count());
    lines_[static_cast<std::size_t>(index)] = std::move(value);
    Changed();
}

void TStringList::Insert(int index, std::string value) {
    Check(index, Count() + 1);
    lines_.insert(lines_.begin() + index, std::move(value));
    Changed();
}

void TStringList::Delete(int index) {
    Check(index, Count());
    lines_.erase(lines_.begin() + index);
    Changed();
}

void TStringList::Clear() {
    if (lines_.empty())
        return;
    lines_.clear();
    Changed();
}

// --- collections -------------------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection* collection) {
    // The item appends itself and takes the next id. Ids only rise, so they are never reused after
    // a deletion. Without a collection the item stays detached, and Index returns -1.
    if (collection) {
        collection_ = collection;
        id_ = collection->next_id_++;
        collection->items_.push_back(this);
    }
}

TCollectionItem::~TCollectionItem() {
    // Leaves without calling Changed; Delete fires it after the delete.
    if (collection_)
        EraseValue(collection_->items_, this);
}

int TCollectionItem::Index() const {
    if (!collection_)
        return -1;
    const auto& items = collection_->items_;
    return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int index) {
    if (!collection_)
        return;
    auto& items = collection_->items_;
    const int current = Index();
    // Targets are clamped: with 3 items, 7 becomes 2 and -1 becomes 0.
    index = std::clamp(index, 0, static_cast<int>(items.size()) - 1);
    if (index == current)
        return;
    // The item is erased before it is inserted, so it ends at the requested slot: for [A,B,C],
    // B.SetIndex(2) goes [A,C], then [A,C,B].
    items.erase(items.begin() + current);
    items.insert(items.begin() + index, this);
    collection_->Changed();
}

TCollection::TCollection(std::string item_class, ItemFactory make_item)
    : item_class_(std::move(item_class)), make_item_(std::move(make_item)) {}

TCollection::~TCollection() {
    // The handler is dropped first, so the Changed fired by Clear during destruction reaches
    // nobody.
    OnChange = nullptr;
    Clear();
}

TCollectionItem* TCollection::Items(int index) const {
    if (index < 0 || index >= Count())
        ListIndexError(index);
    return items_[static_cast<std::size_t>(index)];
}

TCollectionItem* TCollection::Add() {
    // The new item must append itself from its constructor, as TCollectionItem's does; Add never
    // pushes it. The collection frees it in Delete or Clear.
    TCollectionItem* item = make_item_ ? make_item_(this) : new TCollectionItem(this);
    Changed();
    return item;
}

TCollectionItem* TCollection::Insert(int index) {
    if (index < 0 || index > Count())
        ListIndexError(index);
    TCollectionItem* item = make_item_ ? make_item_(this) : new TCollectionItem(this);
    // The new item has just appended itself, so it is popped and reinserted: for [A,B], Insert(0)
    // goes [A,B,C], then [A,B], then [C,A,B].
    items_.pop_back();
    items_.insert(items_.begin() + index, item);
    Changed();
    return item;
}

void TCollection::Delete(int index) {
    // Items checks the range, and the destructor unlinks the item from items_ before Changed
    // fires.
    delete Items(index);
    Changed();
}

void TCollection::Clear() {
    if (items_.empty())
        return;
    while (!items_.empty()) {
        TCollectionItem* last = items_.back();
        items_.pop_back();
        // The link is cut so the destructor does not search items_ for an already-popped item;
        // Changed fires once for the whole clear, and never for an empty one.
        last->collection_ = nullptr;
        delete last;
    }
    Changed();
}

void TCollection::Changed() {
    if (OnChange)
        OnChange(*this);
}

// --- TComponent ----------------------------------------------------------------------

TComponent::TComponent(TComponent* owner) {
    // The owner and its other components get opInsert; the new component itself is not told.
    if (owner)
        owner->InsertComponent(this);
}

TComponent::~TComponent() {
    // The flag makes RemoveComponent skip notifying for owned components freed below, and makes
    // PropertyChanged do nothing from here on.
    state_ |= csDestroying;
    observers_.clear();
    // Those that asked to hear about this one going away.
    while (!free_notifies_.empty()) {
        // Each link is cut on both sides before the other side is told.
        TComponent* other = free_notifies_.back();
        free_notifies_.pop_back();
        EraseValue(other->free_notifies_, this);
        other->Notification(this, TOperation::opRemove);
    }
    while (!components_.empty()) {
        // Each delete runs a destructor that removes the component from components_ through
        // RemoveComponent, so the loop ends; components go last-owned first.
        TComponent* last = components_.back();
        // The owned component leaves through RemoveComponent, so the others hear of it.
        delete last;
    }
    // Children are only unlinked, never deleted.
    for (TComponent* child : child_components_)
        child->parent_component_ = nullptr;
    child_components_.clear();
    if (parent_component_)
        EraseValue(parent_component_->child_components_, this);
    parent_component_ = nullptr;
    if (owner_)
        owner_->RemoveComponent(this);
}

void TComponent::ValidateRename(const std::string& name) const {
    // An empty name is accepted and skips the duplicate check.
    if (!name.empty() && !IsValidIdent(name))
        throw EComponentError(fmt::format("'{}' is not a valid component name", name));
    if (owner_ && !name.empty()) {
        const TComponent* other = owner_->FindComponent(name);
        // Duplicates are matched case-insensitively, but the component itself is excepted, so
        // renaming Button1 to BUTTON1 passes.
        if (other && other != this)
            throw EComponentError(fmt::format("A component named {} already exists", name));
    }
}

void TComponent::SetName(std::string name) {
    // Only an exact match returns early, so a change of case still validates and notifies.
    if (name == name_)
        return;
    if (!HasState(csLoading))
        ValidateRename(name);
    std::string old = std::move(name_);
    name_ = std::move(name);
    if (HasState(csLoading))
        return;
    // References by name in the owner's components (and the owner) follow.
    TComponent* root = owner_ ? owner_ : this;
    if (root->data_)
        root->data_->ComponentRenamed(*root, *this, old);
    for (TComponent* c : root->components_) {
        if (c->data_)
            c->data_->ComponentRenamed(*c, *this, old);
    }
    PropertyChanged("Name");
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount())
        throw Exception(fmt::format("List index out of bounds ({})", index));
    return components_[static_cast<std::size_t>(index)];
}

int TComponent::ComponentIndex() const {
    if (!owner_)
        return -1;
    const auto& list = owner_->components_;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    // Empty names never match, so unnamed components cannot be found by name.
    if (name.empty())
        return nullptr;
    for (TComponent* c : components_) {
        if (AnsiSameText(c->Name(), name))
            return c;
    }
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
    if (!component || component->owner_ == this)
        return;
    // A component owned elsewhere leaves its old owner first, before it is announced here with
    // opInsert.
    if (component->owner_)
        component->owner_->RemoveComponent(component);
    components_.push_back(component);
    component->owner_ = this;
    NotifyAll(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    if (!component || component->owner_ != this)
        return;
    // An owner going away does not tell the rest of what it is about to free anyway.
    if (!HasState(csDestroying))
        NotifyAll(component, TOperation::opRemove);
    // From the back: components mostly go last created first.
    const auto it = std::find(components_.rbegin(), components_.rend(), component);
    // std::next(it).base() is the forward iterator to the found element, because a reverse
    // iterator's base points one past it.
    if (it != components_.rend())
        components_.erase(std::next(it).base());
    component->owner_ = nullptr;
}

// The owner and every component it owns hear of it, as the platform forwards
// notifications down the owner's list.
void TComponent::NotifyAll(TComponent* component, TOperation operation) {
    // The owner hears first, then each owned component other than the subject.
    Notification(component, operation);
    // Nothing reacts to insertions while a form is read; telling every
    // component about every other would make reading quadratic.
    if (operation == TOperation::opInsert && HasState(csLoading))
        return;
    // A copy: a notified component may free others.
    const std::vector<TComponent*> owned = components_;
    for (TComponent* c : owned) {
        // Each entry of the copy is checked against the live list, so one freed by an earlier
        // handler is skipped.
        if (c != component &&
            std::find(components_.begin(), components_.end(), c) != components_.end())
            c->Notification(component, operation);
    }
}

void TComponent::SetState(TComponentStateFlag flag, bool on) {
    if (on)
        state_ |= flag;
    else
        state_ &= ~static_cast<unsigned>(flag);
}

void TComponent::SetParentComponent(TComponent* parent) {
    if (parent == parent_component_)
        return;
    // Walking up from the new parent and finding this component means a cycle. If A is B's parent,
    // A.SetParentComponent(B) throws, as does naming a component its own parent.
    for (TComponent* p = parent; p; p = p->parent_component_) {
        if (p == this)
            throw EComponentError("A component cannot be its own parent");
    }
    if (parent_component_)
        EraseValue(parent_component_->child_components_, this);
    parent_component_ = parent;
    if (parent)
        parent->child_components_.push_back(this);
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    // Only removals of another component are handled: it is dropped from this side's
    // free-notification list, and the data is told. opInsert is ignored.
    if (operation == TOperation::opRemove && component && component != this) {
        EraseValue(free_notifies_, component);
        if (data_)
            data_->ComponentRemoved(*this, *component);
    }
}

void TComponent::FreeNotification(TComponent* component) {
    if (!component || component == this)
        return;
    // The link is made once, on both sides, so whichever side is destroyed tells the other; null
    // and self are ignored.
    if (std::find(free_notifies_.begin(), free_notifies_.end(), component) ==
        free_notifies_.end()) {
        free_notifies_.push_back(component);
        component->free_notifies_.push_back(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    if (!component)
        return;
    // Cuts the link in both directions; an absent link is ignored.
    EraseValue(free_notifies_, component);
    EraseValue(component->free_notifies_, this);
}

void TComponent::SetData(std::unique_ptr<TComponentData> data) {
    data_ = std::move(data);
}

TComponentData* TComponent::EnsureData() {
    // Returns null when no data was set and no maker is registered.
    if (!data_ && DataMaker())
        data_ = DataMaker()(*this);
    return data_.get();
}

void TComponent::SetDataMaker(std::function<std::unique_ptr<TComponentData>(TComponent&)> maker) {
    DataMaker() = std::move(maker);
}

bool TComponent::ReadPublished(const TPropInfo& prop, Variant& value) const {
    // Reading never creates data, so a component without data reports the property as unhandled.
    return data_ && data_->ReadPublished(*this, prop, value);
}

bool TComponent::WritePublished(const TPropInfo& prop, const Variant& value) {
    TComponentData* data = EnsureData();
    return data && data->WritePublished(*this, prop, value);
}

TPersistent* TComponent::ReadPublishedObject(const TPropInfo& prop) const {
    // Sub-objects are made on demand from the stored values.
    auto* self = const_cast<TComponent*>(this);
    TComponentData* data = self->EnsureData();
    return data ? data->ReadPublishedObject(*this, prop) : nullptr;
}

bool TComponent::WritePublishedObject(const TPropInfo& prop, TPersistent* value) {
    TComponentData* data = EnsureData();
    return data && data->WritePublishedObject(*this, prop, value);
}

int TComponent::AddChangeObserver(std::function<void(TComponent&, const std::string&)> observer) {
    // Ids only rise, so removing by id cannot hit a later observer; RemoveChangeObserver ignores
    // an unknown id.
    const int id = ++next_observer_;
    observers_.emplace_back(id, std::move(observer));
    return id;
}

void TComponent::RemoveChangeObserver(int id) {
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [&](const auto& entry) { return entry.first == id; }),
                     observers_.end());
}

void TComponent::PropertyChanged(const std::string& property) {
    if (HasState(csLoading) || HasState(csDestroying))
        return;
    // The loop runs over a copy, so observers may add or remove observers while they are called;
    // an observer removed during this call still gets this change.
    const auto copy = observers_;
    for (const auto& entry : copy)
        entry.second(*this, property);
}

}  // namespace rtl
