/*
 * Implements these controls on top of published properties. Page controls and tool bars find their
 * tab sheets and buttons by scanning the children in control-list order. The active page and the
 * hot-key settings live in published properties that are read and written through the type
 * registry. Tree nodes form an owned tree under TTreeNodes, which routes every structural or
 * attribute change through Changed; between BeginUpdate and EndUpdate these changes are held back,
 * then reported to the tree view as one "Items" change. The view keeps its selection as a raw node
 * pointer, which Delete and Clear drop before any node is freed.
 */
#include "platform/vcl/ComCtrls.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <functional>

#include "platform/rtl/Text.h"
#include "platform/vcl/FormStreaming.h"
#include "platform/vcl/Menus.h"

namespace vcl {

namespace {

// The message carries the rejected index, e.g. "List index out of bounds (3)"; every index lookup
// in this file throws it.
rtl::EListError IndexError(int index) {
    return rtl::EListError(fmt::format("List index out of bounds ({})", index));
}

// The order matches the THKInvalidKey bits: the name at position i stands for 1 << i, so
// "hcShiftAlt" at 5 is hcShiftAlt = 1 << 5. SetToBits and BitsToSet depend on this order.
constexpr std::array<const char*, 8> kInvalidKeyNames = {"hcNone",    "hcShift",       "hcCtrl",
                                                         "hcAlt",     "hcShiftCtrl",   "hcShiftAlt",
                                                         "hcCtrlAlt", "hcShiftCtrlAlt"};
// Same rule for THKModifier: "hkExt" at position 3 is 1 << 3.
constexpr std::array<const char*, 4> kModifierNames = {"hkShift", "hkCtrl", "hkAlt", "hkExt"};

// "[a, b]" as bits of the names' positions.
template <std::size_t N>
unsigned SetToBits(const std::string& text, const std::array<const char*, N>& names) {
    // Each bracket or comma ends a word, which is trimmed and matched against the names without
    // regard to case; an unknown word adds no bit. Example: "[hcShift, hcAlt]" gives 1<<1 | 1<<3 =
    // 10, and "[]" gives 0.
    unsigned bits = 0;
    std::string word;
    const auto flush = [&] {
        const std::string name = rtl::Trim(word);
        word.clear();
        for (std::size_t i = 0; i < N; ++i) {
            if (rtl::SameText(name, names[i]))
                bits |= 1u << i;
        }
    };
    for (const char c : text) {
        if (c == '[' || c == ']' || c == ',')
            flush();
        else
            word += c;
    }
    // The last flush catches a final word with no closing bracket, so "hcCtrl" on its own still
    // gives 4.
    flush();
    return bits;
}

// This is the reverse of SetToBits: bits at or above N are dropped and 0 gives "[]". Example: 10
// with kInvalidKeyNames gives "[hcShift, hcAlt]".
template <std::size_t N>
std::string BitsToSet(unsigned bits, const std::array<const char*, N>& names) {
    std::string text = "[";
    for (std::size_t i = 0; i < N; ++i) {
        if (bits & (1u << i)) {
            // A size above 1 means a name already follows the "[", so a separator is needed.
            if (text.size() > 1)
                text += ", ";
            text += names[i];
        }
    }
    return text + "]";
}

}  // namespace

// --- page controls -----------------------------------------------------------------------

TPageControl* TTabSheet::PageControl() const {
    // A sheet parented to any other windowed control reports no page control.
    return dynamic_cast<TPageControl*>(Parent());
}

void TTabSheet::SetPageControl(TPageControl* control) {
    SetParent(control);
}

// The position counts only tab sheets, so other children placed in between do not shift it.
int TTabSheet::PageIndex() const {
    const TPageControl* control = PageControl();
    if (!control)
        return -1;
    for (int i = 0; i < control->PageCount(); ++i) {
        if (control->Pages(i) == this)
            return i;
    }
    return -1;
}

int TPageControl::PageCount() const {
    int count = 0;
    // Only TTabSheet children count, so page i is the i-th sheet in control-list order, not the
    // i-th child.
    for (TControl* control : ControlList())
        count += dynamic_cast<TTabSheet*>(control) ? 1 : 0;
    return count;
}

TTabSheet* TPageControl::Pages(int index) const {
    int i = 0;
    for (TControl* control : ControlList()) {
        if (auto* sheet = dynamic_cast<TTabSheet*>(control)) {
            // The post-increment compares before it advances. A negative index or one past the
            // last sheet falls through to the throw.
            if (i++ == index)
                return sheet;
        }
    }
    throw IndexError(index);
}

TTabSheet* TPageControl::ActivePage() const {
    // The stored page is accepted only if it is still a child of this control; otherwise the first
    // page is shown. The result is nullptr only when there are no pages.
    auto* page = dynamic_cast<TTabSheet*>(rtl::GetObjectProp(this, "ActivePage"));
    if (page && page->PageControl() == this)
        return page;
    return PageCount() > 0 ? Pages(0) : nullptr;
}

void TPageControl::SetActivePage(TTabSheet* page) {
    if (page && page->PageControl() != this)
        throw rtl::EComponentError(fmt::format("{} is not a page of {}", page->Name(), Name()));
    // The page is stored by its component name, not by pointer; nullptr stores an empty name.
    rtl::SetPropValue(this, "ActivePage", rtl::Variant(page ? page->Name() : std::string()));
}

int TPageControl::ActivePageIndex() const {
    const TTabSheet* page = ActivePage();
    return page ? page->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int index) {
    // An out-of-range index clears the stored page instead of throwing, and ActivePage then falls
    // back to the first page.
    SetActivePage(index >= 0 && index < PageCount() ? Pages(index) : nullptr);
}

void TPageControl::SelectPage(int index) {
    // Clicking the tab that is already active, or an invalid index, returns before OnChanging, so
    // neither event runs.
    if (index < 0 || index >= PageCount() || index == ActivePageIndex())
        return;
    // allow starts true, so with no handler, or with events off, the change goes ahead.
    bool allow = true;
    if (OnChanging && EventsEnabled())
        OnChanging(this, allow);
    if (!allow)
        return;
    SetActivePageIndex(index);
    if (OnChange && EventsEnabled())
        OnChange(this);
}

// --- tool bars ---------------------------------------------------------------------------

void TToolButton::Click() {
    // While loading, designing or destroying, the click does nothing at all, not even toggle Down.
    if (!EventsEnabled())
        return;
    // The toggle happens before TGraphicControl::Click, so OnClick already sees the new Down
    // state.
    if (rtl::SameText(Style(), "tbsCheck"))
        SetDown(!Down());
    TGraphicControl::Click();
    // The menu item's click comes after the button's own OnClick.
    if (MenuItem)
        MenuItem->Click();
}

int TToolBar::ButtonCount() const {
    int count = 0;
    for (TControl* control : ControlList())
        count += dynamic_cast<TToolButton*>(control) ? 1 : 0;
    return count;
}

TToolButton* TToolBar::Buttons(int index) const {
    int i = 0;
    for (TControl* control : ControlList()) {
        if (auto* button = dynamic_cast<TToolButton*>(control)) {
            if (i++ == index)
                return button;
        }
    }
    throw IndexError(index);
}

// Runs after the form file is read. The Images name is resolved to a component, and
// FreeNotification makes Notification clear the pointer when that image list is freed.
void TToolBar::Loaded() {
    TWinControl::Loaded();
    if (auto* images = dynamic_cast<TImageList*>(ReferencedComponent(*this, "Images"))) {
        Images = images;
        images->FreeNotification(this);
    }
}

void TToolBar::Notification(rtl::TComponent* component, rtl::TOperation operation) {
    TWinControl::Notification(component, operation);
    // Without this, Images would dangle once the image list is destroyed.
    if (operation == rtl::TOperation::opRemove && component == Images)
        Images = nullptr;
}

// --- tree nodes ----------------------------------------------------------------------------

TTreeNode::~TTreeNode() {
    // Children are owned, so deleting a node frees its whole subtree.
    for (TTreeNode* child : children_)
        delete child;
}

void TTreeNode::Changed(const char* what) {
    (void)what;
    // The what argument is unused; every attribute change is reported to the node list, which may
    // hold it back during an update.
    owner_->Changed();
}

void TTreeNode::SetText(std::string text) {
    // Each setter returns early on an equal value, so no change is reported.
    if (text_ == text)
        return;
    text_ = std::move(text);
    Changed("Text");
}

void TTreeNode::SetImageIndex(int index) {
    if (image_index_ == index)
        return;
    image_index_ = index;
    Changed("ImageIndex");
}

void TTreeNode::SetSelectedIndex(int index) {
    if (selected_index_ == index)
        return;
    selected_index_ = index;
    Changed("SelectedIndex");
}

void TTreeNode::SetStateIndex(int index) {
    if (state_index_ == index)
        return;
    state_index_ = index;
    Changed("StateIndex");
}

TTreeNode* TTreeNode::Item(int index) const {
    if (index < 0 || index >= Count())
        throw IndexError(index);
    return children_[static_cast<std::size_t>(index)];
}

int TTreeNode::Index() const {
    // A top-level node searches the node list's top-level vector, and any other node searches its
    // parent's children.
    const auto& siblings = owner_->SiblingsOf(parent_);
    const auto it = std::find(siblings.begin(), siblings.end(), this);
    return static_cast<int>(it - siblings.begin());
}

int TTreeNode::Level() const {
    int level = 0;
    // Ancestors are counted: a top-level node is 0 and its child is 1.
    for (const TTreeNode* p = parent_; p; p = p->parent_)
        ++level;
    return level;
}

int TTreeNode::AbsoluteIndex() const {
    int index = 0;
    // Counts nodes depth first from the first node. With roots A (children A1, A2) and B, B's
    // index is 3. A node that is never reached gives -1.
    for (TTreeNode* node = owner_->GetFirstNode(); node; node = node->GetNext(), ++index) {
        if (node == this)
            return index;
    }
    return -1;
}

TTreeNode* TTreeNode::GetNextSibling() const {
    const auto& siblings = owner_->SiblingsOf(parent_);
    const auto index = static_cast<std::size_t>(Index());
    // The node is its siblings' last when index + 1 reaches their count.
    return index + 1 < siblings.size() ? siblings[index + 1] : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
    const auto& siblings = owner_->SiblingsOf(parent_);
    const auto index = static_cast<std::size_t>(Index());
    return index > 0 ? siblings[index - 1] : nullptr;
}

// Expanded is ignored, so collapsed subtrees are still visited.
TTreeNode* TTreeNode::GetNext() const {
    if (!children_.empty())
        return children_.front();
    // With no children, the walk looks for the next sibling of this node or of its nearest
    // ancestor that has one. Example: A1, the last child of A, goes to B. The last node of the
    // tree gives nullptr.
    for (const TTreeNode* node = this; node; node = node->parent_) {
        if (TTreeNode* next = node->GetNextSibling())
            return next;
    }
    return nullptr;
}

void TTreeNode::SetExpanded(bool value) {
    if (expanded_ == value)
        return;
    expanded_ = value;
    Changed("Expanded");
}

void TTreeNode::Expand(bool recurse) {
    // Each SetExpanded reports its own change; FullExpand wraps the recursion in an update so
    // there is one report.
    SetExpanded(true);
    if (recurse) {
        for (TTreeNode* child : children_)
            child->Expand(true);
    }
}

void TTreeNode::Collapse(bool recurse) {
    SetExpanded(false);
    if (recurse) {
        for (TTreeNode* child : children_)
            child->Collapse(true);
    }
}

bool TTreeNode::Selected() const {
    // A node list with no tree view always gives false.
    return owner_->Owner() && owner_->Owner()->Selected() == this;
}

void TTreeNode::SetSelected(bool value) {
    TTreeView* view = owner_->Owner();
    if (!view)
        return;
    // false clears the view's selection only when this node holds it, so deselecting an unselected
    // node changes nothing.
    if (value)
        view->SetSelected(this);
    else if (view->Selected() == this)
        view->SetSelected(nullptr);
}

void TTreeNode::Delete() {
    // Deleting goes through the list so that the view can drop a selection inside this subtree
    // before it is freed.
    owner_->Delete(this);
}

// --- tree nodes list -----------------------------------------------------------------------

TTreeNodes::~TTreeNodes() {
    // Each top-level node frees its own subtree.
    for (TTreeNode* node : roots_)
        delete node;
}

std::vector<TTreeNode*>& TTreeNodes::SiblingsOf(TTreeNode* parent) {
    // nullptr stands for the top level. The reference lets Place and Delete edit the vector in
    // place.
    return parent ? parent->children_ : roots_;
}

int TTreeNodes::Count() const {
    int count = 0;
    // Every node is counted, not just the top-level ones.
    for (TTreeNode* node = GetFirstNode(); node; node = node->GetNext())
        ++count;
    return count;
}

TTreeNode* TTreeNodes::Item(int index) const {
    int i = 0;
    for (TTreeNode* node = GetFirstNode(); node; node = node->GetNext(), ++i) {
        if (i == index)
            return node;
    }
    throw IndexError(index);
}

// position indexes the sibling vector: 0 puts the node in front and the vector's size appends it.
// The caller keeps it within 0..size.
TTreeNode* TTreeNodes::Place(TTreeNode* parent, std::size_t position, std::string text) {
    auto* node = new TTreeNode(this);
    node->parent_ = parent;
    node->text_ = std::move(text);
    auto& siblings = SiblingsOf(parent);
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(position), node);
    Changed();
    return node;
}

