/*
 * Converts shortcut values to and from text such as "Ctrl+S", and strips '&' hotkey markers for
 * caption comparison. Menu items form a tree: each item keeps its children in items_ and records
 * its parent. A TMenu owns a root item whose menu_ points back, so any item reaches its menu by
 * walking up to that root. Streaming maps a component's parent onto this tree, and copies
 * design-time and published values into the item's fields. The menu drops its image list when
 * notified that it is removed, and FindItemByShortCut searches the tree depth first.
 */
#include "platform/vcl/Menus.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "platform/rtl/Errors.h"
#include "platform/rtl/Text.h"
#include "platform/vcl/DesignData.h"
#include "platform/vcl/FormStreaming.h"

namespace vcl {

namespace {

struct KeyName {
    std::uint16_t key;
    const char* name;
};

constexpr std::array<KeyName, 15> kKeyNames{{
    {VK_BACK, "BkSp"},
    {VK_TAB, "Tab"},
    {VK_ESCAPE, "Esc"},
    {VK_RETURN, "Enter"},
    {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"},
    {VK_NEXT, "PgDn"},
    {VK_END, "End"},
    {VK_HOME, "Home"},
    {VK_LEFT, "Left"},
    {VK_UP, "Up"},
    {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},
    {VK_INSERT, "Ins"},
    {VK_DELETE, "Del"},
}};

// Letters and digits are their own key codes. Function keys count from VK_F1, so VK_F1 + 4 gives
// "F5". A key in none of the ranges or names gives "".
std::string KeyText(std::uint16_t key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return std::string(1, static_cast<char>(key));
    if (key >= VK_F1 && key <= VK_F12)
        return fmt::format("F{}", key - VK_F1 + 1);
    for (const auto& k : kKeyNames) {
        if (k.key == key)
            return k.name;
    }
    return "";
}

std::uint16_t KeyFromText(std::string_view text) {
    // A single letter or digit matches in any case. F-keys are matched by comparing against
    // KeyText's own names, and 0 means no key matched.
    const std::string upper = rtl::UpperCase(text);
    if (upper.size() == 1 &&
        ((upper[0] >= 'A' && upper[0] <= 'Z') || (upper[0] >= '0' && upper[0] <= '9')))
        return static_cast<std::uint16_t>(upper[0]);
    for (std::uint16_t key = VK_F1; key <= VK_F12; ++key) {
        if (rtl::SameText(KeyText(key), text))
            return key;
    }
    for (const auto& k : kKeyNames) {
        if (rtl::SameText(k.name, text))
            return k.key;
    }
    return 0;
}

}  // namespace

TShortCut ShortCut(std::uint16_t key, std::uint8_t shift) {
    // Keys with bits above the low byte cannot be encoded and give 0, meaning no shortcut.
    if (key & 0xFF00)
        return 0;
    TShortCut result = key;
    if (shift & ssShift)
        result |= scShift;
    if (shift & ssCtrl)
        result |= scCtrl;
    if (shift & ssAlt)
        result |= scAlt;
    return result;
}

std::string ShortCutToText(TShortCut shortcut) {
    // Only the low byte names the key, and an unnamed key gives "" even with modifiers. Modifiers
    // are written in the order Shift, Ctrl, Alt.
    const std::string key = KeyText(shortcut & 0xFF);
    if (key.empty())
        return "";
    std::string text;
    if (shortcut & scShift)
        text += "Shift+";
    if (shortcut & scCtrl)
        text += "Ctrl+";
    if (shortcut & scAlt)
        text += "Alt+";
    return text + key;
}

TShortCut TextToShortCut(std::string_view text) {
    TShortCut shift = 0;
    for (;;) {
        // Prefixes may come in any order and may repeat. Each needs text after it, so "Ctrl+"
        // alone is not stripped and yields 0. "Ctrl+Shift+F2" gives VK_F2 with scCtrl and scShift.
        if (text.size() > 6 && rtl::SameText(text.substr(0, 6), "Shift+")) {
            shift |= scShift;
            text.remove_prefix(6);
        } else if (text.size() > 5 && rtl::SameText(text.substr(0, 5), "Ctrl+")) {
            shift |= scCtrl;
            text.remove_prefix(5);
        } else if (text.size() > 4 && rtl::SameText(text.substr(0, 4), "Alt+")) {
            shift |= scAlt;
            text.remove_prefix(4);
        } else {
            break;
        }
    }
    const std::uint16_t key = KeyFromText(text);
    // An unknown key gives 0 even when modifiers were read.
    return key == 0 ? 0 : static_cast<TShortCut>(key | shift);
}

std::string StripHotkey(std::string_view caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // A single '&' is dropped, including a trailing one, so "&File" gives "File" and "A&&B"
        // gives "A&B".
        if (caption[i] == '&') {
            // "&&" stands for a literal ampersand.
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

bool SameCaption(std::string_view a, std::string_view b) {
    return rtl::AnsiSameText(StripHotkey(a), StripHotkey(b));
}

TMenuItem::TMenuItem(rtl::TComponent* owner) : rtl::TComponent(owner) {}

TMenuItem::~TMenuItem() {
    // Children go first (each removes itself from this list and from its owner).
    while (!items_.empty()) {
        TMenuItem* last = items_.back();
        items_.pop_back();
        // Clearing parent_ first makes the child's destructor skip erasing itself from this list,
        // from which it was already popped.
        last->parent_ = nullptr;
        delete last;
    }
    // Unlinks this item from its parent so the parent's list holds no pointer to a freed item.
    if (parent_) {
        auto& siblings = parent_->items_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parent_ = nullptr;
    }
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count())
        throw rtl::Exception(fmt::format("Menu index out of bounds ({})", index));
    return items_[static_cast<std::size_t>(index)];
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    const auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item)
        throw rtl::Exception("Menu item is nil");
    if (item->parent_)
        throw rtl::Exception("Menu inserted twice");
    // The walk starts at this item, so inserting an item into itself or into any of its
    // descendants is refused.
    for (const TMenuItem* p = this; p; p = p->parent_) {
        if (p == item)
            throw rtl::Exception("Menu inserted into itself");
    }
    // index may equal Count, which appends.
    if (index < 0 || index > Count())
        throw rtl::Exception(fmt::format("Menu index out of bounds ({})", index));
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
}

// Detaches the item without freeing it; the caller then owns it.
void TMenuItem::Remove(TMenuItem* item) {
    const int index = IndexOf(item);
    if (index < 0)
        throw rtl::Exception("Menu item not found");
    items_.erase(items_.begin() + index);
    item->parent_ = nullptr;
}

void TMenuItem::Delete(int index) {
    // The destructor unlinks the item from items_.
    delete Items(index);
}

void TMenuItem::Clear() {
    // Each destructor erases the back item from items_, which is what moves this loop forward.
    while (!items_.empty())
        delete items_.back();
}

TMenu* TMenuItem::GetParentMenu() const {
    // Only the root item of a TMenu has menu_ set, so the walk ends at the root and returns its
    // menu.
    const TMenuItem* p = this;
    while (p->parent_)
        p = p->parent_;
    return p->menu_;
}

// Depth-first by Name: each child is compared before its own descendants, and the first match
// wins.
TMenuItem* TMenuItem::Find(std::string_view name) const {
    for (TMenuItem* child : items_) {
        if (rtl::AnsiSameText(child->Name(), name))
            return child;
        if (TMenuItem* found = child->Find(name))
            return found;
    }
    return nullptr;
}

// Only direct children are searched, ignoring hotkey markers, so "&File" matches "File".
TMenuItem* TMenuItem::FindByCaption(std::string_view caption) const {
    for (TMenuItem* child : items_) {
        if (SameCaption(child->Caption, caption))
            return child;
    }
    return nullptr;
}

void TMenuItem::Click() {
    // A disabled item does nothing. AutoCheck toggles before the handler runs, so the handler sees
    // the new state.
    if (!Enabled)
        return;
    if (AutoCheck)
        Checked = !Checked;
    if (OnClick) {
        // Copying keeps the callable alive even if the handler reassigns OnClick. OnClick takes
        // precedence over Action.
        TNotifyEvent handler = OnClick;
        handler(this);
    } else if (Action) {
        Action->Execute();
    }
}

rtl::TComponent* TMenuItem::GetParentComponent() const {
    // Items directly under a menu's root report the menu, deeper items report their parent item,
    // and unattached items fall back to the base link.
    if (!parent_)
        return rtl::TComponent::GetParentComponent();
    if (parent_->menu_)
        return parent_->menu_;
    return parent_;
}

bool TMenuItem::HasParent() const {
    return parent_ != nullptr || rtl::TComponent::HasParent();
}

void TMenuItem::SetParentComponent(rtl::TComponent* parent) {
    TMenuItem* target = nullptr;
    // A TMenu parent means its root item.
    if (auto* menu = dynamic_cast<TMenu*>(parent))
        target = menu->Items();
    else
        target = dynamic_cast<TMenuItem*>(parent);
    // A parent that is no menu detaches the item from any menu tree and keeps only the base link.
    if (!target) {
        // Nested in something that is no menu: kept as a plain link.
        if (parent_)
            parent_->Remove(this);
        rtl::TComponent::SetParentComponent(parent);
        return;
    }
    // The base link is cleared so the item is parented only through the menu tree.
    rtl::TComponent::SetParentComponent(nullptr);
    if (parent_ == target)
        return;
    if (parent_)
        parent_->Remove(this);
    target->Add(this);
}

namespace {

// The field a published property of a menu item is kept in; false for the
// properties that have none.
bool SetItemField(TMenuItem& item, std::string_view name, const rtl::Variant& value) {
    try {
        if (rtl::SameText(name, "Caption"))
            item.Caption = value.AsString();
        else if (rtl::SameText(name, "Hint"))
            item.Hint = value.AsString();
        else if (rtl::SameText(name, "ShortCut"))
            item.ShortCut = static_cast<TShortCut>(value.AsInteger());
        else if (rtl::SameText(name, "ImageIndex"))
            item.ImageIndex = static_cast<int>(value.AsInteger());
        else if (rtl::SameText(name, "Checked"))
            item.Checked = value.AsBoolean();
        else if (rtl::SameText(name, "Enabled"))
            item.Enabled = value.AsBoolean();
        else if (rtl::SameText(name, "Visible"))
            item.Visible = value.AsBoolean();
        else if (rtl::SameText(name, "AutoCheck"))
            item.AutoCheck = value.AsBoolean();
        else
            return false;
    } catch (const rtl::Exception&) {
        return false;  // a value of another type leaves the field as it was
    }
    return true;
}

}  // namespace

void TMenuItem::Loaded() {
    rtl::TComponent::Loaded();
    // Streamed values of names with no field, or of the wrong type, are skipped.
    if (const TDesignData* data = FindDesignData(*this)) {
        for (const DfmProperty& p : data->Properties())
            SetItemField(*this, p.name, DfmToVariant(p.value));
    }
}

bool TMenuItem::WritePublished(const rtl::TPropInfo& prop, const rtl::Variant& value) {
    // The field follows only values the base class accepted.
    if (!rtl::TComponent::WritePublished(prop, value))
        return false;
    SetItemField(*this, prop.Name, value);
    return true;
}

// The root item is created with this menu as its owner, deleted in the destructor, and marked as
// root through menu_.
TMenu::TMenu(rtl::TComponent* owner) : rtl::TComponent(owner), items_(new TMenuItem(this)) {
    items_->menu_ = this;
}

TMenu::~TMenu() {
    delete items_;
}

void TMenu::Loaded() {
    rtl::TComponent::Loaded();
    // The image list is resolved from its reference after loading. FreeNotification makes
    // Notification clear Images when that list is removed.
    if (auto* images = dynamic_cast<TImageList*>(ReferencedComponent(*this, "Images"))) {
        Images = images;
        images->FreeNotification(this);
    }
}

void TMenu::Notification(rtl::TComponent* component, rtl::TOperation operation) {
    rtl::TComponent::Notification(component, operation);
    if (operation == rtl::TOperation::opRemove && component == Images)
        Images = nullptr;
}

namespace {
TMenuItem* FindShortCut(const TMenuItem* item, TShortCut shortcut) {
    for (int i = 0; i < item->Count(); ++i) {
        TMenuItem* child = item->Items(i);
        // An item without its own shortcut uses its action's. The search goes depth first and
        // returns the first match.
        const TShortCut own = child->ShortCut != 0 ? child->ShortCut
                              : child->Action      ? child->Action->ShortCut
                                                   : 0;
        if (own == shortcut)
            return child;
        if (TMenuItem* found = FindShortCut(child, shortcut))
            return found;
    }
    return nullptr;
}
}  // namespace

TMenuItem* TMenu::FindItemByShortCut(TShortCut shortcut) const {
    // 0 means no shortcut; without this check every item lacking one would match.
    if (shortcut == 0)
        return nullptr;
    return FindShortCut(items_, shortcut);
}

}  // namespace vcl
