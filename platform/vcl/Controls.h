#pragma once
// Controls as plain objects: geometry and state held as published properties
// (in the component's design data, see DesignData.h), a parent, and for
// windowed controls their children and tab list. No window system is involved;
// observers of rtl::TComponent hear about every property change.
//
// Classes without a C++ class of their own (TEdit, TLabel, third-party
// controls) are objects of these classes carrying the class name they were
// created for; ClassName() and the run-time type information follow that name.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/DesignData.h"

namespace vcl {

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
std::string AlignToString(TAlign align);        // "alClient"
TAlign AlignFromString(std::string_view text);  // alNone for an unknown text

class TWinControl;
class TCustomForm;
class TPopupMenu;

using TNotifyEvent = std::function<void(rtl::TComponent* Sender)>;
// Shift state of mouse and key events: ssShift, ssCtrl, ssAlt bits (see Menus.h).
using TMouseMoveEvent =
    std::function<void(rtl::TComponent* Sender, std::uint8_t Shift, int X, int Y)>;

// A non-visual component of a class without a C++ class (TTable, TDataSource,
// TDataModule, an unknown third-party component).
class TDesignComponent : public rtl::TComponent {
  public:
    explicit TDesignComponent(rtl::TComponent* owner, std::string class_name = "TComponent");
    std::string ClassName() const override { return class_name_; }
    const rtl::TClassInfo* ClassInfo() const override;

  private:
    std::string class_name_;
    mutable const rtl::TClassInfo* info_ = nullptr;
    mutable std::uint64_t info_generation_ = 0;
};

class TControl : public rtl::TComponent {
  public:
    explicit TControl(rtl::TComponent* owner, std::string class_name = "TControl");
    ~TControl() override;  // leaves its parent
    std::string ClassName() const override { return class_name_; }
    const rtl::TClassInfo* ClassInfo() const override;

    TWinControl* Parent() const { return parent_; }
    // Moves the control into the new parent's lists (at their ends); nullptr
    // takes it out. Raises EComponentError for a parent inside the control itself.
    virtual void SetParent(TWinControl* parent);

    // Typed views of the published properties; a property the class does not
    // publish reads as its initial value and is not written.
    int Left() const { return IntProp("Left"); }
    int Top() const { return IntProp("Top"); }
    int Width() const { return IntProp("Width"); }
    int Height() const { return IntProp("Height"); }
    void SetLeft(int value) { SetIntProp("Left", value); }
    void SetTop(int value) { SetIntProp("Top", value); }
    void SetWidth(int value) { SetIntProp("Width", value); }
    void SetHeight(int value) { SetIntProp("Height", value); }
    void SetBounds(int left, int top, int width, int height);
    // The inner size; a plain control has no border, a form has its frame.
    virtual int ClientWidth() const { return Width(); }
    virtual int ClientHeight() const { return Height(); }
    virtual void SetClientWidth(int value) { SetWidth(value); }
    virtual void SetClientHeight(int value) { SetHeight(value); }

    TAlign Align() const;
    void SetAlign(TAlign align);
    bool Visible() const { return BoolProp("Visible"); }
    void SetVisible(bool value) { SetBoolProp("Visible", value); }
    bool Enabled() const { return BoolProp("Enabled"); }
    void SetEnabled(bool value) { SetBoolProp("Enabled", value); }
    std::string Caption() const { return StrProp("Caption"); }
    void SetCaption(const std::string& value) { SetStrProp("Caption", value); }
    std::string Hint() const { return StrProp("Hint"); }
    void SetHint(const std::string& value) { SetStrProp("Hint", value); }

    // Any published property through the run-time type information, with the
    // initial value for one the class does not publish.
    int IntProp(std::string_view name) const;
    bool BoolProp(std::string_view name) const;
    std::string StrProp(std::string_view name) const;
    // Return false when the class does not publish the property or refuses the value.
    bool SetIntProp(std::string_view name, std::int64_t value);
    bool SetBoolProp(std::string_view name, bool value);
    bool SetStrProp(std::string_view name, const std::string& value);