TTreeNode* TTreeNodes::Add(TTreeNode* sibling, std::string text) {
    // The new node becomes the last sibling of sibling (it shares sibling's parent), not its
    // child.
    TTreeNode* parent = sibling ? sibling->parent_ : nullptr;
    return Place(parent, SiblingsOf(parent).size(), std::move(text));
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* sibling, std::string text) {
    return Place(sibling ? sibling->parent_ : nullptr, 0, std::move(text));
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, std::string text) {
    return Place(parent, SiblingsOf(parent).size(), std::move(text));
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* parent, std::string text) {
    return Place(parent, 0, std::move(text));
}

TTreeNode* TTreeNodes::Insert(TTreeNode* sibling, std::string text) {
    if (!sibling)
        return Place(nullptr, roots_.size(), std::move(text));
    // Inserting at sibling's own index moves sibling one place back, so the new node sits just
    // before it.
    return Place(sibling->parent_, static_cast<std::size_t>(sibling->Index()), std::move(text));
}

void TTreeNodes::Delete(TTreeNode* node) {
    if (!node)
        return;
    // The view is told before the node is freed, so it can still walk the parents of its
    // selection.
    if (view_)
        view_->NodeRemoved(node);
    auto& siblings = SiblingsOf(node->parent_);
    // The node is taken out of its sibling vector first; its destructor then frees the children.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
    delete node;
    Changed();
}

