/*
 * Gives the standard controls their behaviour on top of their property store. Most state is read
 * and written as named published properties, and each setter compares with the current value
 * first, so events fire only on a real change. User-like actions (TypeText, SelectItem, Toggle) go
 * through the same setters as changes made by code. Check boxes keep three states in two
 * properties, radio buttons uncheck their siblings, and list and combo boxes clamp indexes against
 * their Items strings.
 */
#include "platform/vcl/StdCtrls.h"

#include "platform/rtl/Text.h"
#include "platform/vcl/Forms.h"

namespace vcl {

// --- labels ------------------------------------------------------------------------

TWinControl* TCustomLabel::FocusControl() const {
    // The cast gives nullptr when the property names nothing or a component that is not a
    // TWinControl.
    return dynamic_cast<TWinControl*>(rtl::GetObjectProp(this, "FocusControl"));
}

void TCustomLabel::SetFocusControl(TWinControl* control) {
    // The link is written as the control's Name, and an empty string clears it.
    rtl::SetPropValue(this, "FocusControl",
                      rtl::Variant(control ? control->Name() : std::string()));
}

void TCustomLabel::SetFontColor(int color) {
    // An unchanged colour sends no PropertyChanged notification.
    if (font_color_ == color)
        return;
    font_color_ = color;
    PropertyChanged("Font.Color");
}

// --- buttons -----------------------------------------------------------------------

void TButton::Click() {
    if (EventsEnabled()) {
        // Only with events enabled does a button's non-mrNone ModalResult pass to its form; the
        // base Click below runs either way.
        if (TCustomForm* form = GetParentForm(this); form && ModalResult() != mrNone)
            form->SetModalResult(ModalResult());
    }
    TButtonControl::Click();
}

// --- check boxes ---------------------------------------------------------------------

TCheckBoxState TCustomCheckBox::State() const {
    // Checked wins over State: a stored "cbGrayed" is reported only while Checked is false.
    if (BoolProp("Checked"))
        return TCheckBoxState::cbChecked;
    return rtl::SameText(StrProp("State"), "cbGrayed") ? TCheckBoxState::cbGrayed
                                                       : TCheckBoxState::cbUnchecked;
}

void TCustomCheckBox::SetState(TCheckBoxState state) {
    const TCheckBoxState old = State();
    if (old == state)
        return;
    // Checked false covers both unchecked and grayed, so the State string is what tells them
    // apart.
    SetBoolProp("Checked", state == TCheckBoxState::cbChecked);
    // State is written only where Checked alone cannot tell (grayed involved).
    if (state == TCheckBoxState::cbGrayed || old == TCheckBoxState::cbGrayed) {
        const char* name = state == TCheckBoxState::cbGrayed    ? "cbGrayed"
                           : state == TCheckBoxState::cbChecked ? "cbChecked"
                                                                : "cbUnchecked";
        TControl::SetStrProp("State", name);
    }
    // Click fires after every real change of state, including changes made by code.
    Click();
}

void TCustomCheckBox::SetChecked(bool value) {
    SetState(value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
}

// Cycles unchecked, checked, grayed (only with AllowGrayed), unchecked.
void TCustomCheckBox::Toggle() {
    switch (State()) {
        case TCheckBoxState::cbUnchecked:
            SetState(TCheckBoxState::cbChecked);
            break;
        case TCheckBoxState::cbChecked:
            SetState(AllowGrayed() ? TCheckBoxState::cbGrayed : TCheckBoxState::cbUnchecked);
            break;
        case TCheckBoxState::cbGrayed:
            SetState(TCheckBoxState::cbUnchecked);
            break;
    }
}

void TRadioButton::SetChecked(bool value) {
    if (Checked() == value)
        return;
    // Unchecking only clears this button's own flag and does not Click.
    SetBoolProp("Checked", value);
    if (!value)
        return;
    if (Parent()) {
        // Checking clears every other TRadioButton under the same parent through
        // SetChecked(false), which returns early for those already clear and never clicks.
        for (TControl* sibling : Parent()->ControlList()) {
            if (auto* radio = dynamic_cast<TRadioButton*>(sibling); radio && radio != this)
                radio->SetChecked(false);
        }
    }
    Click();
}

// --- edits ---------------------------------------------------------------------------

void TCustomEdit::Changed() {
    if (OnChange && EventsEnabled())
        OnChange(this);
}

void TCustomEdit::SetText(const std::string& text) {
    if (Text() == text)
        return;
    SetStrProp("Text", text);
    Changed();
}

void TCustomEdit::TypeText(const std::string& text) {
    // Read-only edits ignore typing, but SetText still changes them.
    if (ReadOnly())
        return;
    std::string value = text;
    // Truncation counts bytes and happens before CharCase: MaxLength 5 with "abcdefg" keeps
    // "abcde".
    if (MaxLength() > 0 && value.size() > static_cast<std::size_t>(MaxLength()))
        value.resize(static_cast<std::size_t>(MaxLength()));
    const std::string char_case = StrProp("CharCase");
    if (rtl::SameText(char_case, "ecUpperCase"))
        value = rtl::AnsiUpperCase(value);
    else if (rtl::SameText(char_case, "ecLowerCase"))
        value = rtl::AnsiLowerCase(value);
    // OnChange is raised only when the result differs from the current text.
    SetText(value);
}

rtl::TStrings* TCustomMemo::Lines() const {
    return dynamic_cast<rtl::TStrings*>(rtl::GetObjectProp(this, "Lines"));
}

std::string TCustomMemo::Text() const {
    const rtl::TStrings* lines = Lines();
    return lines ? lines->Text() : std::string();
}

void TCustomMemo::SetText(const std::string& text) {
    rtl::TStrings* lines = Lines();
    // A memo without a Lines object ignores the text.
    if (!lines || lines->Text() == text)
        return;
    lines->SetText(text);
    // The change is reported under Lines, where the memo's text is kept.
    PropertyChanged("Lines");
    Changed();
}

// --- combo boxes -------------------------------------------------------------------------

rtl::TStrings* TCustomComboBox::Items() const {
    return dynamic_cast<rtl::TStrings*>(rtl::GetObjectProp(this, "Items"));
}

void TCustomComboBox::SetItemIndex(int index) {
    const rtl::TStrings* items = Items();
    const int count = items ? items->Count() : 0;
    // Out-of-range indexes, and any index when Items is missing, become -1, which clears Text.
    if (index < 0 || index >= count)
        index = -1;
    SetIntProp("ItemIndex", index);
    // items is non-null here, since index >= 0 needs a count above 0.
    const std::string text = index >= 0 ? items->Get(index) : std::string();
    if (Text() != text) {
        SetStrProp("Text", text);
        if (OnChange && EventsEnabled())
            OnChange(this);
    }
}

void TCustomComboBox::SetText(const std::string& text) {
    // A drop-down list takes only a text found by IndexOf in its Items; any other text clears both
    // the selection and the text.
    if (rtl::SameText(Style(), "csDropDownList")) {
        const rtl::TStrings* items = Items();
        SetItemIndex(items ? items->IndexOf(text) : -1);
        return;
    }
    // Typed text selects the item it spells exactly, and no item otherwise.
    const rtl::TStrings* items = Items();
    int index = -1;
    // The match is exact and case-sensitive and the first match wins; ItemIndex is written even
    // when the text is unchanged.
    for (int i = 0; items && i < items->Count() && index < 0; ++i) {
        if (items->Get(i) == text)
            index = i;
    }
    SetIntProp("ItemIndex", index);
    if (Text() == text)
        return;
    SetStrProp("Text", text);
    if (OnChange && EventsEnabled())
        OnChange(this);
}

void TCustomComboBox::SelectItem(int index) {
    const rtl::TStrings* items = Items();
    // Out-of-range selections are ignored here, while SetItemIndex clears the selection.
    if (!items || index < 0 || index >= items->Count())
        return;
    SetIntProp("ItemIndex", index);
    const std::string text = items->Get(index);
    const bool changed = Text() != text;
    SetStrProp("Text", text);
    // Click runs on every selection and OnChange only when the text changed, so choosing the item
    // already shown clicks without OnChange.
    Click();
    if (changed && OnChange && EventsEnabled())
        OnChange(this);
}

// --- list boxes --------------------------------------------------------------------------

rtl::TStrings* TCustomListBox::Items() const {
    return dynamic_cast<rtl::TStrings*>(rtl::GetObjectProp(this, "Items"));
}

int TCustomListBox::ItemIndex() const {
    const rtl::TStrings* items = Items();
    // The stored index is checked against Items on every read, so after the list shrinks a stale
    // index reads as -1.
    return items && item_index_ < items->Count() ? item_index_ : -1;
}

void TCustomListBox::SetItemIndex(int index) {
    const rtl::TStrings* items = Items();
    if (!items || index < 0 || index >= items->Count())
        index = -1;
    // No notification is sent when the clamped index equals the current one.
    if (item_index_ == index)
        return;
    item_index_ = index;
    PropertyChanged("ItemIndex");
}

void TCustomListBox::SelectItem(int index) {
    // Click fires even when the index did not change.
    SetItemIndex(index);
    Click();
}

}  // namespace vcl
