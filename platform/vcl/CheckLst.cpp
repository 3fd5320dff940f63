/*
 * Keeps one check mark per list item in a vector that grows to the item count on every index
 * check, so items added later read as unchecked.
 */
#include "platform/vcl/CheckLst.h"

#include <fmt/format.h>

namespace vcl {

void TCheckListBox::Check(int index) const {
    const rtl::TStrings* items = Items();
    if (!items || index < 0 || index >= items->Count())
        throw rtl::EListError(fmt::format("List index out of bounds ({})", index));
    // Resizing pads new slots with false when the items grew and drops trailing marks when they
    // shrank.
    checked_.resize(static_cast<std::size_t>(items->Count()), false);
}

bool TCheckListBox::Checked(int index) const {
    Check(index);
    return checked_[static_cast<std::size_t>(index)];
}

void TCheckListBox::SetChecked(int index, bool value) {
    Check(index);
    // An unchanged value returns early, so PropertyChanged fires only on a real change.
    if (checked_[static_cast<std::size_t>(index)] == value)
        return;
    checked_[static_cast<std::size_t>(index)] = value;
    PropertyChanged("Checked");
}

void TCheckListBox::ClickCheck(int index) {
    SetChecked(index, !Checked(index));
    if (OnClickCheck && EventsEnabled())
        OnClickCheck(this);
}

}  // namespace vcl