void TTreeNodes::Clear() {
    if (roots_.empty())
        return;
    // Every node goes, so the selection is always dropped.
    if (view_)
        view_->SetSelected(nullptr);
    // roots_ is already empty while the old nodes are freed, and Changed then reports an empty
    // tree.
    std::vector<TTreeNode*> roots;
    roots.swap(roots_);
    for (TTreeNode* node : roots)
        delete node;
    Changed();
}

void TTreeNodes::EndUpdate() {
    // Calls made at zero are ignored. Only the outermost EndUpdate reports, and only if something
    // changed during the update.
    if (updating_ > 0 && --updating_ == 0 && pending_)
        Changed();
}

void TTreeNodes::Changed() {
    // Any open BeginUpdate defers the report by setting pending_.
    if (updating_ > 0) {
        pending_ = true;
        return;
    }
    pending_ = false;
    if (view_)
        view_->PropertyChanged("Items");
}

// --- tree views ------------------------------------------------------------------------------

TTreeView::TTreeView(rtl::TComponent* owner, std::string class_name)
    : TWinControl(owner, std::move(class_name)), items_(std::make_unique<TTreeNodes>(this)) {}

TTreeView::~TTreeView() {
    // The selection pointer is dropped before the nodes it points into are freed.
    selected_ = nullptr;
    items_.reset();
}

