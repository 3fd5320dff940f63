/*
 * Reads and writes a TBitBtn's kind as the string property "Kind", matched by position in a name
 * table. ModalResult, Default and Cancel are derived from the kind, except for bkCustom or when
 * the form's design data holds that property. Click on a bkClose button runs the control's click
 * and then closes the parent form, in place of the button's own click.
 */
#include "platform/vcl/Buttons.h"

#include <array>

#include "platform/rtl/Text.h"
#include "platform/vcl/DesignData.h"
#include "platform/vcl/Forms.h"

namespace vcl {

namespace {

// Both tables are indexed by the TBitBtnKind value, so their order must match the enum's; bkHelp
// and bkClose give mrNone.
constexpr std::array<const char*, 11> kKindNames = {"bkCustom", "bkOK",     "bkCancel", "bkHelp",
                                                    "bkYes",    "bkNo",     "bkClose",  "bkAbort",
                                                    "bkRetry",  "bkIgnore", "bkAll"};
constexpr std::array<int, 11> kKindResults = {mrNone, mrOk,    mrCancel, mrNone,   mrYes, mrNo,
                                              mrNone, mrAbort, mrRetry,  mrIgnore, mrAll};

bool Stored(const rtl::TComponent& self, const char* name) {
    const TDesignData* data = FindDesignData(self);
    return data && data->Find(name);
}

}  // namespace

TBitBtnKind TBitBtn::Kind() const {
    const std::string name = StrProp("Kind");
    for (std::size_t i = 0; i < kKindNames.size(); ++i) {
        if (rtl::SameText(name, kKindNames[i]))
            return static_cast<TBitBtnKind>(i);
    }
    return TBitBtnKind::bkCustom;
}

void TBitBtn::SetKind(TBitBtnKind kind) {
    SetStrProp("Kind", kKindNames[static_cast<std::size_t>(kind)]);
}

// For bkCustom, or when ModalResult was read from the form file, the button's own value wins; e.g.
// bkYes with nothing stored gives mrYes.
int TBitBtn::ModalResult() const {
    if (Stored(*this, "ModalResult") || Kind() == TBitBtnKind::bkCustom)
        return TButton::ModalResult();
    return kKindResults[static_cast<std::size_t>(Kind())];
}

bool TBitBtn::Default() const {
    if (Stored(*this, "Default") || Kind() == TBitBtnKind::bkCustom)
        return TButton::Default();
    return Kind() == TBitBtnKind::bkOK || Kind() == TBitBtnKind::bkYes;
}

bool TBitBtn::Cancel() const {
    if (Stored(*this, "Cancel") || Kind() == TBitBtnKind::bkCustom)
        return TButton::Cancel();
    return Kind() == TBitBtnKind::bkCancel || Kind() == TBitBtnKind::bkNo;
}

void TBitBtn::Click() {
    if (Kind() == TBitBtnKind::bkClose && EventsEnabled()) {
        TControl::Click();
        if (TCustomForm* form = GetParentForm(this))
            form->Close();
        return;
    }
    TButton::Click();
}

}  // namespace vcl
