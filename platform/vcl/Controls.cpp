/*
 * Gives controls and design components their shared behaviour. Class information comes from
 * LookupInfo and is cached per object until the class registry's generation changes. Typed
 * property helpers convert whatever kind the registry holds. TControl keeps a parent pointer,
 * while TWinControl keeps controls_ in insertion order and tab_list_ in tab order. SetParent moves
 * a control between parents through RemoveControl and InsertControl, and a TabOrder set before
 * there is a parent waits in pending_tab_order_ until the control is inserted. After loading,
 * FixupTabList reorders the tab list from the TabOrder values in design data. Events fire only
 * outside loading, designing and destroying.
 */
#include "platform/vcl/Controls.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "platform/rtl/Text.h"
#include "platform/vcl/ClassCatalog.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdControlsCatalog.h"

namespace vcl {

namespace {

// The names follow TAlign's order; AlignToString indexes this array directly, so the value must be
// 0..6.
constexpr std::array<const char*, 7> kAlignNames = {"alNone",  "alTop",    "alBottom", "alLeft",
                                                    "alRight", "alClient", "alCustom"};

// The class information of an object carrying a class name: the registered
// class of that name, else the nearest class the C++ object is.
const rtl::TClassInfo* LookupInfo(const rtl::TPersistent& self, const std::string& class_name,
                                  const rtl::TClassInfo*& cache, std::uint64_t& generation) {
    // A cached result is used only while the registry's generation equals the one recorded with
    // it.
    const std::uint64_t now = rtl::TClassRegistry::Instance().Generation();
    if (cache && generation == now)
        return cache;
    // The C++ object's own class name is tried first, then the carried name, then a fallback by
    // dynamic type, with the first matching test winning.
    const rtl::TClassInfo* info = rtl::FindClassInfo(self.ClassName());
    if (!info)
        info = rtl::FindClassInfo(class_name);
    if (!info) {
        const char* fallback = "TComponent";
        if (dynamic_cast<const TCustomForm*>(&self))
            fallback = "TForm";
        else if (dynamic_cast<const TCustomFrame*>(&self))
            fallback = "TFrame";
        else if (dynamic_cast<const TWinControl*>(&self))
            fallback = "TWinControl";
        else if (dynamic_cast<const TControl*>(&self))
            fallback = "TControl";
        else if (dynamic_cast<const TDataModule*>(&self))
            fallback = "TDataModule";
        // If even the fallback is not registered, nullptr is cached and returned.
        info = rtl::FindClassInfo(fallback);
    }
    cache = info;
    generation = now;
    return info;
}

}  // namespace

std::string AlignToString(TAlign align) {
    // There is no range check; an out-of-range value indexes past the array.
    return kAlignNames[static_cast<std::size_t>(align)];
}

TAlign AlignFromString(std::string_view text) {
    for (std::size_t i = 0; i < kAlignNames.size(); ++i) {
        if (rtl::SameText(kAlignNames[i], text))
            return static_cast<TAlign>(i);
    }
    // Matching ignores case; unknown or empty text gives alNone.
    return TAlign::alNone;
}

// --- TDesignComponent ------------------------------------------------------------

TDesignComponent::TDesignComponent(rtl::TComponent* owner, std::string class_name)
    : rtl::TComponent(owner), class_name_(std::move(class_name)) {
    // The catalog and the standard controls are registered before any ClassInfo lookup; per the
    // catalog's own contract, later calls do nothing.
    RegisterClassCatalog();
    RegisterStandardControls();
    DesignDataOf(*this);
}

const rtl::TClassInfo* TDesignComponent::ClassInfo() const {
    return LookupInfo(*this, class_name_, info_, info_generation_);
}

// --- TControl ------------------------------------------------------------------------

TControl::TControl(rtl::TComponent* owner, std::string class_name)
    : rtl::TComponent(owner), class_name_(std::move(class_name)) {
    RegisterClassCatalog();
    RegisterStandardControls();
    DesignDataOf(*this);
}

TControl::~TControl() {
    // Setting the state first makes EventsEnabled false, so no handler runs while the control
    // leaves its parent.
    SetState(rtl::csDestroying, true);
    if (parent_)
        parent_->RemoveControl(this);
    parent_ = nullptr;
}

const rtl::TClassInfo* TControl::ClassInfo() const {
    return LookupInfo(*this, class_name_, info_, info_generation_);
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_)
        return;
    // Cycles are refused too: ContainsControl walks up from the new parent. Example: if panel P
    // holds box B, P.SetParent(B) throws.
    if (parent == this)
        throw rtl::EComponentError("A control cannot have itself as its parent");
    if (auto* self = dynamic_cast<TWinControl*>(this);
        self && parent && self->ContainsControl(parent))
        throw rtl::EComponentError("A control cannot have itself as its parent");
    // The control leaves its old parent before it joins the new one. "Parent" is reported even
    // when the new parent is nullptr.
    if (parent_)
        parent_->RemoveControl(this);
    parent_ = parent;
    if (parent_)
        parent_->InsertControl(this);
    PropertyChanged("Parent");
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // Each part is a separate property write, in the order left, top, width, height.
    SetLeft(left);
    SetTop(top);
    SetWidth(width);
    SetHeight(height);
}