void TTreeView::SetSelected(TTreeNode* node) {
    if (selected_ == node)
        return;
    // OnChange receives the new node, which is nullptr when the selection is cleared.
    selected_ = node;
    PropertyChanged("Selected");
    if (OnChange && EventsEnabled())
        OnChange(this, node);
}

void TTreeView::NodeRemoved(TTreeNode* node) {
    // The selection inside a removed subtree goes with it.
    for (const TTreeNode* s = selected_; s; s = s->Parent()) {
        if (s == node) {
            SetSelected(nullptr);
            return;
        }
    }
}

void TTreeView::FullExpand() {
    // One "Items" report covers the whole expand, instead of one for each node.
    items_->BeginUpdate();
    for (TTreeNode* node : items_->TopLevel())
        node->Expand(true);
    items_->EndUpdate();
}

void TTreeView::FullCollapse() {
    items_->BeginUpdate();
    for (TTreeNode* node : items_->TopLevel())
        node->Collapse(true);
    items_->EndUpdate();
}

// --- hot-key boxes -----------------------------------------------------------------------------

void TCustomHotKey::SetHotKey(TShortCut value) {
    // An equal value writes nothing; the result of SetIntProp is not checked.
    if (HotKey() == value)
        return;
    SetIntProp("HotKey", value);
}

