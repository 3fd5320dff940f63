#pragma once
// The Win32 controls dialogs use: page controls with tab sheets, tool bars
// with tool buttons, tree views, hot-key boxes, progress bars and extended
// combo boxes.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"

namespace vcl {

class TPageControl;
class TMenuItem;

// --- page controls -----------------------------------------------------------------

class TTabSheet : public TWinControl {
  public:
    explicit TTabSheet(rtl::TComponent* owner, std::string class_name = "TTabSheet")
        : TWinControl(owner, std::move(class_name)) {}
    // The page control it is a page of (its parent), or nullptr.
    TPageControl* PageControl() const;
    void SetPageControl(TPageControl* control);
    int PageIndex() const;  // position among the pages; -1 without a page control
    bool TabVisible() const { return BoolProp("TabVisible"); }
    int ImageIndex() const { return IntProp("ImageIndex"); }
};

class TPageControl : public TWinControl {
  public:
    explicit TPageControl(rtl::TComponent* owner, std::string class_name = "TPageControl")
        : TWinControl(owner, std::move(class_name)) {}
    // The tab sheets among the children, in order.
    int PageCount() const;
    TTabSheet* Pages(int index) const;  // raises rtl::EListError
    // The page shown: the stored ActivePage, else the first page.
    TTabSheet* ActivePage() const;
    // Raises rtl::EComponentError for a sheet that is not a page of this control.
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    // The user clicks the tab of page index: OnChanging (which may refuse),
    // the change, then OnChange.
    void SelectPage(int index);
    std::function<void(rtl::TComponent* Sender, bool& AllowChange)> OnChanging;
    TNotifyEvent OnChange;
};

// --- tool bars ------------------------------------------------------------------------

class TToolButton : public TGraphicControl {
  public:
    explicit TToolButton(rtl::TComponent* owner, std::string class_name = "TToolButton")
        : TGraphicControl(owner, std::move(class_name)) {}
    int ImageIndex() const { return IntProp("ImageIndex"); }
    void SetImageIndex(int index) { SetIntProp("ImageIndex", index); }
    bool Down() const { return BoolProp("Down"); }
    void SetDown(bool value) { SetBoolProp("Down", value); }
    // "tbsButton", "tbsCheck", "tbsSeparator", ...
    std::string Style() const { return StrProp("Style"); }
    // A check-style button toggles Down first.
    void Click() override;
    // A menu item the button stands for (clicking it clicks the item too).
    TMenuItem* MenuItem = nullptr;
};

class TToolBar : public TWinControl {
  public:
    explicit TToolBar(rtl::TComponent* owner, std::string class_name = "TToolBar")
        : TWinControl(owner, std::move(class_name)) {}
    int ButtonCount() const;
    TToolButton* Buttons(int index) const;  // raises rtl::EListError
    TImageList* Images = nullptr;

    // Images named in the form file ("Images = il_botoes") is the owner's image list.
    void Loaded() override;
    void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
};

// --- tree views --------------------------------------------------------------------------

class TTreeNodes;
class TTreeView;

class TTreeNode {
  public:
    TTreeNode(const TTreeNode&) = delete;
    TTreeNode& operator=(const TTreeNode&) = delete;
    ~TTreeNode();

    const std::string& Text() const { return text_; }
    void SetText(std::string text);
    int ImageIndex() const { return image_index_; }
    void SetImageIndex(int index);
    int SelectedIndex() const { return selected_index_; }
    void SetSelectedIndex(int index);
    int StateIndex() const { return state_index_; }
    void SetStateIndex(int index);
    void* Data = nullptr;  // the caller's, never freed here

    TTreeNode* Parent() const { return parent_; }
    int Count() const { return static_cast<int>(children_.size()); }
    TTreeNode* Item(int index) const;  // raises rtl::EListError
    int Index() const;                 // among its siblings
    int Level() const;                 // 0 at the top
    int AbsoluteIndex() const;         // in the whole tree, depth first
    bool HasChildren() const { return !children_.empty(); }
    TTreeNode* GetFirstChild() const { return children_.empty() ? nullptr : children_.front(); }
    TTreeNode* GetNextSibling() const;
    TTreeNode* GetPrevSibling() const;
    // The next node depth first (children, then siblings, then up).
    TTreeNode* GetNext() const;

    bool Expanded() const { return expanded_; }
    void Expand(bool recurse);
    void Collapse(bool recurse);
    void SetExpanded(bool value);
    bool Selected() const;
    void SetSelected(bool value);
    // Frees the node and the nodes below it.
    void Delete();
    TTreeNodes* Owner() const { return owner_; }

  private:
    friend class TTreeNodes;
    explicit TTreeNode(TTreeNodes* owner) : owner_(owner) {}
    void Changed(const char* what);
    TTreeNodes* owner_;
    TTreeNode* parent_ = nullptr;
    std::vector<TTreeNode*> children_;  // owned
    std::string text_;
    int image_index_ = -1;
    int selected_index_ = -1;
    int state_index_ = -1;
    bool expanded_ = false;
};

// The nodes of a tree view; the top-level nodes are the children of no node.
class TTreeNodes : public rtl::TPersistent {
  public:
    explicit TTreeNodes(TTreeView* view) : view_(view) {}
    ~TTreeNodes() override;
    TTreeNodes(const TTreeNodes&) = delete;
    TTreeNodes& operator=(const TTreeNodes&) = delete;
    std::string ClassName() const override { return "TTreeNodes"; }