TAlign TControl::Align() const {
    return AlignFromString(StrProp("Align"));
}

void TControl::SetAlign(TAlign align) {
    SetStrProp("Align", AlignToString(align));
}

int TControl::IntProp(std::string_view name) const {
    rtl::Variant value;
    // A missing property gives 0. Booleans give 1 or 0, and strings are parsed with a default of 0
    // ("12" gives 12, "abc" gives 0).
    if (!rtl::TryGetPropValue(this, name, value))
        return 0;
    switch (value.kind()) {
        case rtl::Variant::Kind::Integer:
            return static_cast<int>(value.AsInteger());
        case rtl::Variant::Kind::Boolean:
            return value.AsBoolean() ? 1 : 0;
        case rtl::Variant::Kind::String:
            return static_cast<int>(rtl::StrToIntDef(value.AsString(), 0));
        default:
            return 0;
    }
}

bool TControl::BoolProp(std::string_view name) const {
    rtl::Variant value;
    if (!rtl::TryGetPropValue(this, name, value))
        return false;
    if (value.kind() == rtl::Variant::Kind::Boolean)
        return value.AsBoolean();
    if (value.kind() == rtl::Variant::Kind::Integer)
        return value.AsInteger() != 0;
    // Any other kind is compared as text with "True", ignoring case.
    return rtl::SameText(value.AsString(), "True");
}

std::string TControl::StrProp(std::string_view name) const {
    rtl::Variant value;
    if (!rtl::TryGetPropValue(this, name, value))
        return {};
    if (value.IsNull())
        return {};
    return value.AsString();
}

bool TControl::SetIntProp(std::string_view name, std::int64_t value) {
    // Each setter returns TrySetPropValue's result, so false means the write did not take.
    return rtl::TrySetPropValue(this, name, rtl::Variant(value));
}

bool TControl::SetBoolProp(std::string_view name, bool value) {
    return rtl::TrySetPropValue(this, name, rtl::Variant(value));
}

bool TControl::SetStrProp(std::string_view name, const std::string& value) {
    return rtl::TrySetPropValue(this, name, rtl::Variant(value));
}

void TControl::Click() {
    if (OnClick && EventsEnabled())
        OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick && EventsEnabled())
        OnDblClick(this);
}

void TControl::MouseMove(std::uint8_t shift, int x, int y) {
    if (OnMouseMove && EventsEnabled())
        OnMouseMove(this, shift, x, y);
}

void TControl::MouseLeave() {
    if (OnMouseLeave && EventsEnabled())
        OnMouseLeave(this);
}

namespace {

// Where the names of a control's references live: a form's own components for
// the form itself (even when the application owns it), else the owner's.
const rtl::TComponent& ReferenceRoot(const TControl& control) {
    if (dynamic_cast<const TCustomForm*>(&control) || !control.Owner())
        return control;
    return *control.Owner();
}

}  // namespace