std::uint16_t TCustomHotKey::InvalidKeys() const {
    // The set is kept as text in the published property and parsed again on each read.
    return static_cast<std::uint16_t>(SetToBits(StrProp("InvalidKeys"), kInvalidKeyNames));
}

void TCustomHotKey::SetInvalidKeys(std::uint16_t keys) {
    SetStrProp("InvalidKeys", BitsToSet(keys, kInvalidKeyNames));
}

std::uint8_t TCustomHotKey::Modifiers() const {
    return static_cast<std::uint8_t>(SetToBits(StrProp("Modifiers"), kModifierNames));
}

void TCustomHotKey::SetModifiers(std::uint8_t modifiers) {
    SetStrProp("Modifiers", BitsToSet(modifiers, kModifierNames));
}

void TCustomHotKey::PressKey(std::uint16_t key, std::uint8_t shift) {
    const bool s = shift & ssShift;
    const bool c = shift & ssCtrl;
    const bool a = shift & ssAlt;
    // The combination's place in THKInvalidKeys.
    const int combination = s && c && a ? 7
                            : c && a    ? 6
                            : s && a    ? 5
                            : s && c    ? 4
                            : a         ? 3
                            : c         ? 2
                            : s         ? 1
                                        : 0;
    // A listed combination replaces the pressed modifiers entirely with Modifiers, and hkExt is
    // not used. Example: InvalidKeys [hcNone] with Modifiers [hkCtrl] turns a plain key press into
    // ssCtrl.
    if (InvalidKeys() & (1u << combination)) {
        const std::uint8_t mods = Modifiers();
        shift = static_cast<std::uint8_t>(((mods & hkShift) ? ssShift : 0) |
                                          ((mods & hkCtrl) ? ssCtrl : 0) |
                                          ((mods & hkAlt) ? ssAlt : 0));
    }
    const TShortCut before = HotKey();
    SetHotKey(ShortCut(key, shift));
    // OnChange runs only if the stored shortcut actually changed.
    if (HotKey() != before && OnChange && EventsEnabled())
        OnChange(this);
}

// --- progress bars and extended combo boxes ---------------------------------------------------

void TProgressBar::SetRange(int min, int max) {
    // A max below min is raised to min. Setting the current position again pulls it back into the
    // new range: at Position 80, SetRange(0, 50) leaves 50.
    SetIntProp("Min", min);
    SetIntProp("Max", std::max(min, max));
    SetPosition(Position());
}

void TProgressBar::SetPosition(int value) {
    // std::max keeps std::clamp's upper bound from falling below its lower bound: with Min 10 and
    // a stored Max of 5, the range is 10..10.
    SetIntProp("Position", std::clamp(value, Min(), std::max(Min(), Max())));
}

int TComboBoxEx::AddItem(const std::string& caption, int image_index) {
    rtl::TStrings* items = Items();
    // With no item list, -1 is returned and no image is recorded.
    if (!items)
        return -1;
    const int index = items->Add(caption);
    // The parallel image vector grows to the item count; items added without this method get -1.
    image_indexes_.resize(static_cast<std::size_t>(items->Count()), -1);
    image_indexes_[static_cast<std::size_t>(index)] = image_index;
    PropertyChanged("ItemsEx");
    return index;
}

int TComboBoxEx::ItemImageIndex(int index) const {
    // An index out of range, or one beyond the recorded images, gives -1.
    if (index < 0 || static_cast<std::size_t>(index) >= image_indexes_.size())
        return -1;
    return image_indexes_[static_cast<std::size_t>(index)];
}

}  // namespace vcl
