#pragma once
// Menus: TMenuItem trees under a TMainMenu, with the platform's 16-bit shortcut
// codes (virtual key in the low byte, scShift/scCtrl/scAlt above) and their
// texts ("Ctrl+S", "Shift+F9").

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"

namespace vcl {

inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
inline constexpr TShortCut scNone = 0;

// Virtual key codes used by the menus ('A'..'Z' and '0'..'9' are their characters).
inline constexpr std::uint16_t VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_ESCAPE = 0x1B,
                               VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23,
                               VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27,
                               VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F1 = 0x70,
                               VK_F12 = 0x7B;

enum TShiftFlag : std::uint8_t { ssShift = 1, ssCtrl = 2, ssAlt = 4 };

TShortCut ShortCut(std::uint16_t key, std::uint8_t shift);
// "Ctrl+Shift+S" style text; "" for 0; unknown keys as "Word($NN)"-free "#NN".
std::string ShortCutToText(TShortCut shortcut);
// The reverse; 0 for an empty or unknown text. Case-insensitive.
TShortCut TextToShortCut(std::string_view text);

// Caption comparison as the menus do it: ignoring case and the '&' accelerator marks.
std::string StripHotkey(std::string_view caption);
bool SameCaption(std::string_view a, std::string_view b);

class TMenu;

class TMenuItem : public rtl::TComponent {
  public:
    explicit TMenuItem(rtl::TComponent* owner = nullptr);
    ~TMenuItem() override;  // leaves its parent and frees the items under it
    std::string ClassName() const override { return "TMenuItem"; }

    std::string Caption;  // "-" is a separator
    std::string Hint;
    TShortCut ShortCut = 0;
    int ImageIndex = -1;
    bool Checked = false;
    bool Enabled = true;
    bool Visible = true;
    bool AutoCheck = false;  // Click toggles Checked before OnClick
    TNotifyEvent OnClick;
    TAction* Action = nullptr;
    TImage Bitmap;  // an image of the item's own, drawn when ImageIndex is -1

    bool IsLine() const { return Caption == "-"; }

    // Child items.
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const;         // raises "Menu index out of bounds" out of range
    int IndexOf(const TMenuItem* item) const;  // -1 when not a child
    // Inserts at index (0..Count); raises when index is out of range, when item
    // already has a parent, or when item is this item or one of its ancestors.
    void Insert(int index, TMenuItem* item);
    void Add(TMenuItem* item) { Insert(Count(), item); }
    // Detaches the item (not freed); raises when it is not a child.
    void Remove(TMenuItem* item);
    void Delete(int index);  // frees the item at index
    void Clear();            // frees every child

    TMenuItem* Parent() const { return parent_; }
    // The menu this item is part of (through its parents), or nullptr.
    TMenu* GetParentMenu() const;
    // First item of this subtree (this excluded) named so, ignoring case; depth first.
    TMenuItem* Find(std::string_view name) const;
    // First direct child with that caption (ignoring case and '&').
    TMenuItem* FindByCaption(std::string_view caption) const;

    // Toggles Checked when AutoCheck, then runs OnClick, else executes Action.
    void Click();

    // Read from a form file an item goes into the menu or item it is nested in;
    // its parent component is that item, or the menu for a top-level item.
    rtl::TComponent* GetParentComponent() const override;
    bool HasParent() const override;
    void SetParentComponent(rtl::TComponent* parent) override;
    // The fields above take the values the form file gave (Caption, Checked,
    // ShortCut, ...), and a published write (a translation) reaches them too.
    void Loaded() override;
    bool WritePublished(const rtl::TPropInfo& prop, const rtl::Variant& value) override;

  private:
    friend class TMenu;
    TMenuItem* parent_ = nullptr;
    TMenu* menu_ = nullptr;  // set on the root item of a menu
    std::vector<TMenuItem*> items_;
};

class TMenu : public rtl::TComponent {
  public:
    explicit TMenu(rtl::TComponent* owner = nullptr);
    ~TMenu() override;
    TMenuItem* Items() const { return items_; }  // the invisible root item
    TImageList* Images = nullptr;
    // The item of the whole tree carrying this shortcut, or nullptr.
    TMenuItem* FindItemByShortCut(TShortCut shortcut) const;

    // Images named in the form file ("Images = il_menu") is the owner's image list.
    void Loaded() override;
    void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

  private:
    TMenuItem* items_;
};

class TMainMenu : public TMenu {
  public:
    explicit TMainMenu(rtl::TComponent* owner = nullptr) : TMenu(owner) {}
    std::string ClassName() const override { return "TMainMenu"; }
};

class TPopupMenu : public TMenu {
  public:
    explicit TPopupMenu(rtl::TComponent* owner = nullptr) : TMenu(owner) {}
    std::string ClassName() const override { return "TPopupMenu"; }
};

}  // namespace vcl