TPopupMenu* TControl::PopupMenu() const {
    if (!rtl::GetPropInfo(this, "PopupMenu"))
        return nullptr;
    const std::string name = StrProp("PopupMenu");
    if (name.empty())
        return nullptr;
    return dynamic_cast<TPopupMenu*>(ReferenceRoot(*this).FindComponent(name));
}

TPopupMenu* TControl::ContextMenu() const {
    // The nearest control up the parent chain that has a menu supplies it.
    for (const TControl* c = this; c; c = c->Parent())
        if (TPopupMenu* menu = c->PopupMenu())
            return menu;
    return nullptr;
}

bool TControl::SetPopupMenu(TPopupMenu* menu) {
    // Only a named menu owned by the reference root can be stored, because it is kept by name and
    // found there later. nullptr stores "nil".
    if (menu && (menu->Name().empty() || menu->Owner() != &ReferenceRoot(*this)))
        return false;
    if (!rtl::GetPropInfo(this, "PopupMenu"))
        return false;
    // Stored by name, as the form file holds it.
    DesignDataOf(*this).Set(
        "PopupMenu", menu ? MakeIdentValue(menu->Name()) : MakeIdentValue("nil"), ClassInfo());
    PropertyChanged("PopupMenu");
    return true;
}

bool TControl::CanReceiveInput() const {
    // Every control up the parent chain must be enabled and visible.
    for (const TControl* c = this; c; c = c->Parent()) {
        if (!c->Enabled() || !c->Visible())
            return false;
    }
    return true;
}

bool TControl::EventsEnabled() const {
    return !HasState(rtl::csLoading) && !HasState(rtl::csDesigning) && !HasState(rtl::csDestroying);
}

rtl::TComponent* TControl::GetParentComponent() const {
    // A parent control takes precedence over the component-level parent.
    if (parent_)
        return parent_;
    return rtl::TComponent::GetParentComponent();
}

bool TControl::HasParent() const {
    return parent_ || rtl::TComponent::HasParent();
}

void TControl::SetParentComponent(rtl::TComponent* parent) {
    // After this call at most one kind of parent is set: a windowed parent becomes the control
    // parent, and anything else becomes the component parent.
    if (auto* windowed = dynamic_cast<TWinControl*>(parent)) {
        rtl::TComponent::SetParentComponent(nullptr);
        SetParent(windowed);
    } else {
        SetParent(nullptr);
        rtl::TComponent::SetParentComponent(parent);
    }
}

// --- TWinControl -----------------------------------------------------------------------

TWinControl::TWinControl(rtl::TComponent* owner, std::string class_name)
    : TControl(owner, std::move(class_name)) {}

TWinControl::~TWinControl() {
    // Marking the parent as destroying keeps RemoveControl from flagging its tab list while the
    // children leave.
    SetState(rtl::csDestroying, true);
    // The children go with their parent, whoever owns them.
    while (!controls_.empty()) {
        TControl* last = controls_.back();
        delete last;  // leaves controls_ through RemoveControl
    }
}

TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount())
        throw rtl::EListError(fmt::format("List index out of bounds ({})", index));
    return controls_[static_cast<std::size_t>(index)];
}

bool TWinControl::ContainsControl(const TControl* control) const {
    for (const TControl* c = control; c; c = c->Parent()) {
        if (c == this)
            return true;
    }
    return false;
}

int TWinControl::TabOrder() const {
    // Without a parent, the pending value is returned, which is -1 if none was set.
    if (!parent_)
        return pending_tab_order_;
    const auto& list = parent_->tab_list_;
    const auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
    if (!parent_) {
        pending_tab_order_ = order;
        return;
    }
    auto& list = parent_->tab_list_;
    const int current = TabOrder();
    // A control missing from its parent's tab list ignores the call.
    if (current < 0)
        return;
    const int last = static_cast<int>(list.size()) - 1;
    // With 3 entries, SetTabOrder(10) moves the control to 2 and a negative order moves it to 0.
    order = std::clamp(order, 0, last);
    if (order != current) {
        list.erase(list.begin() + current);
        list.insert(list.begin() + order, this);
    }
    // Even an unmoved control counts: the designer writes the whole list after a TabOrder write.
    if (!HasState(rtl::csLoading))
        parent_->tab_list_changed_ = true;
}

