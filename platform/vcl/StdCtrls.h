#pragma once
// The standard controls: labels, buttons, check boxes, radio buttons, edits,
// combo boxes, list boxes and group boxes. Their state lives in their
// published properties (so the run-time type operations and form files see
// it, and observers hear every change); the user's actions come in through
// methods named after them (Click, SelectItem, ...), which run the handlers.

#include <cstdint>
#include <string>

#include "platform/vcl/Controls.h"

namespace vcl {

class TCustomLabel : public TGraphicControl {
  public:
    explicit TCustomLabel(rtl::TComponent* owner, std::string class_name = "TLabel")
        : TGraphicControl(owner, std::move(class_name)) {}
    // The control that gets the focus when the label's accelerator is pressed.
    TWinControl* FocusControl() const;
    void SetFocusControl(TWinControl* control);
    bool WordWrap() const { return BoolProp("WordWrap"); }
    void SetWordWrap(bool value) { SetBoolProp("WordWrap", value); }
    // The font colour as a TColor (0x00BBGGRR); black by default.
    int FontColor() const { return font_color_; }
    void SetFontColor(int color);

  private:
    int font_color_ = 0;
};

class TLabel : public TCustomLabel {
  public:
    explicit TLabel(rtl::TComponent* owner, std::string class_name = "TLabel")
        : TCustomLabel(owner, std::move(class_name)) {}
};

class TButtonControl : public TWinControl {
  public:
    explicit TButtonControl(rtl::TComponent* owner, std::string class_name)
        : TWinControl(owner, std::move(class_name)) {}
};

class TButton : public TButtonControl {
  public:
    explicit TButton(rtl::TComponent* owner, std::string class_name = "TButton")
        : TButtonControl(owner, std::move(class_name)) {}
    // A non-zero result closes a modal form with that result when clicked.
    virtual int ModalResult() const { return IntProp("ModalResult"); }
    void SetModalResult(int value) { SetIntProp("ModalResult", value); }
    // Pressed by Enter / by Escape on its form.
    virtual bool Default() const { return BoolProp("Default"); }
    void SetDefault(bool value) { SetBoolProp("Default", value); }
    virtual bool Cancel() const { return BoolProp("Cancel"); }
    void SetCancel(bool value) { SetBoolProp("Cancel", value); }
    // Gives the form the button's modal result, then runs OnClick.
    void Click() override;
};

enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCustomCheckBox : public TButtonControl {
  public:
    explicit TCustomCheckBox(rtl::TComponent* owner, std::string class_name = "TCheckBox")
        : TButtonControl(owner, std::move(class_name)) {}
    bool Checked() const { return State() == TCheckBoxState::cbChecked; }
    // Runs OnClick when the state changes.
    void SetChecked(bool value);
    TCheckBoxState State() const;
    void SetState(TCheckBoxState state);
    bool AllowGrayed() const { return BoolProp("AllowGrayed"); }
    // The user's click: the next state (unchecked, checked, grayed when allowed).
    void Toggle();
};

class TCheckBox : public TCustomCheckBox {
  public:
    explicit TCheckBox(rtl::TComponent* owner, std::string class_name = "TCheckBox")
        : TCustomCheckBox(owner, std::move(class_name)) {}
};

class TRadioButton : public TButtonControl {
  public:
    explicit TRadioButton(rtl::TComponent* owner, std::string class_name = "TRadioButton")
        : TButtonControl(owner, std::move(class_name)) {}
    bool Checked() const { return BoolProp("Checked"); }
    // Checking one unchecks the other radio buttons of the same parent; runs
    // OnClick of the one checked.
    void SetChecked(bool value);
};

class TCustomEdit : public TWinControl {
  public:
    explicit TCustomEdit(rtl::TComponent* owner, std::string class_name = "TEdit")
        : TWinControl(owner, std::move(class_name)) {}
    virtual std::string Text() const { return StrProp("Text"); }
    // Runs OnChange when the text changes.
    virtual void SetText(const std::string& text);
    bool ReadOnly() const { return BoolProp("ReadOnly"); }
    void SetReadOnly(bool value) { SetBoolProp("ReadOnly", value); }
    int MaxLength() const { return IntProp("MaxLength"); }
    // The user's typing: refused for a read-only edit; cut at MaxLength;
    // upper- or lower-cased by CharCase.
    virtual void TypeText(const std::string& text);
    TNotifyEvent OnChange;
    TNotifyEvent OnExit;

  protected:
    void Changed();
};

class TEdit : public TCustomEdit {
  public:
    explicit TEdit(rtl::TComponent* owner, std::string class_name = "TEdit")
        : TCustomEdit(owner, std::move(class_name)) {}
};

class TCustomMemo : public TCustomEdit {
  public:
    explicit TCustomMemo(rtl::TComponent* owner, std::string class_name = "TMemo")
        : TCustomEdit(owner, std::move(class_name)) {}
    // The lines; Text is all of them, each followed by CR LF.
    rtl::TStrings* Lines() const;
    std::string Text() const override;
    void SetText(const std::string& text) override;
};

class TMemo : public TCustomMemo {
  public:
    explicit TMemo(rtl::TComponent* owner, std::string class_name = "TMemo")
        : TCustomMemo(owner, std::move(class_name)) {}
};

// Combo boxes and list boxes share the item list and its selection.
class TCustomComboBox : public TWinControl {
  public:
    explicit TCustomComboBox(rtl::TComponent* owner, std::string class_name = "TComboBox")
        : TWinControl(owner, std::move(class_name)) {}
    rtl::TStrings* Items() const;
    int ItemIndex() const { return IntProp("ItemIndex"); }
    // An index out of range selects nothing (-1). The text follows the item.
    void SetItemIndex(int index);
    std::string Text() const { return StrProp("Text"); }
    // A drop-down list selects the matching item ignoring case (or none); the
    // others keep the text as typed and select the item spelled exactly so,
    // or none. Runs OnChange when the text changes.
    void SetText(const std::string& text);
    // "csDropDown", "csDropDownList", ...
    std::string Style() const { return StrProp("Style"); }
    // The user picks item index: OnClick, then OnChange.
    void SelectItem(int index);
    TNotifyEvent OnChange;
};

class TComboBox : public TCustomComboBox {
  public:
    explicit TComboBox(rtl::TComponent* owner, std::string class_name = "TComboBox")
        : TCustomComboBox(owner, std::move(class_name)) {}
};

class TCustomListBox : public TWinControl {
  public:
    explicit TCustomListBox(rtl::TComponent* owner, std::string class_name = "TListBox")
        : TWinControl(owner, std::move(class_name)) {}
    rtl::TStrings* Items() const;
    int ItemIndex() const;
    void SetItemIndex(int index);  // out of range: -1
    // The user clicks item index: selects it, then OnClick.
    void SelectItem(int index);

  private:
    int item_index_ = -1;
};

class TListBox : public TCustomListBox {
  public:
    explicit TListBox(rtl::TComponent* owner, std::string class_name = "TListBox")
        : TCustomListBox(owner, std::move(class_name)) {}
};

class TCustomGroupBox : public TCustomControl {
  public:
    explicit TCustomGroupBox(rtl::TComponent* owner, std::string class_name = "TGroupBox")
        : TCustomControl(owner, std::move(class_name)) {}
};

class TGroupBox : public TCustomGroupBox {
  public:
    explicit TGroupBox(rtl::TComponent* owner, std::string class_name = "TGroupBox")
        : TCustomGroupBox(owner, std::move(class_name)) {}
};

}  // namespace vcl