    TTreeView* Owner() const { return view_; }
    int Count() const;                 // every node
    TTreeNode* Item(int index) const;  // depth first; raises rtl::EListError
    TTreeNode* GetFirstNode() const { return roots_.empty() ? nullptr : roots_.front(); }
    const std::vector<TTreeNode*>& TopLevel() const { return roots_; }

    // A node after the last sibling of sibling (at the top level for nullptr).
    TTreeNode* Add(TTreeNode* sibling, std::string text);
    // A node before the first sibling of sibling.
    TTreeNode* AddFirst(TTreeNode* sibling, std::string text);
    // The last / first child of parent (top level for nullptr).
    TTreeNode* AddChild(TTreeNode* parent, std::string text);
    TTreeNode* AddChildFirst(TTreeNode* parent, std::string text);
    // A node just before sibling (at the end of the top level for nullptr).
    TTreeNode* Insert(TTreeNode* sibling, std::string text);
    void Delete(TTreeNode* node);
    void Clear();

    // Changes between these tell observers once, at EndUpdate.
    void BeginUpdate() { ++updating_; }
    void EndUpdate();

  private:
    friend class TTreeNode;
    TTreeNode* Place(TTreeNode* parent, std::size_t position, std::string text);
    std::vector<TTreeNode*>& SiblingsOf(TTreeNode* parent);
    void Changed();
    TTreeView* view_;
    std::vector<TTreeNode*> roots_;  // owned
    int updating_ = 0;
    bool pending_ = false;
};

class TTreeView : public TWinControl {
  public:
    explicit TTreeView(rtl::TComponent* owner, std::string class_name = "TTreeView");
    ~TTreeView() override;
    TTreeNodes* Items() const { return items_.get(); }
    TTreeNode* Selected() const { return selected_; }
    // Runs OnChange when the selection moves.
    void SetSelected(TTreeNode* node);
    void FullExpand();
    void FullCollapse();
    TImageList* Images = nullptr;
    std::function<void(rtl::TComponent* Sender, TTreeNode* Node)> OnChange;

  private:
    friend class TTreeNodes;
    friend class TTreeNode;
    void NodeRemoved(TTreeNode* node);
    std::unique_ptr<TTreeNodes> items_;
    TTreeNode* selected_ = nullptr;
};

// --- hot-key boxes ---------------------------------------------------------------------

// Modifier combinations (THKInvalidKeys) and modifiers (THKModifiers) as bits.
enum THKInvalidKey : std::uint16_t {
    hcNone = 1 << 0,
    hcShift = 1 << 1,
    hcCtrl = 1 << 2,
    hcAlt = 1 << 3,
    hcShiftCtrl = 1 << 4,
    hcShiftAlt = 1 << 5,
    hcCtrlAlt = 1 << 6,
    hcShiftCtrlAlt = 1 << 7
};
enum THKModifier : std::uint8_t {
    hkShift = 1 << 0,
    hkCtrl = 1 << 1,
    hkAlt = 1 << 2,
    hkExt = 1 << 3
};

class TCustomHotKey : public TWinControl {
  public:
    explicit TCustomHotKey(rtl::TComponent* owner, std::string class_name = "THotKey")
        : TWinControl(owner, std::move(class_name)) {}
    // The platform's 16-bit shortcut: virtual key in the low byte,
    // scShift/scCtrl/scAlt above; 0 for none.
    TShortCut HotKey() const { return static_cast<TShortCut>(IntProp("HotKey")); }
    void SetHotKey(TShortCut value);
    std::uint16_t InvalidKeys() const;  // THKInvalidKey bits
    void SetInvalidKeys(std::uint16_t keys);
    std::uint8_t Modifiers() const;  // THKModifier bits
    void SetModifiers(std::uint8_t modifiers);
    // The user presses key with shift (ssShift/ssCtrl/ssAlt bits): a
    // combination listed in InvalidKeys takes Modifiers instead; runs OnChange.
    void PressKey(std::uint16_t key, std::uint8_t shift);
    TNotifyEvent OnChange;
};

class THotKey : public TCustomHotKey {
  public:
    explicit THotKey(rtl::TComponent* owner, std::string class_name = "THotKey")
        : TCustomHotKey(owner, std::move(class_name)) {}
};

// --- progress bars and extended combo boxes ------------------------------------------------

class TProgressBar : public TWinControl {
  public:
    explicit TProgressBar(rtl::TComponent* owner, std::string class_name = "TProgressBar")
        : TWinControl(owner, std::move(class_name)) {}
    int Min() const { return IntProp("Min"); }
    int Max() const { return IntProp("Max"); }
    void SetRange(int min, int max);
    int Position() const { return IntProp("Position"); }
    void SetPosition(int value);  // kept within Min .. Max
    int Step() const { return IntProp("Step"); }
    void StepIt() { SetPosition(Position() + Step()); }
    void StepBy(int delta) { SetPosition(Position() + delta); }
};

class TComboBoxEx : public TCustomComboBox {
  public:
    explicit TComboBoxEx(rtl::TComponent* owner, std::string class_name = "TComboBoxEx")
        : TCustomComboBox(owner, std::move(class_name)) {}
    // Adds an item with the image of that index in Images; returns its index.
    int AddItem(const std::string& caption, int image_index);
    int ItemImageIndex(int index) const;  // -1 when it has none
    TImageList* Images = nullptr;

  private:
    std::vector<int> image_indexes_;
};

}  // namespace vcl