    // --- user input ---
    // A front end (or a script) reports the user's actions here; the control
    // updates its state and runs its handlers.
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnMouseLeave;
    virtual void Click();
    virtual void DblClick();
    void MouseMove(std::uint8_t shift, int x, int y);
    void MouseLeave();
    // The menu a right click opens: the one the PopupMenu property names (a
    // vcl::TPopupMenu of the same owner); nullptr when none or not of that class.
    TPopupMenu* PopupMenu() const;
    // The menu a right click on the control opens: its own, else the nearest
    // parent's, as an unanswered right click goes up to the form.
    TPopupMenu* ContextMenu() const;
    // Names the menu in the PopupMenu property; false when the class does not
    // publish it or the menu cannot be referenced (no name, another owner).
    bool SetPopupMenu(TPopupMenu* menu);
    // Whether the control reacts to the user: visible and enabled, up to its form.
    bool CanReceiveInput() const;
    // Events run only at run time: not while loading nor on a designed form.
    bool EventsEnabled() const;

    // rtl::TComponent
    rtl::TComponent* GetParentComponent() const override;
    bool HasParent() const override;
    void SetParentComponent(rtl::TComponent* parent) override;

  protected:
    friend class TWinControl;
    std::string class_name_;
    TWinControl* parent_ = nullptr;

  private:
    mutable const rtl::TClassInfo* info_ = nullptr;
    mutable std::uint64_t info_generation_ = 0;
};

// A control without a window (TLabel, TShape, TSpeedButton, TImage).
class TGraphicControl : public TControl {
  public:
    explicit TGraphicControl(rtl::TComponent* owner, std::string class_name = "TGraphicControl")
        : TControl(owner, std::move(class_name)) {}
};

class TWinControl : public TControl {
  public:
    explicit TWinControl(rtl::TComponent* owner, std::string class_name = "TWinControl");
    ~TWinControl() override;  // frees its child controls, as the platform does

    // Child controls in the order they were inserted (form-file order).
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const;  // raises EListError
    const std::vector<TControl*>& ControlList() const { return controls_; }
    bool ContainsControl(const TControl* control) const;  // itself or any depth below

    // The tab list: the windowed children in tab order.
    int TabListCount() const { return static_cast<int>(tab_list_.size()); }
    const std::vector<TWinControl*>& TabList() const { return tab_list_; }

    // The position in the parent's tab list; -1 without a parent.
    int TabOrder() const;
    // Moves the control within its parent's tab list: the ones between the old
    // and the new place shift by one; a value past the end puts it last, a
    // negative one first. Without a parent the value is kept for when it gets one.
    void SetTabOrder(int order);
    bool TabStop() const { return BoolProp("TabStop"); }
    void SetTabStop(bool value) { SetBoolProp("TabStop", value); }

    // Whether the tab list changed since it was read from a form file (the writer
    // then writes every child's TabOrder from the list).
    bool TabListChanged() const { return tab_list_changed_; }
    void SetTabListChanged(bool changed) { tab_list_changed_ = changed; }
    // After loading: orders the tab list by the TabOrder values that were read,
    // as the platform does (valid, distinct values first; the rest keep their order).
    void FixupTabList();

    // TabOrder lives in the tab list, not in the stored values.
    bool ReadPublished(const rtl::TPropInfo& prop, rtl::Variant& value) const override;
    bool WritePublished(const rtl::TPropInfo& prop, const rtl::Variant& value) override;

  private:
    friend class TControl;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);

    std::vector<TControl*> controls_;
    std::vector<TWinControl*> tab_list_;
    int pending_tab_order_ = -1;  // a TabOrder written while without parent
    bool tab_list_changed_ = false;
};

// A windowed control that paints itself (TPanel, TCustomGrid, third-party ones).
class TCustomControl : public TWinControl {
  public:
    explicit TCustomControl(rtl::TComponent* owner, std::string class_name = "TCustomControl")
        : TWinControl(owner, std::move(class_name)) {}
};

// The form a control sits on (the top of its parent chain when that is a form).
TCustomForm* GetParentForm(const TControl* control);

}  // namespace vcl