void TWinControl::FixupTabList() {
    // Each control whose design data holds an integer TabOrder within 0..count-1 claims that slot.
    // On duplicates, the later control in the list wins.
    const std::size_t count = tab_list_.size();
    std::vector<TWinControl*> wanted(count, nullptr);
    for (TWinControl* control : tab_list_) {
        const TDesignData* data = FindDesignData(*control);
        const DfmValue* value = data ? data->Find("TabOrder") : nullptr;
        if (!value || !value->IsInteger())
            continue;
        if (value->integer >= 0 && value->integer < static_cast<std::int64_t>(count))
            wanted[static_cast<std::size_t>(value->integer)] = control;
    }
    // The flag is left as it was before the reordering.
    const bool changed = tab_list_changed_;
    // The slots are filled in ascending order. Example: [A,B,C] with stored A=2 and C=0 becomes
    // [C,A,B], then [C,B,A].
    for (std::size_t i = 0; i < count; ++i) {
        TWinControl* control = wanted[i];
        if (!control)
            continue;
        auto it = std::find(tab_list_.begin(), tab_list_.end(), control);
        tab_list_.erase(it);
        tab_list_.insert(tab_list_.begin() + static_cast<std::ptrdiff_t>(i), control);
    }
    tab_list_changed_ = changed;
}

void TWinControl::InsertControl(TControl* control) {
    controls_.push_back(control);
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
        // The pending order is capped at the list's size: with 2 entries, pending 0 inserts in
        // front and pending 5 appends. The pending value is used up here.
        int at = static_cast<int>(tab_list_.size());
        if (windowed->pending_tab_order_ >= 0)
            at = std::min(at, windowed->pending_tab_order_);
        windowed->pending_tab_order_ = -1;
        tab_list_.insert(tab_list_.begin() + at, windowed);
        // Inserts made while either side is loading do not mark the tab list as changed.
        if (!HasState(rtl::csLoading) && !control->HasState(rtl::csLoading))
            tab_list_changed_ = true;
    }
}

void TWinControl::RemoveControl(TControl* control) {
    // From the back: a parent frees its children last first.
    if (auto it = std::find(controls_.rbegin(), controls_.rend(), control); it != controls_.rend())
        controls_.erase(std::next(it).base());
    // By address: a control leaving from its destructor is no TWinControl any more.
    const auto tab = std::find_if(tab_list_.rbegin(), tab_list_.rend(), [&](TWinControl* w) {
        return static_cast<TControl*>(w) == control;
    });
    // The change is flagged unless the parent itself is being destroyed.
    if (tab != tab_list_.rend()) {
        tab_list_.erase(std::next(tab).base());
        if (!HasState(rtl::csDestroying))
            tab_list_changed_ = true;
    }
}

bool TWinControl::ReadPublished(const rtl::TPropInfo& prop, rtl::Variant& value) const {
    // Without a parent (the root of a frame file) the value is the one kept.
    if (rtl::SameText(prop.Name, "TabOrder") && (parent_ || pending_tab_order_ >= 0)) {
        value = rtl::Variant(TabOrder());
        return true;
    }
    return TControl::ReadPublished(prop, value);
}

bool TWinControl::WritePublished(const rtl::TPropInfo& prop, const rtl::Variant& value) {
    if (rtl::SameText(prop.Name, "TabOrder")) {
        // A non-integer TabOrder is refused by returning false.
        if (value.kind() != rtl::Variant::Kind::Integer)
            return false;
        // This goes through SetTabOrder, so with a parent it reorders the live list; without one
        // it pends.
        SetTabOrder(static_cast<int>(value.AsInteger()));
        return true;
    }
    return TControl::WritePublished(prop, value);
}

TCustomForm* GetParentForm(const TControl* control) {
    if (!control)
        return nullptr;
    const TControl* top = control;
    // The topmost control decides: if it is not a form (for example an unparented panel), the
    // result is nullptr.
    while (top->Parent())
        top = top->Parent();
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(top));
}

}  // namespace vcl
